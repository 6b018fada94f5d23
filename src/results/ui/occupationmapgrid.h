#pragma once

#include <QColor>
#include <QList>
#include <optional>

#include "results/mapmarks.h"
#include "testing/calc_unit.h"
#include "ui/dbgrid.h"

namespace store {
class Table;
}
namespace ui {
class TwoLevelHeader;
}

namespace results {

// The occupation map over "occ": the type column, then the performing and
// the creative occupations under their two-level titles. Occupations with a
// description are underlined, popular ones bold; given a subject's scores,
// the best fit to the interests has a light blue fill and the best fit to
// the abilities navy text. The marks go with the columns wherever the user
// moves them. Typing searches the current column.
class OccupationMapGrid : public ui::DBGrid {
    Q_OBJECT

public:
    explicit OccupationMapGrid(QWidget* parent = nullptr);

    // Binds the grid to "occ"; the widths are the design widths of the
    // type column and the two class columns, fitted to the grid's width.
    void bindMap(store::Table& occ, const QList<int>& designWidths);
    ui::TwoLevelHeader* titles() const { return header_; }

    // The scores whose best fit is marked; none for the plain map.
    void setScores(std::optional<testing::TScores> scores);

    // The class of the occupations in a model column: 1 or 2, 0 for the type column.
    int columnClass(int column) const;
    // The marks of a cell, by row and model column; none in the type column.
    CellMarks marksAt(int row, int column) const;
    // The description of the occupation in a cell; empty for the type
    // column, an empty cell or an occupation without one.
    QString descriptionAt(const QModelIndex& index) const;

protected:
    // Lines between the columns only, not between the rows.
    void paintEvent(QPaintEvent* event) override;

private:
    QVariant cellRole(int row, int column, int role) const;
    QString fieldText(int row, const QString& field) const;

    ui::TwoLevelHeader* header_;
    std::optional<testing::TScores> scores_;
};

// The fill of the best fit to the interests and the text colour of the best
// fit to the abilities.
inline const QColor kInterestFill(230, 248, 255);
inline const QColor kAbilityText(0, 0, 128);

}  // namespace results
