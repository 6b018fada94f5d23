#include "ui/textlimit.h"

#include <QLineEdit>

#include "platform/text.h"

namespace ui {

void LimitCharacters(QLineEdit& edit, int maxCharacters) {
    // QLineEdit's own limit counts UTF-16 units and may split a character.
    edit.setMaxLength(32767);
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     [&edit, maxCharacters](const QString& text) {
                         if (platform::characterCount(text) <= maxCharacters) return;
                         const int cursor = edit.cursorPosition();
                         const QString cut = platform::leftCharacters(text, maxCharacters);
                         edit.setText(cut);
                         edit.setCursorPosition(std::min<int>(cursor, int(cut.size())));
                     });
}

void MakePasswordEdit(QLineEdit& edit) {
    edit.setEchoMode(QLineEdit::Password);
    edit.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

}  // namespace ui
