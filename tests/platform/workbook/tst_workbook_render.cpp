#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/workbook/application.h"
#include "support/testmain.h"
#include "workbooktesting.h"

using namespace platform::workbook;
using workbooktesting::HandOverSandbox;
using workbooktesting::templatePath;

namespace {

struct MapRow {
    const char* type;
    const char* class1;
    const char* class2;
    bool pop1, pop2;
    bool fill1, fill2;
    bool blue1, blue2;
};

// One subject's result, filled the way the result report fills it.
QString fillResult() {
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    const Worksheet sheet = excel.worksheets().item(1);
    const Cells cells = sheet.cells();
    sheet.range(QStringLiteral("B5")).setValue2(QStringLiteral("Иванова Мария Петровна"));
    sheet.range(QStringLiteral("B6")).setValue2(QStringLiteral("10 «Б»"));
    sheet.range(QStringLiteral("B7")).setValue2(QStringLiteral("Ж"));
    sheet.range(QStringLiteral("B8")).setValue2(qint64(15));
    sheet.range(QStringLiteral("B9")).setValue2(QStringLiteral("05.03.2025"));
    ValueBlock indicators(2, 7);
    const int scores[2][7] = {{12, 8, 15, 6, 9, 20, 18}, {10, 11, 14, 7, 5, 19, 21}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 7; ++j) indicators.set(i, j, QString::number(scores[i][j]));
    sheet.range(QStringLiteral("B13"), QStringLiteral("H14")).setValue2(indicators);
    sheet.range(QStringLiteral("A17"))
        .setValue(QStringLiteral(
            "Ваши интересы и склонности больше всего относятся к типу профессий «Человек - "
            "знаковая система», а представления о способностях — к тому же типу. Вам подходят "
            "профессии Исполнительного класса. Обсудите результат с консультантом."));

    const std::vector<MapRow> map = {
        {"Человек - человек", "Продавец", "Учитель", true, true, false, false, false, false},
        {"", "Официант", "Психолог", false, false, false, false, false, false},
        {"Человек - техника", "Слесарь", "Конструктор", true, false, false, false, false, false},
        {"Человек - знаковая система", "Бухгалтер", "Программист", true, true, true, false, true,
         false},
        {"", "Корректор", "Переводчик", false, false, true, false, true, false},
        {"Человек - художественный образ", "Ювелир", "Дизайнер", false, true, false, false, false,
         false},
        {"Человек - природа", "Садовник", "Агроном", false, false, false, false, false, false},
    };
    const int n = int(map.size());
    const Range model = sheet.range(cells.item(37, 1), cells.item(37, 8));
    model.select();
    model.autoFill(sheet.range(cells.item(37, 1), cells.item(36 + n, 8)), 0);
    int r = 37;
    for (const MapRow& row : map) {
        if (*row.type) {
            const Borders borders = sheet.range(cells.item(r, 1), cells.item(r, 8)).borders();
            borders.item(8).setLineStyle(1);
            borders.item(8).setWeight(2);
        }
        cells.item(r, 1).setValue2(QString::fromUtf8(row.type));
        for (const auto& [col, name, pop, fill, blue] :
             {std::tuple{3, row.class1, row.pop1, row.fill1, row.blue1},
              std::tuple{6, row.class2, row.pop2, row.fill2, row.blue2}}) {
            const Range c = cells.item(r, col);
            if (fill) c.interior().setColorIndex(34);
            if (blue) c.font().setColorIndex(5);
            c.setValue2(QString::fromUtf8(name));
            if (pop) c.font().setBold(true);
        }
        ++r;
    }
    const int last = 37 + n;
    const Borders closing = sheet.range(cells.item(last, 1), cells.item(last, 8)).borders();
    closing.item(8).setLineStyle(1);
    closing.item(8).setWeight(2);
    const QString cook = QStringLiteral("Повар");
    cells.item(last + 1, 1).setValue2(cook);
    cells.item(last + 1, 1).font().setBold(true);
    cells.item(last + 1, 2)
        .setValue2(QStringLiteral("Жирным шрифтом обозначены профессии, пользующиеся высоким и "
                                  "устойчивым спросом на рынке труда"));
    cells.item(last + 2, 1).interior().setColorIndex(34);
    cells.item(last + 2, 1).setValue2(cook);
    cells.item(last + 2, 2)
        .setValue2(QStringLiteral("Голубой заливкой обозначены профессии, наиболее соответствующие "
                                  "Вашим интересам и склонностям"));
    cells.item(last + 3, 1).font().setColorIndex(5);
    cells.item(last + 3, 1).setValue2(cook);
    cells.item(last + 3, 2)
        .setValue2(QStringLiteral("Синим шрифтом обозначены профессии, наиболее соответствующие "
                                  "Вашим представлениям о своих способностях"));
    sheet.range(QStringLiteral("A1")).select();
    excel.setVisible(true);
    excel.disconnect();
    return book.fileName();
}

// A database of subjects, filled the way the database report fills it.
QString fillDatabase() {
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin_DB")));
    const Worksheet sheet = excel.worksheets().item(1);
    const Cells cells = sheet.cells();
    const int n = 40;
    ValueBlock block(n, 19);
    const QStringList names{QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Анна"),
                            QStringLiteral("Сидоров Пётр"), QStringLiteral("Кузнецова Ольга")};
    for (int i = 0; i < n; ++i) {
        block.set(i, 0, names[i % names.size()] + QStringLiteral(" ") + QString::number(i + 1));
        block.set(i, 1, qint64(14 + i % 4));
        block.set(i, 2, i % 2 ? QStringLiteral("Ж") : QStringLiteral("М"));
        block.set(i, 3, QStringLiteral("9 «А»"));
        block.set(i, 4, QStringLiteral("05.03.2025"));
        if (i % 7 != 6)  // someone not tested yet
            for (int j = 5; j < 19; ++j) block.set(i, j, qint64((i * 7 + j * 3) % 25));
    }
    const Range model = sheet.range(cells.item(9, 2), cells.item(9, 20));
    model.select();
    model.autoFill(sheet.range(cells.item(9, 2), cells.item(n + 8, 20)), 0);
    sheet.range(QStringLiteral("B3")).setValue2(QStringLiteral("Школа № 5"));
    sheet.range(QStringLiteral("B4")).setValue2(QStringLiteral("5 марта 2025, 14:30 "));
    sheet.range(QStringLiteral("B9"), QString(QChar(65 + 19)) + QString::number(n + 8))
        .setValue2(block);
    excel.setVisible(true);
    excel.disconnect();
    return book.fileName();
}

}  // namespace

