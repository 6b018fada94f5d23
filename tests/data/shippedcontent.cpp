#include "data/shippedcontent.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "help/chmfile.h"
#include "help/sitemap.h"
#include "platform/rtf/rtfreader.h"
#include "store/dataset.h"
#include "store/session.h"
#include "support/testenv.h"

namespace contenttest {

ShippedContent readShippedContent() {
    QTemporaryDir dir;
    testsupport::TestEnvironment::copyShippedTables(dir.path());
    store::Session session;
    session.open(dir.path());
    ShippedContent c;

    store::Table questions(session, QStringLiteral("Questions_Table"), QStringLiteral("QUESTIONS"));
    questions.open();
    for (questions.first(); !questions.eof(); questions.next())
        c.statements.append({questions.asString("Question"), questions.asInteger("NumPart"),
                             questions.asInteger("TypeQuestion")});

    store::Table types(session, QStringLiteral("TypesOccupations_Table"),
                       QStringLiteral("TypesOccupations"));
    types.open();
    for (types.first(); !types.eof(); types.next())
        c.types.append(
            {types.asInteger("ID_TypeOccupation"), types.asString("Name_TypeOccupation")});

    store::Table occupations(session, QStringLiteral("Occupations_Table"),
                             QStringLiteral("Occupations"));
    occupations.open();
    for (occupations.first(); !occupations.eof(); occupations.next())
        c.occupations.append(
            {occupations.asString("Name_Occupation"), occupations.asInteger("Type_Occupation"),
             occupations.asInteger("Class_Occupation"), occupations.asBool("IsPopular"),
             occupations.asString("Description")});

    store::Table descriptions(session, QStringLiteral("Descriptions_Table"),
                              QStringLiteral("Descriptions"));
    descriptions.open();
    for (descriptions.first(); !descriptions.eof(); descriptions.next())
        c.indicators.append({descriptions.asInteger("ID_Desc"), descriptions.asString("Desc")});
    return c;
}

Instructions readInstructions() {
    const QDir program(testsupport::programDir());
    return {platform::rtfFilePlainText(program.filePath(QStringLiteral("TestInstr.rtf"))),
            platform::rtfFilePlainText(program.filePath(QStringLiteral("ResInstr.rtf")))};
}

namespace {

void sitemapNames(const QList<help::SitemapEntry>& entries, QString& out) {
    for (const help::SitemapEntry& e : entries) {
        out += e.name + QLatin1Char('\n');
        sitemapNames(e.children, out);
    }
}

}  // namespace

QList<HelpText> readHelpTexts() {
    const std::unique_ptr<help::ChmFile> file = help::ChmFile::open(
        QDir(testsupport::programDir()).filePath(QStringLiteral("zarvelin.chm")));
    if (!file) qFatal("zarvelin.chm is missing from the program folder");
    // Paths, commands and key names are literals, not Russian prose.
    static const QRegularExpression literal(QStringLiteral("<(code|kbd)>.*?</\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QList<HelpText> texts;
    for (const QString& object : file->objectPaths()) {
        if (!object.endsWith(QLatin1String(".htm"))) continue;
        QTextDocument page;
        page.setHtml(file->readText(object).replace(literal, QStringLiteral(" ")));
        texts.append({object, page.metaInformation(QTextDocument::DocumentTitle) +
                                  QLatin1Char('\n') + page.toPlainText()});
    }
    for (const QString& sitemap : {file->contentsFile(), file->indexFile()}) {
        QString names;
        sitemapNames(help::ParseSitemap(file->readText(sitemap)), names);
        texts.append({sitemap, names});
    }
    return texts;
}

QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\p{L}+(?:-\\p{L}+)*"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();) out.append(it.next().captured());
    return out;
}

}  // namespace contenttest
