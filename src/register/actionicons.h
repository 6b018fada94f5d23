#pragma once

#include <QIcon>
#include <QString>

namespace shell {

// The icon of a main-window action, by the action's name. Every name is in
// the table in actionicons.cpp, so a designer replaces icons in one place.
QIcon actionIcon(const QString& actionName);
// The freedesktop name of that icon; empty for an unknown action.
QString actionIconName(const QString& actionName);

}  // namespace shell
