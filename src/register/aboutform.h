#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// The About box: picture, product name, version and the DB folder in use.
class TAbout_Form : public QDialog {
    Q_OBJECT

public:
    explicit TAbout_Form(const QString& dbPath, QWidget* parent = nullptr);

    QLabel* ProductName_Label;
    QLabel* Version_Label;
    QLabel* DBPath_Label;
    QPushButton* Close_Button;
};

void ShowAboutForm(const QString& dbPath, QWidget* owner = nullptr);

}  // namespace shell
