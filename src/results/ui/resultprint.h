#pragma once

#include <QString>

#include "results/profilechart.h"
#include "results/resultdocument.h"

class QPagedPaintDevice;
class QPageLayout;

namespace results {

// The printed result: A4, portrait, with margins.
QPageLayout ResultPageLayout();

// Lays the result out on the device's pages and paints them, each with the
// subject's name and "Страница N из M" at its foot. Returns the number of
// pages. A device that cannot be painted on raises platform::Error.
int PrintResult(QPagedPaintDevice& device, const ResultDocumentContent& content,
                const ProfileChartData& chart);

// Writes the printed result into a PDF file. The file is replaced only once
// the whole document is written: a failure leaves an earlier file as it was
// and raises platform::Error.
void SaveResultPdf(const QString& path, const ResultDocumentContent& content,
                   const ProfileChartData& chart);

}  // namespace results
