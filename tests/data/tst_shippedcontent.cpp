#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>

#include "data/shippedcontent.h"
#include "support/testmain.h"

using namespace contenttest;

namespace {

constexpr int kPerScore = 4;  // statements per score in each part
constexpr int kMaxStatementLength = 90;
constexpr int kMinPerCell = 12;  // occupations per type and class
constexpr int kMinOccupations = 160;
constexpr int kMaxOccupations = 190;
constexpr int kMaxAnswer = 3;  // "Совершенно верно"

// The large occupations of today's labour market: a subject must find them on
// the map whatever niche entries come and go.
const QStringList kLargeOccupations = {"Менеджер по продажам",
                                       "Курьер",
                                       "Фармацевт",
                                       "Врач-хирург",
                                       "Врач-стоматолог",
                                       "Юрист",
                                       "Повар",
                                       "Кондитер",
                                       "Парикмахер",
                                       "Портной",
                                       "Архитектор",
                                       "Журналист",
                                       "Маркетолог",
                                       "Логист",
                                       "Кладовщик",
                                       "Системный администратор",
                                       "Оператор беспилотных авиационных систем",
                                       "Монтажник",
                                       "Каменщик",
                                       "Штукатур"};

const QStringList kTypeNames = {"Человек - человек", "Человек - техника",
                                "Человек - знаковая система", "Человек - художественный образ",
                                "Человек - природа"};

int sentenceCount(const QString& text) {
    static const QRegularExpression end(QStringLiteral("[.!?…](?=\\s|$)"));
    return int(text.count(end));
}

// Every statement names an activity that reads on after "Я ХОЧУ ..." and
// "Я МОГУ ...": an infinitive, perhaps after one adverb ("Строго соблюдать").
bool namesAnActivity(const QString& text) {
    const QStringList words = wordsOf(text);
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        const QString word = words[i].toLower();
        for (const char* ending : {"ть", "ться", "ти", "тись", "чь", "чься"})
            if (word.endsWith(QString::fromUtf8(ending))) return true;
    }
    return false;
}

QStringList questionnaireProblems(const QList<Statement>& rows) {
    QStringList problems;
    QList<Statement> parts[2];
    bool inAbilityPart = false;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const Statement& s = rows[k];
        const QString at = QStringLiteral("statement %1 \"%2\"").arg(k + 1).arg(s.text);
        if (s.part != 1 && s.part != 2) {
            problems << at + QStringLiteral(": part %1").arg(s.part);
            continue;
        }
        if (s.score < 1 || s.score > 7) problems << at + QStringLiteral(": score %1").arg(s.score);
        if (s.part == 2) inAbilityPart = true;
        if (s.part == 1 && inAbilityPart)
            problems << at + ": interest statement after the ability part";
        if (s.text.trimmed() != s.text || s.text.isEmpty())
            problems << at + ": blank or padded text";
        if (s.text.size() > kMaxStatementLength) problems << at + ": too long";
        if (!s.text.isEmpty() && !s.text.front().isUpper()) problems << at + ": not capitalised";
        if (s.text.endsWith(QLatin1Char('.'))) problems << at + ": ends with a full stop";
        if (!namesAnActivity(s.text)) problems << at + ": no infinitive at the start";
        parts[s.part - 1].append(s);
    }
    for (int p = 0; p < 2; ++p) {
        QMap<int, int> perScore;
        QSet<QString> seen;
        for (qsizetype i = 0; i < parts[p].size(); ++i) {
            const Statement& s = parts[p][i];
            ++perScore[s.score];
            if (seen.contains(s.text.toLower()))
                problems << QStringLiteral("part %1: \"%2\" twice").arg(p + 1).arg(s.text);
            seen.insert(s.text.toLower());
            if (i > 0 && parts[p][i - 1].score == s.score)
                problems << QStringLiteral("part %1: statements %2 and %3 both feed score %4")
                                .arg(p + 1)
                                .arg(i)
                                .arg(i + 1)
                                .arg(s.score);
        }
        for (int score = 1; score <= 7; ++score)
            if (perScore.value(score) != kPerScore)
                problems << QStringLiteral("part %1: %2 statements for score %3")
                                .arg(p + 1)
                                .arg(perScore.value(score))
                                .arg(score);
    }
    // The ability part asks about the interest part's activities, item by item.
    if (parts[0].size() != parts[1].size()) {
        problems << QStringLiteral("parts differ in length: %1 and %2")
                        .arg(parts[0].size())
                        .arg(parts[1].size());
    } else {
        for (qsizetype i = 0; i < parts[0].size(); ++i)
            if (parts[0][i].text != parts[1][i].text || parts[0][i].score != parts[1][i].score)
                problems << QStringLiteral("item %1 differs between the parts: \"%2\" / \"%3\"")
                                .arg(i + 1)
                                .arg(parts[0][i].text, parts[1][i].text);
    }
    return problems;
}

