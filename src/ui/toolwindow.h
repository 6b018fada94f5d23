#pragma once

#include <QSize>
#include <Qt>
#include <initializer_list>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ui {

// A tool window's frame: a title and a close box, nothing else.
inline constexpr Qt::WindowFlags kToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A modal window the user may resize and maximise, with a close box.
inline constexpr Qt::WindowFlags kModalWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// The least size of a window with a layout: its design size, or what the
// system's fonts need beyond it, as far as the screen allows. Returns it.
QSize SetLeastSize(QWidget& window, QSize designSize);

// A fixed-size tool window with only a close box; without a parent Qt
// centres it on the screen when it is shown.
void SetupToolWindow(QDialog& dialog, QSize clientSize);

void MakeBold(QWidget& widget);

// Moves a window to the middle of its screen's free area.
void CentreOnScreen(QWidget& window);

// The dialogs' common layout: the body widgets one under the other, then OK
// (the default button) and Cancel at the bottom right. Returns the layout.
QVBoxLayout* LayOutDialog(QDialog& dialog, std::initializer_list<QWidget*> body, QPushButton& ok,
                          QPushButton& cancel);

}  // namespace ui
