/*
 * Implements handles over one sheet. Value writes go straight into the SheetModel. Formatting
 * changes go through restyle, which replaces each cell's format index with one derived by the
 * document's StyleSheet. Worksheet and Cells build Range objects from A1 names or row and column
 * numbers. Borders, Interior and Font each hold a shared copy of their Range and forward one
 * property change to it.
 */
#include "platform/workbook/worksheet.h"

#include "platform/errors.h"
#include "platform/workbook/document.h"
#include "platform/workbook/xmltext.h"

namespace platform::workbook {

namespace {

// The longest text a cell holds; a longer one is cut rather than making
// the whole workbook unreadable.
constexpr qsizetype kMaxCellText = 32767;

// Returns a view, not a copy. Example: in a 40000-unit text whose unit at index 32766 is a high
// surrogate, 32766 units are kept, so no half pair is written.
QStringView cellText(const QString& text) {
    QStringView view(text);
    if (view.size() > kMaxCellText) {
        qsizetype n = kMaxCellText;
        if (view[n - 1].isHighSurrogate()) --n;
        view = view.left(n);
    }
    return view;
}

void writeValue(SheetModel& model, Row& row, int col, const CellValue& value) {
    // A qint64 is stored as a number and a QString is escaped straight into the model's buffer.
    // Any other alternative clears the cell's value.
    if (const auto* number = std::get_if<qint64>(&value)) {
        model.setNumber(row, col, *number);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        model.setTextWith(row, col,
                          [&](std::string& out) { appendCellTextXml(out, cellText(*text)); });
    } else {
        model.clearValue(row, col);
    }
}

Error badCellName(const QString& name) {
    return Error(QStringLiteral("Неверная ссылка на ячейку: «%1».").arg(name));
}

}  // namespace

void Range::setValue2(const CellValue& value) const {
    SheetModel& model = sheet_->model();
    // Each row is looked up once, then every column of the rect is written into it.
    for (int r = rect_.top; r <= rect_.bottom; ++r) {
        Row& row = model.row(r);
        for (int c = rect_.left; c <= rect_.right; ++c) writeValue(model, row, c, value);
    }
}

void Range::setValue2(const ValueBlock& block) const {
    SheetModel& model = sheet_->model();
    // Only the overlap is written: a 3x4 range given a 5x2 block fills 3 rows by 2 columns and
    // leaves the rest untouched.
    const int rows = std::min(rect_.rows(), block.rows());
    const int columns = std::min(rect_.columns(), block.columns());
    for (int i = 0; i < rows; ++i) {
        Row& row = model.row(rect_.top + i);
        for (int j = 0; j < columns; ++j) writeValue(model, row, rect_.left + j, block.at(i, j));
    }
}

void Range::select() const {
    sheet_->select(rect_);
}

void Range::autoFill(const Range& destination, int type) const {
    bool formats = true, values = true;
    // Types 0 and 1 copy both formats and values, 3 copies formats only and 4 copies values only.
    // Any other type throws before the destination is checked.
    switch (type) {
        case 0:
        case 1:
            break;
        case 3:
            values = false;
            break;
        case 4:
            formats = false;
            break;
        default:
            throw Error(QStringLiteral("Неподдерживаемый тип автозаполнения: %1.").arg(type));
    }
    const CellRect& d = destination.rect_;
    // Example: A2:C3 may fill A2:C10. It may not fill B2:C10 (different columns), A1:C10
    // (different top row) or A2:C2 (ends above the source).
    if (destination.sheet_ != sheet_ || d.top != rect_.top || d.left != rect_.left ||
        d.right != rect_.right || d.bottom < rect_.bottom)
        throw Error(QStringLiteral("Автозаполнение невозможно: диапазон %1 должен начинаться "
                                   "с диапазона %2 и продолжать его вниз.")
                        .arg(destination.address(), address()));
    // A copied formula would still point at the model's cells.
    if (values && sheet_->holdsFormula(rect_))
        throw Error(QStringLiteral("Автозаполнение невозможно: диапазон %1 содержит формулы.")
                        .arg(address()));
    // fillDown receives the last destination row and the two flags chosen above.
    sheet_->model().fillDown(rect_, d.bottom, formats, values);
}

template <typename Derive>
void Range::restyle(const CellRect& area, Derive derive) const {
    SheetModel& model = sheet_->model();
    StyleSheet& styles = doc_->styles();
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c) {
            Cell& cell = model.cell(r, c);
            cell.style = derive(styles, cell.style);
        }
}

