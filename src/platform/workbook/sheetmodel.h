#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/workbook/cellref.h"

namespace platform::workbook {

enum class CellKind : std::uint8_t {
    Blank,   // formatted, no value
    Number,  // an integer
    Text,    // an inline text, stored escaped
    Raw,     // a cell from the template, kept byte for byte (attributes after s, and content)
};

// 16 bytes a cell: a 100,000 by 19 block stays around 30 MB.
struct Cell {
    std::uint16_t col = 0;
    CellKind kind = CellKind::Blank;
    std::uint32_t style = 0;   // index into the workbook's cell formats
    std::int64_t payload = 0;  // the number, or offset << 32 | length in the text store
};
static_assert(sizeof(Cell) == 16);

struct Row {
    std::uint32_t attributes = 0;  // index of the row's own attributes (height, ...) in the pool
    std::int32_t style = -1;       // the row's default cell format, -1 when it has none
    std::vector<Cell> cells;       // ordered by column
};

// The cells of one worksheet, in the order the file keeps them.
class SheetModel {
public:
    SheetModel();

    const std::map<int, Row>& rows() const { return rows_; }
    Row& row(int r) { return rows_[r]; }
    const Row* findRow(int r) const;
    const Cell* findCell(int r, int c) const;

    // The cell, created with the format it shows when absent.
    Cell& cell(int r, int c);

    void setNumber(int r, int c, std::int64_t value);
    // The same, into a row already looked up (the block writer's path).
    void setNumber(Row& row, int c, std::int64_t value);
    void clearValue(Row& row, int c);
    // Stores the text that write appends (escaped) as the cell's value.
    template <typename Writer>
    void setTextWith(Row& row, int c, Writer&& write) {
        const std::size_t offset = textStore_.size();
        write(textStore_);
        const std::int64_t packed = pack(offset, textStore_.size() - offset);
        Cell& cl = cellInRow(row, c);
        cl.kind = CellKind::Text;
        cl.payload = packed;
    }
    void setText(int r, int c, std::string_view escapedText);
    void setRaw(int r, int c, std::uint32_t style, std::string_view raw);
    void clearValue(int r, int c);
    void setStyle(int r, int c, std::uint32_t style);
    std::uint32_t styleAt(int r, int c) const;

    std::string_view text(const Cell& cell) const;
    std::uint32_t internRowAttributes(std::string_view attributes);
    std::string_view rowAttributes(const Row& row) const {
        return rowAttributePool_[row.attributes];
    }

    // Column default formats from the template.
    void setColumnStyle(int first, int last, std::uint32_t style);

    // Repeats rows source.top..source.bottom, columns source.left..source.right
    // down to lastRow: cells, row heights and merged areas.
    void fillDown(const CellRect& source, int lastRow, bool formats, bool values);

    std::vector<CellRect>& merges() { return merges_; }
    const std::vector<CellRect>& merges() const { return merges_; }

    // The rectangle holding every cell, or A1 for an empty sheet.
    CellRect usedRange() const;

private:
    struct ColumnStyle {
        int first;
        int last;
        std::uint32_t style;
    };

    Cell& cellInRow(Row& row, int c);
    std::int64_t pack(std::size_t offset, std::size_t length);
    std::uint32_t baseStyle(const Row* row, int c) const;
    std::int64_t store(std::string_view bytes);

    std::map<int, Row> rows_;
    std::string textStore_;
    std::vector<std::string> rowAttributePool_;
    std::unordered_map<std::string, std::uint32_t> rowAttributeIndex_;
    std::vector<ColumnStyle> columnStyles_;
    std::vector<CellRect> merges_;
};

}  // namespace platform::workbook
