#pragma once

#include <QList>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;
class QString;
class QTableView;

namespace ui {

// Widths that fill `available` pixels in the proportions of `widths`, none
// below its minimum while the minimums leave room; the last column takes
// what rounding leaves.
QList<int> FittedWidths(const QList<int>& widths, int available, const QList<int>& minimums = {});

// Resizes the shown sections of a header to FittedWidths of their design
// widths (by logical column) within `available` pixels, in the order the
// columns stand.
void FitSections(QHeaderView& header, const QList<int>& designWidths, int available,
                 const QList<int>& minimums = {});

// Keeps a grid's columns filling its width in the proportions of these
// design widths (by logical column), none below its minimum while there is
// room. A column the user resizes keeps its new share from then on.
void FitColumnsToWidth(QTableView& view, const QList<int>& designWidths,
                       const QList<int>& minimums = {});

// The narrowest width in which a text, wrapped at its blanks, fits this height.
int NarrowestWrapWidth(const QFontMetrics& metrics, const QString& text, int height);

// The room a grid's item delegate leaves beside a cell's text, both sides together.
int CellTextMargins(const QAbstractItemView& view);

// Tool tips on a view's cells only where the text does not fit its cell.
void ShowToolTipsForCutTexts(QAbstractItemView& view);

// A wrapped text that is higher than its row is cut at the row's edge
// instead of running into the next row.
void KeepTextsInTheirCells(QAbstractItemView& view);

}  // namespace ui
