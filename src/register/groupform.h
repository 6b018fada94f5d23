#pragma once

#include <QDialog>
#include <optional>

class QPushButton;

namespace core {
class TNorvex_DataModule;
}

namespace ui {
class DBGrid;
}

namespace shell {

// The list of groups shared by all databases: add, rename, delete.
class TGroup_Form : public QDialog {
    Q_OBJECT

public:
    // Opens the groups table for the dialog's lifetime.
    explicit TGroup_Form(core::TNorvex_DataModule& dm, QWidget* parent = nullptr);
    ~TGroup_Form() override;

    ui::DBGrid* Group_DBGrid;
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

private:
    // Asks for a name until the answer can be stored; nothing when the box
    // was cancelled after a refusal.
    std::optional<QString> askName(const QString& title, const QString& initial);

    core::TNorvex_DataModule& dm_;
};

// The longest group name the groups table keeps.
inline constexpr int kGroupNameLength = 150;

void ShowGroupForm(core::TNorvex_DataModule& dm, QWidget* owner = nullptr);
void ShowGroupForm();

}  // namespace shell
