#include "ui/icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {
const QString kThemeName = QStringLiteral("breeze");
}

void InstallIconTheme() {
    // Without a desktop's platform theme (offscreen, minimal desktops) Qt
    // looks for themes only in its resources; the installed ones are here.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir()) paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(kThemeName);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QIcon themeIcon(const QString& themeName, QStyle::StandardPixmap fallback) {
    const QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(fallback);
}

QIcon applicationIcon() {
    static const QIcon icon(QStringLiteral(":/zarvelin/zarvelin.svg"));
    return icon;
}

}  // namespace ui
