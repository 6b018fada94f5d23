#pragma once

#include "ui/dbgrid.h"
#include "ui/sortmarkers.h"

namespace store {
class Query;
}
namespace ui {
class SortHeader;
}

namespace occupations {

class DescriptionCellDelegate;
class DescriptionDropDown;

// The catalogue editor's list: whole rows, one at a time, rows two lines
// high, sort markers on the titles, the class in words, demand as a check
// box and the description in a narrow column with a drop-down button.
// Typing searches the current column.
class CatalogueGrid : public ui::DBGrid {
    Q_OBJECT

public:
    explicit CatalogueGrid(QWidget* parent = nullptr);

    // Binds the grid to the editor's list, in the columns of
    // CatalogueListFields().
    void bindList(store::Query& list);

    ui::SortHeader* sortHeader() const { return header_; }
    const ui::SortMarkers& sortMarkers() const;
    void setSortMarkers(const ui::SortMarkers& markers);

    // Drops the whole description of a row down under its cell; nothing
    // for an occupation without one.
    void dropDownDescription(const QModelIndex& index);
    DescriptionDropDown* dropDown() const { return dropDown_; }
    int descriptionColumn() const;

signals:
    void titleClick(int column, bool ctrl);
    // Enter, with or without shift keys.
    void enterPressed();

protected:
    // Enter goes to the window; Alt+Down and F4 drop the description down.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVariant cellRole(int row, int column, int role) const;

    ui::SortHeader* header_;
    DescriptionCellDelegate* descriptionDelegate_;
    DescriptionDropDown* dropDown_ = nullptr;  // made on the first drop-down
};

}  // namespace occupations
