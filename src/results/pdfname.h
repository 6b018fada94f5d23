#pragma once

#include <QString>

namespace results {

// The name a PDF of a subject's result is offered under: the subject's
// name with the characters a file name cannot hold replaced.
QString SuggestedPdfName(const QString& fio);

// The path with ".pdf" added when it has no such ending.
QString WithPdfSuffix(const QString& path);

}  // namespace results
