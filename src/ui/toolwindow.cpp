#include "ui/toolwindow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

namespace ui {

void SetupToolWindow(QDialog& dialog, QSize clientSize) {
    dialog.setWindowFlags(kToolWindowFlags);
    dialog.setFixedSize(clientSize);
}

QSize SetLeastSize(QWidget& window, QSize designSize) {
    QSize least = designSize;
    if (const QLayout* layout = window.layout())
        least = least.expandedTo(layout->totalMinimumSize());
    if (const QScreen* screen = window.screen())
        least = least.boundedTo(screen->availableGeometry().size());
    window.setMinimumSize(least);
    return least;
}

void MakeBold(QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

QVBoxLayout* LayOutDialog(QDialog& dialog, std::initializer_list<QWidget*> body, QPushButton& ok,
                          QPushButton& cancel) {
    ok.setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&ok);
    buttons->addWidget(&cancel);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* widget : body) layout->addWidget(widget, body.size() == 1 ? 1 : 0);
    layout->addLayout(buttons);
    return layout;
}

}  // namespace ui
