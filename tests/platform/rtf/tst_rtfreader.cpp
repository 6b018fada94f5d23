#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/errors.h"
#include "platform/rtf/rtfreader.h"
#include "support/testenv.h"
#include "support/testmain.h"

using platform::Error;

namespace {

// The character format of the first occurrence of needle in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& needle) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(needle)) return it.fragment().charFormat();
    return {};
}

QString programDocument(const QString& name) {
    return QDir(testsupport::programDir()).filePath(name);
}

}  // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void plainText_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraphs, final mark dropped")
            << QByteArray("{\\rtf1\\ansi One\\par Two\\par}") << QStringLiteral("One\nTwo");
        QTest::newRow("code page 1251 bytes")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'b8\\'c0}")
            << QStringLiteral("Привет, ёА");
        QTest::newRow("unicode with one fallback character")
            << QByteArray("{\\rtf1 \\u1055?\\u1088?\\u1080?}") << QStringLiteral("При");
        QTest::newRow("uc0: no fallback, next letter kept")
            << QByteArray("{\\rtf1\\uc0 \\u1055\\u1088 x}") << QStringLiteral("Прx");
        QTest::newRow("uc2: escaped bytes count as fallback")
            << QByteArray("{\\rtf1\\uc2 \\u1055\\'3f\\'3f!}") << QStringLiteral("П!");
        QTest::newRow("fallback ends with its group")
            << QByteArray("{\\rtf1 {\\uc3 \\u1055}ab}") << QStringLiteral("Пab");
        QTest::newRow("negative unicode: surrogate pair")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("out-of-range unicode ignored")
            << QByteArray("{\\rtf1 A\\u99999999999999999999?B\\fs99999999999 C}")
            << QStringLiteral("ABC");
        QTest::newRow("font and colour tables are not text")
            << QByteArray(
                   "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}{\\f1 Times;}}"
                   "{\\colortbl;\\red0\\green0\\blue128;}\\f0 Body}")
            << QStringLiteral("Body");
        QTest::newRow("ignorable and known destinations skipped")
            << QByteArray(
                   "{\\rtf1{\\*\\generator Riched20 10.0;}{\\*\\unknown a{b{c}}d}{\\info{\\title "
                   "T}}{\\stylesheet{\\s0 Normal;}}Shown}")
            << QStringLiteral("Shown");
        QTest::newRow("binary picture data skipped")
            << QByteArray("{\\rtf1 A{\\pict\\bin4 }{\\}}B}") << QStringLiteral("AB");
        QTest::newRow("escaped braces and backslash")
            << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
        // Plain text shows a line break and a non-breaking space as such.
        QTest::newRow("tab, line, non-breaking space, dashes")
            << QByteArray("{\\rtf1 a\\tab b\\line c\\~d\\emdash e\\-f}")
            << QStringLiteral("a\tb\nc d\u2014ef");
        QTest::newRow("line breaks in the source are not text")
            << QByteArray("{\\rtf1 ab\r\ncd\\\nef}") << QStringLiteral("abcd\nef");
        QTest::newRow("anything after the document ignored")
            << QByteArray("{\\rtf1 A}tail{\\b x}") << QStringLiteral("A");
        QTest::newRow("unclosed document shows what was read")
            << QByteArray("{\\rtf1 A\\par B") << QStringLiteral("A\nB");
        QTest::newRow("byte order mark and blank lines before")
            << QByteArray("\xEF\xBB\xBF\r\n {\\rtf1 A}") << QStringLiteral("A");
        QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    }
    void plainText() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QCOMPARE(platform::rtfPlainText(rtf), expected);
    }

    void formatting() {
        QTextDocument doc;
        platform::readRtf(
            "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue128;\\red200\\green0\\blue0;}"
            "\\pard\\qc\\sa120\\b\\fs32 Title\\b0\\par"
            "\\pard\\qj\\fs24 plain {\\i italic} after \\ul under\\ulnone  \\cf1 navy\\cf0  "
            "{\\b\\cf2 red}\\par"
            "\\pard\\qr right\\par}",
            &doc);
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(doc.findBlockByNumber(0).blockFormat().bottomMargin(), 8.0);
        QCOMPARE(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignJustify);
        QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);

        const QTextCharFormat title = formatOf(doc, "Title");
        QCOMPARE(title.fontWeight(), int(QFont::Bold));
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(formatOf(doc, "plain").fontWeight(), int(QFont::Normal));
        QCOMPARE(formatOf(doc, "plain").fontPointSize(), 12.0);
        QVERIFY(formatOf(doc, "italic").fontItalic());
        QVERIFY(!formatOf(doc, "after").fontItalic());  // the group restored the state
        QVERIFY(formatOf(doc, "under").fontUnderline());
        QVERIFY(!formatOf(doc, "navy").fontUnderline());
        QCOMPARE(formatOf(doc, "navy").foreground().color(), QColor(0, 0, 128));
        QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(200, 0, 0));
        QCOMPARE(formatOf(doc, "red").fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(doc, "right").foreground().style(), Qt::NoBrush);
    }

    // Groups nested past any real document are read as skipped, and counted,
    // so that the groups around them still close where they should.
    void deepNesting_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deep but plausible") << 500 << true << QStringLiteral("Ainner\nаП}C");
        QTest::newRow("two million levels") << 2000000 << true << QStringLiteral("AC");
        QTest::newRow("two million levels, never closed")
            << 2000000 << false << QStringLiteral("A");
    }
    void deepNesting() {
        QFETCH(int, depth);
        QFETCH(bool, closed);
        QFETCH(QString, expected);
        QByteArray rtf("{\\rtf1 {\\b A");
        rtf += QByteArray(depth, '{');
        // Raw bytes that look like braces must not unbalance the count.
        rtf += "inner\\par\\'e0\\u1055?\\}{\\bin2 }}}";
        if (closed) {
            rtf += QByteArray(depth, '}');
            rtf += "}C\\par}";
        }
        QTextDocument doc;
        platform::readRtf(rtf, &doc);
        QCOMPARE(doc.toPlainText(), expected);
        if (closed) {
            // The bold group closed where the document closes it.
            QCOMPARE(formatOf(doc, "A").fontWeight(), int(QFont::Bold));
            QCOMPARE(formatOf(doc, "C").fontWeight(), int(QFont::Normal));
        }
    }

    void notRtfRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("Инструкция тестируемому");
        QTest::newRow("html") << QByteArray("<html><body>{\\rtf1 x}</body></html>");
        QTest::newRow("truncated header") << QByteArray("{\\rt");
    }
    void notRtfRefused() {
        QFETCH(QByteArray, bytes);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("before"));
        try {
            platform::readRtf(bytes, &doc);
            QFAIL("not refused");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Текст не является документом в формате RTF."));
        }
        QCOMPARE(doc.toPlainText(), QStringLiteral("before"));
    }

    void fileErrors() {
        QTemporaryDir dir;
        const QString missing = dir.filePath("TestInstr.rtf");
        const QString text = dir.filePath("notes.rtf");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Просто текст");
        f.close();

        const struct {
            QString path;
            QString message;
        } cases[] = {
            {missing,
             QStringLiteral("Не найден файл «%1».").arg(QDir::toNativeSeparators(missing))},
            {dir.path(), QStringLiteral("Не удалось открыть файл «%1» для чтения.")
                             .arg(QDir::toNativeSeparators(dir.path()))},
            {text, QStringLiteral("Файл «%1» не является документом в формате RTF.")
                       .arg(QDir::toNativeSeparators(text))},
        };
        for (const auto& c : cases) {
            QTextDocument doc;
            try {
                platform::readRtfFile(c.path, &doc);
                QFAIL(qPrintable(c.path));
            } catch (const Error& e) {
                QCOMPARE(e.message(), c.message);
            }
        }
    }

    void shippedDocuments_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("before the test")
            << "TestInstr.rtf" << QStringList{"«Я ХОЧУ»",    "«Я МОГУ»",
                                              "«Вовсе нет»", "«Пожалуй так»",
                                              "«Верно»",     "«Совершенно верно»",
                                              "Esc",         "правильных или неправильных ответов"};
        QTest::newRow("before the results")
            << "ResInstr.rtf" << QStringList{"«Показатели»",
                                             "«Заключение»",
                                             "«Рекомендуемые Вам профессии»",
                                             "жирным шрифтом",
                                             "голубой заливкой",
                                             "синим цветом",
                                             "подчёркнутым шрифтом",
                                             "дважды"};
    }
    void shippedDocuments() {
        QFETCH(QString, name);
        QFETCH(QStringList, phrases);
        const QString path = programDocument(name);
        QFile raw(path);
        QVERIFY2(raw.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = raw.readAll();
        // Only the plain subset: a small reader must show all of it.
        for (const char* construct : {"\\pict", "\\trowd", "\\field", "\\object", "\\shp"})
            QVERIFY2(!bytes.contains(construct), construct);
        for (const char byte : bytes) QVERIFY(static_cast<unsigned char>(byte) < 0x80);

        const QString text = platform::rtfFilePlainText(path);
        for (const QString& phrase : phrases)
            QVERIFY2(text.contains(phrase, Qt::CaseInsensitive), qPrintable(phrase));
        // No control words or braces leak into the text.
        QVERIFY(!text.contains(QLatin1Char('\\')));
        QVERIFY(!text.contains(QLatin1Char('{')));
        QVERIFY(!text.contains(QChar(0xFFFD)));
    }
};

ZARVELIN_TEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