QStringList catalogueProblems(const QList<Occupation>& occupations) {
    QStringList problems;
    QMap<QPair<int, int>, int> cells;
    QMap<QString, QString> names;  // case-folded name -> first spelling
    int popular = 0;
    for (const Occupation& o : occupations) {
        const QString at = QStringLiteral("\"%1\"").arg(o.name);
        if (o.name.trimmed().isEmpty() || o.name.trimmed() != o.name)
            problems << at + ": blank or padded name";
        if (o.name.size() > 200) problems << at + ": name too long";
        const QString key = o.name.toCaseFolded();
        if (names.contains(key)) problems << at + ": same name as \"" + names[key] + "\"";
        names.insert(key, o.name);
        if (o.type < 1 || o.type > 5) problems << at + QStringLiteral(": type %1").arg(o.type);
        if (o.cls < 1 || o.cls > 2) problems << at + QStringLiteral(": class %1").arg(o.cls);
        const int sentences = sentenceCount(o.description);
        if (sentences < 2 || sentences > 4)
            problems << at + QStringLiteral(": description of %1 sentences").arg(sentences);
        ++cells[{o.type, o.cls}];
        popular += o.popular ? 1 : 0;
    }
    for (int type = 1; type <= 5; ++type)
        for (int cls = 1; cls <= 2; ++cls)
            if (cells.value({type, cls}) < kMinPerCell)
                problems << QStringLiteral("type %1, class %2: only %3 occupations")
                                .arg(type)
                                .arg(cls)
                                .arg(cells.value({type, cls}));
    if (occupations.size() < kMinOccupations || occupations.size() > kMaxOccupations)
        problems << QStringLiteral("%1 occupations, not %2 to %3")
                        .arg(occupations.size())
                        .arg(kMinOccupations)
                        .arg(kMaxOccupations);
    for (const QString& name : kLargeOccupations)
        if (!names.contains(name.toCaseFolded()))
            problems << QStringLiteral("\"%1\" missing").arg(name);
    // "High and steady demand" marks roughly a third, not everything.
    const double share = occupations.isEmpty() ? 0 : double(popular) / occupations.size();
    if (share < 0.25 || share > 0.42)
        problems << QStringLiteral("popular share %1").arg(share, 0, 'f', 2);
    return problems;
}

// The occupations a text names, matched as whole words.
QList<Occupation> namedOccupations(const QString& text, const QList<Occupation>& catalogue) {
    QList<Occupation> found;
    for (const Occupation& o : catalogue) {
        const QRegularExpression re(
            QStringLiteral("(?<![\\p{L}-])%1(?![\\p{L}-])").arg(QRegularExpression::escape(o.name)),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::UseUnicodePropertiesOption);
        if (re.match(text).hasMatch()) found.append(o);
    }
    return found;
}

