#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/wiring.h"
#include "help/helpviewer.h"
#include "help/ui/helpform.h"
#include "platform/environment.h"
#include "register/fixture.h"
#include "register/kshellform.h"
#include "support/testmain.h"
#include "support/widgets.h"
#include "ui/dialogs.h"

namespace {

const QString kFixture = QStringLiteral(ZARVELIN_HELP_FIXTURE);

QList<helpui::THelp_Form*> helpWindows() {
    QList<helpui::THelp_Form*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<helpui::THelp_Form*>(w)) forms.append(form);
    return forms;
}

QStringList treeTexts(const QTreeWidget& tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        QString indent;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            indent += QStringLiteral("  ");
        texts.append(indent + (*it)->text(0));
    }
    return texts;
}

}  // namespace

class TestHelpForm : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        for (helpui::THelp_Form* form : helpWindows()) delete form;
    }

    // F1 asks for "Zarvelin.chm"; the file beside the program is
    // "zarvelin.chm", and names differ in case here.
    void contentsOfTheFileThatExists() {
        QWidget owner;
        owner.show();
        helpui::ShowHelpContents(QFileInfo(kFixture).dir().filePath(QStringLiteral("Zarvelin.chm")),
                                 &owner);
        QCOMPARE(helpWindows().size(), 1);
        helpui::THelp_Form& form = *helpWindows().first();
        QVERIFY(form.isVisible());
        QCOMPARE(form.parentWidget(), &owner);
        QCOMPARE(form.currentTopic(), QStringLiteral("/start.htm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Справка фикстуры — Первая"));
        QCOMPARE(form.Navigation_TabWidget->currentWidget(), form.Contents_TreeWidget);
        QCOMPARE(treeTexts(*form.Contents_TreeWidget),
                 (QStringList{"Первая", "  Вторая & часть", "Вторая"}));
        QCOMPARE(form.Contents_TreeWidget->currentItem()->text(0), QStringLiteral("Первая"));
        QVERIFY(form.Topic_TextBrowser->toPlainText().contains(QStringLiteral("Первая страница")));

        // The picture comes out of the help file.
        const QVariant picture = form.Topic_TextBrowser->loadResource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("chm:/img/dot.png")));
        QCOMPARE(QImage::fromData(picture.toByteArray()).size(), QSize(3, 2));

        // A second F1 brings the same window forward.
        helpui::ShowHelpContents(kFixture, &owner);
        QCOMPARE(helpWindows().size(), 1);
    }

    void linksBackAndForward() {
        helpui::THelp_Form* form = helpui::OpenHelpWindow(kFixture, nullptr);
        QVERIFY(form);
        form->show();
        form->showContents();
        QVERIFY(!form->Back_Action->isEnabled());
        emit form->Topic_TextBrowser->anchorClicked(
            QUrl(QStringLiteral("chm:/start.htm"))
                .resolved(QUrl(QStringLiteral("second.htm#part"))));
        QCOMPARE(form->currentTopic(), QStringLiteral("/second.htm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Справка фикстуры — Вторая"));
        // The anchor far down the page is scrolled into view.
        QTRY_VERIFY(form->Topic_TextBrowser->verticalScrollBar()->value() > 0);
        QCOMPARE(form->Contents_TreeWidget->currentItem()->text(0),
                 QStringLiteral("Вторая & часть"));
        QVERIFY(form->Back_Action->isEnabled());
        form->Back_Action->trigger();
        QCOMPARE(form->currentTopic(), QStringLiteral("/start.htm"));
        QVERIFY(form->Forward_Action->isEnabled());
        form->Forward_Action->trigger();
        QCOMPARE(form->currentTopic(), QStringLiteral("/second.htm"));
        form->Home_Action->trigger();
        QCOMPARE(form->currentTopic(), QStringLiteral("/start.htm"));

        // Addresses outside the help go to the desktop.
        platform::recordShellOpens(true);
        emit form->Topic_TextBrowser->anchorClicked(QUrl(QStringLiteral("https://example.com/")));
        QCOMPARE(platform::recordedShellOpens(), QStringList{"https://example.com/"});
        QCOMPARE(form->currentTopic(), QStringLiteral("/start.htm"));
        platform::recordShellOpens(false);
    }

    void contentsEntryOpensItsTopic() {
        helpui::THelp_Form* form = helpui::OpenHelpWindow(kFixture, nullptr);
        form->show();
        form->showContents();
        QTreeWidgetItem* second = form->Contents_TreeWidget->topLevelItem(1);
        emit form->Contents_TreeWidget->itemActivated(second, 0);
        QCOMPARE(form->currentTopic(), QStringLiteral("/second.htm"));
        QCOMPARE(form->Contents_TreeWidget->currentItem(), second);
    }

    void index() {
        helpui::THelp_Form* form = helpui::OpenHelpWindow(kFixture, nullptr);
        form->show();
        QCOMPARE(form->Index_ListWidget->count(), 3);
        QCOMPARE(form->Index_ListWidget->item(2)->text(), QStringLiteral("бета, гамма"));

        form->showIndex(QStringLiteral("бе"));
        QCOMPARE(form->Navigation_TabWidget->currentIndex(), 1);
        QCOMPARE(form->Index_ListWidget->currentRow(), 1);
        QCOMPARE(form->currentTopic(), QStringLiteral("/second.htm"));

        // Typing moves to the first entry that begins with the text; Enter opens it.
        form->Index_Edit->clear();
        testsupport::typeText(form->Index_Edit, QStringLiteral("АЛЬ"));
        QCOMPARE(form->Index_ListWidget->currentRow(), 0);
        QTest::keyClick(form->Index_Edit, Qt::Key_Return);
        QCOMPARE(form->currentTopic(), QStringLiteral("/start.htm"));
    }

    void unknownTopicIsSaidSo() {
        helpui::THelp_Form* form = helpui::OpenHelpWindow(kFixture, nullptr);
        form->showTopic(QStringLiteral("missing.htm"));
        QVERIFY(form->Topic_TextBrowser->toPlainText().contains(
            QStringLiteral("В файле справки нет раздела «missing.htm».")));
    }

    // Nothing else would tell the user: the missing file is named.
    void missingHelpFileIsReported() {
        ui::DialogRecorder recorder;
        QWidget owner;
        helpui::ShowHelpContents(QStringLiteral("/no/such/folder/Zarvelin.chm"), &owner);
        QVERIFY(helpWindows().isEmpty());
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().title, QStringLiteral("Ошибка"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Error);
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Не найден файл справки \"/no/such/folder/Zarvelin.chm\". Справка "
                                "не может быть показана; переустановите программу."));
        QCOMPARE(recorder.last().owner.data(), &owner);
    }

    void damagedHelpFileIsReported() {
        QTemporaryDir dir;
        QFile file(QDir(dir.path()).filePath(QStringLiteral("zarvelin.chm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a help file");
        file.close();
        ui::DialogRecorder recorder;
        helpui::ShowHelpContents(file.fileName(), nullptr);
        QVERIFY(helpWindows().isEmpty());
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().text,
                 QStringLiteral("Файл справки \"%1\" не может быть прочитан: он повреждён или не "
                                "является файлом справки CHM.")
                     .arg(file.fileName()));
    }

    // The viewer's HTML Help service is the help window.
    void htmlHelpCommands() {
        QWidget caller;
        helpui::HtmlHelp(&caller, kFixture + QStringLiteral("::/second.htm"),
                         help::HH_DISPLAY_TOPIC, 0);
        QCOMPARE(helpWindows().size(), 1);
        QCOMPARE(helpWindows().first()->currentTopic(), QStringLiteral("/second.htm"));
        QCOMPARE(helpWindows().first()->parentWidget(), &caller);
        helpui::HtmlHelp(&caller, kFixture, help::HH_DISPLAY_INDEX, QStringLiteral("альфа"));
        QCOMPARE(helpWindows().size(), 1);
        QCOMPARE(helpWindows().first()->currentTopic(), QStringLiteral("/start.htm"));
        helpui::HtmlHelp(nullptr, {}, help::HH_CLOSE_ALL, 0);
        QTRY_VERIFY(helpWindows().isEmpty());
    }

    // The main window's "&Содержание" as the program wires it.
    void f1InTheMainWindow() {
        fixture::Program program;
        QVERIFY(QFile::copy(
            kFixture, QDir(program.env.programFolder()).filePath(QStringLiteral("zarvelin.chm"))));
        program.startRun();
        program.chooseNewDatabase(QStringLiteral("База"));
        std::unique_ptr<shell::TKShell_Form> form = shell::CreateMainForm(program.dm(), true);
        ConnectMainForm(*form, program.dm());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F1);
        QCOMPARE(helpWindows().size(), 1);
        QCOMPARE(helpWindows().first()->currentTopic(), QStringLiteral("/start.htm"));
        // Help left open neither outlives the main window nor keeps the program running.
        QVERIFY(!helpWindows().first()->testAttribute(Qt::WA_QuitOnClose));
        form.reset();
        QVERIFY(helpWindows().isEmpty());
    }
};

ZARVELIN_TEST_MAIN(TestHelpForm)
#include "tst_helpform.moc"
