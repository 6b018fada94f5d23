#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>

#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/workbook/application.h"
#include "platform/workbook/package.h"
#include "platform/workbook/reportfolder.h"
#include "support/testmain.h"
#include "workbooktesting.h"

using namespace platform::workbook;
using workbooktesting::HandOverSandbox;
using workbooktesting::readBack;
using workbooktesting::templatePath;

namespace {

const QString kWorkbookType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hands the workbook over and reads the written file back.
std::optional<QJsonObject> handOverAndRead(Application& excel, const Workbook& book) {
    excel.setVisible(true);
    excel.disconnect();
    return readBack(book.fileName());
}

// A copy of the report template with some parts changed.
QString editedTemplate(const QString& folder, const std::function<void(Package&)>& edit) {
    Package pkg = Package::readTemplate(templatePath(QStringLiteral("Zarvelin")));
    edit(pkg);
    std::vector<OutputPart> parts;
    for (const auto& [name, bytes] : pkg.parts) parts.push_back({name, &bytes, nullptr});
    const QString path = folder + QStringLiteral("/Шаблон.xltx");
    writePackage(path, parts);
    return path;
}

void replaceIn(std::string* part, const std::string& from, const std::string& to) {
    QVERIFY(part);
    const auto at = part->find(from);
    QVERIFY2(at != std::string::npos, from.c_str());
    part->replace(at, from.size(), to);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Makes the target file appear while the archive is being written.
class IntruderStream : public PartStream {
public:
    explicit IntruderStream(QString target) : target_(std::move(target)) {}
    std::uint64_t size() override { return 4; }
    void rewind() override { done_ = false; }
    std::size_t read(char* out, std::size_t capacity) override {
        if (done_ || capacity < 4) return 0;
        QFile intruder(target_);
        if (!intruder.exists() && intruder.open(QIODevice::WriteOnly)) intruder.write("mine");
        std::memcpy(out, "data", 4);
        done_ = true;
        return 4;
    }

private:
    QString target_;
    bool done_ = false;
};

QJsonObject cell(const QJsonObject& rb, const QString& ref) {
    return rb[QStringLiteral("cells")].toObject()[ref].toObject();
}

QStringList merges(const QJsonObject& rb) {
    QStringList out;
    for (const auto v : rb[QStringLiteral("merges")].toArray()) out << v.toString();
    return out;
}

struct ValueCase {
    const char* name;
    CellValue input;
    QJsonValue expected;
    QString type;
};

std::vector<ValueCase> valueCases() {
    const QString text = QStringLiteral("s");
    const QString number = QStringLiteral("n");
    return {
        {"cyrillic", QStringLiteral("Иванов Иван Иванович"), QStringLiteral("Иванов Иван Иванович"),
         text},
        {"leading blanks", QStringLiteral("  Петров"), QStringLiteral("  Петров"), text},
        {"trailing blanks", QStringLiteral("Петров \t"), QStringLiteral("Петров \t"), text},
        {"empty text", QString(), QString(), text},
        {"only blanks", QStringLiteral("   "), QStringLiteral("   "), text},
        {"markup", QStringLiteral("a<b & c>d \"q\" 'a'"), QStringLiteral("a<b & c>d \"q\" 'a'"),
         text},
        {"line break", QStringLiteral("строка 1\nстрока 2"), QStringLiteral("строка 1\nстрока 2"),
         text},
        {"carriage return", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"), text},
        {"control character", QStringLiteral("x\x01y"), QStringLiteral("x\x01y"), text},
        {"escape lookalike", QStringLiteral("_x0041_"), QStringLiteral("_x0041_"), text},
        {"outside the basic plane", QStringLiteral("\U0001F600 смайл"),
         QStringLiteral("\U0001F600 смайл"), text},
        {"digits stay a text", QStringLiteral("007"), QStringLiteral("007"), text},
        {"formula stays a text", QStringLiteral("=1+2"), QStringLiteral("=1+2"), text},
        {"date stays a text", QStringLiteral("05.03.2025"), QStringLiteral("05.03.2025"), text},
        {"over-long text is cut", QString(40000, QChar(u'ж')), QString(32767, QChar(u'ж')), text},
        {"integer", qint64(42), 42, number},
        {"negative", qint64(-17), -17, number},
        {"zero", qint64(0), 0, number},
        {"large", qint64(123456789012), 123456789012.0, number},
    };
}

}  // namespace

class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cellNames_data();
    void cellNames();
    void handOverWritesANewFile();
    void values_data();
    void values();
    void blocks();
    void autoFillRepeatsTheModelRow();
    void formats();
    void selection();
    void templateFailures_data();
    void templateFailures();
    void refusedWrite();
    void damagedPartsRefusedOnAdd_data();
    void damagedPartsRefusedOnAdd();
    void partNamesInAnotherCase();
    void openFailureNamesTheFile();
    void fileAppearingDuringWriteIsKept();
    void autoFillRefusesFormulas();

private:
    std::optional<QJsonObject> valuesReadBack_;
};

void TestWorkbook::initTestCase() {
    QVERIFY2(QFile::exists(templatePath(QStringLiteral("Zarvelin"))), "templates not built");
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/python3")));

    // All value cases go into one workbook, read back once.
    HandOverSandbox sandbox;
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin_DB")));
    const Worksheet sheet = book.worksheets().item(1);
    int row = 20;
    for (const auto& c : valueCases()) sheet.cells().item(row++, 2).setValue2(c.input);
    valuesReadBack_ = handOverAndRead(excel, book);
    QVERIFY(valuesReadBack_);
}

void TestWorkbook::cellNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::newRow("plain") << "B5" << true << 5 << 2 << 5 << 2;
    QTest::newRow("absolute") << "$B$5" << true << 5 << 2 << 5 << 2;
    QTest::newRow("lower case, blanks") << " t8 " << true << 8 << 20 << 8 << 20;
    QTest::newRow("last cell") << "XFD1048576" << true << 1048576 << 16384 << 1048576 << 16384;
    QTest::newRow("range") << "B13:H14" << true << 13 << 2 << 14 << 8;
    QTest::newRow("reversed range") << "T9:B8" << true << 8 << 2 << 9 << 20;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
    QTest::newRow("no row") << "B" << false << 0 << 0 << 0 << 0;
    QTest::newRow("row zero") << "B0" << false << 0 << 0 << 0 << 0;
    QTest::newRow("digits first") << "5B" << false << 0 << 0 << 0 << 0;
    QTest::newRow("column past the sheet") << "XFE1" << false << 0 << 0 << 0 << 0;
    QTest::newRow("row past the sheet") << "A1048577" << false << 0 << 0 << 0 << 0;
    QTest::newRow("trailing junk") << "B5x" << false << 0 << 0 << 0 << 0;
    QTest::newRow("cyrillic letter") << "В5" << false << 0 << 0 << 0 << 0;
    QTest::newRow("half a range") << "B5:" << false << 0 << 0 << 0 << 0;
}

