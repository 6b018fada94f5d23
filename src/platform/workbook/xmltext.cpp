/*
 * Converts Qt UTF-16 text into escaped UTF-8 for cell text and attributes. appendCellTextXml joins
 * surrogate pairs and replaces lone surrogates with U+FFFD. It entity-escapes markup characters
 * and writes characters XML cannot carry as _xHHHH_ escapes.
 */
#include "platform/workbook/xmltext.h"

namespace platform::workbook {

namespace {

// Always writes four hex digits: U+0001 becomes "_x0001_". It is only called for code points up to
// 0xFFFF.
void appendHexEscape(std::string& out, char32_t c) {
    static const char hex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
    out += '_';
}

// Picks the UTF-8 sequence length from the code point's range. Example: U+00E9 becomes the bytes
// C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// "_x0041_" in the user's own text would be read back as "A"; its underscore
// must itself be escaped.
bool looksLikeEscape(QStringView text, qsizetype i) {
    // Needs seven units from i ('_', 'x', four hex digits, '_'), so index i + 6 must lie inside
    // the text.
    if (i + 6 >= text.size() || text[i + 1] != QLatin1Char('x') || text[i + 6] != QLatin1Char('_'))
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHex(text[k])) return false;
    return true;
}

}  // namespace

std::string cellTextXml(QStringView text) {
    std::string out;
    appendCellTextXml(out, text);
    return out;
}

void appendCellTextXml(std::string& out, QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // A valid pair becomes one code point, and i skips the low surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            // Tab and newline are written literally. Other controls below 0x20, including carriage
            // return, fall to the default branch and are hex-escaped.
            case U'\t':
            case U'\n':
                out += char(c);
                break;
            case U'_':
                // Example: the user's "_x0041_" is written as "_x005F_x0041_", which reads back
                // unchanged.
                if (looksLikeEscape(text, i))
                    out += "_x005F_";
                else
                    out += '_';
                break;
            default:
                if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
                    appendHexEscape(out, c);
                else
                    appendUtf8(out, c);
        }
    }
}

bool needsSpacePreserve(std::string_view escaped) {
    // Tests the escaped text: it is true when that text starts or ends with a space, tab or
    // newline, and false when it is empty.
    if (escaped.empty()) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    return blank(escaped.front()) || blank(escaped.back());
}

// Bytes are copied as UTF-8. Tab, newline and carriage return become character references, because
// XML attribute normalisation turns literal ones into spaces.
void appendAttributeValue(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace platform::workbook
