#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform::workbook {

// The per-user folder where handed-over workbooks wait until the user saves
// them elsewhere. Created when missing; raises Error when it cannot be.
QString unsavedReportsFolder();

// A file name for a new workbook: "<base> <dd.MM.yyyy HH-mm>.xlsx", and
// " (2)", " (3)", ... for the later attempts.
QString reportFileName(const QString& baseName, const QDateTime& when, int attempt);

// Test seam: replaces the folder (nullopt restores the real one).
void setUnsavedReportsFolderForTesting(std::optional<QString> folder);

}  // namespace platform::workbook
