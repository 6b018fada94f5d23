#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "help/helpsystem.h"
#include "help/helpviewer.h"
#include "help/sitemap.h"
#include "platform/environment.h"
#include "support/testmain.h"

namespace {

struct Call {
    QObject* caller;
    QString file;
    int command;
    help::HtmlHelpData data;
    bool operator==(const Call&) const = default;
};

// The HTML Help service as a list of the calls it received.
struct Recorder {
    QList<Call> calls;
    help::HtmlHelpFunction function() {
        return [this](QObject* caller, const QString& file, int command,
                      const help::HtmlHelpData& data) {
            calls.append({caller, file, command, data});
        };
    }
};

class Manager : public help::HelpManager {
public:
    QString file;
    QObject window;
    QList<int> released;
    QString GetHelpFile() const override { return file; }
    QObject* GetHandle() const override { return const_cast<QObject*>(&window); }
    void Release(int id) override { released.append(id); }
};

const QString kFolder = QStringLiteral("/opt/zarvelin");

}  // namespace

Q_DECLARE_METATYPE(help::HtmlHelpData)

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::setProgramFileForTesting(kFolder + QStringLiteral("/Zarvelin")); }

    void isChmFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chm");
        QTest::newRow("plain") << "zarvelin.chm" << true;
        QTest::newRow("upper case") << "/x/ZARVELIN.CHM" << true;
        QTest::newRow("no dot") << "zarvelin" << false;
        QTest::newRow("other extension") << "zarvelin.hlp" << false;
        QTest::newRow("chm then more") << "zarvelin.chm.bak" << false;
        QTest::newRow("dot in a folder name") << "/help.chm/zarvelin" << false;
    }
    void isChmFile() {
        QFETCH(QString, name);
        QFETCH(bool, chm);
        QCOMPARE(help::IsChmFile(name), chm);
    }

    void resolveHelpFile_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("expected");
        QTest::newRow("application's, from the program folder") << ""
                                                                << "zarvelin.chm"
                                                                << "/opt/zarvelin/zarvelin.chm";
        QTest::newRow("the request's wins") << "other.chm"
                                            << "zarvelin.chm"
                                            << "/opt/zarvelin/other.chm";
        QTest::newRow("with a folder, as it is") << "/usr/share/doc/a.chm"
                                                 << "zarvelin.chm"
                                                 << "/usr/share/doc/a.chm";
        QTest::newRow("windows folder, as it is") << ""
                                                  << "C:\\Help\\z.chm"
                                                  << "C:\\Help\\z.chm";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }
    void resolveHelpFile() {
        QFETCH(QString, request);
        QFETCH(QString, application);
        QFETCH(QString, expected);
        QCOMPARE(help::ResolveHelpFile(request, application, kFolder), expected);
        QCOMPARE(help::ResolveHelpFile(request, application, kFolder + u'/'), expected);
    }

    void selectors_data() {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<int>("keyword");
        QTest::newRow("first") << QStringList{"DedUvivErev: a", "WinHelp: a"} << 0;
        QTest::newRow("second") << QStringList{"WinHelp: a", "DedUvivErev: a"} << 1;
        QTest::newRow("none") << QStringList{"WinHelp: a", "Other: a"} << 0;
        QTest::newRow("without a colon") << QStringList{"x", "DedUvivErev"} << 1;
        QTest::newRow("case counts") << QStringList{"x", "deduviverev: a"} << 0;
        QTest::newRow("longer name") << QStringList{"x", "DedUvivErevX: a"} << 0;
    }
    void selectors() {
        QFETCH(QStringList, keywords);
        QFETCH(int, keyword);
        const help::TDedUvivErevViewer viewer({}, {});
        QCOMPARE(viewer.SelectKeyword(keywords), keyword);
    }

    void contentsSelectorIgnoresCase() {
        const help::TDedUvivErevViewer viewer({}, {});
        QCOMPARE(viewer.TableOfContents({"WinHelp", "deduvivEREV"}), 1);
        QCOMPARE(viewer.TableOfContents({"WinHelp"}), -1);
        QCOMPARE(viewer.GetHelpStrings(QStringLiteral("слово")),
                 QStringList{QStringLiteral("DedUvivErev: слово")});
    }

    // What each request hands to HTML Help, for the help file "zarvelin.chm".
    void requests_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("command");
        QTest::addColumn<help::HtmlHelpData>("data");
        const QString chm = QStringLiteral("/opt/zarvelin/zarvelin.chm");
        QTest::newRow("topic gets .htm") << "topic"
                                         << "intro" << chm + "::/intro.htm"
                                         << int(help::HH_DISPLAY_TOPIC) << help::HtmlHelpData(0);
        QTest::newRow("topic .HTML kept") << "topic"
                                          << "page.HTML" << chm + "::/page.HTML"
                                          << int(help::HH_DISPLAY_TOPIC) << help::HtmlHelpData(0);
        QTest::newRow("topic .htm kept") << "topic"
                                         << "a/b.htm" << chm + "::/a/b.htm"
                                         << int(help::HH_DISPLAY_TOPIC) << help::HtmlHelpData(0);
        QTest::newRow("other extension") << "topic"
                                         << "notes.txt" << chm + "::/notes.txt.htm"
                                         << int(help::HH_DISPLAY_TOPIC) << help::HtmlHelpData(0);
        QTest::newRow("dot in a folder") << "topic"
                                         << "v1.2/page" << chm + "::/v1.2/page.htm"
                                         << int(help::HH_DISPLAY_TOPIC) << help::HtmlHelpData(0);
        QTest::newRow("keyword string") << "keyword"
                                        << "DedUvivErev: база" << chm << int(help::HH_DISPLAY_INDEX)
                                        << help::HtmlHelpData(QStringLiteral("база"));
        QTest::newRow("keyword without colon, trimmed")
            << "keyword"
            << "  база данных " << chm << int(help::HH_DISPLAY_INDEX)
            << help::HtmlHelpData(QStringLiteral("база данных"));
        QTest::newRow("only the first colon")
            << "keyword"
            << "DedUvivErev:  a: b " << chm << int(help::HH_DISPLAY_INDEX)
            << help::HtmlHelpData(QStringLiteral("a: b"));
        QTest::newRow("contents") << "contents"
                                  << "" << chm << int(help::HH_DISPLAY_TOC)
                                  << help::HtmlHelpData(0);
        QTest::newRow("context, passed file unused")
            << "context"
            << "other.chm" << chm << int(help::HH_HELP_CONTEXT) << help::HtmlHelpData(15);
    }
    void requests() {
        QFETCH(QString, request);
        QFETCH(QString, argument);
        QFETCH(QString, file);
        QFETCH(int, command);
        QFETCH(help::HtmlHelpData, data);
        Recorder html;
        Manager manager;
        help::TDedUvivErevViewer viewer([] { return QStringLiteral("zarvelin.chm"); },
                                        html.function());
        viewer.setHelpManager(&manager);
        if (request == QLatin1String("topic")) viewer.DisplayTopic(argument);
        if (request == QLatin1String("keyword")) viewer.ShowHelp(argument);
        if (request == QLatin1String("contents")) viewer.ShowTableOfContents();
        if (request == QLatin1String("context")) viewer.DisplayHelpByContext(15, argument);
        QCOMPARE(html.calls, (QList<Call>{{&manager.window, file, command, data}}));
    }

    void nonChmHelpFileShowsNothing() {
        Recorder html;
        help::TDedUvivErevViewer viewer([] { return QStringLiteral("zarvelin.hlp"); },
                                        html.function());
        QCOMPARE(viewer.UnderstandsKeyword(QStringLiteral("a")), 0);
        QVERIFY(!viewer.UnderstandsTopic(QStringLiteral("a")));
        viewer.ShowTableOfContents();
        viewer.ShowHelp(QStringLiteral("DedUvivErev: a"));
        viewer.DisplayTopic(QStringLiteral("a"));
        viewer.DisplayHelpByContext(1, QStringLiteral("x.chm"));
        QCOMPARE(html.calls, QList<Call>());
    }

    // Without HTML Help nothing is shown, but the questions are answered
    // by the file name alone.
    void withoutHtmlHelp() {
        help::TDedUvivErevViewer viewer([] { return QStringLiteral("zarvelin.chm"); }, {});
        QCOMPARE(viewer.UnderstandsKeyword(QStringLiteral("a")), 1);
        QVERIFY(viewer.UnderstandsTopic(QStringLiteral("a")));
        QVERIFY(viewer.UnderstandsContext(1, QStringLiteral("Z.CHM")));
        QVERIFY(!viewer.UnderstandsContext(1, QStringLiteral("z.hlp")));
        QVERIFY(viewer.CanShowTableOfContents());
        viewer.ShowTableOfContents();  // no crash, nothing to call
        viewer.SoftShutDown();
    }

    void shutDownClosesEveryHelpWindow() {
        Recorder html;
        Manager manager;
        help::TDedUvivErevViewer viewer([] { return QStringLiteral("zarvelin.chm"); },
                                        html.function());
        viewer.setHelpManager(&manager);
        viewer.ShutDown();
        QCOMPARE(
            html.calls,
            (QList<Call>{{nullptr, QString(), int(help::HH_CLOSE_ALL), help::HtmlHelpData(0)}}));
        QCOMPARE(viewer.helpManager(), nullptr);
    }

    void winHelpTesterRefusesEverything() {
        const help::TRarEdaRoziZazova tester;
        for (const QString& file :
             {QStringLiteral("zarvelin.chm"), QStringLiteral("a.hlp"), QString()}) {
            QVERIFY(!tester.CanShowALink(QStringLiteral("link"), file));
            QVERIFY(!tester.CanShowTopic(QStringLiteral("topic"), file));
            QVERIFY(!tester.CanShowContext(7, file));
        }
        QCOMPARE(tester.GetHelpStrings(QStringLiteral("link")), QStringList{": link"});
        QCOMPARE(tester.GetHelpPath(), QString());
        QCOMPARE(tester.GetDefaultHelpFile(), QString());
    }

    // The program's help system routes requests to the viewer and closes
    // the help windows when it ends.
    void helpSystemServesRequests() {
        Recorder html;
        QObject window;
        {
            help::HelpSystem system(QStringLiteral("zarvelin.chm"), html.function());
            system.setCallerWindow([&window] { return &window; });
            QVERIFY(system.ShowKeyword(QStringLiteral("база")));
            QVERIFY(system.ShowTopic(QStringLiteral("intro"), QStringLiteral("/d/other.chm")));
            QVERIFY(!system.ShowContext(3, QStringLiteral("old.hlp")));
            QVERIFY(system.ShowTableOfContents());
        }
        const QString chm = QStringLiteral("/opt/zarvelin/zarvelin.chm");
        QCOMPARE(html.calls, (QList<Call>{
                                 {&window, chm, help::HH_DISPLAY_INDEX, QStringLiteral("база")},
                                 {&window, "/d/other.chm::/intro.htm", help::HH_DISPLAY_TOPIC, 0},
                                 {&window, chm, help::HH_DISPLAY_TOC, 0},
                                 {nullptr, QString(), help::HH_CLOSE_ALL, 0},
                             }));
    }

    void existingHelpFileDiffersInCase() {
        QTemporaryDir dir;
        QFile file(QDir(dir.path()).filePath(QStringLiteral("zarvelin.chm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(help::ExistingHelpFile(QDir(dir.path()).filePath(QStringLiteral("Zarvelin.chm"))),
                 std::optional<QString>(file.fileName()));
        QCOMPARE(help::ExistingHelpFile(file.fileName()), std::optional<QString>(file.fileName()));
        QCOMPARE(help::ExistingHelpFile(QDir(dir.path()).filePath(QStringLiteral("other.chm"))),
                 std::nullopt);
        QCOMPARE(help::ExistingHelpFile(QStringLiteral("/no/such/folder/zarvelin.chm")),
                 std::nullopt);
    }

    void helpLocation() {
        const help::HelpLocation topic =
            help::SplitHelpLocation(QStringLiteral("/p/z.chm::/a.htm"));
        QCOMPARE(topic.file, QStringLiteral("/p/z.chm"));
        QCOMPARE(topic.topic, QStringLiteral("/a.htm"));
        const help::HelpLocation file = help::SplitHelpLocation(QStringLiteral("/p/z.chm"));
        QCOMPARE(file.file, QStringLiteral("/p/z.chm"));
        QCOMPARE(file.topic, QString());
    }

    void sitemapNestingAndEntities() {
        const QString html = QStringLiteral(
            "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"X\" value=\"1\">"
            "</OBJECT><UL>"
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Книга &amp; "
            "&#1040;\"><param name=\"Local\" value=\"a.htm\"></OBJECT>"
            "<UL><LI><object type='text/sitemap'><PARAM NAME=name VALUE='Лист'>"
            "<param name=\"Local\" value=\"b.htm#x\"></object></UL>"
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Ключ\">"
            "<param name=\"Name\" value=\"Раздел 1\"><param name=\"Local\" value=\"c.htm\">"
            "<param name=\"Name\" value=\"Раздел 2\"><param name=\"Local\" value=\"d.htm\">"
            "</OBJECT></UL></BODY></HTML>");
        const QList<help::SitemapEntry> expected = {
            {QStringLiteral("Книга & А"),
             {QStringLiteral("a.htm")},
             {{QStringLiteral("Лист"), {QStringLiteral("b.htm#x")}, {}}}},
            {QStringLiteral("Ключ"), {QStringLiteral("c.htm"), QStringLiteral("d.htm")}, {}},
        };
        QCOMPARE(help::ParseSitemap(html), expected);
        const QList<help::IndexItem> index = help::FlattenIndex(expected);
        QCOMPARE(index, (QList<help::IndexItem>{
                            {QStringLiteral("Книга & А"), {QStringLiteral("a.htm")}},
                            {QStringLiteral("Книга & А, Лист"), {QStringLiteral("b.htm#x")}},
                            {QStringLiteral("Ключ"), {"c.htm", "d.htm"}},
                        }));
        QCOMPARE(help::FindIndexItem(index, QStringLiteral("клю")), 2);
        QCOMPARE(help::FindIndexItem(index, QStringLiteral("книга & а, л")), 1);
        QCOMPARE(help::FindIndexItem(index, QStringLiteral("нет")), -1);
        QCOMPARE(help::FindIndexItem(index, QString()), 0);
    }
};

ZARVELIN_TEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
