#pragma once

#include <QLineEdit>
#include <QObject>
#include <QTest>

namespace testsupport {

// A control of a window by its object name; a missing one ends the test run.
template <class T>
T* child(QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

// Types a text the way a user does, key by key. keyClicks cannot send
// Cyrillic, so every character goes as its own key event.
inline void typeText(QWidget* edit, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, c, Qt::NoModifier);
}

}  // namespace testsupport
