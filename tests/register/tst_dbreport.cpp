// The database report: its rules, and "В Excel..." of the main window as the
// program wires it, read back with an independent reader.
#include <QAction>
#include <QJsonObject>
#include <QSignalSpy>

#include "app/wiring.h"
#include "fixture.h"
#include "platform/environment.h"
#include "platform/workbook/workbooktesting.h"
#include "register/dbreport.h"
#include "register/kshellform.h"
#include "results/catalogue.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "ui/dialogs.h"

using shell::TKShell_Form;

namespace {

// One row of the worksheet as "B|C|...|T"; "-" for an empty cell, a number
// bare, a text in quotes.
QString sheetRow(const QJsonObject& book, int row) {
    // Builds the key of each cell from the column letter and the row number, so row 9 reads "B9"
    // through "T9". Each cell's value sits under "v".
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    QStringList line;
    // Columns B to T make 19 cells, which is why an empty expected row has 19 dashes.
    for (char column = 'B'; column <= 'T'; ++column) {
        const QJsonValue v = cells[QString(QLatin1Char(column)) + QString::number(row)]
                                 .toObject()[QStringLiteral("v")];
        // A cell absent from the book reads as undefined and a cell without a value reads as null;
        // both show as "-", so an empty cell and a missing one compare alike.
        if (v.isNull() || v.isUndefined())
            line << QStringLiteral("-");
        else if (v.isDouble())
            line << QString::number(v.toInt());
        else
            line << QLatin1Char('"') + v.toString() + QLatin1Char('"');
    }
    // Numbers go through toInt, so the expected rows carry whole numbers only. Texts keep their
    // quotes, which tells an empty text ("") apart from an empty cell (-).
    return line.join(QLatin1Char('|'));
}

// Returns the "v" of one named cell as text; a missing cell or a value that isn't a string gives
// an empty string.
QString text(const QJsonObject& book, const char* name) {
    return book[QStringLiteral("cells")]
        .toObject()[QString::fromLatin1(name)]
        .toObject()[QStringLiteral("v")]
        .toString();
}

}  // namespace

