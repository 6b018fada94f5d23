/*
 * Tests the testing window TTest_Form and the instruction window TInstrForm through the real entry
 * points, testing::RunTest and testing::ShowInstruction. Before the entry point is called, each
 * test hands ModalDriver a callback with driver->on<T>; the callback receives the window while it
 * is shown, inspects it and answers through it. After the entry point returns, the test checks
 * what was stored for the subject and the message boxes that DialogRecorder captured. init builds
 * a fresh Program with one subject before every test and cleanup drops it, so no answers or
 * recorded boxes carry over between tests.
 */
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include "sessionfixture.h"
#include "support/filelock.h"
#include "support/modaldriver.h"
#include "support/testmain.h"
#include "support/teststore.h"
#include "testing/ui/instrform.h"
#include "testing/ui/testform.h"
#include "ui/dialogs.h"

using testing::TInstrForm;
using testing::TTest_Form;
using ui::MsgIcon;

namespace {

// Heading shown over the statements of the first part; kCan is the heading of the second part.
const QString kWant = QStringLiteral("Я ХОЧУ (мне нравится, меня привлекает, я предпочитаю):");
const QString kCan = QStringLiteral("Я МОГУ (способен, умею, обладаю навыками):");
// Text of the box that announces the first part; kSecond announces the second part, and both boxes
// carry the kNewPart title.
const QString kFirst = QStringLiteral(
    "Сейчас Вам предстоит оценивать степень Вашего ЖЕЛАНИЯ заниматься различными видами "
    "деятельности");
const QString kSecond = QStringLiteral(
    "А теперь Вам предстоит оценивать степень Вашей СПОСОБНОСТИ к различным видам "
    "деятельности");
const QString kNewPart = QStringLiteral("Начало нового раздела тестирования");

// Input routes answerOnce can use: Mouse clicks an answer button, Keys sends the digit keys 1 to
// 4, Keypad sends the same keys with KeypadModifier, and Accelerators sends Alt with the digit,
// matching the "&1" to "&4" button texts.
enum class Way { Mouse, Keys, Keypad, Accelerators };

// Gives one answer; value is 0 to 3 and picks both the button and the digit, so value 2 clicks
// Answ3_But or sends Key_3. The answer must move StatementIndex on by exactly one.
void answerOnce(TTest_Form& f, int value, Way way) {
    QPushButton* buttons[] = {f.Answ1_But, f.Answ2_But, f.Answ3_But, f.Answ4_But};
    const int before = f.StatementIndex;
    // Qt::Key_1 to Qt::Key_4 are consecutive codes, so adding the value gives the digit one higher
    // than it: 0 becomes Key_1 and 3 becomes Key_4.
    const Qt::Key key = Qt::Key(Qt::Key_1 + value);
    switch (way) {
        case Way::Mouse:
            QTest::mouseClick(buttons[value], Qt::LeftButton);
            break;
        case Way::Keys:
            QTest::keyClick(session::keyTarget(f), key);
            break;
        case Way::Keypad:
            QTest::keyClick(session::keyTarget(f), key, Qt::KeypadModifier);
            break;
        case Way::Accelerators:
            // Accelerators reach the active window only, which a busy
            // machine makes it a moment after it is shown.
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // An accelerator presses its button visibly before it clicks.
            QTest::keyClick(session::keyTarget(f), key, Qt::AltModifier);
            // The click comes some time after the key, so this polls until the index moves; the
            // plain compare below then holds for every way.
            QTRY_COMPARE(f.StatementIndex, before + 1);
            break;
    }
    QCOMPARE(f.StatementIndex, before + 1);
}

// Produces one "title: text" line per recorded box, in the order they were shown, so a test can
// check the whole sequence of boxes with one compare.
QString messageLog(const ui::DialogRecorder& boxes) {
    QStringList lines;
    for (const ui::ShownMessage& m : boxes.messages())
        lines.append(m.title + QStringLiteral(": ") + m.text);
    return lines.join(u'\n');
}

}  // namespace

// Lets QTest::addColumn<Way> and QFETCH keep a Way value in a data row.
Q_DECLARE_METATYPE(Way)

