#pragma once

#include <QIcon>
#include <QString>

namespace shell {

// The icon of a main-window action, by the action's name: from the desktop
// icon theme, or Qt's standard icon when the theme has none. Every name is
// in the table in icons.cpp, so a designer replaces icons in one place.
QIcon actionIcon(const QString& actionName);

}  // namespace shell
