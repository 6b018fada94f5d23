// Two measures, each writer in a child process of its own, so that each
// peak memory is its own:
// 1. The block alone: the database report's block (rows by 19 columns of
//    texts and integers) into the database template, saved, against
//    libxlsxwriter writing the same cells.
// 2. The whole database report: "В Excel..." of the main window over a
//    database of that many subjects with answer strings, read from the store
//    into the subject list, scored, blocked and written; against the floor of
//    the same read and the same scoring, then libxlsxwriter writing the same
//    cells.
//
//   bench_workbook [rows] [template]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "core/datamodule.h"
#include "core/kelmarapplication.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/workbook/application.h"
#include "platform/workbook/reportfolder.h"
#include "register/dbreport.h"
#include "register/kshellform.h"
#include "store/session.h"
#include "testing/calc_unit.h"
#include "ui/dialogs.h"

namespace {

constexpr int kColumns = 19;

QString fio(int i) {
    static const char* const surnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов"};
    static const char* const names[] = {"Иван", "Пётр", "Алексей", "Дмитрий", "Сергей"};
    return QString::fromUtf8(surnames[i % 5]) + QLatin1Char(' ') +
           QString::fromUtf8(names[(i / 5) % 5]) + QStringLiteral(" Николаевич ") +
           QString::number(i + 1);
}
QString sex(int i) {
    return i % 2 ? QStringLiteral("Ж") : QStringLiteral("М");
}
QString group(int i) {
    return QStringLiteral("%1 «%2»").arg(5 + i % 7).arg(QChar(u'А' + i % 4));
}
QString date(int i) {
    return QStringLiteral("%1.03.2025").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}
int number(int i, int j) {
    return j == 1 ? 11 + i % 7 : (i * 7 + j * 3) % 25;
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
    long long bytes = 0;
};

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Result runOurs(int rows, const QString& templatePath, const QString& folder) {
    using namespace platform::workbook;
    platform::recordShellOpens(true);
    setUnsavedReportsFolderForTesting(folder);
    // The caller's block, as the report builds it.
    ValueBlock block(rows, kColumns);
    for (int i = 0; i < rows; ++i) {
        block.set(i, 0, fio(i));
        block.set(i, 1, qint64(number(i, 1)));
        block.set(i, 2, sex(i));
        block.set(i, 3, group(i));
        block.set(i, 4, date(i));
        for (int j = 5; j < kColumns; ++j) block.set(i, j, qint64(number(i, j)));
    }
    QElapsedTimer timer;
    timer.start();
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath);
    const Worksheet sheet = excel.worksheets().item(1);
    const Cells cells = sheet.cells();
    const Range model = sheet.range(cells.item(9, 2), cells.item(9, 20));
    if (rows > 1) {
        model.select();
        model.autoFill(sheet.range(cells.item(9, 2), cells.item(rows + 8, 20)), 0);
    }
    sheet.range(QStringLiteral("B3")).setValue2(QStringLiteral("Школа № 5"));
    sheet.range(QStringLiteral("B4")).setValue2(QStringLiteral("5 марта 2025, 14:30 "));
    sheet.range(QStringLiteral("B9"), QStringLiteral("T%1").arg(rows + 8)).setValue2(block);
    excel.setVisible(true);
    excel.disconnect();
    Result r;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    r.peakKb = peakKb();
    r.bytes = QFileInfo(book.fileName()).size();
    return r;
}