void TestWorkbook::cellNames() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    const auto rect = parseRangeName(QStringView(name));
    QCOMPARE(rect.has_value(), valid);
    if (valid) {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(int, bottom);
        QFETCH(int, right);
        QCOMPARE(*rect, (CellRect{top, left, bottom, right}));
        QCOMPARE(parseRangeName(rangeName(*rect)), rect);
    } else {
        auto excel = Application::connect();
        const Worksheet sheet =
            excel.workbooks().add(templatePath(QStringLiteral("Zarvelin"))).worksheets().item(1);
        try {
            sheet.range(name);
            QFAIL("a bad cell name was accepted");
        } catch (const platform::Error& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Неверная ссылка на ячейку")));
        }
    }
}

void TestWorkbook::handOverWritesANewFile() {
    HandOverSandbox sandbox;
    const QString tpl = templatePath(QStringLiteral("Zarvelin"));
    const QByteArray templateBytes = readFile(tpl);

    auto excel = Application::connect();
    QVERIFY(!excel.visible());
    const Workbook book = excel.workbooks().add(tpl);
    excel.worksheets().item(1).range(QStringLiteral("B5")).setValue2(QStringLiteral("Иванов"));
    QVERIFY(book.fileName().isEmpty());
    QVERIFY(platform::recordedShellOpens().isEmpty());

    // A file of the user's already has the name the workbook would take.
    QVERIFY(QDir().mkpath(sandbox.folder()));
    const QString taken = sandbox.folder() + QStringLiteral("/Zarvelin 05.03.2025 14-30.xlsx");
    writeFile(taken, "the user's own file");

    excel.setVisible(true);
    const QString expected =
        sandbox.folder() + QStringLiteral("/Zarvelin 05.03.2025 14-30 (2).xlsx");
    QCOMPARE(book.fileName(), expected);
    QCOMPARE(platform::recordedShellOpens(), QStringList{expected});
    QCOMPARE(readFile(taken), QByteArray("the user's own file"));
    QCOMPARE(readFile(tpl), templateBytes);

    excel.setVisible(true);  // nothing new to hand over
    QCOMPARE(platform::recordedShellOpens().size(), 1);
    excel.disconnect();
    QVERIFY_THROWS_EXCEPTION(platform::Error, excel.workbooks());

    const auto rb = readBack(expected);
    QVERIFY(rb);
    QCOMPARE((*rb)[QStringLiteral("workbookType")].toString(), kWorkbookType);
    QCOMPARE((*rb)[QStringLiteral("sheetNames")].toArray().first().toString(),
             QStringLiteral("Результат"));
    QCOMPARE(cell(*rb, QStringLiteral("B5"))[QStringLiteral("v")].toString(),
             QStringLiteral("Иванов"));

    // The template's own content is kept.
    const QStringList labels{QStringLiteral("Ф.И.О."), QStringLiteral("Группа"),
                             QStringLiteral("Пол"), QStringLiteral("Возраст"),
                             QStringLiteral("Дата тестирования")};
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(cell(*rb, QStringLiteral("A%1").arg(5 + i))[QStringLiteral("v")].toString(),
                 labels[i]);
    QCOMPARE(cell(*rb, QStringLiteral("B12"))[QStringLiteral("v")].toString(),
             QStringLiteral("Человек - человек"));
    QCOMPARE(cell(*rb, QStringLiteral("H12"))[QStringLiteral("v")].toString(),
             QStringLiteral("Творческий"));
    QCOMPARE(cell(*rb, QStringLiteral("A14"))[QStringLiteral("v")].toString(),
             QStringLiteral("Представления о способностях (Я могу)"));
    QCOMPARE(cell(*rb, QStringLiteral("C36"))[QStringLiteral("v")].toString(),
             QStringLiteral("А. Исполнительные"));
    QVERIFY(cell(*rb, QStringLiteral("A17"))[QStringLiteral("wrap")].toBool());
    const QStringList m = merges(*rb);
    for (const char* area : {"A1:H1", "B5:H5", "B9:H9", "B11:F11", "A17:H34", "F36:H36", "A37:B37",
                             "C37:E37", "F37:H37"})
        QVERIFY2(m.contains(QLatin1String(area)), area);
    QCOMPARE((*rb)[QStringLiteral("widths")].toObject()[QStringLiteral("A")].toDouble(), 36.0);
    QCOMPARE((*rb)[QStringLiteral("heights")].toObject()[QStringLiteral("37")].toDouble(), 25.5);
}

