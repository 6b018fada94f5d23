#include "platform/environment.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#ifdef Q_OS_WIN
#include <shlobj.h>
#endif

namespace platform {

namespace {

struct Seams {
    std::optional<QString> programFile;
    QMap<int, std::optional<QString>> specialFolders;
    std::optional<QDateTime> now;
    bool recordShell = false;
    bool failShell = false;
    QStringList shellOpens;
};

Seams& seams() {
    static Seams s;
    return s;
}

}  // namespace

QString programFilePath() {
    if (seams().programFile) return *seams().programFile;
    return QCoreApplication::applicationFilePath();
}

QString programFolder() { return QFileInfo(programFilePath()).absolutePath(); }

QString programFileBaseName() { return QFileInfo(programFilePath()).completeBaseName(); }

std::optional<QString> specialFolderLocation(int csidl) {
    if (seams().specialFolders.contains(csidl)) return seams().specialFolders.value(csidl);
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, buffer))) return std::nullopt;
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer));
#else
    if (csidl == 35) return QStringLiteral("/var/lib");
    return std::nullopt;
#endif
}

bool shellOpen(const QString& target) {
    if (seams().recordShell) {
        seams().shellOpens.append(target);
        return !seams().failShell;
    }
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

QDateTime currentDateTime() {
    if (seams().now) return *seams().now;
    return QDateTime::currentDateTime();
}

void setProgramFileForTesting(const QString& path) { seams().programFile = path; }

void setSpecialFolderForTesting(int csidl, std::optional<QString> path) {
    seams().specialFolders.insert(csidl, std::move(path));
}

void setClockForTesting(std::optional<QDateTime> now) { seams().now = std::move(now); }

void recordShellOpens(bool on) {
    seams().recordShell = on;
    seams().failShell = false;
    seams().shellOpens.clear();
}

QStringList& recordedShellOpens() { return seams().shellOpens; }

void failRecordedShellOpens(bool fail) { seams().failShell = fail; }

}  // namespace platform