// Each test gets a fresh program run on a new database named "Школа № 5", with the workbook
// templates installed in the program folder and a recorder of the dialogs shown.
class TestDbReport : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        program->chooseNewDatabase(QStringLiteral("Школа № 5"));
        // Installs the workbook templates into the program folder; the template-missing case of
        // failures deletes one of them afterwards.
        workbooktesting::installTemplates(program->env.programFolder());
        sandbox = std::make_unique<workbooktesting::HandOverSandbox>();
        recorder = std::make_unique<ui::DialogRecorder>();
    }
    // The form is built on program->dm(), so it is destroyed before the program that owns that
    // data module.
    void cleanup() {
        recorder.reset();
        form.reset();
        sandbox.reset();
        program.reset();
    }

    // Russian writes the month of a date in the genitive.
    void dateText_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        // The seconds are dropped and the trailing space belongs to the expected text.
        QTest::newRow("March, afternoon")
            << QDateTime(QDate(2007, 3, 5), QTime(14, 5, 59)) << "5 марта 2007, 14:05 ";
        // The day has no leading zero, while the hour and minute keep theirs ("00:00", "09:07").
        QTest::newRow("midnight, new year")
            << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "1 января 2025, 00:00 ";
        QTest::newRow("morning in May")
            << QDateTime(QDate(2024, 5, 15), QTime(9, 7)) << "15 мая 2024, 09:07 ";
        QTest::newRow("last minute of a year")
            << QDateTime(QDate(1999, 12, 31), QTime(23, 59)) << "31 декабря 1999, 23:59 ";
    }
    void dateText() {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(shell::DbReportDateText(when), text);
    }
    void everyMonthInTheGenitive() {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << shell::DbReportDateText(QDateTime(QDate(2025, m, 2), QTime(10, 0)))
                          .section(QLatin1Char(' '), 1, 1);
        QCOMPARE(months, (QStringList{"января", "февраля", "марта", "апреля", "мая", "июня", "июля",
                                      "августа", "сентября", "октября", "ноября", "декабря"}));
    }

    void unscoredText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // One subject takes the singular wording ("его результаты").
        QTest::newRow("one") << 1
                             << "Ответы 1 тестируемого неполны или повреждены: его результаты "
                                "не рассчитаны, оценки в отчёте оставлены пустыми.\n"
                                "\nТестируемый 1";
        // Twelve names show only the first ten, followed by "… и ещё 2".
        QTest::newRow("more than ten: the first ten")
            << 12
            << "Ответы 12 тестируемых неполны или повреждены: их результаты не "
               "рассчитаны, оценки в отчёте оставлены пустыми.\n"
               "\nТестируемый 1\nТестируемый 2\nТестируемый 3\nТестируемый 4\nТестируемый 5"
               "\nТестируемый 6\nТестируемый 7\nТестируемый 8\nТестируемый 9\nТестируемый 10"
               "\n… и ещё 2";
    }
    void unscoredText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QStringList names;
        for (int i = 1; i <= count; ++i) names << QStringLiteral("Тестируемый %1").arg(i);
        QCOMPARE(shell::UnscoredSubjectsText(names), text);
    }
    // The number's last digits choose the form of the word.
    void unscoredCountForms() {
        // 11 takes "тестируемых" while 21 takes "тестируемого", so the choice can't rest on the
        // last digit alone.
        for (const auto& [n, form] :
             {std::pair{11, "11 тестируемых неполны"}, std::pair{21, "21 тестируемого неполны"}}) {
            // n identical names: only their number matters here.
            QStringList many(n, QStringLiteral("Тестируемый"));
            QVERIFY(shell::UnscoredSubjectsText(many).contains(QString::fromUtf8(form)));
        }
    }

    // The block in the list's order: particulars in their fields' types,
    // scores computed afresh; empty scores for the untested and for answers
    // the scoring refuses, which one warning names.
    void databaseBlock() {
        core::TNorvex_DataModule& dm = program->dm();
        // The fourteen score cells in this subject's expected row are these two lists one after
        // the other: 1|6|3|6|0|5|2 and then 1|4|1|1|4|3|3.
        const QString good1 =
            catalogue::answersFor(dm, {1, 6, 3, 6, 0, 5, 2}, {1, 4, 1, 1, 4, 3, 3});
        const QString good2 =
            catalogue::answersFor(dm, {12, 0, 7, 2, 9, 11, 4}, {0, 0, 0, 0, 0, 0, 0});
        QString damaged = good1;
        // Changes one character of valid answers so that the scoring refuses them; this subject is
        // then named in the warning.
        damaged[3] = QLatin1Char('7');
        addSubject("Борисова Вера", 14, "Ж", "8 «Б»", "01.02.2025", good1);
        addSubject("Андреев Антон", 16, "М", "9 «А»", "02.02.2025", good2);
        // Without answers this subject is untested: the scores stay empty, but the name is not in
        // the warning.
        addSubject("Васильев Олег", 15, "М", "9 «А»", {}, {});
        // The answers "0123" are refused, so this subject is warned about. The empty group appears
        // as "" while an empty date appears as an empty cell, because each keeps its field's type.
        addSubject("Григорьев Пётр", 15, "М", {}, "03.02.2025", QStringLiteral("0123"));
        addSubject("Дмитриева Анна", 17, "Ж", "10 «В»", "04.02.2025", damaged);
        // Orders by age descending, then by name. The two subjects aged 15 therefore come out as
        // Васильев before Григорьев, giving the rows 17, 16, 15, 15, 14.
        program->app->Options.SortList = {QStringLiteral("AGE DESC"), QStringLiteral("FIO")};
        dm.ReopenSubjectList();
        openForm();
        // Puts the list on a subject in the middle; the export must leave it there.
        dm.User_Query.locate(QStringLiteral("FIO"), QStringLiteral("Григорьев Пётр"));
        const int current = dm.User_Query.recNo();
        // The spies count resets and moves of the list during the export; both must stay at zero.
        QSignalSpy resets(&dm.User_Query, &store::Dataset::reset);
        QSignalSpy moves(&dm.User_Query, &store::Dataset::currentChanged);

        form->ExportExcel_Action->trigger();

        // The only message is the warning. It lists Дмитриева before Григорьев because that is the
        // list's order (age 17 before 15).
        QCOMPARE(recorder->count(), 1);
        const ui::ShownMessage& warning = recorder->last();
        QCOMPARE(warning.title, QStringLiteral("Ошибка расчета"));
        QCOMPARE(warning.icon, ui::MsgIcon::Warning);
        QCOMPARE(warning.text,
                 QStringLiteral("Ответы 2 тестируемых неполны или повреждены: их результаты не "
                                "рассчитаны, оценки в отчёте оставлены пустыми.\n"
                                "\nДмитриева Анна\nГригорьев Пётр"));
        // The list stayed on its subject and was never redrawn.
        QCOMPARE(dm.User_Query.recNo(), current);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moves.count(), 0);
        // The export opens the questionnaire table only for the time it needs it.
        QVERIFY(!dm.Questions_Table.active());

        const QJsonObject book = handedOverBook();
        // B3 holds the database name chosen in init.
        QCOMPARE(text(book, "B3"), QStringLiteral("Школа № 5"));
        QCOMPARE(text(book, "B4"), QStringLiteral("5 марта 2025, 14:30 "));
        QStringList rows;
        // Rows 9 to 13 hold the five subjects; row 14 must be empty.
        for (int r = 9; r <= 14; ++r) rows << sheetRow(book, r);
        // Fourteen dashes: the score columns G to T that follow the five particulars in B to F.
        const QString none = QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|-|-|-");
        QCOMPARE(rows, (QStringList{"\"Дмитриева Анна\"|17|\"Ж\"|\"10 «В»\"|\"04.02.2025\"|" + none,
                                    "\"Андреев Антон\"|16|\"М\"|\"9 «А»\"|\"02.02.2025\"|"
                                    "12|0|7|2|9|11|4|0|0|0|0|0|0|0",
                                    "\"Васильев Олег\"|15|\"М\"|\"9 «А»\"|-|" + none,
                                    "\"Григорьев Пётр\"|15|\"М\"|\"\"|\"03.02.2025\"|" + none,
                                    "\"Борисова Вера\"|14|\"Ж\"|\"8 «Б»\"|\"01.02.2025\"|"
                                    "1|6|3|6|0|5|2|1|4|1|1|4|3|3",
                                    "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-"}));
        // The model row's format went down over every subject's row.
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        // B13 and T13 are the first and last cells of the last subject's row. Their thin bottom
        // border, together with its absence on B14, shows the format went down exactly as far as
        // the subjects.
        for (const char* name : {"B13", "T13"})
            QCOMPARE(
                cells[QString::fromLatin1(name)].toObject()[QStringLiteral("bottom")].toString(),
                QStringLiteral("thin"));
        QVERIFY(cells[QStringLiteral("B14")].toObject()[QStringLiteral("bottom")].toString() !=
                QStringLiteral("thin"));
    }

    // No subjects: the header cells alone; one subject: row 9 alone.
    void fewSubjects_data() {
        QTest::addColumn<int>("subjects");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }
    void fewSubjects() {
        QFETCH(int, subjects);
        // This subject has no group, date or answers, so only name, age and sex are filled and the
        // scores stay empty without a warning.
        if (subjects == 1) addSubject("Андреев Антон", 16, "М", {}, {}, {});
        program->dm().ReopenSubjectList();
        openForm();
        form->ExportExcel_Action->trigger();
        QCOMPARE(recorder->count(), 0);
        const QJsonObject book = handedOverBook();
        QCOMPARE(text(book, "B3"), QStringLiteral("Школа № 5"));
        QCOMPARE(text(book, "B4"), QStringLiteral("5 марта 2025, 14:30 "));
        // With no subjects, row 9 stays empty.
        QCOMPARE(sheetRow(book, 9),
                 subjects == 1 ? QStringLiteral("\"Андреев Антон\"|16|\"М\"|\"\"|-|-|-|-|-|-|-|-"
                                                "|-|-|-|-|-|-|-")
                               : QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-"));
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        // In both cases the row format does not reach row 10.
        QVERIFY(cells[QStringLiteral("B10")].toObject()[QStringLiteral("bottom")].toString() !=
                QStringLiteral("thin"));
    }

    // A report that cannot be made says why; the list keeps its subject and
    // the questionnaire is closed again.
    void failures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        // Each expected error is a prefix of the message, because the message continues with a
        // file or question name.
        QTest::newRow("template missing") << "template"
                                          << "Не найден файл шаблона «";
        // Breaks the first question of the questionnaire.
        QTest::newRow("questionnaire damaged") << "questionnaire"
                                               << "Вопрос 1 анкеты («";
        // The workbook is saved, but handing it over fails; this is the only case that records a
        // shell open.
        QTest::newRow("no spreadsheet program")
            << "no program"
            << "Не удаётся открыть книгу: возможно, на компьютере нет программы для работы с "
               "электронными таблицами. Книга сохранена в файле «";
    }
    void failures() {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        core::TNorvex_DataModule& dm = program->dm();
        const QString answers =
            catalogue::answersFor(dm, {1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2});
        addSubject("Андреев Антон", 16, "М", {}, {}, answers);
        addSubject("Борисова Вера", 14, "Ж", {}, {}, answers);
        dm.ReopenSubjectList();
        if (failure == "template")
            QVERIFY(QFile::remove(program->env.programFolder() +
                                  QStringLiteral("/Templates/Zarvelin_DB.xltx")));
        if (failure == "questionnaire")
            dm.Norvex_Session.execute(
                QStringLiteral("update Questions set TypeQuestion = 9 where %1 = (select min(%1) "
                               "from Questions)")
                    .arg(dm.Norvex_Session.rowIdSql("QUESTIONS", store::Place::Store)));
        // Makes the recorded shell opens fail, as when no program can open the workbook.
        if (failure == "no program") platform::failRecordedShellOpens(true);
        openForm();
        // Moves off the first subject so that the check after the failure shows the position was
        // kept.
        dm.User_Query.setRecNo(1);
        form->ExportExcel_Action->trigger();
        QCOMPARE(recorder->count(), 1);
        QCOMPARE(recorder->last().title, QStringLiteral("Ошибка"));
        QVERIFY2(recorder->last().text.startsWith(error), qPrintable(recorder->last().text));
        QCOMPARE(dm.User_Query.recNo(), 1);
        QVERIFY(!dm.Questions_Table.active());
        // Only the no-program case gets as far as handing a workbook over.
        QCOMPARE(platform::recordedShellOpens().size(), failure == "no program" ? 1 : 0);
    }

