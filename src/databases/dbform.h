#pragma once

#include <QDialog>

class QMenu;
class QAction;
class QPushButton;
class QToolButton;

namespace core {
class TNorvex_DataModule;
}

namespace ui {
class DBGrid;
}

namespace databases {

// The database chooser: the list of databases, the choice of the current
// one and, for an administrator, their creation, renaming and deletion.
class TDB_Form : public QDialog {
    Q_OBJECT

public:
    TDB_Form(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* parent = nullptr);

    // Close box and Esc cancel like the button.
    void reject() override;

private:
    // Whatever the list shows, the commands that need a row follow it.
    void DB_GridDrawColumnCell();
    void OK_ButtonClick();
    void Cancel_ButtonClick();
    void AddDBClick();
    void EditDBClick();
    void DelDBClick();

    core::TNorvex_DataModule& dm_;
    ui::DBGrid* DB_Grid;
    QToolButton* DBWork_Button;
    QMenu* DB_PopupMenu;
    QAction* AddDB;
    QAction* EditDB;
    QAction* DelDB;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};

// The database chooser; 1 when a database was chosen, 2 when cancelled.
int ShowDBForm(core::TNorvex_DataModule& dm, bool isAdmin, QWidget* owner = nullptr);
int ShowDBForm(bool isAdmin);

}  // namespace databases
