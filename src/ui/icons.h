#pragma once

#include <QIcon>
#include <QStyle>

namespace ui {

// The program's icons come from one full-colour freedesktop theme, so the
// tool bars look the same on every desktop. Called once before any window.
void InstallIconTheme();

// An icon of the theme by its freedesktop name; the style's stock pixmap
// where no theme is installed (Windows without the theme).
QIcon themeIcon(const QString& themeName, QStyle::StandardPixmap fallback);

// The program's own icon, drawn for it: windows, the About box.
QIcon applicationIcon();

}  // namespace ui
