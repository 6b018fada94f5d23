#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace platform::workbook {

// The sheet's limits, as the spreadsheet application has them.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// One cell, 1-based.
struct CellRef {
    int row = 1;
    int col = 1;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// A rectangle of cells, corners included; always normalised (top <= bottom, left <= right).
struct CellRect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    static CellRect spanning(CellRef a, CellRef b);
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool contains(int row, int col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    bool intersects(const CellRect& o) const {
        return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
    }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

bool isValidCell(int row, int col);

// "B5", "$B$5", "b5"; nullopt when the name is not a cell of the sheet.
std::optional<CellRef> parseCellName(QStringView name);
// "B5" or "B13:H14" (either corner first).
std::optional<CellRect> parseRangeName(QStringView name);
// Same, over the ASCII text stored in sheet parts.
std::optional<CellRef> parseCellName(std::string_view name);
std::optional<CellRect> parseRangeName(std::string_view name);

QString columnName(int col);
QString cellName(CellRef cell);
// "B13:H14", or "B5" for a single cell.
QString rangeName(const CellRect& rect);

// Appends the A1 name of a cell to a byte buffer; the sheet writer's hot path.
// Returns the number of bytes written into out (at most 10).
int formatCellName(char* out, int row, int col);

}  // namespace platform::workbook
