#include "platform/workbook/sheetmodel.h"

#include <algorithm>

#include "platform/errors.h"

namespace platform::workbook {

SheetModel::SheetModel() {
    rowAttributePool_.emplace_back();
}

const Row* SheetModel::findRow(int r) const {
    const auto it = rows_.find(r);
    return it == rows_.end() ? nullptr : &it->second;
}

const Cell* SheetModel::findCell(int r, int c) const {
    const Row* row = findRow(r);
    if (!row) return nullptr;
    const auto it = std::lower_bound(row->cells.begin(), row->cells.end(), c,
                                     [](const Cell& cell, int col) { return cell.col < col; });
    return it != row->cells.end() && it->col == c ? &*it : nullptr;
}

std::uint32_t SheetModel::baseStyle(const Row* row, int c) const {
    if (row && row->style >= 0) return std::uint32_t(row->style);
    for (const auto& cs : columnStyles_)
        if (c >= cs.first && c <= cs.last) return cs.style;
    return 0;
}

Cell& SheetModel::cellInRow(Row& row, int c) {
    auto& cells = row.cells;
    if (cells.empty() || cells.back().col < c) {
        cells.push_back(Cell{std::uint16_t(c), CellKind::Blank, baseStyle(&row, c), 0});
        return cells.back();
    }
    const auto it = std::lower_bound(cells.begin(), cells.end(), c,
                                     [](const Cell& cell, int col) { return cell.col < col; });
    if (it != cells.end() && it->col == c) return *it;
    return *cells.insert(it, Cell{std::uint16_t(c), CellKind::Blank, baseStyle(&row, c), 0});
}

Cell& SheetModel::cell(int r, int c) {
    return cellInRow(rows_[r], c);
}

std::int64_t SheetModel::pack(std::size_t offset, std::size_t length) {
    if (offset + length > UINT32_MAX) {
        textStore_.resize(offset);
        throw Error(QStringLiteral("Слишком много текста для одного листа книги."));
    }
    return std::int64_t((std::uint64_t(offset) << 32) | std::uint64_t(length));
}

std::int64_t SheetModel::store(std::string_view bytes) {
    const std::size_t offset = textStore_.size();
    textStore_.append(bytes);
    return pack(offset, bytes.size());
}

std::string_view SheetModel::text(const Cell& cell) const {
    const auto packed = std::uint64_t(cell.payload);
    return std::string_view(textStore_).substr(packed >> 32, packed & 0xFFFFFFFFu);
}

void SheetModel::setNumber(int r, int c, std::int64_t value) {
    setNumber(rows_[r], c, value);
}

void SheetModel::setText(int r, int c, std::string_view escapedText) {
    const std::int64_t packed = store(escapedText);
    Cell& cl = cell(r, c);
    cl.kind = CellKind::Text;
    cl.payload = packed;
}

void SheetModel::setRaw(int r, int c, std::uint32_t style, std::string_view raw) {
    const std::int64_t packed = store(raw);
    Cell& cl = cell(r, c);
    cl.kind = CellKind::Raw;
    cl.style = style;
    cl.payload = packed;
}

void SheetModel::clearValue(int r, int c) {
    clearValue(rows_[r], c);
}

void SheetModel::setNumber(Row& row, int c, std::int64_t value) {
    Cell& cl = cellInRow(row, c);
    cl.kind = CellKind::Number;
    cl.payload = value;
}

void SheetModel::clearValue(Row& row, int c) {
    Cell& cl = cellInRow(row, c);
    cl.kind = CellKind::Blank;
    cl.payload = 0;
}

void SheetModel::setStyle(int r, int c, std::uint32_t style) {
    cell(r, c).style = style;
}

std::uint32_t SheetModel::styleAt(int r, int c) const {
    if (const Cell* cl = findCell(r, c)) return cl->style;
    return baseStyle(findRow(r), c);
}

std::uint32_t SheetModel::internRowAttributes(std::string_view attributes) {
    const std::string key(attributes);
    const auto [it, added] =
        rowAttributeIndex_.try_emplace(key, std::uint32_t(rowAttributePool_.size()));
    if (added) rowAttributePool_.push_back(key);
    return it->second;
}

void SheetModel::setColumnStyle(int first, int last, std::uint32_t style) {
    columnStyles_.push_back({first, last, style});
}

void SheetModel::fillDown(const CellRect& source, int lastRow, bool formats, bool values) {
    if (lastRow <= source.bottom) return;
    const int height = source.rows();
    const auto inColumns = [&](const Cell& c) {
        return c.col >= source.left && c.col <= source.right;
    };

    // Copy the source rows first: the destination may grow the map under them.
    std::vector<Row> model;
    for (int r = source.top; r <= source.bottom; ++r) {
        Row copy;
        if (const Row* src = findRow(r)) {
            copy.attributes = src->attributes;
            copy.style = src->style;
            for (const Cell& c : src->cells)
                if (inColumns(c)) copy.cells.push_back(c);
        }
        model.push_back(std::move(copy));
    }

    auto hint = rows_.lower_bound(source.bottom + 1);
    for (int r = source.bottom + 1; r <= lastRow; ++r) {
        const Row& src = model[std::size_t((r - source.top) % height)];
        hint = rows_.try_emplace(hint, r);
        Row& dst = hint->second;
        ++hint;
        if (formats) {
            dst.attributes = src.attributes;
            dst.style = src.style;
        }
        if (dst.cells.empty() && formats && values) {
            dst.cells = src.cells;
            continue;
        }
        std::vector<Cell> merged;
        merged.reserve(dst.cells.size() + src.cells.size());
        auto it = dst.cells.begin();
        for (; it != dst.cells.end() && it->col < source.left; ++it) merged.push_back(*it);
        // Both the model's cells and the old ones are ordered by column.
        std::size_t si = 0;
        for (int c = source.left; c <= source.right; ++c) {
            const Cell* s =
                si < src.cells.size() && src.cells[si].col == c ? &src.cells[si++] : nullptr;
            const Cell* o = nullptr;
            if (it != dst.cells.end() && it->col == c) o = &*it++;
            if (!s && !o) continue;
            Cell out = o ? *o : Cell{std::uint16_t(c), CellKind::Blank, 0, 0};
            if (formats) out.style = s ? s->style : baseStyle(&dst, c);
            if (values) {
                // Where the model has no cell, the copy has no value either.
                out.kind = s ? s->kind : CellKind::Blank;
                out.payload = s ? s->payload : 0;
            }
            merged.push_back(out);
        }
        for (; it != dst.cells.end(); ++it) merged.push_back(*it);
        dst.cells = std::move(merged);
    }

    if (!formats) return;
    // Merged areas inside the model repeat; areas they would overlap give way,
    // as overlapping merges make the file unreadable.
    const CellRect dest{source.bottom + 1, source.left, lastRow, source.right};
    std::vector<CellRect> inside;
    for (const CellRect& m : merges_)
        if (m.top >= source.top && m.bottom <= source.bottom && m.left >= source.left &&
            m.right <= source.right)
            inside.push_back(m);
    std::erase_if(merges_, [&](const CellRect& m) { return m.intersects(dest); });
    for (int blockTop = source.bottom + 1; blockTop <= lastRow; blockTop += height) {
        const int shift = blockTop - source.top;
        for (const CellRect& m : inside) {
            if (m.bottom + shift > lastRow) continue;
            merges_.push_back({m.top + shift, m.left, m.bottom + shift, m.right});
        }
    }
}

CellRect SheetModel::usedRange() const {
    int top = 0, bottom = 0, left = kMaxColumns + 1, right = 0;
    for (const auto& [r, row] : rows_) {
        if (row.cells.empty()) continue;
        if (top == 0) top = r;
        bottom = r;
        left = std::min<int>(left, row.cells.front().col);
        right = std::max<int>(right, row.cells.back().col);
    }
    if (top == 0) return {};
    return {top, left, bottom, right};
}

}  // namespace platform::workbook
