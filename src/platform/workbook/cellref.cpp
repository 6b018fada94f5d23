#include "platform/workbook/cellref.h"

#include <algorithm>
#include <charconv>

namespace platform::workbook {

namespace {

template <typename Char>
std::optional<CellRef> parseCell(const Char* p, const Char* end) {
    auto skipDollar = [&] {
        if (p != end && *p == Char('$')) ++p;
    };
    skipDollar();
    long long col = 0;
    int letters = 0;
    while (p != end) {
        const auto c = static_cast<char32_t>(*p);
        int v = 0;
        if (c >= U'A' && c <= U'Z')
            v = int(c - U'A') + 1;
        else if (c >= U'a' && c <= U'z')
            v = int(c - U'a') + 1;
        else
            break;
        col = col * 26 + v;
        if (++letters > 3) return std::nullopt;
        ++p;
    }
    skipDollar();
    long long row = 0;
    int digits = 0;
    while (p != end) {
        const auto c = static_cast<char32_t>(*p);
        if (c < U'0' || c > U'9') return std::nullopt;
        row = row * 10 + int(c - U'0');
        if (++digits > 7) return std::nullopt;
        ++p;
    }
    if (letters == 0 || digits == 0 || !isValidCell(int(row), int(col))) return std::nullopt;
    return CellRef{int(row), int(col)};
}

template <typename Char>
std::optional<CellRect> parseRange(const Char* begin, const Char* end) {
    const Char* colon = std::find(begin, end, Char(':'));
    const auto a = parseCell(begin, colon);
    if (!a) return std::nullopt;
    if (colon == end) return CellRect::spanning(*a, *a);
    const auto b = parseCell(colon + 1, end);
    if (!b) return std::nullopt;
    return CellRect::spanning(*a, *b);
}

}  // namespace

CellRect CellRect::spanning(CellRef a, CellRef b) {
    return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
            std::max(a.col, b.col)};
}

bool isValidCell(int row, int col) {
    return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns;
}

std::optional<CellRef> parseCellName(QStringView name) {
    name = name.trimmed();
    return parseCell(name.utf16(), name.utf16() + name.size());
}

std::optional<CellRect> parseRangeName(QStringView name) {
    name = name.trimmed();
    return parseRange(name.utf16(), name.utf16() + name.size());
}

std::optional<CellRef> parseCellName(std::string_view name) {
    return parseCell(name.data(), name.data() + name.size());
}

std::optional<CellRect> parseRangeName(std::string_view name) {
    return parseRange(name.data(), name.data() + name.size());
}

int formatCellName(char* out, int row, int col) {
    char letters[4];
    int n = 0;
    for (int c = col; c > 0; c = (c - 1) / 26) letters[n++] = char('A' + (c - 1) % 26);
    int len = 0;
    while (n > 0) out[len++] = letters[--n];
    const auto res = std::to_chars(out + len, out + len + 8, row);
    return int(res.ptr - out);
}

QString columnName(int col) {
    char buf[12];
    const int len = formatCellName(buf, 1, col);
    return QString::fromLatin1(buf, len - 1);
}

QString cellName(CellRef cell) {
    char buf[12];
    return QString::fromLatin1(buf, formatCellName(buf, cell.row, cell.col));
}

QString rangeName(const CellRect& rect) {
    const QString first = cellName({rect.top, rect.left});
    if (rect.rows() == 1 && rect.columns() == 1) return first;
    return first + QLatin1Char(':') + cellName({rect.bottom, rect.right});
}

}  // namespace platform::workbook