class TestWorkbookRender : public QObject {
    Q_OBJECT

private slots:
    void convertsToPdf();
};

// The workbooks must open in a real spreadsheet program: LibreOffice turns
// them into PDF. Set ZARVELIN_KEEP_RENDER to a folder to keep the PDFs.
void TestWorkbookRender::convertsToPdf() {
    HandOverSandbox sandbox;
    const QStringList books{fillResult(), fillDatabase()};
    QTemporaryDir profile;
    QTemporaryDir out;
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(QStringLiteral("soffice"),
                  QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                              QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path()} +
                      books);
    QVERIFY2(soffice.waitForFinished(300000), "LibreOffice did not finish");
    const QByteArray log = soffice.readAll();
    QVERIFY2(soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0,
             log.constData());
    for (const QString& book : books) {
        const QString pdf =
            out.filePath(QFileInfo(book).completeBaseName() + QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo(pdf).size() > 1000,
                 qPrintable(QStringLiteral("no PDF for ") + book + "\n" + log));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        const QString keep = qEnvironmentVariable("ZARVELIN_KEEP_RENDER");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile::remove(keep + QLatin1Char('/') + QFileInfo(pdf).fileName());
            QFile::copy(pdf, keep + QLatin1Char('/') + QFileInfo(pdf).fileName());
            QFile::copy(book, keep + QLatin1Char('/') + QFileInfo(book).fileName());
        }
    }
}

ZARVELIN_TEST_MAIN(TestWorkbookRender)
#include "tst_workbook_render.moc"
