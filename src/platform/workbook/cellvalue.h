#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>
#include <vector>

namespace platform::workbook {

// What a cell takes: nothing (an empty cell), an integer or a text.
using CellValue = std::variant<std::monostate, qint64, QString>;

// A two-dimensional block of values, passed to a range in one write.
class ValueBlock {
public:
    ValueBlock() = default;
    ValueBlock(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(std::size_t(rows) * std::size_t(columns)) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    CellValue& at(int row, int column) { return cells_[index(row, column)]; }
    const CellValue& at(int row, int column) const { return cells_[index(row, column)]; }
    void set(int row, int column, CellValue value) { at(row, column) = std::move(value); }

private:
    std::size_t index(int row, int column) const {
        Q_ASSERT(row >= 0 && row < rows_ && column >= 0 && column < columns_);
        return std::size_t(row) * std::size_t(columns_) + std::size_t(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<CellValue> cells_;
};

}  // namespace platform::workbook
