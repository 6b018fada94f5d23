#include "results/resultreport.h"

#include "core/datamodule.h"
#include "platform/workbook/application.h"
#include "platform/workbook/report.h"
#include "platform/workbook/stylesheet.h"
#include "platform/workbook/worksheet.h"
#include "results/mapmarks.h"
#include "store/dataset.h"

namespace results {

namespace wb = platform::workbook;

namespace {

constexpr int kIndicatorRows = 2;
constexpr int kIndicatorColumns = 7;

QString textOf(const store::Dataset& dataset, const char* field) {
    return dataset.value(QString::fromLatin1(field)).toString();
}

void drawTopLine(const wb::Range& range) {
    wb::Border top = range.borders().item(wb::kEdgeTop);
    top.setLineStyle(wb::kLineContinuous);
    top.setWeight(wb::kWeightThin);
}

wb::Range rowRange(const wb::Worksheet& sheet, int row) {
    const wb::Cells cells = sheet.cells();
    return sheet.range(cells.item(row, 1), cells.item(row, kReportLastColumn));
}

void writeClassCell(const wb::Range& cell, const MapRow& row, int occupationClass,
                    const testing::TScores& scores) {
    const QString& text = occupationClass == 1 ? row.class1 : row.class2;
    const bool popular = occupationClass == 1 ? row.pop1 : row.pop2;
    const CellMarks marks = MapCellMarks({row.typeId, occupationClass, text, {}, popular}, &scores);
    if (marks.interestFill) cell.interior().setColorIndex(kInterestFillColor);
    if (marks.abilityText) cell.font().setColorIndex(kAbilityTextColor);
    cell.setValue2(text);
    if (marks.bold) cell.font().setBold(true);
}

}  // namespace

ReportParticulars ReadParticulars(const store::Dataset& list) {
    return {textOf(list, "FIO"), textOf(list, "GROUP"), textOf(list, "SEX"),
            list.value(QStringLiteral("AGE")).toLongLong(), textOf(list, "Date_Test")};
}

wb::ValueBlock IndicatorBlock(const store::Dataset& indicators) {
    wb::ValueBlock block(kIndicatorRows, kIndicatorColumns);
    for (int i = 0; i < kIndicatorRows; ++i)
        for (int j = 0; j < kIndicatorColumns; ++j) {
            const QString text =
                indicators.valueAt(i, indicators.fieldIndex(QStringLiteral("Col_%1").arg(j + 2)))
                    .toString();
            bool number = false;
            const qint64 value = text.toLongLong(&number);
            block.set(i, j, number ? wb::CellValue(value) : wb::CellValue(text));
        }
    return block;
}

QList<MapRow> ShownMapRows(const store::Dataset& occ) {
    const auto column = [&occ](const char* field) {
        return occ.fieldIndex(QString::fromLatin1(field));
    };
    const int typeId = column("ID_TypeOccupation");
    const int label = column("Type_Occupation");
    const int class1 = column("Class_1");
    const int class2 = column("Class_2");
    const int pop1 = column("IsPop_1");
    const int pop2 = column("IsPop_2");
    QList<MapRow> rows;
    rows.reserve(occ.recordCount());
    for (int r = 0; r < occ.recordCount(); ++r) {
        MapRow row;
        row.typeId = occ.valueAt(r, typeId).toInt();
        row.typeLabel = occ.valueAt(r, label).toString();
        row.class1 = occ.valueAt(r, class1).toString();
        row.class2 = occ.valueAt(r, class2).toString();
        row.pop1 = occ.valueAt(r, pop1).toInt() != 0;
        row.pop2 = occ.valueAt(r, pop2).toInt() != 0;
        row.isRow = true;
        rows.append(row);
    }
    return rows;
}

void WriteParticulars(const wb::Worksheet& sheet, const ResultReportContent& content) {
    const ReportParticulars& p = content.particulars;
    sheet.range(QStringLiteral("B5")).setValue2(p.fio);
    sheet.range(QStringLiteral("B6")).setValue2(p.group);
    sheet.range(QStringLiteral("B7")).setValue2(p.sex);
    sheet.range(QStringLiteral("B8")).setValue2(p.age);
    sheet.range(QStringLiteral("B9")).setValue2(p.dateTest);
    sheet.range(QStringLiteral("B13"), QStringLiteral("H14")).setValue2(content.indicators);
    sheet.range(QStringLiteral("A17")).setValue(content.conclusion);
}

void WriteMap(const wb::Worksheet& sheet, const QList<MapRow>& rows,
              const testing::TScores& scores) {
    const wb::Cells cells = sheet.cells();
    const int count = int(rows.size());
    if (count > 1) {
        const wb::Range model = rowRange(sheet, kReportMapFirstRow);
        model.select();
        model.autoFill(sheet.range(cells.item(kReportMapFirstRow, 1),
                                   cells.item(kReportMapFirstRow + count - 1, kReportLastColumn)),
                       0);
    }
    int r = kReportMapFirstRow;
    for (const MapRow& row : rows) {
        if (!row.typeLabel.isEmpty()) drawTopLine(rowRange(sheet, r));
        cells.item(r, 1).setValue2(row.typeLabel);
        writeClassCell(cells.item(r, 3), row, 1, scores);
        writeClassCell(cells.item(r, 6), row, 2, scores);
        ++r;
    }
}

void WriteLegend(const wb::Worksheet& sheet, int mapRows) {
    const wb::Cells cells = sheet.cells();
    const int end = kReportMapFirstRow + mapRows;
    drawTopLine(rowRange(sheet, end));
    const QString sample = QStringLiteral("Повар");

    cells.item(end + 1, 1).setValue2(sample);
    cells.item(end + 1, 1).font().setBold(true);
    cells.item(end + 1, 2)
        .setValue2(QStringLiteral("Жирным шрифтом обозначены профессии, пользующиеся высоким и "
                                  "устойчивым спросом на рынке труда"));

    cells.item(end + 2, 1).setValue2(sample);
    cells.item(end + 2, 1).interior().setColorIndex(kInterestFillColor);
    cells.item(end + 2, 2)
        .setValue2(QStringLiteral("Голубой заливкой обозначены профессии, наиболее "
                                  "соответствующие Вашим интересам и склонностям"));

    cells.item(end + 3, 1).setValue2(sample);
    cells.item(end + 3, 1).font().setColorIndex(kAbilityTextColor);
    cells.item(end + 3, 2)
        .setValue2(QStringLiteral("Синим шрифтом обозначены профессии, наиболее соответствующие "
                                  "Вашим представлениям о своих способностях"));

    sheet.range(QStringLiteral("A1")).select();
}

void ExportResult(core::TNorvex_DataModule& dm, const ResultReportContent& content,
                  bool mapFiltered, const std::function<void()>& showFilteredMap) {
    const QString templatePath = wb::programTemplate(QStringLiteral("Zarvelin"));
    wb::runReport([&](wb::Application& excel) {
        excel.workbooks().add(templatePath);
        const wb::Worksheet sheet = excel.worksheets().item(1);
        WriteParticulars(sheet, content);

        store::Table& occ = dm.TempOccupation_Table;
        occ.disableControls();
        // The window's own map again, then one repaint, whatever came before.
        const auto restoreMap = [&] {
            try {
                if (mapFiltered) showFilteredMap();
            } catch (...) {
                occ.enableControls();
                throw;
            }
            occ.enableControls();
            if (occ.active()) occ.first();
        };
        try {
            if (mapFiltered) {
                OpenCatalogue(dm);
                PrepareMapTable(dm);
                FillMapTable(dm);
            }
            const QList<MapRow> rows = ShownMapRows(occ);
            WriteMap(sheet, rows, content.scores);
            WriteLegend(sheet, int(rows.size()));
        } catch (...) {
            try {
                restoreMap();
            } catch (...) {
                // The report's own failure is the one to tell.
            }
            throw;
        }
        restoreMap();
    });
}

}  // namespace results
