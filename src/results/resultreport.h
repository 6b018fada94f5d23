#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/workbook/cellvalue.h"
#include "results/maptable.h"
#include "testing/calc_unit.h"

namespace core {
class TNorvex_DataModule;
}
namespace platform::workbook {
class Worksheet;
}
namespace store {
class Dataset;
}

namespace results {

// The worksheet of the result report (template "Zarvelin"): the map's first
// row, which is also the model row for the others, spans columns A to H.
inline constexpr int kReportMapFirstRow = 37;
inline constexpr int kReportLastColumn = 8;
// Palette indices of the marks.
inline constexpr int kInterestFillColor = 34;
inline constexpr int kAbilityTextColor = 5;

// The subject's particulars as the report writes them.
struct ReportParticulars {
    QString fio;
    QString group;
    QString sex;
    qint64 age = 0;  // 0 when the field is empty
    QString dateTest;
};

// What the report writes besides the map, as the results window holds it.
struct ResultReportContent {
    ReportParticulars particulars;
    platform::workbook::ValueBlock indicators;
    QString conclusion;
    testing::TScores scores;
};

// From the current row of the subject list.
ReportParticulars ReadParticulars(const store::Dataset& list);

// The 2-by-7 block of the indicator table: Col_2 to Col_8 of its two rows.
// Scores go as numbers, as the spreadsheet application takes a number
// given as text; anything else stays text.
platform::workbook::ValueBlock IndicatorBlock(const store::Dataset& indicators);

// The shown rows of "occ", first to last, read without moving its current row.
QList<MapRow> ShownMapRows(const store::Dataset& occ);

// The particulars into B5:B9, the indicators into B13:H14, the conclusion into A17.
void WriteParticulars(const platform::workbook::Worksheet& sheet,
                      const ResultReportContent& content);

// Copies the model row over the map's rows, then writes each row: a line
// above a type's first row, the type label, and the class cells with their
// marks. Every tied best type and class is marked.
void WriteMap(const platform::workbook::Worksheet& sheet, const QList<MapRow>& rows,
              const testing::TScores& scores);

// The line closing a map of mapRows rows, the three legend rows below it,
// and A1 selected.
void WriteLegend(const platform::workbook::Worksheet& sheet, int mapRows);

// Writes one subject's result into a new workbook from the template
// "Zarvelin" and hands it to the user. A filtered map (mapFiltered) is
// rebuilt from the whole catalogue for the report, so the workbook always
// lists every occupation; afterwards showFilteredMap rebuilds what the
// window's boxes select. However the report ends, the map grid then
// repaints once, on its first row.
void ExportResult(core::TNorvex_DataModule& dm, const ResultReportContent& content,
                  bool mapFiltered, const std::function<void()>& showFilteredMap);

}  // namespace results
