#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <optional>

#include "platform/errors.h"

namespace ui {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Button values as the callers compare them (the modal results).
enum MsgButton : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// What a message box showed, as the user saw it.
struct ShownMessage {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    QList<int> buttons;
    int defaultButton = 0;
    QPointer<QWidget> owner;
};

// A modal message box. buttons lists MsgButton values in their order;
// defaultButton 0 means the first. Returns the button chosen; closing the
// box without a choice gives Cancel or No when offered, otherwise the
// first button.
int messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
               const QList<int>& buttons = {Ok}, int defaultButton = 0);

// A one-line input box. Returns the typed text, or defaultText when cancelled.
QString inputBox(QWidget* owner, const QString& title, const QString& prompt,
                 const QString& defaultText = {});

// A file box asking for the name to save under, starting at path (a folder
// or a file name). Returns the chosen path, or an empty text when
// cancelled. It does not ask about replacing a file: the caller does.
QString saveFileName(QWidget* owner, const QString& title, const QString& path,
                     const QString& filter);

// The width of an input box with this title: the whole title shows.
int InputBoxWidth(const QString& title);

// The generic error message box: the error's text, title "Ошибка".
void showError(QWidget* owner, const QString& text);
void showException(QWidget* owner, const std::exception& e);

// Runs a handler; an error it does not catch reaches the generic error box
// and the window stays usable. Returns false when the handler failed.
template <class F>
bool guarded(QWidget* owner, F&& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        showException(owner, e);
    }
    return false;
}

// Test seam: while a recorder lives, boxes are not shown; they are recorded
// and answered from the queue (or with their default button).
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void queueAnswer(int button) { answers_.append(button); }
    // A queued input: text, or nullopt for a cancelled box.
    void queueInput(std::optional<QString> text) { inputs_.append(std::move(text)); }

    const QList<ShownMessage>& messages() const { return messages_; }
    const ShownMessage& last() const { return messages_.last(); }
    int count() const { return int(messages_.size()); }
    void clear() { messages_.clear(); }

    struct ShownInput {
        QString title;
        QString prompt;
        QString defaultText;
    };
    const QList<ShownInput>& inputs() const { return shownInputs_; }

    // A queued answer of a file box: the path, or nullopt for a cancelled box.
    // A file box with nothing queued is cancelled.
    void queueFileName(std::optional<QString> path) { fileNames_.append(std::move(path)); }
    struct ShownFileBox {
        QString title;
        QString path;
        QString filter;
        QPointer<QWidget> owner;
    };
    const QList<ShownFileBox>& fileBoxes() const { return shownFileBoxes_; }

private:
    friend int messageBox(QWidget*, const QString&, const QString&, MsgIcon, const QList<int>&,
                          int);
    friend QString inputBox(QWidget*, const QString&, const QString&, const QString&);
    friend QString saveFileName(QWidget*, const QString&, const QString&, const QString&);
    QList<int> answers_;
    QList<std::optional<QString>> inputs_;
    QList<ShownMessage> messages_;
    QList<ShownInput> shownInputs_;
    QList<std::optional<QString>> fileNames_;
    QList<ShownFileBox> shownFileBoxes_;
};

}  // namespace ui
