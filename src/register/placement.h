#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

namespace shell {

// Window placements are kept per user under this key, each window under its
// own storage path ("KShell_Form/").
inline const QString kPlacementKey = QStringLiteral("SOFTWARE\\Kelmar\\Zarvelin");
inline const QString kMainFormPlacementPath = QStringLiteral("KShell_Form/");

// A stored normal rectangle as it may be shown on these screens (their
// available areas): no larger than the screen it lies on most, wholly on
// it, with room above for the title bar. Nothing when it lies on no screen,
// is empty, or its numbers do not fit the screen coordinates.
std::optional<QRect> FitPlacement(qint64 left, qint64 top, qint64 right, qint64 bottom,
                                  const QList<QRect>& screens);

// The room a window's title bar needs above its client area.
inline constexpr int kTitleBarAllowance = 16;

// Writes the window's show state and normal rectangle.
void SaveFormPlacement(const QWidget& window, const QString& path);
// Gives the window its stored placement before it is shown; false (and the
// window untouched) when none is stored or the stored rectangle lies on no
// screen any more.
bool RestoreFormPlacement(QWidget& window, const QString& path);
// The first placement of a window: this size, centred on the screen.
void CentreOnScreen(QWidget& window, const QSize& size);

}  // namespace shell
