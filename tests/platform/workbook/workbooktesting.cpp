#include "workbooktesting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "platform/environment.h"
#include "platform/workbook/reportfolder.h"
#include "support/testenv.h"

namespace workbooktesting {

QString templatePath(const QString& name) {
    return testsupport::programDir() + QStringLiteral("/Templates/") + name +
           QStringLiteral(".xltx");
}

void installTemplates(const QString& programFolder) {
    const QString folder = programFolder + QStringLiteral("/Templates");
    QDir().mkpath(folder);
    for (const QString& name : {QStringLiteral("Zarvelin"), QStringLiteral("Zarvelin_DB")}) {
        const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".xltx");
        QFile::remove(target);
        if (!QFile::copy(templatePath(name), target))
            qFatal("cannot copy the template %s", qPrintable(name));
    }
}

std::optional<QJsonObject> readBack(const QString& path) {
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {testsupport::sourceDir() + QStringLiteral("/tests/platform/workbook/readback.py"), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << python.readAllStandardError();
        return std::nullopt;
    }
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (!doc.isObject()) {
        qWarning() << "reader output is not JSON:" << error.errorString();
        return std::nullopt;
    }
    return doc.object();
}

HandOverSandbox::HandOverSandbox() {
    platform::workbook::setUnsavedReportsFolderForTesting(folder());
    platform::recordShellOpens(true);
    platform::setClockForTesting(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 12)));
}

HandOverSandbox::~HandOverSandbox() {
    platform::workbook::setUnsavedReportsFolderForTesting(std::nullopt);
    platform::recordShellOpens(false);
    platform::setClockForTesting(std::nullopt);
}

}  // namespace workbooktesting