Result runReference(int rows, const QString& folder, bool constantMemory) {
    // The same texts, as UTF-8, prepared before the clock starts.
    std::vector<std::string> texts;
    texts.reserve(std::size_t(rows) * 4);
    for (int i = 0; i < rows; ++i)
        for (const QString& t : {fio(i), sex(i), group(i), date(i)})
            texts.push_back(t.toStdString());
    const std::string path = (folder + (constantMemory ? QStringLiteral("/reference-cm.xlsx")
                                                       : QStringLiteral("/reference.xlsx")))
                                 .toStdString();
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 2, 1, "Школа № 5", nullptr);
    worksheet_write_string(ws, 3, 1, "5 марта 2025, 14:30 ", nullptr);
    for (int i = 0; i < rows; ++i) {
        const lxw_row_t row = lxw_row_t(8 + i);
        const std::string* t = &texts[std::size_t(i) * 4];
        worksheet_write_string(ws, row, 1, t[0].c_str(), nullptr);
        worksheet_write_number(ws, row, 2, number(i, 1), nullptr);
        worksheet_write_string(ws, row, 3, t[1].c_str(), nullptr);
        worksheet_write_string(ws, row, 4, t[2].c_str(), nullptr);
        worksheet_write_string(ws, row, 5, t[3].c_str(), nullptr);
        for (int j = 5; j < kColumns; ++j)
            worksheet_write_number(ws, row, lxw_col_t(1 + j), number(i, j), nullptr);
    }
    const lxw_error err = workbook_close(wb);
    Result r;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    r.peakKb = peakKb();
    r.bytes = err == LXW_NO_ERROR ? QFileInfo(QString::fromStdString(path)).size() : -1;
    return r;
}

// ---- The whole database report --------------------------------------------

// The program's private world in root: settings, program folder with the
// templates, a DB folder with the shipped tables.
void prepareWorld(const QString& root) {
    platform::setRegistryRootsForTesting(root + QStringLiteral("/hkcu"),
                                         root + QStringLiteral("/hklm"));
    platform::setProgramFileForTesting(root + QStringLiteral("/program/Zarvelin"));
    platform::workbook::setUnsavedReportsFolderForTesting(root + QStringLiteral("/reports"));
    platform::recordShellOpens(true);
}