// Edges outside 7 to 10 throw. The Range is copied into a shared pointer, so the handle does not
// depend on the Range it came from.
Border::Border(const Range& range, int edge) : range_(std::make_shared<Range>(range)), edge_(edge) {
    if (edge < kEdgeLeft || edge > kEdgeRight)
        throw Error(QStringLiteral("Неподдерживаемая граница ячеек: %1.").arg(edge));
}

Borders::Borders(const Range& range) : range_(std::make_shared<Range>(range)) {}
Interior::Interior(const Range& range) : range_(std::make_shared<Range>(range)) {}
Font::Font(const Range& range) : range_(std::make_shared<Range>(range)) {}

Border Borders::item(int edge) const {
    return Border(*range_, edge);
}

namespace {

// The cells an edge of the range runs along.
CellRect edgeCells(const CellRect& r, int edge) {
    switch (edge) {
        case kEdgeLeft:
            return {r.top, r.left, r.bottom, r.left};
        case kEdgeRight:
            return {r.top, r.right, r.bottom, r.right};
        case kEdgeBottom:
            return {r.bottom, r.left, r.bottom, r.right};
        default:
            return {r.top, r.left, r.top, r.right};
    }
}

}  // namespace

void Border::setLineStyle(int lineStyle) {
    const int edge = edge_;
    // Only the cells along the edge are restyled: the left edge of B2:D4 touches B2:B4. No weight
    // is passed, so each cell keeps its own current weight.
    range_->restyle(edgeCells(range_->rect(), edge), [&](StyleSheet& s, std::uint32_t xf) {
        return s.withBorder(xf, edge, lineStyle, std::nullopt);
    });
}

void Border::setWeight(int weight) {
    const int edge = edge_;
    range_->restyle(edgeCells(range_->rect(), edge), [&](StyleSheet& s, std::uint32_t xf) {
        return s.withBorder(xf, edge, std::nullopt, weight);
    });
}

// Every cell of the range is restyled, not just its outline.
void Interior::setColorIndex(int colorIndex) {
    range_->restyle(range_->rect(), [&](StyleSheet& s, std::uint32_t xf) {
        return s.withFillColorIndex(xf, colorIndex);
    });
}

void Font::setColorIndex(int colorIndex) {
    range_->restyle(range_->rect(), [&](StyleSheet& s, std::uint32_t xf) {
        return s.withFontColorIndex(xf, colorIndex);
    });
}

void Font::setBold(bool bold) {
    range_->restyle(range_->rect(),
                    [&](StyleSheet& s, std::uint32_t xf) { return s.withBold(xf, bold); });
}

// Coordinates that fail isValidCell throw; otherwise the result is a one-cell range.
Range Cells::item(int row, int column) const {
    if (!isValidCell(row, column))
        throw Error(QStringLiteral("Ячейки (%1, %2) нет на листе.").arg(row).arg(column));
    return Range(doc_, sheet_, {row, column, row, column});
}

Range Worksheet::range(const QString& name) const {
    const auto rect = parseRangeName(QStringView(name));
    // A name that does not parse throws the same error as an invalid cell reference.
    if (!rect) throw badCellName(name);
    return Range(doc_, sheet_, *rect);
}

Range Worksheet::range(const QString& cell1, const QString& cell2) const {
    // Each name is parsed as a range of its own, so "A1:B2" and "D4" span A1:D4.
    return range(range(cell1), range(cell2));
}

// Builds the bounding box of both rects: B5 and H3 give B3:H5. Ranges from another sheet throw.
Range Worksheet::range(const Range& cell1, const Range& cell2) const {
    if (cell1.sheet_ != sheet_ || cell2.sheet_ != sheet_)
        throw Error(QStringLiteral("Диапазон не может охватывать ячейки разных листов."));
    const CellRect& a = cell1.rect();
    const CellRect& b = cell2.rect();
    return Range(doc_, sheet_,
                 {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                  std::max(a.right, b.right)});
}

}  // namespace platform::workbook
