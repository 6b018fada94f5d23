#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace ui {

namespace {

DialogRecorder*& currentRecorder() {
    static DialogRecorder* recorder = nullptr;
    return recorder;
}

QMessageBox::StandardButton toStandard(int button) {
    switch (button) {
        case Ok:
            return QMessageBox::Ok;
        case Cancel:
            return QMessageBox::Cancel;
        case Yes:
            return QMessageBox::Yes;
        case No:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

int fromStandard(int standard) {
    switch (standard) {
        case QMessageBox::Ok:
            return Ok;
        case QMessageBox::Cancel:
            return Cancel;
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        default:
            return Cancel;
    }
}

QMessageBox::Icon toQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

DialogRecorder::DialogRecorder() {
    currentRecorder() = this;
}

DialogRecorder::~DialogRecorder() {
    if (currentRecorder() == this) currentRecorder() = nullptr;
}

int messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
               const QList<int>& buttons, int defaultButton) {
    const int effectiveDefault = defaultButton != 0 ? defaultButton : buttons.value(0, Ok);
    if (DialogRecorder* recorder = currentRecorder()) {
        recorder->messages_.append(
            ShownMessage{title, text, icon, buttons, effectiveDefault, owner});
        if (!recorder->answers_.isEmpty()) return recorder->answers_.takeFirst();
        return effectiveDefault;
    }
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, owner);
    for (int b : buttons) box.addButton(toStandard(b));
    box.setDefaultButton(toStandard(effectiveDefault));
    if (buttons.contains(Cancel))
        box.setEscapeButton(toStandard(Cancel));
    else if (buttons.contains(No))
        box.setEscapeButton(toStandard(No));
    else
        box.setEscapeButton(toStandard(buttons.value(0, Ok)));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return buttons.contains(Cancel) ? int(Cancel) : buttons.value(0, Ok);
    return fromStandard(box.standardButton(clicked));
}

QString inputBox(QWidget* owner, const QString& title, const QString& prompt,
                 const QString& defaultText) {
    if (DialogRecorder* recorder = currentRecorder()) {
        recorder->shownInputs_.append({title, prompt, defaultText});
        if (recorder->inputs_.isEmpty()) return defaultText;
        const std::optional<QString> answer = recorder->inputs_.takeFirst();
        return answer ? *answer : defaultText;
    }
    QInputDialog dialog(owner);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The dialog's layout fixes its minimum size from its contents, so the
    // width goes to the edit; the dialog follows.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(InputBoxWidth(title) - margins.left() - margins.right());
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

QString saveFileName(QWidget* owner, const QString& title, const QString& path,
                     const QString& filter) {
    if (DialogRecorder* recorder = currentRecorder()) {
        recorder->shownFileBoxes_.append({title, path, filter, owner});
        if (recorder->fileNames_.isEmpty()) return {};
        return recorder->fileNames_.takeFirst().value_or(QString());
    }
    QFileDialog dialog(owner, title, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

int InputBoxWidth(const QString& title) {
    // The title bar also holds the window's icon and close box.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + 140;
    // Room for a long group name in any case.
    return std::max(360, titleWidth);
}

void showError(QWidget* owner, const QString& text) {
    messageBox(owner, QStringLiteral("Ошибка"), text, MsgIcon::Error, {Ok});
}

void showException(QWidget* owner, const std::exception& e) {
    showError(owner, platform::errorText(e));
}

}  // namespace ui
