#pragma once

#include <QSize>

class QDialog;
class QWidget;

namespace core {

// A fixed-size tool window with only a close box; without a parent Qt
// centres it on the screen when it is shown.
void SetupToolWindow(QDialog& dialog, QSize clientSize);

void MakeBold(QWidget& widget);

}  // namespace core