void TestWorkbook::values_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonValue>("expected");
    QTest::addColumn<QString>("type");
    int row = 20;
    for (const auto& c : valueCases()) QTest::newRow(c.name) << row++ << c.expected << c.type;
}

void TestWorkbook::values() {
    QFETCH(int, row);
    QFETCH(QJsonValue, expected);
    QFETCH(QString, type);
    QVERIFY(valuesReadBack_);
    const QString ref = QStringLiteral("B%1").arg(row);
    const QJsonObject c = cell(*valuesReadBack_, ref);
    QCOMPARE(c[QStringLiteral("t")].toString(), type);
    QCOMPARE(c[QStringLiteral("v")], expected);
    QVERIFY(!(*valuesReadBack_)[QStringLiteral("unpreservedBlanks")].toArray().contains(ref));
}

void TestWorkbook::blocks() {
    HandOverSandbox sandbox;
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin_DB")));
    const Worksheet sheet = excel.worksheets().item(1);

    ValueBlock block(2, 19);
    block.set(0, 0, QStringLiteral("Иванов Иван"));
    block.set(0, 1, qint64(15));
    block.set(0, 2, QStringLiteral("М"));
    block.set(0, 3, QStringLiteral("9 «А»"));
    block.set(0, 4, QStringLiteral("01.02.2024"));
    for (int j = 5; j < 19; ++j) block.set(0, j, qint64(j));
    block.set(1, 0, QStringLiteral("Петрова Анна"));
    block.set(1, 1, qint64(0));
    block.set(1, 2, QStringLiteral("Ж"));
    block.set(1, 3, QString());  // an empty text; the scores stay empty
    sheet.range(sheet.cells().item(9, 2), sheet.cells().item(10, 20)).setValue2(block);

    // A block larger than its range is cut at the range's edge.
    ValueBlock big(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) big.set(i, j, qint64(100 + 10 * i + j));
    sheet.range(QStringLiteral("B20:C20")).setValue2(big);
    // One value fills the whole range.
    sheet.range(QStringLiteral("B23"), QStringLiteral("D24")).setValue(qint64(7));
    // No subjects: an empty block over the range from B9 up to row 8 writes nothing.
    sheet.range(QStringLiteral("B12"), QStringLiteral("T11")).setValue2(ValueBlock(0, 19));
    // An empty element clears what the template had there.
    ValueBlock blank(1, 1);
    sheet.range(QStringLiteral("A3")).setValue2(blank);

    const auto rb = handOverAndRead(excel, book);
    QVERIFY(rb);
    auto v = [&](const char* ref) -> QJsonValue {
        return cell(*rb, QLatin1String(ref))[QStringLiteral("v")];
    };
    auto t = [&](const char* ref) {
        return cell(*rb, QLatin1String(ref))[QStringLiteral("t")].toString();
    };
    QCOMPARE(v("B9").toString(), QStringLiteral("Иванов Иван"));
    QCOMPARE(v("C9").toInt(), 15);
    QCOMPARE(t("C9"), QStringLiteral("n"));
    QCOMPARE(v("E9").toString(), QStringLiteral("9 «А»"));
    QCOMPARE(v("F9").toString(), QStringLiteral("01.02.2024"));
    QCOMPARE(t("F9"), QStringLiteral("s"));
    QCOMPARE(v("G9").toInt(), 5);
    QCOMPARE(v("T9").toInt(), 18);
    QCOMPARE(v("C10").toInt(), 0);
    QCOMPARE(t("C10"), QStringLiteral("n"));
    QVERIFY(v("G10").isNull());
    QVERIFY(v("T10").isNull());
    QVERIFY(v("U9").isNull());
    QCOMPARE(v("B20").toInt(), 100);
    QCOMPARE(v("C20").toInt(), 101);
    QVERIFY(v("D20").isNull());
    QVERIFY(v("B21").isNull());
    for (const char* ref : {"B23", "C23", "D23", "B24", "C24", "D24"}) QCOMPARE(v(ref).toInt(), 7);
    QVERIFY(v("B11").isNull());
    QVERIFY(v("B12").isNull());
    QVERIFY(v("A3").isNull());
    QCOMPARE(v("A4").toString(), QStringLiteral("Дата отчёта:"));
    QVERIFY((*rb)[QStringLiteral("rowsInOrder")].toBool());
    QVERIFY((*rb)[QStringLiteral("cellsInRows")].toBool());
}

