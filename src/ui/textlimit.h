#pragma once

class QLineEdit;

namespace ui {

// Keeps a one-line edit within maxCharacters whole characters, counted as
// the engine counts them. A longer text (typed or pasted) is cut after the
// last whole character, never inside a character outside the basic plane.
void LimitCharacters(QLineEdit& edit, int maxCharacters);

// Password fields echo "*" whatever the style's own mask character is.
void MakePasswordEdit(QLineEdit& edit);

}  // namespace ui
