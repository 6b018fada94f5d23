#pragma once

#include <QString>
#include <QWidget>

namespace shell {

// Window placements are kept per user under this key, each window under its
// own storage path ("KShell_Form/").
inline const QString kPlacementKey = QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin");
inline const QString kMainFormPlacementPath = QStringLiteral("KShell_Form/");

// Writes the window's show state and normal rectangle.
void SaveFormPlacement(const QWidget& window, const QString& path);
// Gives the window its stored placement before it is shown; false (and the
// window untouched) when none is stored or the stored rectangle lies on no
// screen any more.
bool RestoreFormPlacement(QWidget& window, const QString& path);
// The first placement of a window: this size, centred on the screen.
void CentreOnScreen(QWidget& window, const QSize& size);

}  // namespace shell