void TestWorkbook::autoFillRepeatsTheModelRow() {
    HandOverSandbox sandbox;
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    const Worksheet sheet = excel.worksheets().item(1);
    const Cells cells = sheet.cells();
    const Range model = sheet.range(cells.item(37, 1), cells.item(37, 8));
    cells.item(37, 3).setValue2(QStringLiteral("Образец"));

    model.select();
    model.autoFill(sheet.range(cells.item(37, 1), cells.item(41, 8)), 0);
    // Filling again over part of the same rows must not stack merged areas.
    model.autoFill(sheet.range(QStringLiteral("A37"), QStringLiteral("H39")), 0);
    cells.item(40, 6).setValue2(QStringLiteral("Повар"));

    for (const auto& [dest, type] :
         {std::pair{"A38:H45", 0}, {"A37:G45", 0}, {"A37:H45", 2}, {"A37:H36", 0}}) {
        try {
            model.autoFill(sheet.range(QLatin1String(dest)), type);
            QFAIL(dest);
        } catch (const platform::Error& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Автозаполнение")) ||
                    e.message().startsWith(QStringLiteral("Неподдерживаемый тип автозаполнения")));
        }
    }

    const auto rb = handOverAndRead(excel, book);
    QVERIFY(rb);
    const QStringList m = merges(*rb);
    QCOMPARE(QSet<QString>(m.begin(), m.end()).size(), m.size());
    const QJsonObject heights = (*rb)[QStringLiteral("heights")].toObject();
    const QJsonObject modelCell = cell(*rb, QStringLiteral("A37"));
    for (int r = 38; r <= 41; ++r) {
        const QString row = QString::number(r);
        QCOMPARE(heights[row].toDouble(), 25.5);
        for (const char* area : {"A%1:B%1", "C%1:E%1", "F%1:H%1"})
            QVERIFY2(m.contains(QString::fromLatin1(area).arg(r)),
                     qPrintable(QString::fromLatin1(area).arg(r)));
        const QJsonObject a = cell(*rb, QStringLiteral("A") + row);
        QCOMPARE(a[QStringLiteral("wrap")], modelCell[QStringLiteral("wrap")]);
        QCOMPARE(a[QStringLiteral("valign")], modelCell[QStringLiteral("valign")]);
        QCOMPARE(cell(*rb, QStringLiteral("C") + row)[QStringLiteral("v")].toString(),
                 QStringLiteral("Образец"));
    }
    QVERIFY(cell(*rb, QStringLiteral("A37"))[QStringLiteral("wrap")].toBool());
    QCOMPARE(cell(*rb, QStringLiteral("F40"))[QStringLiteral("v")].toString(),
             QStringLiteral("Повар"));
    QVERIFY(!heights.contains(QStringLiteral("42")));
    QVERIFY(!m.contains(QStringLiteral("A42:B42")));
    QVERIFY((*rb)[QStringLiteral("rowsInOrder")].toBool());
    // The template's merged areas above the model are untouched.
    QVERIFY(m.contains(QStringLiteral("A17:H34")));
    QCOMPARE((*rb)[QStringLiteral("dimension")].toString(), QStringLiteral("A1:H41"));
}

