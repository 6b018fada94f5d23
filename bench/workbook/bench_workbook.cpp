// Writes the database report's block (rows by 19 columns of texts and
// integers) into the database template and saves it, then writes the same
// cells with libxlsxwriter as the reference. Each writer runs in a child
// process of its own, so that each peak memory is its own.
//
//   bench_workbook [rows] [template]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/workbook/application.h"
#include "platform/workbook/reportfolder.h"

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

// Runs fn in a child process and brings its result back through a pipe.
template <typename Fn>
Result inChild(Fn fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result r = fn();
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    Result r{};
    if (read(fds[0], &r, sizeof r) != sizeof r) r.seconds = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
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
    return 0;
}
