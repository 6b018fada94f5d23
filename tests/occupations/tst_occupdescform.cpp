#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "occupations/ui/occupdescform.h"
#include "support/modaldriver.h"
#include "support/testmain.h"
#include "support/widgets.h"

using occupations::TOccupDesc_Form;

class TestOccupDescForm : public QObject {
    Q_OBJECT

private slots:
    // A long description scrolls, cannot be changed, and each way of
    // closing the viewer returns to the caller.
    void showsTheTextReadOnly_data() {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("close box") << "close box";
    }
    void showsTheTextReadOnly() {
        QFETCH(QString, closeBy);
        QString text;
        for (int line = 1; line <= 60; ++line)
            text += QStringLiteral("Строка описания номер %1.\n").arg(line);
        testsupport::ModalDriver driver;
        bool checked = false;
        driver.on<TOccupDesc_Form>([&](TOccupDesc_Form& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Описание"));
            QVERIFY(form.windowFlags().testFlag(Qt::Tool));
            QCOMPARE(form.size(), QSize(536, 324));
            QCOMPARE(form.Desc_Memo->toPlainText(), text);
            QVERIFY(form.Desc_Memo->isReadOnly());
            QVERIFY(form.Desc_Memo->verticalScrollBar()->maximum() > 0);
            testsupport::typeText(form.Desc_Memo, QStringLiteral("правка"));
            QTest::keyClick(form.Desc_Memo, Qt::Key_Delete);
            QCOMPARE(form.Desc_Memo->toPlainText(), text);
            // The system's sans-serif face, larger than the dialog's own text.
            QCOMPARE(form.Desc_Memo->font().family(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
            QVERIFY(QFontInfo(form.Desc_Memo->font()).pixelSize() >
                    QFontInfo(form.font()).pixelSize());
            QCOMPARE(form.OK_Button->text(), QStringLiteral("&OK"));
            QVERIFY(form.OK_Button->isDefault());
            QVERIFY(form.OK_Button->font().bold());
            checked = true;
            if (closeBy == QLatin1String("OK"))
                QTest::mouseClick(form.OK_Button, Qt::LeftButton);
            else if (closeBy == QLatin1String("Enter"))
                QTest::keyClick(&form, Qt::Key_Return);
            else
                form.close();
        });
        occupations::ShowDescription(text);
        QVERIFY(checked);
        QVERIFY(driver.finished());
    }
};

ZARVELIN_TEST_MAIN(TestOccupDescForm)
#include "tst_occupdescform.moc"