void TestWorkbook::formats() {
    HandOverSandbox sandbox;
    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    const Worksheet sheet = excel.worksheets().item(1);
    const Cells cells = sheet.cells();

    // One cell with the fill, the blue text and bold at once.
    const Range both = cells.item(37, 3);
    both.interior().setColorIndex(34);
    both.font().setColorIndex(5);
    both.setValue2(QStringLiteral("Учитель"));
    both.font().setBold(true);
    cells.item(37, 6).interior().setColorIndex(34);  // same format as the first step above
    for (int r = 38; r <= 45; ++r) cells.item(r, 3).interior().setColorIndex(34);
    const Range line = sheet.range(cells.item(38, 1), cells.item(38, 8));
    line.borders().item(8).setLineStyle(1);
    line.borders().item(8).setWeight(2);

    QVERIFY_THROWS_EXCEPTION(platform::Error, both.interior().setColorIndex(57));
    QVERIFY_THROWS_EXCEPTION(platform::Error, both.font().setColorIndex(0));
    QVERIFY_THROWS_EXCEPTION(platform::Error, line.borders().item(3));
    QVERIFY_THROWS_EXCEPTION(platform::Error, line.borders().item(8).setWeight(3));

    const auto rb = handOverAndRead(excel, book);
    QVERIFY(rb);
    const QJsonObject c37 = cell(*rb, QStringLiteral("C37"));
    QCOMPARE(c37[QStringLiteral("fill")].toString(), QStringLiteral("CCFFFF"));
    QCOMPARE(c37[QStringLiteral("color")].toString(), QStringLiteral("0000FF"));
    QVERIFY(c37[QStringLiteral("bold")].toBool());
    QCOMPARE(c37[QStringLiteral("v")].toString(), QStringLiteral("Учитель"));
    QVERIFY(c37[QStringLiteral("wrap")].toBool());  // the model's own format stays
    const QJsonObject f37 = cell(*rb, QStringLiteral("F37"));
    QCOMPARE(f37[QStringLiteral("fill")].toString(), QStringLiteral("CCFFFF"));
    QVERIFY(f37[QStringLiteral("color")].isNull());
    QVERIFY(!f37[QStringLiteral("bold")].toBool());
    QCOMPARE(cell(*rb, QStringLiteral("C45"))[QStringLiteral("fill")].toString(),
             QStringLiteral("CCFFFF"));
    for (const char* col : {"A", "C", "H"}) {
        QCOMPARE(
            cell(*rb, QLatin1String(col) + QStringLiteral("38"))[QStringLiteral("top")].toString(),
            QStringLiteral("thin"));
        QVERIFY(cell(*rb, QLatin1String(col) + QStringLiteral("38"))[QStringLiteral("bottom")]
                    .isNull());
        QVERIFY(
            cell(*rb, QLatin1String(col) + QStringLiteral("39"))[QStringLiteral("top")].isNull());
    }
    QVERIFY(cell(*rb, QStringLiteral("I38"))[QStringLiteral("top")].isNull());

    // Each distinct combination is added once, and the counts say so.
    const QJsonObject counts = (*rb)[QStringLiteral("styleCounts")].toObject();
    for (const auto& part : counts.keys()) {
        const QJsonArray pair = counts[part].toArray();
        QCOMPARE(pair[0].toInt(), pair[1].toInt());
    }
    // Template 11; fill, +blue, +bold on the model's format; fill on the
    // default format; top line on the default and on the filled one.
    QCOMPARE(counts[QStringLiteral("cellXfs")].toArray()[1].toInt(), 11 + 6);
    QCOMPARE(counts[QStringLiteral("fills")].toArray()[1].toInt(), 3 + 1);
    QCOMPARE(counts[QStringLiteral("fonts")].toArray()[1].toInt(), 5 + 2);
    QCOMPARE(counts[QStringLiteral("borders")].toArray()[1].toInt(), 2 + 1);
}