class TestTestForm : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each test starts from a new Program
    // holding exactly one added subject, whose id is used with RunTest and stored().
    void init() {
        ZARVELIN_REQUIRE_ENGINE();
        program = std::make_unique<session::Program>();
        subjectId = program->addSubject(QStringLiteral("Петров Пётр"), 15, QStringLiteral("М"));
        boxes = std::make_unique<ui::DialogRecorder>();
        driver = std::make_unique<testsupport::ModalDriver>();
    }
    // Releases in the reverse order of init, so the driver and the recorder go before the Program
    // they observe.
    void cleanup() {
        driver.reset();
        boxes.reset();
        program.reset();
    }

    // Everything the subject sees at the first statement, and the frame that
    // gives the window its own task-bar button.
    void firstStatement() {
        // Proves that the callback ran; if RunTest never showed the window, every check inside
        // would be skipped and the test would still pass.
        bool checked = false;
        driver->on<TTest_Form>([&](TTest_Form& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Тестирование"));
            // The design's 686 by 264, and below the answers the progress row
            // (16) after the layout's spacing (6).
            QCOMPARE(f.size(), QSize(686, 286));
            // With no parent and the Qt::Window type the form is a top-level window, yet it is
            // application-modal, so it blocks the rest of the program while it is open.
            QCOMPARE(f.parentWidget(), nullptr);
            QCOMPARE(f.windowType(), Qt::Window);
            QVERIFY(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QCOMPARE(f.windowModality(), Qt::ApplicationModal);
            // The window's frame centre must match the centre of the available screen within one
            // pixel, which allows for rounding when a size is odd.
            const QRect screen = f.screen()->availableGeometry();
            QVERIFY(qAbs(f.frameGeometry().center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(f.frameGeometry().center().y() - screen.center().y()) <= 1);

            // The first part was announced before the window showed.
            QCOMPARE(boxes->count(), 1);
            QCOMPARE(boxes->last().title, kNewPart);
            QCOMPARE(boxes->last().text, kFirst);
            QCOMPARE(boxes->last().icon, MsgIcon::Information);

            QCOMPARE(f.PartQuestions_Label->text(), kWant);
            QCOMPARE(f.Statement_Label->text(),
                     QStringLiteral("Объяснять другим людям сложные вещи"));
            // Both headings share the same 19-pixel bold font with word wrap; they differ only in
            // colour, black against navy.
            for (QLabel* label : {f.PartQuestions_Label, f.Statement_Label}) {
                QCOMPARE(label->font().pixelSize(), 19);
                QVERIFY(label->font().bold());
                QVERIFY(label->wordWrap());
            }
            QCOMPARE(f.PartQuestions_Label->palette().color(QPalette::WindowText),
                     QColor(Qt::black));
            QCOMPARE(f.Statement_Label->palette().color(QPalette::WindowText), QColor(0, 0, 128));

            // Labels over their buttons, left to right in the order of the values,
            // below a line under the statement.
            const QList<QLabel*> labels = {f.Label2, f.Label3, f.Label4, f.Label5};
            const QList<QPushButton*> buttons = {f.Answ1_But, f.Answ2_But, f.Answ3_But,
                                                 f.Answ4_But};
            const QStringList texts = {"Вовсе нет", "Пожалуй так", "Верно", "Совершенно верно"};
            // Finds the line under the statement by its shape; if several frames are HLine the
            // last one found is used, and the test fails if there is none.
            QFrame* rule = nullptr;
            for (QFrame* frame : f.findChildren<QFrame*>())
                if (frame->frameShape() == QFrame::HLine) rule = frame;
            QVERIFY(rule);
            QVERIFY(rule->geometry().top() >= f.Statement_Label->geometry().bottom());
            // For each value the label text, the accelerator text "&1" to "&4", the 49 by 41 size
            // and the placement must hold: the label lies between the line and its button, is
            // centred over it within a pixel, and the buttons run strictly from left to right.
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(labels[i]->text(), texts[i]);
                QVERIFY(labels[i]->font().bold());
                QCOMPARE(buttons[i]->text(), QStringLiteral("&%1").arg(i + 1));
                QCOMPARE(buttons[i]->size(), QSize(49, 41));
                QVERIFY(buttons[i]->font().bold());
                QVERIFY(buttons[i]->isEnabled());
                QVERIFY(labels[i]->geometry().top() > rule->geometry().bottom());
                QVERIFY(labels[i]->geometry().bottom() < buttons[i]->geometry().top());
                QVERIFY(qAbs(labels[i]->geometry().center().x() -
                             buttons[i]->geometry().center().x()) <= 1);
                if (i > 0) QVERIFY(buttons[i]->x() > buttons[i - 1]->geometry().right());
            }
            // The statement keeps the room it had before the progress row came.
            QCOMPARE(f.PartQuestions_Label->geometry(), QRect(11, 11, 664, 23));
            QCOMPARE(f.Statement_Label->geometry(), QRect(11, 44, 664, 133));
            // The label counts statements from 1, but the bar counts the answered ones, so it
            // starts at 0 of the 56 statements.
            QCOMPARE(f.Progress_Label->text(), QStringLiteral("Утверждение 1 из 56"));
            QCOMPARE(f.Progress_Bar->value(), 0);
            QCOMPARE(f.Progress_Bar->maximum(), 56);
            QVERIFY(!f.Progress_Bar->isTextVisible());
            for (QWidget* w :
                 {static_cast<QWidget*>(f.Progress_Label), static_cast<QWidget*>(f.Progress_Bar)}) {
                // The progress widgets sit inside a container, so their geometry is moved by the
                // container's position into the coordinates Answ1_But's geometry uses before the
                // two are compared.
                QVERIFY(w->geometry().translated(w->parentWidget()->pos()).top() >
                        f.Answ1_But->geometry().bottom());
                QCOMPARE(w->focusPolicy(), Qt::NoFocus);
            }
            QCOMPARE(f.Back_But->text(), QStringLiteral("Назад <Esc>"));
            QCOMPARE(f.Back_But->toolTip(), QStringLiteral("Вернуться к предыдущему утверждению"));
            QVERIFY(f.Back_But->font().bold());
            // There is nothing to step back to at the first statement, so Back starts disabled.
            QVERIFY(!f.Back_But->isEnabled());
            QVERIFY(f.Back_But->x() > f.Answ4_But->geometry().right());
            QCOMPARE(program->dm().Questions_Table.recNo(), 0);
            session::saveShot(f, QStringLiteral("test_first_statement"));
            checked = true;
            // The qualified call reaches QDialog::done directly and skips virtual dispatch; the
            // form itself refuses to close before the last answer, as closingBeforeTheEndIsRefused
            // shows.
            f.QDialog::done(0);
        });
        testing::RunTest(program->dm(), subjectId);
        QVERIFY(checked);
        QVERIFY(!program->dm().Questions_Table.active());
    }

    // Whichever way an answer is given, the same value is recorded.
    void waysOfAnswering_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("mouse") << Way::Mouse;
        QTest::newRow("keys 1-4") << Way::Keys;
        QTest::newRow("numeric keypad") << Way::Keypad;
        QTest::newRow("accelerators Alt+1-4") << Way::Accelerators;
    }
    // Each data row gives the first eight answers its own way, so every value is sent both going
    // up and going down, and then finishes the test by mouse.
    void waysOfAnswering() {
        QFETCH(Way, way);
        driver->on<TTest_Form>([&](TTest_Form& f) {
            for (int value : {0, 1, 2, 3, 3, 2, 1, 0}) answerOnce(f, value, way);
            // The rest by mouse.
            for (int i = 8; i < 56; ++i) answerOnce(f, 1, Way::Mouse);
        });
        QCOMPARE(testing::RunTest(program->dm(), subjectId), subjectId);
        // Each answer is stored as the digit of its value, so the eight given answers give
        // "01233210" and the 48 mouse answers of value 1 add 48 ones, 56 characters in all.
        QCOMPARE(program->stored(subjectId)->res, QStringLiteral("01233210") + QString(48, u'1'));
    }

    // Esc and "Назад <Esc>" step back, never before the first statement; a
    // step back across the border brings the second part's message again,
    // and the answer given last to a statement is the one stored. The
    // progress row follows every step, either way.
    void steppingBack() {
        // Records the title and visibility after the final answer, so they can be checked once
        // RunTest has returned; "0" means the last answer already hid the window.
        QStringList seen;
        driver->on<TTest_Form>([&](TTest_Form& f) {
            const auto progress = [&f] {
                return QStringLiteral("%1 [%2/%3]")
                    .arg(f.Progress_Label->text())
                    .arg(f.Progress_Bar->value())
                    .arg(f.Progress_Bar->maximum());
            };
            const QString first = f.Statement_Label->text();
            // A key held down answers once: its repeats do nothing.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"),
                             true);
            QApplication::sendEvent(session::keyTarget(f), &repeat);
            QCOMPARE(f.StatementIndex, 0);
            // Neither Esc nor the Back button goes before the first statement: the index, the text
            // and the disabled Back all stay as they were.
            QTest::keyClick(session::keyTarget(f), Qt::Key_Escape);
            QTest::mouseClick(f.Back_But, Qt::LeftButton);
            QCOMPARE(f.StatementIndex, 0);
            QCOMPARE(f.Statement_Label->text(), first);
            QVERIFY(!f.Back_But->isEnabled());

            QCOMPARE(progress(), QStringLiteral("Утверждение 1 из 56 [0/56]"));

            // answerByKeys types the given keys in order; a digit answers with that value and "<"
            // steps back, which Back being enabled after one answer reflects.
            session::answerByKeys(f, QStringLiteral("3"));
            QVERIFY(f.Back_But->isEnabled());
            QCOMPARE(progress(), QStringLiteral("Утверждение 2 из 56 [1/56]"));
            QTest::mouseClick(f.Back_But, Qt::LeftButton);
            QCOMPARE(f.StatementIndex, 0);
            QCOMPARE(f.Statement_Label->text(), first);
            QVERIFY(!f.Back_But->isEnabled());
            QCOMPARE(progress(), QStringLiteral("Утверждение 1 из 56 [0/56]"));

            // To the last statement of the first part, over the border, and back.
            session::answerByKeys(f, QString(27, u'0'));
            QCOMPARE(f.PartQuestions_Label->text(), kWant);
            const QString lastOfFirstPart = f.Statement_Label->text();
            session::answerByKeys(f, QStringLiteral("1"));
            QCOMPARE(boxes->count(), 2);
            QCOMPARE(boxes->last().owner.data(), &f);
            QCOMPARE(f.PartQuestions_Label->text(), kCan);
            session::saveShot(f, QStringLiteral("test_first_statement_of_part_2"));
            QCOMPARE(progress(), QStringLiteral("Утверждение 29 из 56 [28/56]"));
            session::answerByKeys(f, QStringLiteral("<"));
            QCOMPARE(boxes->count(), 2);
            QCOMPARE(f.PartQuestions_Label->text(), kWant);
            QCOMPARE(f.Statement_Label->text(), lastOfFirstPart);
            QCOMPARE(progress(), QStringLiteral("Утверждение 28 из 56 [27/56]"));
            session::answerByKeys(f, QStringLiteral("3"));
            QCOMPARE(boxes->count(), 3);
            QCOMPARE(f.PartQuestions_Label->text(), kCan);

            // Once more inside the second part, then on to the last statement.
            session::answerByKeys(f, QStringLiteral("20<") + QString(26, u'2'));
            QCOMPARE(progress(), QStringLiteral("Утверждение 56 из 56 [55/56]"));
            session::saveShot(f, QStringLiteral("test_last_statement"));
            session::answerByKeys(f, QStringLiteral("2"));
            seen = {f.windowTitle(), QString::number(f.isVisible())};
        });
        testing::RunTest(program->dm(), subjectId);
        QCOMPARE(seen, (QStringList{"Тестирование", "0"}));
        // The full order of boxes: the first part, the second part twice because the border was
        // crossed twice, then the closing message titled "Информация".
        QCOMPARE(messageLog(*boxes), kNewPart + ": " + kFirst + "\n" + kNewPart + ": " + kSecond +
                                         "\n" + kNewPart + ": " + kSecond +
                                         "\nИнформация: Тестирование закончено");
        QCOMPARE(boxes->last().icon, MsgIcon::Information);
        QVERIFY(boxes->messages().first().owner.isNull());
        // Statements 1 to 27 hold 0, statement 28 holds the 3 given last rather than the earlier
        // 1, and statements 29 to 56 hold 2: 56 characters in all.
        QCOMPARE(program->stored(subjectId)->res,
                 QString(27, u'0') + QStringLiteral("3") + QString(28, u'2'));
        QCOMPARE(program->stored(subjectId)->dateTest, QStringLiteral("05.03.2007"));
    }

    // Neither the close box nor Esc ends a test before the last answer.
    void closingBeforeTheEndIsRefused() {
        driver->on<TTest_Form>([&](TTest_Form& f) {
            // close() returns false while statements remain, both at the start and after 30
            // answers.
            QVERIFY(!f.close());
            session::answerByKeys(f, QString(30, u'1'));
            QVERIFY(!f.close());
            // reject, the route Esc takes, is refused as well: the window stays visible and the
            // index stays at 30.
            f.reject();
            QVERIFY(f.isVisible());
            QCOMPARE(f.StatementIndex, 30);
            QCOMPARE(boxes->count(), 2);  // the two parts' messages, nothing else
            // Nothing is stored for the subject until the last answer.
            QCOMPARE(program->stored(subjectId)->res, QString());
            // The remaining 26 answers take the count from 30 to 56, which ends the test and
            // stores 56 ones.
            session::answerByKeys(f, QString(26, u'1'));
        });
        testing::RunTest(program->dm(), subjectId);
        QCOMPARE(program->stored(subjectId)->res, QString(56, u'1'));
    }

    // The store fails: the window stays open with every answer, records
    // nothing more, and the next close stores.
    void aFailedStoreKeepsTheWindowOpen() {
        ZARVELIN_FILES_ONLY("another program's lock on a table file (the server: tst_serverstop)");
        program->dm().Norvex_Session.setLockRetry(1, 10);
        // Holding this lock on the subjects' table file makes storing the answers fail.
        testsupport::FileLock lock(program->env.programFolder() + QStringLiteral("/DB/USER.DAT"));
        driver->on<TTest_Form>([&](TTest_Form& f) {
            session::answerByKeys(f, QString(55, u'2'));
            // The lock is taken only after 55 answers, so only the store that follows the final
            // answer meets it.
            lock.take();
            session::answerByKeys(f, QStringLiteral("3"));
            QVERIFY(f.isVisible());
            // Finished is set even though the store failed, and the progress row shows all 56
            // answered.
            QVERIFY(f.Finished);
            // Every statement answered while the window waits.
            QCOMPARE(f.Progress_Label->text(), QStringLiteral("Утверждение 56 из 56"));
            QCOMPARE(f.Progress_Bar->value(), 56);
            QCOMPARE(boxes->last().title, QStringLiteral("Ошибка"));
            QVERIFY2(boxes->last().text.endsWith(
                         QStringLiteral("Ответы не потеряны: окно тестирования остаётся открытым. "
                                        "Закройте его ещё раз, чтобы повторить сохранение.")),
                     qPrintable(boxes->last().text));
            QCOMPARE(boxes->last().owner.data(), &f);
            const int shown = boxes->count();

            // Once finished, neither answers nor a step back change anything: the index stays at
            // 56 and the last answer stays 3.
            session::answerByKeys(f, QStringLiteral("1<"));
            QTest::mouseClick(f.Answ1_But, Qt::LeftButton);
            QCOMPARE(f.StatementIndex, 56);
            QCOMPARE(f.Answers.last(), 3);
            // Each close tries the store again; while the lock is held it fails and adds exactly
            // one more box.
            QVERIFY(!f.close());  // still locked
            QCOMPARE(boxes->count(), shown + 1);
            lock.release();
            // With the lock released the next close stores the answers and the window closes.
            QVERIFY(f.close());
        });
        testing::RunTest(program->dm(), subjectId);
        QCOMPARE(program->stored(subjectId)->res, QString(55, u'2') + QStringLiteral("3"));
        const QList<ui::ShownMessage>& shown = boxes->messages();
        // The closing message appears only once, after the successful store, even though close was
        // tried twice.
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(),
                               [](const ui::ShownMessage& m) {
                                   return m.text == QStringLiteral("Тестирование закончено");
                               }),
                 1);
    }

    // The longest statement shipped and a 90-character one wrap inside the
    // window without being cut off, under either heading.
    void statementsFitTheWindow_data() {
        QTest::addColumn<int>("part");
        // An empty statement in a row means the longest statement in the questionnaire, found at
        // run time.
        QTest::addColumn<QString>("statement");  // empty: the longest one shipped
        const QString ninety = QStringLiteral(
            "Разрабатывать и проверять программы управления станками, роботами, "
            "автоматическими линиями");
        QTest::newRow("longest shipped, part 1") << 1 << QString();
        QTest::newRow("90 characters, part 1") << 1 << ninety;
        QTest::newRow("90 characters, part 2") << 2 << ninety;
    }
    void statementsFitTheWindow() {
        QFETCH(int, part);
        QFETCH(QString, statement);
        if (statement.isEmpty()) {
            for (const auto& row : testing::ReadQuestionnaire(program->dm().Questions_Table))
                if (row.Question.size() > statement.size()) statement = row.Question;
            program->dm().Questions_Table.close();
            QVERIFY(statement.size() >= 70);
        } else {
            QCOMPARE(statement.size(), 90);
        }
        // The form is built and started directly rather than through RunTest, so the test can put
        // its own heading and statement into the labels.
        TTest_Form f(program->dm());
        f.Start(*testing::ReadTestSubject(program->dm().Norvex_Session, subjectId));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.PartQuestions_Label->setText(testing::PartCaptions(part));
        f.Statement_Label->setText(statement);
        for (QLabel* label : {f.PartQuestions_Label, f.Statement_Label}) {
            // If the height the wrapped text needs at the label's width is no more than the
            // label's height, no line is cut off.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName()));
            QVERIFY(f.rect().contains(label->geometry()));
        }
        // The statement must also end above the first answer label.
        QVERIFY(f.Statement_Label->geometry().bottom() < f.Label2->geometry().top());
        session::saveShot(
            f, QStringLiteral("test_fit_") + QString::fromLatin1(QTest::currentDataTag()));
        f.QDialog::done(0);
        program->dm().Questions_Table.close();
    }

    // The instruction: its document, its size and colours; the button and
    // the close box both close it.
    void instruction_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Esc") << "Esc";
    }
    void instruction() {
        QFETCH(QString, how);
        // The instruction document lies in the program folder; ShowInstruction receives it
        // together with the text its OK button should show.
        const QString path = program->env.programFolder() + QStringLiteral("/TestInstr.rtf");
        QString text;
        driver->on<TInstrForm>([&](TInstrForm& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Инструкция тестируемому"));
            QCOMPARE(f.size(), QSize(435, 355));
            QVERIFY(f.windowFlags().testFlag(Qt::Tool));
            QVERIFY(f.InstrRichEdit->isReadOnly());
            // The text area takes the button colour of the window as its background.
            QCOMPARE(f.InstrRichEdit->palette().color(QPalette::Base),
                     f.palette().color(QPalette::Button));
            QCOMPARE(f.InstrRichEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(f.InstrRichEdit->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QCOMPARE(f.OKButton->text(), QStringLiteral("Начать тестирование"));
            QVERIFY(f.OKButton->geometry().top() > f.InstrRichEdit->geometry().bottom());
            text = f.InstrRichEdit->toPlainText();
            session::saveShot(f, QStringLiteral("instruction"));
            // Each data row closes the window its own way; ShowInstruction must return in all
            // three cases.
            if (how == "button")
                QTest::mouseClick(f.OKButton, Qt::LeftButton);
            else if (how == "close box")
                f.close();
            else
                QTest::keyClick(&f, Qt::Key_Escape);
        });
        testing::ShowInstruction(path, QStringLiteral("Начать тестирование"));
        // The plain text of the document must start with its heading line and mention the Back
        // button's label.
        QVERIFY2(text.startsWith(QStringLiteral("Как проходить тестирование\n")),
                 qPrintable(text.left(80)));
        QVERIFY(text.contains(QStringLiteral("Назад <Esc>")));
    }

    // A document that does not exist makes ShowInstruction throw platform::Error whose message
    // names the path; returning without a throw fails the test.
    void unreadableInstruction() {
        const QString path = program->env.programFolder() + QStringLiteral("/Нет.rtf");
        try {
            testing::ShowInstruction(path, QStringLiteral("Результаты"));
            QFAIL("no error");
        } catch (const platform::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Не найден файл «%1».").arg(path));
        }
    }

private:
    // Created in init and released in cleanup; subjectId is the id addSubject returned for this
    // Program.
    std::unique_ptr<session::Program> program;
    std::unique_ptr<ui::DialogRecorder> boxes;
    std::unique_ptr<testsupport::ModalDriver> driver;
    int subjectId = 0;
};

ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestTestForm)
#include "tst_testform.moc"
