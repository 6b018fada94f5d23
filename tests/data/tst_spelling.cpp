#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "data/shippedcontent.h"
#include "support/testenv.h"
#include "support/testmain.h"

using namespace contenttest;

namespace {

struct Text {
    QString where;
    QString text;
};

// The words Hunspell's Russian dictionary does not know.
QSet<QString> unknownWords(const QString& text) {
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"),
                   {QStringLiteral("-d"), QStringLiteral("ru_RU"), QStringLiteral("-i"),
                    QStringLiteral("utf-8"), QStringLiteral("-l")});
    if (!hunspell.waitForStarted(10000))
        qFatal("hunspell cannot be started; install hunspell and hunspell-ru (scripts/deps test)");
    hunspell.write(text.toUtf8());
    hunspell.closeWriteChannel();
    if (!hunspell.waitForFinished(120000)) qFatal("hunspell did not finish");
    const QByteArray errors = hunspell.readAllStandardError();
    if (hunspell.exitCode() != 0 || !errors.isEmpty())
        qFatal("hunspell failed: %s", errors.constData());
    QSet<QString> words;
    for (const QString& line : QString::fromUtf8(hunspell.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) words.insert(line.trimmed());
    return words;
}

// The project's accepted terms, one a line.
QSet<QString> projectWords() {
    QFile file(QDir(testsupport::sourceDir()).filePath(QStringLiteral("data/words.txt")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QSet<QString> words;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (!line.trimmed().isEmpty()) words.insert(line.trimmed().toLower());
    return words;
}

QList<Text> shippedTexts() {
    const ShippedContent c = readShippedContent();
    QList<Text> texts;
    for (qsizetype k = 0; k < c.statements.size(); ++k)
        texts.append({QStringLiteral("statement %1").arg(k + 1), c.statements[k].text});
    for (const auto& [id, name] : c.types) texts.append({QStringLiteral("type %1").arg(id), name});
    for (const Occupation& o : c.occupations) {
        texts.append({QStringLiteral("occupation name"), o.name});
        texts.append({QStringLiteral("description of \"%1\"").arg(o.name), o.description});
    }
    for (const Indicator& d : c.indicators)
        texts.append({QStringLiteral("indicator description %1").arg(d.id), d.text});
    const Instructions instructions = readInstructions();
    texts.append({QStringLiteral("TestInstr.rtf"), instructions.beforeTest});
    texts.append({QStringLiteral("ResInstr.rtf"), instructions.beforeResults});
    for (const HelpText& help : readHelpTexts())
        texts.append({QStringLiteral("zarvelin.chm") + help.where, help.text});
    return texts;
}

}  // namespace

class TestSpelling : public QObject {
    Q_OBJECT

private slots:
    // Guards against a check that passes everything (wrong dictionary or encoding).
    void hunspellReportsMisspellings() {
        QCOMPARE(unknownWords(QStringLiteral("Привет, превет! Ёлка ёлкка")),
                 (QSet<QString>{QStringLiteral("превет"), QStringLiteral("ёлкка")}));
    }

    void shippedTextsAreSpelledCorrectly() {
        const QList<Text> texts = shippedTexts();
        QString all;
        for (const Text& t : texts) all += t.text + QLatin1Char('\n');
        const QSet<QString> accepted = projectWords();
        QStringList report;
        for (const QString& word : unknownWords(all)) {
            if (accepted.contains(word.toLower())) continue;
            const QRegularExpression whole(
                QStringLiteral("(?<!\\p{L})%1(?!\\p{L})").arg(QRegularExpression::escape(word)),
                QRegularExpression::UseUnicodePropertiesOption);
            QStringList where;
            for (const Text& t : texts)
                if (whole.match(t.text).hasMatch()) where << t.where;
            report << word + QStringLiteral(" (") + where.join(QStringLiteral(", ")) + u')';
        }
        report.sort();
        if (!report.isEmpty())
            QFAIL(qPrintable(QStringLiteral("unknown words (fix them or add genuine terms to "
                                            "data/words.txt):\n") +
                             report.join(QLatin1Char('\n'))));
    }
};

ZARVELIN_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
