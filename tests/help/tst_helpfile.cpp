#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

#include "help/chmfile.h"
#include "help/sitemap.h"
#include "support/testmain.h"

namespace {

struct Link {
    QString page;
    QString target;
};

// The links and pictures a page refers to, as written.
QList<Link> referencesOf(const QString& page, const QString& html) {
    static const QRegularExpression ref(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<Link> links;
    for (auto it = ref.globalMatch(html); it.hasNext();)
        links.append({page, it.next().captured(1)});
    return links;
}

// Anchors a page offers: id and name attributes.
QSet<QString> anchorsOf(const QString& html) {
    static const QRegularExpression anchor(QStringLiteral("(?:id|name)\\s*=\\s*\"([^\"]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> anchors;
    for (auto it = anchor.globalMatch(html); it.hasNext();) anchors.insert(it.next().captured(1));
    return anchors;
}

void collectLocals(const QList<help::SitemapEntry>& entries, QStringList& out) {
    for (const help::SitemapEntry& e : entries) {
        out += e.locals;
        collectLocals(e.children, out);
    }
}

}  // namespace

// The help file the program ships: present beside the program, and whole.
class TestHelpFile : public QObject {
    Q_OBJECT

    std::unique_ptr<help::ChmFile> file_;

    // The problems of one target relative to a page: a missing object or anchor.
    QString problemWith(const QString& from, const QString& target) {
        const QUrl url = QUrl(QStringLiteral("chm:") + from).resolved(QUrl(target));
        if (url.scheme() != QLatin1String("chm")) return {};
        if (!file_->contains(url.path()))
            return QStringLiteral("%1 -> %2: no such file").arg(from, target);
        if (url.hasFragment() && !anchorsOf(file_->readText(url.path())).contains(url.fragment()))
            return QStringLiteral("%1 -> %2: no such anchor").arg(from, target);
        return {};
    }

private slots:
    void initTestCase() {
        file_ = help::ChmFile::open(
            QDir(testsupport::programDir()).filePath(QStringLiteral("zarvelin.chm")));
        QVERIFY2(file_, "zarvelin.chm is missing from the program folder or unreadable");
    }

    void titleAndStart() {
        QCOMPARE(file_->title(), QStringLiteral("Справка программы «Зарвелин»"));
        QCOMPARE(file_->defaultTopic(), QStringLiteral("/index.htm"));
        QVERIFY(file_->contains(file_->defaultTopic()));
    }

    // The topics the other windows' notes and the lead's plan name.
    void topicsHaveStableNames() {
        for (const char* topic : {"start", "login", "mainwindow", "databases", "subjects", "test",
                                  "results", "map", "editor", "transfer", "search", "reports",
                                  "options", "datafolder", "keys", "helpuse"})
            QVERIFY2(file_->contains(QStringLiteral("/%1.htm").arg(QLatin1String(topic))), topic);
    }

    void contentsAndIndexLeadToTopics() {
        for (const QString& sitemap : {file_->contentsFile(), file_->indexFile()}) {
            const QList<help::SitemapEntry> entries = help::ParseSitemap(file_->readText(sitemap));
            QVERIFY2(entries.size() >= 10, qPrintable(sitemap));
            QStringList locals;
            collectLocals(entries, locals);
            QStringList problems;
            for (const QString& local : locals) {
                const QString problem = problemWith(sitemap, local);
                if (!problem.isEmpty()) problems << problem;
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
    }

    // Every page is reachable from the contents, and every link and picture
    // of every page exists.
    void pagesAreWhole() {
        QStringList listed;
        collectLocals(help::ParseSitemap(file_->readText(file_->contentsFile())), listed);
        QSet<QString> reachable;
        for (const QString& local : listed)
            reachable.insert(help::NormalizeObjectPath(local.section(u'#', 0, 0)));
        QStringList problems;
        for (const QString& object : file_->objectPaths()) {
            if (!object.endsWith(QLatin1String(".htm"))) continue;
            if (!reachable.contains(object))
                problems << object + QStringLiteral(": not in the contents");
            const QString html = file_->readText(object);
            QTextDocument doc;
            doc.setHtml(html);
            if (doc.metaInformation(QTextDocument::DocumentTitle).isEmpty())
                problems << object + QStringLiteral(": no title");
            for (const Link& link : referencesOf(object, html)) {
                const QString problem = problemWith(link.page, link.target);
                if (!problem.isEmpty()) problems << problem;
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The check above finds what it looks for.
    void brokenLinksAreFound() {
        QCOMPARE(problemWith(QStringLiteral("/index.htm"), QStringLiteral("nowhere.htm")),
                 QStringLiteral("/index.htm -> nowhere.htm: no such file"));
        QCOMPARE(problemWith(QStringLiteral("/index.htm"), QStringLiteral("results.htm#nowhere")),
                 QStringLiteral("/index.htm -> results.htm#nowhere: no such anchor"));
        QCOMPARE(
            problemWith(QStringLiteral("/index.htm"), QStringLiteral("results.htm#recommended")),
            QString());
    }
};

ZARVELIN_TEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
