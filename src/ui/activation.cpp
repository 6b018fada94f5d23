#include "ui/activation.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace ui {

namespace {

bool isOrdinaryWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           type != Qt::Desktop;
}

QWidget* windowOnTop() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!isOrdinaryWindow(w)) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!any) any = w;
    }
    return any;
}

}  // namespace

void BringApplicationToFront() {
    // A dialog minimised with its owner comes back with it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isOrdinaryWindow(w) && w->isMinimized())
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    QWidget* top = windowOnTop();
    if (!top) return;
    top->raise();
    top->activateWindow();
}

}  // namespace ui
