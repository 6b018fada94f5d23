/*
 * Drives the results window of a fixture program end to end: the chart tab, the PDF export and the
 * print dialog. init gives each test a fresh program with a new database, a modal driver and a
 * temporary folder. openSubject stores a subject whose answers produce the given scores. A test
 * then queues handlers for the windows and dialogs that Res_ActionExecute will open, and queues
 * answers and file names on a DialogRecorder in the order the code asks for them. PDFs are checked
 * as text and page counts through the external poppler tools, and the chart through pixels of a
 * grabbed image.
 */
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QDir>
#include <QLegend>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>

#include "catalogue.h"
#include "occupations/ui/occupdescform.h"
#include "register/fixture.h"
#include "results/ui/profilechartview.h"
#include "results/ui/resultform.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "ui/dialogs.h"

using occupations::TOccupDesc_Form;
using results::TResult_Form;

namespace {

// Interest: types 2 and 4 tied best, both classes tied best. Ability:
// types 1, 4 and 5 tied best, the performing class best.
const QList<int> kWant{1, 6, 3, 6, 0, 5, 5};
// The first five entries are the five types and the last two are the two classes, in the order the
// chart and the PDF table list them; bestWant and bestCan below are derived from these two lists.
const QList<int> kCan{4, 1, 1, 4, 4, 3, 2};

// Entries are type, class and name, with a flag on some. Type 3 has no occupation here, and this
// short list keeps the map on the PDF's second page, so the marks on each name can be checked one
// by one.
const QList<catalogue::Occupation> kCatalogue{
    {1, 1, "Продавец", true},   {1, 2, "Психолог"},    {2, 1, "Слесарь", true},
    {2, 1, "Токарь"},           {2, 2, "Конструктор"}, {4, 1, "Актёр"},
    {4, 2, "Композитор", true}, {5, 1, "Лесник"},      {5, 2, "Агроном", true},
};

// The conclusion of these scores (text 6), the whole paragraph.
const QString kConclusion = QStringLiteral(
    "Вашим интересам и склонностям в наибольшей мере соответствуют профессии типа \"Человек - "
    "техника\", \"Человек - художественный образ\" \"Исполнительного\", \"Творческого\" класса. "
    "Вашим представлениям о своих способностях наиболее соответствуют профессии типа "
    "\"Человек - человек\", \"Человек - художественный образ\", \"Человек - природа\" "
    "\"Исполнительного\" класса. Познакомьтесь со списком и описаниями этих профессий в "
    "разделе \"Рекомендуемые Вам профессии.");

// Both legend lines are checked on the short map and on the last page of the long map.
const QString kLegendInterest = QStringLiteral(
    "Повар ● Голубой заливкой и знаком ● обозначены профессии, наиболее соответствующие Вашим "
    "интересам и склонностям");
const QString kLegendAbility = QStringLiteral(
    "Повар ▲ Синим шрифтом и знаком ▲ обозначены профессии, наиболее соответствующие Вашим "
    "представлениям о своих способностях");

// What a program printed; the test run ends when it cannot run.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 30 seconds. A tool that cannot start, times out or exits non-zero calls qFatal,
    // which ends the whole run, not just one test, and shows the tool's stderr.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page of a PDF, line by line as it stands on the page,
// blanks and line breaks folded into one blank.
QString pdfText(const QString& path, int page) {
    // -f and -l limit the output to the one page, -layout keeps the columns side by side and "-"
    // writes to stdout. simplified() lets the expected strings be written with single blanks.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")})
        .simplified();
}

// Reads the "Pages:" line of pdfinfo. -1 when that line is absent makes a QCOMPARE against a count
// fail instead of passing by accident.
int pdfPages(const QString& path) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// Pictures for looking at them, when ZARVELIN_SCREENSHOTS names a folder.
void saveShot(QWidget& window, const QString& name) {
    // Nothing is saved unless the screenshots environment variable is set, so normal runs write no
    // images.
    const QString folder = qEnvironmentVariable("ZARVELIN_SCREENSHOTS");
    if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void savePdfPages(const QString& pdf, const QString& name) {
    const QString folder = qEnvironmentVariable("ZARVELIN_SCREENSHOTS");
    if (folder.isEmpty()) return;
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    QFile::copy(pdf, QDir(folder).filePath(name + QStringLiteral(".pdf")));
    // pdftoppm renders every page as a PNG at 70 dpi, with name as the file prefix.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                     QStringLiteral("70"), pdf, QDir(folder).filePath(name)});
}

// A point of the chart in its view's viewport.
QPoint onView(results::ProfileChartView& view, const QPointF& chartPoint) {
    // Chart item coordinates go to scene coordinates, then to the view's viewport, which is what
    // grab() pixels and mouse clicks use.
    return view.mapFromScene(view.profile()->mapToScene(chartPoint));
}

// Each channel must be below 70, so only near-black pixels such as the outline count, not the bar
// fills.
bool isDark(QRgb pixel) {
    return qRed(pixel) < 70 && qGreen(pixel) < 70 && qBlue(pixel) < 70;
}

// Each channel must be within 11 of the colour, which tolerates antialiasing and rounding in the
// grabbed image.
bool isNear(QRgb pixel, const QColor& colour) {
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12 &&
           qAbs(qBlue(pixel) - colour.blue()) < 12;
}

}  // namespace

// Each test builds its state in init and drops it in cleanup. The queued handlers must match the
// exact order in which windows and dialogs open.
class TestResultPrint : public QObject {
    Q_OBJECT

private slots:
    // The program starts as admin; chartOfATiedProfile switches to a plain user after this.
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<fixture::Program>();
        program->startRun();
        program->app->Security.IsAdmin = true;
        program->chooseNewDatabase(QStringLiteral("Школа"));
        driver = std::make_unique<testsupport::ModalDriver>();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }
    void cleanup() {
        // The driver goes before the program it drives, and the temporary folder goes last.
        driver.reset();
        program.reset();
        folder.reset();
    }