void TestWorkbook::selection() {
    HandOverSandbox sandbox;
    auto excel = Application::connect();
    const Workbook result = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    Worksheet sheet = excel.worksheets().item(1);
    sheet.range(QStringLiteral("A37:H37")).select();
    sheet.range(QStringLiteral("A1")).select();
    const Workbook database = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin_DB")));
    sheet = excel.worksheets().item(1);  // the active workbook is the new one
    sheet.range(sheet.cells().item(9, 2), sheet.cells().item(9, 20)).select();
    excel.setVisible(true);
    QCOMPARE(platform::recordedShellOpens().size(), 2);

    auto rb = readBack(result.fileName());
    QVERIFY(rb);
    QJsonArray selections = (*rb)[QStringLiteral("selections")].toArray();
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0].toObject()[QStringLiteral("sqref")].toString(), QStringLiteral("A1"));

    // With frozen headings the selection belongs to the pane below them.
    rb = readBack(database.fileName());
    QVERIFY(rb);
    selections = (*rb)[QStringLiteral("selections")].toArray();
    QCOMPARE(selections.size(), 1);
    const QJsonObject s = selections[0].toObject();
    QCOMPARE(s[QStringLiteral("pane")].toString(), QStringLiteral("bottomLeft"));
    QCOMPARE(s[QStringLiteral("activeCell")].toString(), QStringLiteral("B9"));
    QCOMPARE(s[QStringLiteral("sqref")].toString(), QStringLiteral("B9:T9"));
}

void TestWorkbook::templateFailures_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("повреждён или не является шаблоном книги");
    QTest::newRow("missing") << "missing"
                             << "Не найден файл шаблона";
    QTest::newRow("a folder") << "folder"
                              << "Не удаётся прочитать файл шаблона";
    QTest::newRow("not an archive") << "text" << damaged;
    QTest::newRow("cut short") << "truncated" << damaged;
    QTest::newRow("no workbook inside") << "noworkbook" << damaged;
    QTest::newRow("broken worksheet") << "badsheet" << damaged;
}