private:
    void addSubject(const char* fio, int age, const char* sex, const QString& group,
                    const QString& date, const QString& answers) {
        const int id =
            program->addSubject(QString::fromUtf8(fio), age, QString::fromUtf8(sex), group, date);
        // Empty answers leave Res as the fixture stored it; other answers are quoted with sqlQuote
        // and written to the new subject's row by its id.
        if (!answers.isEmpty())
            program->dm().Norvex_Session.execute(
                QStringLiteral("update user set Res = %1 where ID_USER = %2")
                    .arg(store::sqlQuote(answers))
                    .arg(id));
    }
    void openForm() {
        form = shell::CreateMainForm(program->dm(), true);
        // Wires the actions as the program does, so triggering ExportExcel_Action runs the real
        // export.
        ConnectMainForm(*form, program->dm());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The one workbook handed to the user, read back.
    QJsonObject handedOverBook() {
        // qFatal stops the whole run when the count isn't exactly one, or when the book can't be
        // read back.
        const QStringList opened = platform::recordedShellOpens();
        if (opened.size() != 1) qFatal("expected one workbook handed over");
        const auto book = workbooktesting::readBack(opened.first());
        if (!book) qFatal("the workbook could not be read back");
        return *book;
    }

    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<workbooktesting::HandOverSandbox> sandbox;
    std::unique_ptr<ui::DialogRecorder> recorder;
    std::unique_ptr<TKShell_Form> form;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestDbReport)
#include "tst_dbreport.moc"
