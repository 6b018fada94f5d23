#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/workbook/cellvalue.h"
#include "testing/calc_unit.h"

namespace platform::workbook {
class Application;
}
namespace store {
class Dataset;
}

namespace shell {

// The worksheet of the database report (template "Zarvelin_DB"): one row
// per subject from row 9, columns B to T.
inline constexpr int kDbReportFirstRow = 9;
inline constexpr int kDbReportFirstColumn = 2;
inline constexpr int kDbReportColumns = 19;

struct DbReportBlock {
    // Per subject: FIO, AGE, SEX, GROUP, Date_Test, then the seven interest
    // and the seven ability scores (types 1 to 5, performing, creative).
    platform::workbook::ValueBlock block;
    // The names of the subjects whose answers the scoring refused, in the
    // list's order; their scores are left empty, as for a subject not tested.
    QStringList unscored;
};

// The subjects of the list in its order, read in place: the list's current
// row never moves, so its grid has nothing to repaint. The particulars keep
// their fields' types; the scores are computed afresh. A damaged
// questionnaire raises testing::ScoringError before any subject is read.
DbReportBlock BuildDbReportBlock(const store::Dataset& list,
                                 const QList<testing::QuestionRow>& questionnaire);

// "5 марта 2007, 14:05 ": the month as Russian writes it in a date.
QString DbReportDateText(const QDateTime& when);

// The one warning after the block is built, titled testing::kWrongCountCaption:
// how many subjects could not be scored and the first ten names.
QString UnscoredSubjectsText(const QStringList& names);

// Fills a new workbook from the template: the model row copied over the
// subjects' rows, the database name into B3, the date into B4 and the block
// from B9. Without subjects only B3 and B4 are written.
void WriteDbReport(platform::workbook::Application& excel, const QString& templatePath,
                   const QString& dbName, const QString& dateText,
                   const platform::workbook::ValueBlock& block);

}  // namespace shell
