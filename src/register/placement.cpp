#include "register/placement.h"

#include <QGuiApplication>
#include <QScreen>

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

bool RestoreFormPlacement(QWidget& window, const QString& path) {
    const platform::RegistryKey key(platform::RegistryRoot::CurrentUser, kPlacementKey);
    const QString normPos = path + QStringLiteral("NormPos");
    if (!key.valueExists(normPos)) return false;
    const QStringList parts = key.readString(normPos).split(QLatin1Char(','));
    if (parts.size() != 4) return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    const QRect rect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
    if (rect.width() <= 0 || rect.height() <= 0) return false;
    // A rectangle left on a screen that is gone would open the window out of reach.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect)) onScreen = true;
    if (!onScreen) return false;

    window.setGeometry(rect);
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
