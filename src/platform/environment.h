#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The running program file and its folder (no trailing separator).
QString programFilePath();
QString programFolder();
// The program file's name without its extension ("Zarvelin").
QString programFileBaseName();

// The current path of a special folder by CSIDL number; nullopt on failure.
// CSIDL 35 is the common application-data folder: /var/lib here.
std::optional<QString> specialFolderLocation(int csidl);

// Opens a document or address with the desktop's "open" verb. true when the
// desktop took the request; callers that have nothing to add may ignore it.
bool shellOpen(const QString& target);

// The clock the program reads.
QDateTime currentDateTime();

// Seams for tests.
void setProgramFileForTesting(const QString& path);
void setSpecialFolderForTesting(int csidl, std::optional<QString> path);
void setClockForTesting(std::optional<QDateTime> now);
// While recording, shellOpen only appends to this list and succeeds, unless
// told to fail; turning recording on or off clears both.
void recordShellOpens(bool on);
QStringList& recordedShellOpens();
void failRecordedShellOpens(bool fail);

}  // namespace platform
