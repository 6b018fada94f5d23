#include "core/applicationoptions.h"

#include "platform/registry.h"

namespace core {

namespace {

const QString kBestFit = QStringLiteral("BestFit");
const QString kIsReqPass = QStringLiteral("IsReqPass");
const QString kLastSorting = QStringLiteral("LastSorting");
const QString kComma = QStringLiteral(",");

}  // namespace

TApplicationOptions::TApplicationOptions() : SortList{QStringLiteral("fio")} {}

bool TApplicationOptions::Load() {
    platform::RegistryKey key(platform::RegistryRoot::CurrentUser, platform::programKeyPath());
    if (key.valueExists(kBestFit)) BestFit = key.readBool(kBestFit);
    if (key.valueExists(kIsReqPass)) IsReqPass = key.readBool(kIsReqPass);
    if (key.valueExists(kLastSorting)) {
        const QString text = key.readString(kLastSorting);
        if (!text.isEmpty()) {
            QStringList items;
            QStringList columns;
            bool refused = false;
            const int count = CountDelimitedWords(text, kComma);
            for (int n = 1; n <= count; ++n) {
                const QString item = ExtractDelimitedWord(n, text, kComma);
                if (!IsSortItem(item)) {
                    refused = true;
                    continue;
                }
                // One item per column of the list: a column sorts once, so a
                // repeated one only lengthens the clause.
                const QString column = SortItemColumn(item);
                if (columns.contains(column, Qt::CaseInsensitive)) continue;
                columns.append(column);
                items.append(item);
            }
            // An item that names no column of the subject list would break
            // every opening of the list; a list left with nothing usable
            // keeps the default.
            if (!refused || !items.isEmpty()) SortList = items;
        }
    }
    return true;
}

bool TApplicationOptions::Save() {
    platform::RegistryKey key(platform::RegistryRoot::CurrentUser, platform::programKeyPath());
    key.writeInteger(kBestFit, BestFit ? 1 : 0);
    key.writeInteger(kIsReqPass, IsReqPass ? 1 : 0);
    key.writeString(kLastSorting, SortList.join(kComma));
    key.flush();
    return true;
}

QString SortItemColumn(const QString& item) {
    QString field = item;
    if (field.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) field.chop(5);
    return field;
}

bool IsSortItem(const QString& item) {
    static const QStringList fields = {QStringLiteral("FIO"), QStringLiteral("AGE"),
                                       QStringLiteral("SEX"), QStringLiteral("GROUP"),
                                       QStringLiteral("Date_Test")};
    return fields.contains(SortItemColumn(item), Qt::CaseInsensitive);
}

int CountDelimitedWords(const QString& text, const QString& delimiters) {
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool delimiter = delimiters.contains(c);
        if (!delimiter && !inWord) ++count;
        inWord = !delimiter;
    }
    return count;
}

int FindDelimitedWord(int n, const QString& text, const QString& delimiters) {
    int count = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool delimiter = delimiters.contains(text[i]);
        if (!delimiter && !inWord && ++count == n) return int(i) + 1;
        inWord = !delimiter;
    }
    return 0;
}

QString ExtractDelimitedWord(int n, const QString& text, const QString& delimiters) {
    const int start = FindDelimitedWord(n, text, delimiters);
    if (start == 0) return {};
    qsizetype end = start - 1;
    while (end < text.size() && !delimiters.contains(text[end])) ++end;
    return text.mid(start - 1, end - (start - 1));
}

}  // namespace core
