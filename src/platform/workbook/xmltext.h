#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace platform::workbook {

// A cell text as it goes between <t> and </t>: UTF-8, with markup characters
// escaped and characters XML cannot carry written as the _xHHHH_ escapes the
// spreadsheet format defines (so a carriage return or a control character
// survives the round trip instead of breaking the part).
std::string cellTextXml(QStringView text);
void appendCellTextXml(std::string& out, QStringView text);

// Whether a stored cell text needs xml:space="preserve" to keep its
// leading or trailing blanks.
bool needsSpacePreserve(std::string_view escaped);

// Escapes UTF-8 text for an attribute value in double quotes.
void appendAttributeValue(std::string& out, std::string_view utf8);

}  // namespace platform::workbook
