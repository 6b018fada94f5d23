#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace occupations {

// Shows one description, read-only; the callers look the text up.
class TOccupDesc_Form : public QDialog {
    Q_OBJECT

public:
    explicit TOccupDesc_Form(QWidget* parent = nullptr);

    QPlainTextEdit* Desc_Memo;
    QPushButton* OK_Button;

    void OK_ButtonClick();
};

// Creates the viewer with the text, shows it modally and destroys it.
void ShowDescription(const QString& text, QWidget* owner = nullptr);

}  // namespace occupations
