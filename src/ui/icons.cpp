#include "ui/icons.h"

#include <QApplication>

namespace ui {

namespace {
const QString kThemeName = QStringLiteral("breeze");
}

void InstallIconTheme() {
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