void copyFiles(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// Database 1 with that many subjects; every fiftieth is not tested yet.
Result fillStore(const QString& root, int subjects) {
    int argc = 1;
    char name[] = "bench_workbook";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString db = root + QStringLiteral("/program/DB");
    copyFiles(QStringLiteral(ZARVELIN_SHIPPED_DB), db);
    copyFiles(QStringLiteral(ZARVELIN_TEMPLATES), root + QStringLiteral("/program/Templates"));
    store::Session session;
    session.open(db + QLatin1Char('/'));
    const int questions = session.fetchAll(QStringLiteral("SELECT count(*) FROM Questions"), {})
                              .rows.at(0)
                              .at(0)
                              .toInt();
    QRandomGenerator rng(20250305);
    session.runNative(QStringLiteral("BEGIN"));
    session.execute(QStringLiteral("insert into DB (NAME) values ('Школа № 5')"));
    QSqlQuery insert(session.database());
    insert.prepare(
        QStringLiteral("INSERT INTO \"USER\" (ID_DBUSER, FIO, AGE, SEX, \"GROUP\", Date_Test, Res) "
                       "VALUES (1, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < subjects; ++i) {
        const bool tested = i % 50 != 49;
        insert.addBindValue(fio(i));
        insert.addBindValue(number(i, 1));
        insert.addBindValue(sex(i));
        insert.addBindValue(group(i));
        insert.addBindValue(tested ? QVariant(date(i)) : QVariant());
        QString answers;
        if (tested)
            for (int q = 0; q < questions; ++q) answers.append(QChar(u'0' + rng.bounded(4)));
        insert.addBindValue(tested ? QVariant(answers) : QVariant());
        session.run(insert);
    }
    session.runNative(QStringLiteral("COMMIT"));
    Result r;
    r.bytes = subjects;
    return r;
}

// One program run on database 1, in a child process of its own: its
// application and its data module.
struct ProgramRun {
    explicit ProgramRun(const QString& root) : application(argc, argv) {
        prepareWorld(root);
        app = std::make_unique<core::TKelmarApplication>();
        dm = std::make_unique<core::TNorvex_DataModule>();
        dm->App = app.get();
        dm->DBPath = root + QStringLiteral("/program/DB/");
        dm->OpenStore(dm->DBPath);
        dm->SetCurrentDB(1, QStringLiteral("Школа № 5"), core::CurrentDBSource::Chosen);
    }
    ~ProgramRun() { dm->DataModuleDestroy(); }
    // Declared before the application, which keeps a reference to argc.
    int argc = 1;
    char name[15] = "bench_workbook";
    char* argv[2] = {name, nullptr};
    QApplication application;
    std::unique_ptr<core::TKelmarApplication> app;
    std::unique_ptr<core::TNorvex_DataModule> dm;
};

struct ReportResult {
    double readSeconds = 0;
    double reportSeconds = 0;
    long peakKb = 0;
    long long bytes = 0;
};

// Seconds to read the subject list from the store, as the main window does.
double readSubjectList(core::TNorvex_DataModule& dm) {
    QElapsedTimer timer;
    timer.start();
    dm.ReopenSubjectList();
    return double(timer.nsecsElapsed()) / 1e9;
}

ReportResult runReportOurs(const QString& root) {
    ProgramRun run(root);
    ReportResult r;
    r.readSeconds = readSubjectList(*run.dm);
    QElapsedTimer timer;
    {
        auto form = shell::CreateMainForm(*run.dm, true);
        ConnectMainForm(*form, *run.dm);
        ui::DialogRecorder recorder;  // a warning would be answered, not wait
        timer.start();
        form->ExportExcel_Action->trigger();
        r.reportSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (recorder.count() != 0)
            std::fprintf(stderr, "report: %s\n", qPrintable(recorder.last().text));
    }
    r.peakKb = peakKb();
    const QStringList opened = platform::recordedShellOpens();
    r.bytes = opened.size() == 1 ? QFileInfo(opened.first()).size() : -1;
    return r;
}

ReportResult runReportFloor(const QString& root) {
    ProgramRun run(root);
    ReportResult r;
    r.readSeconds = readSubjectList(*run.dm);
    QElapsedTimer timer;

    timer.start();
    const QList<testing::QuestionRow> questionnaire =
        testing::ReadQuestionnaire(run.dm->Questions_Table);
    run.dm->Questions_Table.close();
    const store::Query& list = run.dm->User_Query;
    const auto column = [&list](const char* field) {
        return list.fieldIndex(QString::fromLatin1(field));
    };
    const int fioColumn = column("FIO"), ageColumn = column("AGE"), sexColumn = column("SEX"),
              groupColumn = column("GROUP"), dateColumn = column("Date_Test"),
              resColumn = column("Res");
    const std::string path = (root + QStringLiteral("/floor.xlsx")).toStdString();
    // Rows go out in order, so the writer's faster constant-memory mode
    // makes the lower floor.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 2, 1, "Школа № 5", nullptr);
    worksheet_write_string(ws, 3, 1, "5 марта 2025, 14:30 ", nullptr);
    const auto writeText = [ws](lxw_row_t row, lxw_col_t col, const QVariant& v) {
        if (!v.isNull())
            worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
    };
    for (int i = 0; i < list.recordCount(); ++i) {
        const lxw_row_t row = lxw_row_t(8 + i);
        writeText(row, 1, list.valueAt(i, fioColumn));
        worksheet_write_number(ws, row, 2, list.valueAt(i, ageColumn).toLongLong(), nullptr);
        writeText(row, 3, list.valueAt(i, sexColumn));
        writeText(row, 4, list.valueAt(i, groupColumn));
        writeText(row, 5, list.valueAt(i, dateColumn));
        const QString answers = list.valueAt(i, resColumn).toString();
        testing::TScores scores;
        if (answers.isEmpty() || !testing::ScoreAnswers(answers, questionnaire, scores)) continue;
        for (int part = 1; part <= testing::kPartCount; ++part)
            for (int score = 1; score <= testing::kScoreCount; ++score)
                worksheet_write_number(ws, row,
                                       lxw_col_t(5 + (part - 1) * testing::kScoreCount + score),
                                       scores.at(score, part), nullptr);
    }
    const lxw_error err = workbook_close(wb);
    r.reportSeconds = double(timer.nsecsElapsed()) / 1e9;
    r.peakKb = peakKb();
    r.bytes = err == LXW_NO_ERROR ? QFileInfo(QString::fromStdString(path)).size() : -1;
    return r;
}

// Runs fn in a child process and brings its result back through a pipe.
template <typename Fn>
auto inChild(Fn fn) -> decltype(fn()) {
    using R = decltype(fn());
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const R r = fn();
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    R r{};
    if (read(fds[0], &r, sizeof r) != sizeof r) r.bytes = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString templatePath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZARVELIN_DB_TEMPLATE);
    QTemporaryDir dir;
    const QString folder = dir.path();

    const Result ours =
        inChild([&] { return runOurs(rows, templatePath, folder + QStringLiteral("/ours")); });
    const Result ref = inChild([&] { return runReference(rows, folder, false); });
    const Result refCm = inChild([&] { return runReference(rows, folder, true); });
    // ZARVELIN_BENCH_KEEP names a folder to keep the component's workbook in.
    const QString keep = qEnvironmentVariable("ZARVELIN_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QFileInfo& f : QDir(folder + QStringLiteral("/ours")).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), keep + QLatin1Char('/') + f.fileName());
    }
    if (ours.seconds < 0 || ours.bytes <= 0 || ref.bytes <= 0 || refCm.bytes <= 0) {
        std::fprintf(stderr, "a writer failed\n");
        return 1;
    }
    std::printf("%d rows x %d columns\n", rows, kColumns);
    std::printf("workbook component : %7.3f s  peak %6.1f MB  file %6.1f MB\n", ours.seconds,
                ours.peakKb / 1024.0, ours.bytes / 1048576.0);
    std::printf("libxlsxwriter      : %7.3f s  peak %6.1f MB  file %6.1f MB\n", ref.seconds,
                ref.peakKb / 1024.0, ref.bytes / 1048576.0);
    std::printf("libxlsxwriter (constant memory): %7.3f s  peak %6.1f MB  file %6.1f MB\n",
                refCm.seconds, refCm.peakKb / 1024.0, refCm.bytes / 1048576.0);
    std::printf("ratio (component / libxlsxwriter): %.2f; against constant memory: %.2f\n",
                ours.seconds / ref.seconds, ours.seconds / refCm.seconds);
    std::printf("goal: ratio <= 1.00 and peak < 300 MB: %s\n",
                ours.seconds <= ref.seconds && ours.peakKb < 300 * 1024 ? "met" : "NOT met");

    const QString world = folder + QStringLiteral("/world");
    if (inChild([&] { return fillStore(world, rows); }).bytes != rows) {
        std::fprintf(stderr, "the store could not be filled\n");
        return 1;
    }
    const ReportResult report = inChild([&] { return runReportOurs(world); });
    const ReportResult floor = inChild([&] { return runReportFloor(world); });
    if (report.bytes <= 0 || floor.bytes <= 0) {
        std::fprintf(stderr, "a report failed\n");
        return 1;
    }
    const double oursTotal = report.readSeconds + report.reportSeconds;
    const double floorTotal = floor.readSeconds + floor.reportSeconds;
    std::printf("\nwhole database report, %d subjects (read from the store, scored, written)\n",
                rows);
    std::printf(
        "\"В Excel...\"                          : read %6.3f s + report %6.3f s = %6.3f s  peak "
        "%6.1f MB  "
        "file %6.1f MB\n",
        report.readSeconds, report.reportSeconds, oursTotal, report.peakKb / 1024.0,
        report.bytes / 1048576.0);
    std::printf(
        "floor (libxlsxwriter, constant memory): read %6.3f s + report %6.3f s = %6.3f s  peak "
        "%6.1f MB  "
        "file %6.1f MB\n",
        floor.readSeconds, floor.reportSeconds, floorTotal, floor.peakKb / 1024.0,
        floor.bytes / 1048576.0);
    std::printf("ratio: %.2f (the report alone, without the read: %.2f)\n", oursTotal / floorTotal,
                report.reportSeconds / floor.reportSeconds);
    std::printf("goal: ratio <= 1.20 and peak < 300 MB: %s\n",
                oursTotal <= 1.2 * floorTotal && report.peakKb < 300 * 1024 ? "met" : "NOT met");
    return 0;
}
