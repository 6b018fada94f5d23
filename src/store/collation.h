#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace store {

// Collation names registered on every connection.
inline constexpr const char* kRussian = "RU";               // Russian rules, letter case counts
inline constexpr const char* kRussianNoCase = "RUNOCASE";   // Russian rules, letter case ignored
inline constexpr const char* kDayMonthYear = "DMY";         // "dd.mm.yyyy" texts in date order

// Russian comparison as the collations do it (<0, 0, >0).
int russianCompare(QStringView a, QStringView b, Qt::CaseSensitivity cs);
// Chronological comparison of two "dd.mm.yyyy" texts; other texts sort first.
int dayMonthYearCompare(QStringView a, QStringView b);

// Registers the three collations on a native connection. Returns false on failure.
bool registerCollations(sqlite3* db);

}  // namespace store
