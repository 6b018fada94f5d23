#include "register/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/registry.h"

namespace shell {

namespace {

// The show states as the platform numbers them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

QString joinNumbers(std::initializer_list<int> numbers) {
    QStringList parts;
    for (int n : numbers) parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

}  // namespace

void SaveFormPlacement(const QWidget& window, const QString& path) {
    platform::RegistryKey key(platform::RegistryRoot::CurrentUser, kPlacementKey);
    int showCmd = kShowNormal;
    if (window.isMinimized())
        showCmd = kShowMinimized;
    else if (window.isMaximized())
        showCmd = kShowMaximized;
    const QRect normal =
        window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    key.writeInteger(path + QStringLiteral("ShowCmd"), showCmd);
    key.writeInteger(path + QStringLiteral("Flags"), 0);
    key.writeInteger(path + QStringLiteral("PixelsPerInch"), window.logicalDpiY());
    key.writeString(path + QStringLiteral("MinMaxPos"), joinNumbers({-1, -1, -1, -1}));
    // Right and bottom lie just outside the rectangle, as the platform counts them.
    key.writeString(path + QStringLiteral("NormPos"),
                    joinNumbers({normal.left(), normal.top(), normal.left() + normal.width(),
                                 normal.top() + normal.height()}));
    key.flush();
}

std::optional<QRect> FitPlacement(qint64 left, qint64 top, qint64 right, qint64 bottom,
                                  const QList<QRect>& screens) {
    // Screen coordinates stay far inside int; anything beyond is damage.
    constexpr qint64 kLimit = 1 << 20;
    for (const qint64 v : {left, top, right, bottom})
        if (v < -kLimit || v > kLimit) return std::nullopt;
    if (right <= left || bottom <= top) return std::nullopt;
    const QRect stored(QPoint(int(left), int(top)), QSize(int(right - left), int(bottom - top)));
    // The screen it lies on most; a rectangle on a screen that is gone
    // would open the window out of reach.
    QRect screen;
    qint64 bestArea = 0;
    for (const QRect& candidate : screens) {
        const QRect common = candidate.intersected(stored);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            bestArea = area;
            screen = candidate;
        }
    }
    if (screen.isEmpty()) return std::nullopt;
    const QRect room = screen.adjusted(0, kTitleBarAllowance, 0, 0);
    QRect fitted(stored.topLeft(), stored.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() - fitted.height() + 1));
    return fitted;
}

bool RestoreFormPlacement(QWidget& window, const QString& path) {
    const platform::RegistryKey key(platform::RegistryRoot::CurrentUser, kPlacementKey);
    const QString normPos = path + QStringLiteral("NormPos");
    if (!key.valueExists(normPos)) return false;
    const QStringList parts = key.readString(normPos).split(QLatin1Char(','));
    if (parts.size() != 4) return false;
    qint64 v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok) return false;
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const std::optional<QRect> rect = FitPlacement(v[0], v[1], v[2], v[3], screens);
    if (!rect) return false;

    window.setGeometry(*rect);
    const QString showCmd = path + QStringLiteral("ShowCmd");
    // A window that was minimised comes back normal: a program that starts
    // out of sight looks as if it did not start.
    bool maximized = false;
    try {
        maximized = key.valueExists(showCmd) && key.readInteger(showCmd) == kShowMaximized;
    } catch (const platform::RegistryError&) {
        // A damaged show state costs only the maximised look.
    }
    if (maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void CentreOnScreen(QWidget& window, const QSize& size) {
    window.resize(size);
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(), size);
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace shell