QStringList indicatorProblems(const QList<Indicator>& indicators,
                              const QList<Occupation>& catalogue) {
    QStringList problems;
    QMap<int, int> seen;
    for (const Indicator& d : indicators) {
        const QString at = QStringLiteral("description %1").arg(d.id);
        if (d.id < 1 || d.id > 7) problems << at + ": no such score";
        ++seen[d.id];
        const qsizetype words = wordsOf(d.text).size();
        if (words < 150 || words > 400) problems << at + QStringLiteral(": %1 words").arg(words);
        const QList<Occupation> examples = namedOccupations(d.text, catalogue);
        if (examples.size() < 3)
            problems << at +
                            QStringLiteral(": names %1 catalogue occupations").arg(examples.size());
        for (const Occupation& o : examples) {
            const bool fits = d.id <= 5 ? o.type == d.id : o.cls == d.id - 5;
            if (!fits) problems << at + ": example \"" + o.name + "\" is of another type or class";
        }
    }
    for (int id = 1; id <= 7; ++id)
        if (seen.value(id) != 1)
            problems << QStringLiteral("score %1 has %2 descriptions").arg(id).arg(seen.value(id));
    return problems;
}

// Words that address the reader as "ты": the pronoun, its possessive, and
// verbs in the second person singular ("умеешь", "справишься").
QStringList informalWords(const QString& text) {
    static const QSet<QString> pronouns = {
        "ты",   "тебя",   "тебе",  "тобой",  "тобою", "твой",  "твоя",   "твоё",  "твое", "твои",
        "твою", "твоего", "твоей", "твоему", "твоим", "твоих", "твоими", "твоём", "твоем"};
    static const QRegularExpression verb(QStringLiteral("^\\p{L}{2,}[еёи]шь(?:ся)?$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (const QString& word : wordsOf(text)) {
        const QString lower = word.toLower();
        if (pronouns.contains(lower) || verb.match(lower).hasMatch()) found << word;
    }
    return found;
}

bool mentionsNumber(const QString& text, int number) {
    const QRegularExpression whole(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(number));
    return whole.match(text).hasMatch();
}

// What the instructions say about the questionnaire must hold for the one
// that ships with them.
QStringList instructionProblems(const Instructions& docs, const QList<Statement>& statements) {
    QStringList problems;
    QMap<int, int> perScore;  // of the interest part
    int interestItems = 0;
    for (const Statement& s : statements)
        if (s.part == 1) {
            ++interestItems;
            ++perScore[s.score];
        }
    int maxPerScore = 0;
    for (int n : perScore) maxPerScore = std::max(maxPerScore, n);
    if (!mentionsNumber(docs.beforeTest, int(statements.size())))
        problems << QStringLiteral("TestInstr.rtf does not give the number of statements, %1")
                        .arg(statements.size());
    if (!mentionsNumber(docs.beforeTest, interestItems))
        problems << QStringLiteral("TestInstr.rtf does not give the statements per part, %1")
                        .arg(interestItems);
    const QString range = QStringLiteral("от 0 до %1").arg(maxPerScore * kMaxAnswer);
    if (!docs.beforeResults.contains(range))
        problems << QStringLiteral("ResInstr.rtf does not give the range \"%1\"").arg(range);
    return problems;
}

void expectNone(const QStringList& problems) {
    if (!problems.isEmpty())
        QFAIL(qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
}

void expectFound(const QStringList& problems, const QString& fragment) {
    for (const QString& p : problems)
        if (p.contains(fragment)) return;
    QFAIL(qPrintable(QStringLiteral("expected a problem with \"%1\", got:\n%2")
                         .arg(fragment, problems.join(QLatin1Char('\n')))));
}

}  // namespace

class TestShippedContent : public QObject {
    Q_OBJECT

    ShippedContent shipped_;

private slots:
    void initTestCase() { shipped_ = readShippedContent(); }

    void questionnaire() {
        QCOMPARE(shipped_.statements.size(), 2 * 7 * kPerScore);
        expectNone(questionnaireProblems(shipped_.statements));
    }

    // The rules above must catch the faults they are there for.
    void questionnaireFaultsCaught_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neighbours feed one score") << 0 << "both feed score";
        QTest::newRow("ability item reworded") << 1 << "differs between the parts";
        QTest::newRow("statement dropped") << 2 << "parts differ in length";
        QTest::newRow("score out of range") << 3 << "score 8";
        QTest::newRow("interest after ability") << 4 << "after the ability part";
        QTest::newRow("too long") << 5 << "too long";
        QTest::newRow("not an activity") << 6 << "infinitive";
        QTest::newRow("one score fed five times") << 7 << "5 statements for score";
        QTest::newRow("ability item feeds another score")
            << 8 << "item 3 differs between the parts";
    }
    void questionnaireFaultsCaught() {
        QFETCH(int, fault);
        QFETCH(QString, expected);
        QList<Statement> rows = shipped_.statements;
        switch (fault) {
            case 0:  // make the second statement feed the first one's score
                rows[1].score = rows[0].score;
                break;
            case 1:
                rows[30].text += QStringLiteral(" дома");
                break;
            case 2:
                rows.removeAt(40);
                break;
            case 3:
                rows[5].score = 8;
                break;
            case 4:
                rows.append(rows.first());
                break;
            case 5:
                rows[3].text = QString(91, QChar(u'ж'));
                break;
            case 6:
                rows[3].text = QStringLiteral("Красивые картины");
                break;
            case 7:  // both parts alike, neighbours still apart: only the count is wrong
                rows[0].score = rows[28].score = 3;
                break;
            case 8:  // same text, another score; its neighbours feed 2 and 4
                rows[30].score = 6;
                break;
        }
        expectFound(questionnaireProblems(rows), expected);
    }

    void types() {
        QCOMPARE(shipped_.types.size(), 5);
        for (int t = 1; t <= 5; ++t) {
            QCOMPARE(shipped_.types[t - 1].first, t);
            QCOMPARE(shipped_.types[t - 1].second, kTypeNames[t - 1]);
        }
    }

    void catalogue() { expectNone(catalogueProblems(shipped_.occupations)); }

    void catalogueFaultsCaught_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("duplicate in other letter case") << 0 << "same name as";
        QTest::newRow("thin cell") << 1 << "only 11 occupations";
        QTest::newRow("class out of range") << 2 << "class 3";
        QTest::newRow("one-sentence description") << 3 << "description of 1 sentences";
        QTest::newRow("everything popular") << 4 << "popular share";
        QTest::newRow("too many") << 5 << "191 occupations, not 160 to 190";
        QTest::newRow("large occupation retired") << 6 << "\"Повар\" missing";
    }
    void catalogueFaultsCaught() {
        QFETCH(int, fault);
        QFETCH(QString, expected);
        QList<Occupation> rows = shipped_.occupations;
        switch (fault) {
            case 0: {
                Occupation copy = rows[7];
                copy.name = copy.name.toUpper();  // Cyrillic capitals
                rows.append(copy);
                break;
            }
            case 1: {  // leave 11 in one cell
                const int type = 4, cls = 1;
                int kept = 0;
                rows.removeIf([&](const Occupation& o) {
                    return o.type == type && o.cls == cls && ++kept > 11;
                });
                break;
            }
            case 2:
                rows[0].cls = 3;
                break;
            case 3:
                rows[0].description = QStringLiteral("Учит детей.");
                break;
            case 4:
                for (Occupation& o : rows) o.popular = true;
                break;
            case 5:
                for (int k = 0; rows.size() < kMaxOccupations + 1; ++k) {
                    Occupation copy = rows[0];
                    copy.name += QStringLiteral(" %1").arg(k);
                    rows.append(copy);
                }
                break;
            case 6:
                rows.removeIf([](const Occupation& o) { return o.name == "Повар"; });
                break;
        }
        expectFound(catalogueProblems(rows), expected);
    }

    void indicatorDescriptions() {
        expectNone(indicatorProblems(shipped_.indicators, shipped_.occupations));
        // Paragraphs are separated so the description viewer shows them apart.
        for (const Indicator& d : shipped_.indicators)
            QVERIFY(d.text.count(QLatin1Char('\n')) >= 2);
    }

    void indicatorFaultsCaught() {
        QList<Indicator> rows = shipped_.indicators;
        // An example of the creative class inside the performing class.
        rows[5].text += QStringLiteral(" Например, программист.");
        rows.removeAt(2);
        const QStringList problems = indicatorProblems(rows, shipped_.occupations);
        expectFound(problems, "example \"Программист\" is of another type or class");
        expectFound(problems, "score 3 has 0 descriptions");
    }

    // Every shipped text speaks to the subject as "Вы".
    void formalAddress() {
        QStringList problems;
        const auto check = [&](const QString& where, const QString& text) {
            const QStringList words = informalWords(text);
            if (!words.isEmpty()) problems << where + ": " + words.join(QStringLiteral(", "));
        };
        for (qsizetype k = 0; k < shipped_.statements.size(); ++k)
            check(QStringLiteral("statement %1").arg(k + 1), shipped_.statements[k].text);
        for (const Occupation& o : shipped_.occupations)
            check(QStringLiteral("\"%1\"").arg(o.name), o.name + u' ' + o.description);
        for (const Indicator& d : shipped_.indicators)
            check(QStringLiteral("description %1").arg(d.id), d.text);
        const Instructions docs = readInstructions();
        QVERIFY(!docs.beforeTest.isEmpty() && !docs.beforeResults.isEmpty());
        check(QStringLiteral("TestInstr.rtf"), docs.beforeTest);
        check(QStringLiteral("ResInstr.rtf"), docs.beforeResults);
        expectNone(problems);
    }

    void informalWordsFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pronoun") << "ответственность за тех, кто от тебя зависит"
                                 << QStringList{"тебя"};
        QTest::newRow("possessive") << "Твою работу оценят" << QStringList{"Твою"};
        QTest::newRow("verbs") << "Ты справишься с тем, чего пока не умеешь"
                               << QStringList{"Ты", "справишься", "умеешь"};
        QTest::newRow("formal") << "Вы умеете и можете лишь то, что Вам по душе" << QStringList{};
        QTest::newRow("look-alikes") << "тыква, мышь, тишь и ёршик" << QStringList{};
    }
    void informalWordsFound() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(informalWords(text), expected);
    }

    void instructionsMatchTheQuestionnaire() {
        expectNone(instructionProblems(readInstructions(), shipped_.statements));
    }

    void instructionFaultsCaught_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count left out") << 0 << "number of statements, 56";
        QTest::newRow("questionnaire grew") << 1 << "number of statements, 57";
        QTest::newRow("range misstated") << 2 << "range \"от 0 до 12\"";
        QTest::newRow("five statements per score") << 3 << "range \"от 0 до 15\"";
    }
    void instructionFaultsCaught() {
        QFETCH(int, fault);
        QFETCH(QString, expected);
        Instructions docs = readInstructions();
        QList<Statement> rows = shipped_.statements;
        switch (fault) {
            case 0:
                docs.beforeTest.replace(QStringLiteral("56"), QStringLiteral("много"));
                break;
            case 1:
                rows.append(rows.last());
                break;
            case 2:
                docs.beforeResults.replace(QStringLiteral("до 12"), QStringLiteral("до 10"));
                break;
            case 3:
                rows.insert(1, rows.first());
                break;
        }
        expectFound(instructionProblems(docs, rows), expected);
    }
};

ZARVELIN_TEST_MAIN(TestShippedContent)
#include "tst_shippedcontent.moc"
