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
