#include "platform/workbook/reportfolder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/errors.h"

namespace platform::workbook {

namespace {

std::optional<QString>& folderOverride() {
    static std::optional<QString> folder;
    return folder;
}

}  // namespace

QString unsavedReportsFolder() {
    QString folder = folderOverride().value_or(QString());
    if (folder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = base + QStringLiteral("/Kelmar/Zarvelin/Несохранённые отчёты");
    }
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Не удаётся создать папку для отчётов «%1».")
                        .arg(QDir::toNativeSeparators(folder)));
    return folder;
}

QString reportFileName(const QString& baseName, const QDateTime& when, int attempt) {
    QString name = baseName + QLatin1Char(' ') + when.toString(QStringLiteral("dd.MM.yyyy HH-mm"));
    if (attempt > 1) name += QStringLiteral(" (%1)").arg(attempt);
    return name + QStringLiteral(".xlsx");
}

void setUnsavedReportsFolderForTesting(std::optional<QString> folder) {
    folderOverride() = std::move(folder);
}

}  // namespace platform::workbook
