#pragma once

namespace ui {

// Brings the program to the user: restores its minimised windows and raises
// and activates the one on top (a modal dialog over the main window, the
// log-in window or the chooser before it). Hidden windows stay hidden.
void BringApplicationToFront();

}  // namespace ui