    // The chart of a tied profile: the scores of both parts side by side,
    // every tied best bar outlined in black and starred, the axis up to
    // what four statements allow; print and PDF for a user as well.
    void chartOfATiedProfile() {
        // As a plain user the window asks a closing question, which is why a Yes is queued and one
        // message is expected at the end.
        program->app->Security.IsAdmin = false;
        openSubject(kWant, kCan);
        ui::DialogRecorder recorder;
        recorder.queueAnswer(ui::Yes);  // the user's closing question
        // The handler runs while the modal result window is open, and closing the form lets
        // Res_ActionExecute return.
        driver->on<TResult_Form>([&](TResult_Form& form) {
            QCOMPARE(form.PageControl1->count(), 3);
            QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("Диаграмма"));
            for (QAction* action : {form.Print_Action, form.Pdf_Action}) {
                QVERIFY(form.ToolBar1->actions().contains(action));
                QVERIFY(action->isEnabled());
            }
            for (const auto& [action, caption] :
                 {std::pair{form.Print_Action, QStringLiteral("Печать...")},
                  std::pair{form.Pdf_Action, QStringLiteral("Сохранить в PDF...")}}) {
                QCOMPARE(action->text(), caption);
                auto* button = qobject_cast<QToolButton*>(form.ToolBar1->widgetForAction(action));
                QVERIFY(button);
                QCOMPARE(button->text(), caption);
            }

            form.PageControl1->setCurrentIndex(2);
            results::ProfileChartView& view = *form.Profile_Chart;
            results::ProfileChart& chart = *view.profile();
            // Waits until layout has given the plot area real height; before that, barRect and the
            // pixel probes would point at nothing.
            QTRY_VERIFY(view.isVisible() && chart.plotArea().height() > 150);
            QCOMPARE(chart.wantSet()->label(), QStringLiteral("Я хочу"));
            QCOMPARE(chart.canSet()->label(), QStringLiteral("Я могу"));
            QVERIFY(chart.legend()->isVisible());
            QList<int> want, can;
            for (int i = 0; i < 7; ++i) {
                want << int(chart.wantSet()->at(i));
                can << int(chart.canSet()->at(i));
            }
            QCOMPARE(want, kWant);
            QCOMPARE(can, kCan);
            QCOMPARE(chart.valueAxis()->min(), 0.0);
            // Four statements give at most 12 per score, so the axis runs from 0 to 12, and seven
            // ticks put them at 0, 2, ..., 12.
            QCOMPARE(chart.valueAxis()->max(), 12.0);
            QCOMPARE(chart.valueAxis()->tickCount(), 7);
            // Worked from kWant: the types 1,6,3,6,0 peak at 6 in slots 1 and 3, and the classes
            // tie at 5. From kCan: the types 4,1,1,4,4 peak in slots 0, 3 and 4, and class 3 beats
            // 2, so only slot 5 is set.
            const QList<bool> bestWant{false, true, false, true, false, true, true};
            const QList<bool> bestCan{true, false, false, true, true, true, false};
            QCOMPARE(chart.data().bestWant, bestWant);
            QCOMPARE(chart.data().bestCan, bestCan);

            // On screen: each bar in its colour where the chart puts it, and
            // an outline just outside exactly the best ones.
            const QImage shot = view.grab().toImage();
            for (int part = 1; part <= 2; ++part)
                for (int category = 0; category < 7; ++category) {
                    const int value = (part == 1 ? kWant : kCan)[category];
                    // A zero score, such as interest in type 5, has no bar to sample.
                    if (value == 0) continue;
                    const QRectF bar = chart.barRect(part, category);
                    const int y = onView(view, bar.center()).y();
                    // The outer edge: the other bar of the pair touches the inner one.
                    const int edge = part == 1 ? onView(view, bar.topLeft()).x()
                                               : onView(view, bar.topRight()).x();
                    // Four pixels inside the outer edge is past any outline, so this pixel must
                    // show the fill colour.
                    const int inner = part == 1 ? onView(view, bar.topLeft()).x() + 4
                                                : onView(view, bar.topRight()).x() - 4;
                    const QColor fill = part == 1 ? results::kWantColour : results::kCanColour;
                    const QString where =
                        QStringLiteral("part %1, category %2").arg(part).arg(category);
                    QVERIFY2(isNear(shot.pixel(inner, y), fill), qPrintable(where));
                    // The edge is probed one pixel either side because the mapped coordinate can
                    // round onto the neighbouring column.
                    const bool outlined = isDark(shot.pixel(edge - 1, y)) ||
                                          isDark(shot.pixel(edge, y)) ||
                                          isDark(shot.pixel(edge + 1, y));
                    QVERIFY2(outlined == (part == 1 ? bestWant : bestCan)[category],
                             qPrintable(where));
                }
            // Two colours a grey printer keeps apart as well.
            QVERIFY(qAbs(qGray(results::kWantColour.rgb()) - qGray(results::kCanColour.rgb())) >
                    60);
            saveShot(form, QStringLiteral("results_chart"));
            form.close();
        });
        // Returns only after the queued handler has closed the form. finished() confirms that
        // every queued handler was used.
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(recorder.count(), 1);
    }

    // A click on a category's bars or on its name opens that score's
    // description; elsewhere a click opens nothing.
    void chartClicksOpenDescriptions() {
        core::TNorvex_DataModule& dm = program->dm();
        // Each description gets its own number as text, so the viewer's text tells which score a
        // click opened; description n belongs to category n-1.
        for (int n = 1; n <= 7; ++n)
            dm.Norvex_Session.execute(
                QStringLiteral("update Descriptions set Desc = 'Описание %1' where ID_Desc = %1")
                    .arg(n));
        openSubject(kWant, kCan);
        QStringList shown;
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.PageControl1->setCurrentIndex(2);
            results::ProfileChartView& view = *form.Profile_Chart;
            results::ProfileChart& chart = *view.profile();
            QTRY_VERIFY(view.isVisible() && chart.plotArea().height() > 150);
            const auto click = [&](const QPointF& point) {
                QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onView(view, point));
            };
            // Expected openings: category 2 opens description 3, category 0 opens description 1,
            // and name 6 (the second class) opens description 7. The clicks on the legend and left
            // of the plot must open nothing.
            click(chart.barRect(1, 2).center());  // the interest bar of type 3
            click(chart.barRect(2, 0).center());  // the ability bar of type 1
            click(chart.nameRect(6).center());    // the name "Творческий"
            click(chart.legend()->geometry().center());
            click(QPointF(chart.plotArea().left() - 10, chart.plotArea().center().y()));
            form.close();
        });
        // Exactly three viewers are queued, in click order, so a fourth opening or a missing one
        // shows up in finished() or in the list compared below.
        for (int i = 0; i < 3; ++i)
            driver->on<TOccupDesc_Form>([&shown](TOccupDesc_Form& viewer) {
                shown.append(viewer.Desc_Memo->toPlainText());
                viewer.close();
            });
        results::Res_ActionExecute(dm);
        QVERIFY(driver->finished());
        QCOMPARE(shown, (QStringList{"Описание 3", "Описание 1", "Описание 7"}));
    }

    // The PDF holds what the subject takes home: the particulars, the
    // fourteen scores, the chart, the conclusion on the first page; the map
    // with its marks and symbols and the legend on the second.
    void pdfHoldsTheResult() {
        // The short catalogue keeps the map to a single page.
        catalogue::replace(program->dm(), kCatalogue);
        openSubject(kWant, kCan);
        const QString path = folder->filePath(QStringLiteral("итоги.pdf"));
        ui::DialogRecorder recorder;
        // The name is given without an extension, and the file is expected at the .pdf path built
        // above.
        recorder.queueFileName(folder->filePath(QStringLiteral("итоги")));
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.Pdf_Action->trigger();
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        // A successful save shows no message box, only the one file box.
        QCOMPARE(recorder.count(), 0);
        QCOMPARE(recorder.fileBoxes().size(), 1);
        const ui::DialogRecorder::ShownFileBox& box = recorder.fileBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Сохранить в PDF"));
        QCOMPARE(box.filter, QStringLiteral("Документы PDF (*.pdf)"));
        // The offered default name is the subject's name followed by " - результаты.pdf".
        QVERIFY2(box.path.endsWith(QStringLiteral("/Иванова Анна - результаты.pdf")),
                 qPrintable(box.path));
        // The user's documents, or home when there are none: a folder that is there.
        QVERIFY2(QFileInfo(box.path).absoluteDir().exists(), qPrintable(box.path));
        savePdfPages(path, QStringLiteral("result_pdf"));

        QCOMPARE(pdfPages(path), 2);
        const QString first = pdfText(path, 1);
        for (const QString& expected :
             {QStringLiteral("Результаты тестирования"),
              QStringLiteral("Ф.И.О.: Иванова Анна Пол: Ж Группа: 9 «А» Возраст: 15 Дата "
                             "тестирования: 05.03.2025"),
              // The parts' titles wrap in their columns.
              QStringLiteral("Показатели Интересы и склонности Представления о (Я хочу) "
                             "способностях (Я могу) Тип профессий Человек - человек 1 4 "
                             "Человек - техника 6 1 "
                             "Человек - знаковая система 3 1 Человек - художественный образ 6 4 "
                             "Человек - природа 0 4 Класс профессий Исполнительский 5 3 "
                             "Творческий 5 2"),
              QStringLiteral("Диаграмма Я хочу Я могу"),
              QStringLiteral("Заключение ") + kConclusion,
              QStringLiteral("Иванова Анна Страница 1 из 2")})
            QVERIFY2(first.contains(expected), qPrintable(expected + "\n---\n" + first));
        // The map heading must not reach the first page; the map starts on page two.
        QVERIFY(!first.contains(QStringLiteral("Рекомендуемые Вам профессии Типы")));

        const QString second = pdfText(path, 2);
        // Marks follow the best slots: ● on every type-2 and type-4 name because both interest
        // classes tie, ▲ only on performing-class names of types 1, 4 and 5. Психолог and Агроном,
        // creative class, get no ▲, and Композитор gets only ●.
        for (const QString& expected :
             {QStringLiteral("Рекомендуемые Вам профессии Типы профессий Классы профессий А. "
                             "Исполнительные Б. Творческие"),
              QStringLiteral("1. Человек - человек Продавец ▲ Психолог"),
              QStringLiteral("2. Человек - техника Слесарь ● Конструктор ● Токарь ●"),
              QStringLiteral("Актёр ● ▲ Композитор ●"),
              QStringLiteral("5. Человек - природа Лесник ▲ Агроном"),
              QStringLiteral("Повар Жирным шрифтом обозначены профессии, пользующиеся высоким и "
                             "устойчивым спросом на рынке труда"),
              kLegendInterest, kLegendAbility, QStringLiteral("Иванова Анна Страница 2 из 2")})
            QVERIFY2(second.contains(expected), qPrintable(expected + "\n---\n" + second));
    }

    // The map as the boxes narrow it, named as narrowed; the whole shipped
    // catalogue runs over several pages, each with the map's titles.
    void pdfFollowsTheMap() {
        // The catalogue is not replaced here, so the shipped one is used and runs over several
        // pages.
        openSubject(kWant, kCan);
        const QString narrowed = folder->filePath(QStringLiteral("narrowed.pdf"));
        const QString whole = folder->filePath(QStringLiteral("whole.pdf"));
        ui::DialogRecorder recorder;
        // File names are consumed in trigger order: the first export, with the whole map, goes to
        // whole.pdf and the narrowed one to narrowed.pdf.
        recorder.queueFileName(whole);
        recorder.queueFileName(narrowed);
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.Pdf_Action->trigger();
            form.PageControl1->setCurrentIndex(1);
            // Ticking both boxes narrows the map to occupations best in both parts.
            QTest::mouseClick(form.IMay_CheckBox, Qt::LeftButton);
            QTest::mouseClick(form.IWant_CheckBox, Qt::LeftButton);
            form.Pdf_Action->trigger();
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(recorder.count(), 0);
        savePdfPages(whole, QStringLiteral("result_pdf_whole"));

        const int pages = pdfPages(whole);
        QCOMPARE(pages, 4);
        // The first map page carries the section heading before the column titles; later pages
        // repeat only the titles. Every page ends with its page footer.
        for (int page = 2; page <= pages; ++page) {
            const QString text = pdfText(whole, page);
            QVERIFY2(text.startsWith(QStringLiteral("Типы профессий Классы профессий")) ||
                         text.startsWith(QStringLiteral("Рекомендуемые Вам профессии Типы "
                                                        "профессий Классы профессий")),
                     qPrintable(text.left(200)));
            QVERIFY(text.endsWith(QStringLiteral("Страница %1 из 4").arg(page)));
        }
        // The legend comes after the map, so it must be on the last page.
        QVERIFY(pdfText(whole, pages).contains(kLegendAbility));

        // Both parts' best: type 4, in the performing class.
        QCOMPARE(pdfPages(narrowed), 2);
        const QString map = pdfText(narrowed, 2);
        QVERIFY2(map.startsWith(QStringLiteral(
                     "Рекомендуемые Вам профессии Показаны только профессии, наиболее "
                     "соответствующие Вашим интересам и склонностям, а также наиболее "
                     "соответствующие Вашим представлениям о своих способностях. Типы "
                     "профессий Классы профессий А. Исполнительные Б. Творческие 4. Человек - "
                     "Артист балета ● ▲ художественный образ Артист оркестра ● ▲")),
                 qPrintable(map));
        // Types 1 and 5 are best only for ability, so the narrowed map drops them.
        QVERIFY(!map.contains(QStringLiteral("1. Человек - человек")));
        QVERIFY(!map.contains(QStringLiteral("5. Человек - природа")));
    }

    // An existing file is replaced only after "Да"; "Нет" goes back to the
    // file box. The folder of the last PDF is offered the next time.
    void replacingAFileAsksFirst() {
        openSubject(kWant, kCan);
        const QString path = folder->filePath(QStringLiteral("результат.pdf"));
        // A file with known content stands where the PDF will be saved, so a wrongly replaced file
        // can be detected.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("прежний файл");
        old.close();
        ui::DialogRecorder recorder;
        // Queue order follows the dialogs: file box, then the question answered No, then the file
        // box again, cancelled. The second trigger then gets the file box and a Yes.
        recorder.queueFileName(path);
        recorder.queueAnswer(ui::No);
        recorder.queueFileName(std::nullopt);  // cancelled
        recorder.queueFileName(path);
        recorder.queueAnswer(ui::Yes);
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.Pdf_Action->trigger();
            QCOMPARE(recorder.count(), 1);
            const ui::ShownMessage& question = recorder.last();
            QCOMPARE(question.title, QStringLiteral("Подтверждение"));
            QCOMPARE(question.text, QStringLiteral("Файл «%1» уже существует.\nЗаменить его?")
                                        .arg(QDir::toNativeSeparators(path)));
            QCOMPARE(question.icon, ui::MsgIcon::Question);
            QCOMPARE(question.buttons, (QList<int>{ui::Yes, ui::No}));
            QCOMPARE(question.defaultButton, int(ui::No));
            QCOMPARE(question.owner.data(), &form);
            QCOMPARE(recorder.fileBoxes().size(), 2);
            // After No, the file box comes back offering the refused path.
            QCOMPARE(recorder.fileBoxes()[1].path, path);
            // After No the old content must still be intact.
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(old.readAll()), QStringLiteral("прежний файл"));
            old.close();

            // This time Yes is answered, so a second question is recorded and the file is
            // replaced.
            form.Pdf_Action->trigger();
            QCOMPARE(recorder.count(), 2);
            form.close();
        });
        driver->on<TResult_Form>([&](TResult_Form& form) {
            // No file name is left in the queue, so this file box is cancelled; what matters is
            // the path it offered.
            form.Pdf_Action->trigger();  // cancelled: nothing queued
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(old.open(QIODevice::ReadOnly));
        // A replaced file begins with the PDF header instead of the old text.
        QVERIFY(old.read(5).startsWith("%PDF"));
        old.close();
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(recorder.fileBoxes().size(), 4);
        // The fourth box offers the folder of the last saved PDF with the default name for the
        // subject.
        QCOMPARE(recorder.fileBoxes()[3].path,
                 folder->filePath(QStringLiteral("Иванова Анна - результаты.pdf")));
    }

    // A file that cannot be written: the error, no file, and the window
    // goes on; a folder in the file's place stays as it was.
    void aFailedSaveSaysSo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderInPlace");
        // The parent folder does not exist, so the file cannot be created.
        QTest::newRow("missing folder") << "нет/итоги.pdf" << false;
        // A directory occupies the target path, so the file cannot be written there either.
        QTest::newRow("a folder by that name") << "итоги.pdf" << true;
    }
    void aFailedSaveSaysSo() {
        QFETCH(QString, name);
        QFETCH(bool, folderInPlace);
        openSubject(kWant, kCan);
        const QString path = folder->filePath(name);
        if (folderInPlace) QVERIFY(QDir().mkpath(path));
        ui::DialogRecorder recorder;
        recorder.queueFileName(path);
        driver->on<TResult_Form>([&](TResult_Form& form) {
            form.Pdf_Action->trigger();
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
            QVERIFY2(recorder.last().text.startsWith(
                         QStringLiteral("Не удалось сохранить документ в файл «%1»: ")
                             .arg(QDir::toNativeSeparators(path))),
                     qPrintable(recorder.last().text));
            // The window stays open after the error message.
            QVERIFY(form.isVisible());
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(QFileInfo(path).isDir(), folderInPlace);
        // Only files are listed, so the directory made for the second row does not count; no stray
        // file may remain.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    }

    // "Печать..." prints the same pages through the system's print dialog.
    void printing() {
        catalogue::replace(program->dm(), kCatalogue);
        openSubject(kWant, kCan);
        const QString path = folder->filePath(QStringLiteral("printed.pdf"));
        driver->on<TResult_Form>([&](TResult_Form& form) {
            // Two print dialogs are queued in order: the first writes to a file and is accepted,
            // the second is rejected and must leave that file as it was.
            driver->on<QPrintDialog>([&](QPrintDialog& dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Печать"));
                const QPageLayout layout = dialog.printer()->pageLayout();
                QCOMPARE(layout.pageSize().id(), QPageSize::A4);
                QCOMPARE(layout.orientation(), QPageLayout::Portrait);
                // Headless there is no printer, only the file the dialog offers.
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(name);
                name->setText(path);
                dialog.accept();
            });
            driver->on<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
            form.Print_Action->trigger();
            form.Print_Action->trigger();
            form.close();
        });
        results::Res_ActionExecute(program->dm());
        QVERIFY(driver->finished());
        QCOMPARE(pdfPages(path), 2);
        QVERIFY(pdfText(path, 1).contains(kConclusion));
        QVERIFY(pdfText(path, 2).contains(QStringLiteral("Актёр ● ▲")));
    }

private:
    // The answers string comes from catalogue::answersFor so that scoring yields exactly want and
    // can. It is stored quoted in the subject's Res field, and the subject list is reopened so the
    // results action reads the new row.
    void openSubject(const QList<int>& want, const QList<int>& can) {
        subject = program->addSubject(QStringLiteral("Иванова Анна"), 15, "Ж",
                                      QStringLiteral("9 «А»"), QStringLiteral("05.03.2025"));
        program->dm().Norvex_Session.execute(
            QStringLiteral("update user set Res = %1 where ID_USER = %2")
                .arg(store::sqlQuote(catalogue::answersFor(program->dm(), want, can)))
                .arg(subject));
        program->dm().ReopenSubjectList(subject);
    }

    std::unique_ptr<fixture::Program> program;
    std::unique_ptr<testsupport::ModalDriver> driver;
    std::unique_ptr<QTemporaryDir> folder;
    // Id of the subject added by openSubject.
    int subject = 0;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestResultPrint)
#include "tst_resultprint.moc"