void TestWorkbook::templateFailures() {
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Шаблон.xltx"));
    const QByteArray real = readFile(templatePath(QStringLiteral("Zarvelin")));
    if (fixture == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (fixture == QLatin1String("text")) {
        writeFile(path, "Это не архив.");
    } else if (fixture == QLatin1String("truncated")) {
        writeFile(path, real.left(real.size() / 2));
    } else if (fixture == QLatin1String("noworkbook") || fixture == QLatin1String("badsheet")) {
        const std::string types =
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
        std::vector<OutputPart> parts{{"[Content_Types].xml", &types, nullptr}};
        Package pkg;
        if (fixture == QLatin1String("badsheet")) {
            writeFile(dir.filePath(QStringLiteral("good.xltx")), real);
            pkg = Package::readTemplate(dir.filePath(QStringLiteral("good.xltx")));
            *pkg.find("xl/worksheets/sheet1.xml") =
                "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"";
            parts.clear();
            for (const auto& [name, bytes] : pkg.parts) parts.push_back({name, &bytes, nullptr});
        }
        writePackage(path, parts);
    }

    auto excel = Application::connect();
    try {
        excel.workbooks().add(path).worksheets().item(1);
        QFAIL("the template was accepted");
    } catch (const platform::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
}

void TestWorkbook::refusedWrite() {
    HandOverSandbox sandbox;
    auto tryHandOver = [](const QString& folder, const QString& message) {
        setUnsavedReportsFolderForTesting(folder);
        auto excel = Application::connect();
        const Workbook book = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
        try {
            excel.setVisible(true);
            QFAIL("the hand-over reported success");
        } catch (const platform::Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(book.fileName().isEmpty());
        QVERIFY(platform::recordedShellOpens().isEmpty());
    };
    // The folder cannot be made: a file stands in its way.
    const QString blocker = sandbox.root() + QStringLiteral("/blocker");
    writeFile(blocker, "x");
    tryHandOver(blocker + QStringLiteral("/reports"),
                QStringLiteral("Не удаётся создать папку для отчётов"));
#ifdef Q_OS_LINUX
    // The folder is there but takes no new files, whoever runs the test.
    tryHandOver(QStringLiteral("/proc/self"), QStringLiteral("Не удаётся записать книгу"));
#endif
}

void TestWorkbook::damagedPartsRefusedOnAdd_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("worksheet cut short") << "xl/worksheets/sheet1.xml"
                                         << "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"";
    QTest::newRow("worksheet with a bad cell name")
        << "xl/worksheets/sheet1.xml"
        << "<worksheet><sheetData><row r=\"1\"><c r=\"A2\"/></row></sheetData></worksheet>";
    QTest::newRow("styles cut short") << "xl/styles.xml"
                                      << "<styleSheet><fonts count=\"1\"><font>";
    QTest::newRow("styles not a style sheet") << "xl/styles.xml"
                                              << "<worksheet/>";
}

void TestWorkbook::damagedPartsRefusedOnAdd() {
    QFETCH(QString, part);
    QFETCH(QString, bytes);
    HandOverSandbox sandbox;
    QTemporaryDir dir;
    const QString path = editedTemplate(dir.path(), [&](Package& pkg) {
        std::string* p = pkg.find(part.toStdString());
        QVERIFY(p);
        *p = bytes.toStdString();
    });

    auto excel = Application::connect();
    try {
        excel.workbooks().add(path);
        QFAIL("the template was accepted");
    } catch (const platform::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("повреждён или не является шаблоном книги")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    QCOMPARE(excel.workbooks().count(), 0);
    excel.setVisible(true);
    QVERIFY(platform::recordedShellOpens().isEmpty());
    QVERIFY(filesIn(sandbox.folder()).isEmpty());
}

// Part names ignore case: a relationship may spell a part otherwise than the
// archive does, and what is written must still land in that part.
void TestWorkbook::partNamesInAnotherCase() {
    HandOverSandbox sandbox;
    QTemporaryDir dir;
    const QString path = editedTemplate(dir.path(), [](Package& pkg) {
        replaceIn(pkg.find("_rels/.rels"), "Target=\"xl/workbook.xml\"",
                  "Target=\"XL/Workbook.xml\"");
        replaceIn(pkg.find("[Content_Types].xml"), "PartName=\"/xl/workbook.xml\"",
                  "PartName=\"/XL/WORKBOOK.xml\"");
        std::string* rels = pkg.find("xl/_rels/workbook.xml.rels");
        replaceIn(rels, "Target=\"worksheets/sheet1.xml\"", "Target=\"Worksheets/Sheet1.xml\"");
        replaceIn(rels, "Target=\"styles.xml\"", "Target=\"Styles.XML\"");
    });

    auto excel = Application::connect();
    const Workbook book = excel.workbooks().add(path);
    const Worksheet sheet = excel.worksheets().item(1);
    sheet.range(QStringLiteral("B5")).setValue2(QStringLiteral("Иванов"));
    sheet.cells().item(37, 3).interior().setColorIndex(34);
    excel.setVisible(true);
    excel.disconnect();

    const Package out = Package::readTemplate(book.fileName());
    QStringList names;
    for (const auto& [name, bytes] : out.parts) names << QString::fromStdString(name).toLower();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    Package written = out;
    QVERIFY(written.find("xl/worksheets/sheet1.xml")->find("Иванов") != std::string::npos);
    QVERIFY(written.find("xl/styles.xml")->find("<cellXfs count=\"12\"") != std::string::npos);
    QVERIFY(written.find("[Content_Types].xml")->find(kWorkbookType.toStdString()) !=
            std::string::npos);
}

void TestWorkbook::openFailureNamesTheFile() {
    HandOverSandbox sandbox;
    platform::failRecordedShellOpens(true);
    auto excel = Application::connect();
    const Workbook first = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    excel.worksheets().item(1).range(QStringLiteral("B5")).setValue2(QStringLiteral("Иванов"));
    try {
        excel.setVisible(true);
        QFAIL("the hand-over reported success");
    } catch (const platform::Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Не удаётся открыть книгу")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(first.fileName())),
                 qPrintable(e.message()));
    }
    QVERIFY(QFile::exists(first.fileName()));
    QCOMPARE(platform::recordedShellOpens(), QStringList{first.fileName()});
    const auto rb = readBack(first.fileName());
    QVERIFY(rb);
    QCOMPARE(cell(*rb, QStringLiteral("B5"))[QStringLiteral("v")].toString(),
             QStringLiteral("Иванов"));

    // The workbook is not written again; the next ones are all handed over
    // and each file is named.
    const Workbook second = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin")));
    const Workbook third = excel.workbooks().add(templatePath(QStringLiteral("Zarvelin_DB")));
    try {
        excel.setVisible(true);
        QFAIL("the hand-over reported success");
    } catch (const platform::Error& e) {
        for (const Workbook& b : {second, third}) {
            QVERIFY(QFile::exists(b.fileName()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(b.fileName())),
                     qPrintable(e.message()));
        }
        QVERIFY(!e.message().contains(QDir::toNativeSeparators(first.fileName())));
    }
    QCOMPARE(filesIn(sandbox.folder()).size(), 3);

    platform::failRecordedShellOpens(false);
    excel.setVisible(true);  // nothing left to hand over
    QCOMPARE(platform::recordedShellOpens().size(), 3);
}

void TestWorkbook::fileAppearingDuringWriteIsKept() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Отчёт.xlsx"));
    IntruderStream stream(target);
    const std::vector<OutputPart> parts{{"a.xml", nullptr, &stream}};
    QVERIFY_THROWS_EXCEPTION(FileExistsError, writePackage(target, parts));
    QCOMPARE(readFile(target), QByteArray("mine"));
    // No temporary file stays behind, and a free name is written as usual.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Отчёт.xlsx")});
    const QString other = dir.filePath(QStringLiteral("Другой.xlsx"));
    writePackage(other, parts);
    QCOMPARE(*Package::readTemplate(other).find("a.xml"), std::string("data"));
    QCOMPARE(filesIn(dir.path()).size(), 2);
}

void TestWorkbook::autoFillRefusesFormulas() {
    QTemporaryDir dir;
    const QString path = editedTemplate(dir.path(), [](Package& pkg) {
        replaceIn(pkg.find("xl/worksheets/sheet1.xml"), "<c r=\"D37\" s=\"8\"/>",
                  "<c r=\"D37\" s=\"8\"><f>C37*2</f><v>0</v></c>");
    });
    auto excel = Application::connect();
    excel.workbooks().add(path);
    const Worksheet sheet = excel.worksheets().item(1);
    const Range model = sheet.range(QStringLiteral("A37:H37"));
    for (const int type : {0, 1, 4}) {
        try {
            model.autoFill(sheet.range(QStringLiteral("A37:H40")), type);
            QFAIL("a formula was copied");
        } catch (const platform::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Автозаполнение невозможно: диапазон A37:H37 "
                                                 "содержит формулы."));
        }
    }
    // Formats alone carry no formula; rows without one fill as before.
    model.autoFill(sheet.range(QStringLiteral("A37:H40")), 3);
    sheet.range(QStringLiteral("A35:C35")).autoFill(sheet.range(QStringLiteral("A35:C36")), 0);
}

ZARVELIN_TEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
