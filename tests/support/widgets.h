#pragma once

#include <QAbstractItemView>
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

// The first cell of a grid (row by row) showing exactly this text;
// invalid when none does.
inline QModelIndex findCell(const QAbstractItemView& view, const QString& text) {
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == text)
                return model->index(row, column);
    return {};
}

// A double click on a cell, as the mouse makes it.
inline void doubleClickCell(QAbstractItemView& view, const QModelIndex& index) {
    QWidget* viewport = view.viewport();
    const QPoint pos = view.visualRect(index).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
}

}  // namespace testsupport
