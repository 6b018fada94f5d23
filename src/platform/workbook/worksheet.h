#pragma once

#include <QString>
#include <memory>

#include "platform/workbook/cellref.h"
#include "platform/workbook/cellvalue.h"

namespace platform::workbook {

class WorkbookDocument;
class SheetPart;
class Range;

// Handles in the manner of the spreadsheet application's automation objects:
// cheap to copy, each keeps its workbook alive.

class Border {
public:
    // Line style: 1 continuous, -4142 none, -4115 dash, -4118 dot, -4119 double,
    // 4 dash-dot, 5 dash-dot-dot, 13 slanted dash-dot.
    void setLineStyle(int lineStyle);
    // Weight: 1 hairline, 2 thin, -4138 medium, 4 thick.
    void setWeight(int weight);

private:
    friend class Borders;
    Border(const Range& range, int edge);
    std::shared_ptr<const Range> range_;
    int edge_;
};

class Borders {
public:
    // Edges 7 left, 8 top, 9 bottom, 10 right of the range.
    Border item(int edge) const;

private:
    friend class Range;
    explicit Borders(const Range& range);
    std::shared_ptr<const Range> range_;
};

class Interior {
public:
    // A palette index 1 to 56, or -4142 for no fill.
    void setColorIndex(int colorIndex);

private:
    friend class Range;
    explicit Interior(const Range& range);
    std::shared_ptr<const Range> range_;
};

class Font {
public:
    // A palette index 1 to 56, or -4105 for the automatic colour.
    void setColorIndex(int colorIndex);
    void setBold(bool bold);

private:
    friend class Range;
    explicit Font(const Range& range);
    std::shared_ptr<const Range> range_;
};

class Range {
public:
    const CellRect& rect() const { return rect_; }
    int row() const { return rect_.top; }
    int column() const { return rect_.left; }
    QString address() const { return rangeName(rect_); }

    // A single value goes into every cell of the range; a block fills the
    // range from its top left corner, as far as both reach. Texts stay texts
    // (never turned into numbers, dates or formulas).
    void setValue(const CellValue& value) const { setValue2(value); }
    void setValue(const ValueBlock& block) const { setValue2(block); }
    void setValue2(const CellValue& value) const;
    void setValue2(const ValueBlock& block) const;

    void select() const;

    // Repeats this range's rows (formats, heights, merged cells, contents)
    // down over destination, which must start with this range and keep its
    // columns. Types: 0 default, 1 copy, 3 formats only, 4 values only.
    void autoFill(const Range& destination, int type) const;

    Borders borders() const { return Borders(*this); }
    Interior interior() const { return Interior(*this); }
    Font font() const { return Font(*this); }

private:
    friend class Worksheet;
    friend class Cells;
    friend class Border;
    friend class Interior;
    friend class Font;
    Range(std::shared_ptr<WorkbookDocument> doc, SheetPart* sheet, CellRect rect)
        : doc_(std::move(doc)), sheet_(sheet), rect_(rect) {}
    template <typename Derive>
    void restyle(const CellRect& area, Derive derive) const;

    std::shared_ptr<WorkbookDocument> doc_;
    SheetPart* sheet_;
    CellRect rect_;
};

class Cells {
public:
    Range item(int row, int column) const;

private:
    friend class Worksheet;
    Cells(std::shared_ptr<WorkbookDocument> doc, SheetPart* sheet)
        : doc_(std::move(doc)), sheet_(sheet) {}
    std::shared_ptr<WorkbookDocument> doc_;
    SheetPart* sheet_;
};

class Worksheet {
public:
    // "B5" or "B13:H14".
    Range range(const QString& name) const;
    // The range spanning both cells, named in A1 notation.
    Range range(const QString& cell1, const QString& cell2) const;
    // The range spanning both ranges (usually one-cell ranges from cells()).
    Range range(const Range& cell1, const Range& cell2) const;
    Cells cells() const { return Cells(doc_, sheet_); }

private:
    friend class Worksheets;
    Worksheet(std::shared_ptr<WorkbookDocument> doc, SheetPart* sheet)
        : doc_(std::move(doc)), sheet_(sheet) {}
    std::shared_ptr<WorkbookDocument> doc_;
    SheetPart* sheet_;
};

}  // namespace platform::workbook
