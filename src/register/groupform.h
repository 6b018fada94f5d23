#pragma once

#include <QDialog>

class QPushButton;

namespace core {
class DBGrid;
}

namespace shell {

// The list of groups shared by all databases: add, rename, delete.
class TGroup_Form : public QDialog {
    Q_OBJECT

public:
    // Opens the groups table for the dialog's lifetime.
    explicit TGroup_Form(QWidget* parent = nullptr);
    ~TGroup_Form() override;

    core::DBGrid* Group_DBGrid;
    QPushButton* Add_But;
    QPushButton* Edit_But;
    QPushButton* Del_But;
    QPushButton* Ok_But;

    void Add_ButClick();
    void Edit_ButClick();
    void Del_ButClick();
    void Ok_ButClick();
    void FormDestroy();

protected:
    void showEvent(QShowEvent* event) override;
};

// The longest group name the groups table keeps.
inline constexpr int kGroupNameLength = 150;

void ShowGroupForm(QWidget* owner = nullptr);

}  // namespace shell
