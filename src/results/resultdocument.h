#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include "results/mapfilter.h"
#include "results/maptable.h"
#include "results/resultreport.h"

namespace results {

// What the printed result holds: what the spreadsheet report writes, the
// map as the window shows it and the boxes that narrowed it.
struct ResultDocumentContent {
    ResultReportContent report;
    QList<MapRow> mapRows;  // the shown rows of "occ", separators included
    MapFilter filter;
};

// The marks of the printed map, beside the names, for paper without colour.
inline const QString kInterestSymbol = QStringLiteral("●");
inline const QString kAbilitySymbol = QStringLiteral("▲");

// The picture that stands for the profile chart; its painter draws it.
inline const QString kChartImageName = QStringLiteral("zarvelin-chart:profile");

// The result as rich text: the particulars, the indicators, the chart (an
// image of chartSize, in the document's pixels), the conclusion, and from a
// new page the map with its marks and the legend. Every text from the
// store goes in as plain text.
QString ResultDocumentHtml(const ResultDocumentContent& content, const QSizeF& chartSize);

// "Страница 2 из 3".
QString PageNumberText(int page, int pageCount);

}  // namespace results
