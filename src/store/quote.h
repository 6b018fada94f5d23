#pragma once

#include <QString>

namespace store {

// The one way a text enters a statement built as text: between apostrophes,
// each apostrophe inside doubled. sqlQuote("О'Брайен") == "'О''Брайен'".
inline QString sqlQuote(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The same without the enclosing apostrophes, for statement shapes that
// write the apostrophes themselves ("… , '" name "' , …").
inline QString sqlEscape(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return escaped;
}

}  // namespace store
