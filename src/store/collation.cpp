#include "store/collation.h"

#include <QCollator>
#include <QLocale>
#include <sqlite3.h>

#include <cstring>

namespace store {

namespace {

QCollator makeCollator(Qt::CaseSensitivity cs) {
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(cs);
    collator.setNumericMode(false);
    return collator;
}

const QCollator& collator(Qt::CaseSensitivity cs) {
    // One thread uses the store; the collators are built once.
    static const QCollator sensitive = makeCollator(Qt::CaseSensitive);
    static const QCollator insensitive = makeCollator(Qt::CaseInsensitive);
    return cs == Qt::CaseSensitive ? sensitive : insensitive;
}

// yyyymmdd of a "dd.mm.yyyy" text, or -1.
int dateKey(QStringView s) {
    if (s.size() != 10 || s[2] != u'.' || s[5] != u'.') return -1;
    int key = 0;
    for (int i : {6, 7, 8, 9, 3, 4, 0, 1}) {
        const QChar c = s[i];
        if (c < u'0' || c > u'9') return -1;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

template <Qt::CaseSensitivity cs>
int russianCallback(void*, int lenA, const void* a, int lenB, const void* b) {
    if (lenA == lenB && std::memcmp(a, b, size_t(lenA)) == 0) return 0;
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    return russianCompare(sa, sb, cs);
}

int dateCallback(void*, int lenA, const void* a, int lenB, const void* b) {
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    return dayMonthYearCompare(sa, sb);
}

}  // namespace

int russianCompare(QStringView a, QStringView b, Qt::CaseSensitivity cs) {
    const int r = collator(cs).compare(a, b);
    if (r != 0 || cs == Qt::CaseInsensitive) return r;
    // Texts the collator calls equal still need a total order.
    return a.compare(b);
}

int dayMonthYearCompare(QStringView a, QStringView b) {
    const int ka = dateKey(a);
    const int kb = dateKey(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    return a.compare(b);
}

bool registerCollations(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kRussian, SQLITE_UTF8, nullptr,
                                       &russianCallback<Qt::CaseSensitive>, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, kRussianNoCase, SQLITE_UTF8, nullptr,
                                       &russianCallback<Qt::CaseInsensitive>, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, kDayMonthYear, SQLITE_UTF8, nullptr, &dateCallback,
                                       nullptr) == SQLITE_OK;
}

}  // namespace store
