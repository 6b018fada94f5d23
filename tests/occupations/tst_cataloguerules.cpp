#include <QTest>

#include "occupations/cataloguelist.h"
#include "occupations/occupationrules.h"
#include "support/testmain.h"

using occupations::OccupationEntry;
using occupations::OccupationField;
using occupations::OccupationProblem;

Q_DECLARE_METATYPE(OccupationField)

namespace {

const QString kEmptyName = QStringLiteral(
    "Поле \"Название профессии\" должно быть обязательно заполнено! Повторите ввод.");
const QString kNoType =
    QStringLiteral("Тип профессии должен быть обязательно определен! Повторите ввод.");
const QString kTaken = QStringLiteral("Такая профессия уже добавлена! Повторите ввод.");

OccupationEntry entry(const QString& name, int typeItem, const QString& description = {}) {
    return {name, typeItem, 0, false, description};
}

}  // namespace

class TestCatalogueRules : public QObject {
    Q_OBJECT

private slots:
    // The dialog's checks in their order, and what each refuses.
    void checks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("typeItem");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::addColumn<OccupationField>("field");
        const auto name = OccupationField::Name;
        const QString fine = QStringLiteral("Врач");

        QTest::newRow("all fine") << fine << 0 << false << QString() << QString() << name;
        QTest::newRow("empty name comes first")
            << QString() << -1 << true << QString() << kEmptyName << name;
        QTest::newRow("spaces are a name") << "   " << 4 << false << QString() << QString() << name;
        QTest::newRow("no type before the duplicate")
            << fine << -1 << true << QString() << kNoType << OccupationField::Type;
        QTest::newRow("a type beyond the list")
            << fine << 5 << false << QString() << kNoType << OccupationField::Type;
        QTest::newRow("duplicate") << fine << 2 << true << QString() << kTaken << name;
        QTest::newRow("duplicate before the line break")
            << "Врач\nтерапевт" << 2 << true << QString() << kTaken << name;
        QTest::newRow("line break in the name")
            << "Врач\nтерапевт" << 2 << false << QString()
            << "Поле \"Название профессии\" не может содержать перевод строки (позиция 5). "
               "Удалите его и повторите ввод."
            << name;
        QTest::newRow("201 characters")
            << QString(201, QChar(u'Ж')) << 1 << false << QString()
            << "Поле \"Название профессии\" может содержать не более 200 символов, а введено "
               "201. Сократите название и повторите ввод."
            << name;
        QTest::newRow("200 characters")
            << QString(200, QChar(u'Ж')) << 1 << false << QString() << QString() << name;
        // Characters outside the basic plane count once each.
        QString emoji;
        for (int i = 0; i < 200; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("200 emoji") << emoji << 1 << false << QString() << QString() << name;
        QTest::newRow("apostrophes, quotes, SQL")
            << "О'Брайен \"мастер\"'; drop table Occupations; --" << 1 << false << QString()
            << QString() << name;
        QTest::newRow("description of lines and tabs")
            << fine << 1 << false << "Первая строка.\r\n\tВторая 'строка'.\n"
            << QString() << name;
        QTest::newRow("control character in the description")
            << fine << 1 << false << QString("Лечит\x01людей.")
            << "Поле \"Описание\" содержит недопустимый управляющий символ (код U+0001) в "
               "позиции 6. Удалите его и повторите ввод."
            << OccupationField::Description;
        QTest::newRow("the name before the description")
            << "Врач\tтерапевт" << 1 << false << QString("\x02")
            << "Поле \"Название профессии\" содержит недопустимый управляющий символ (код "
               "U+0009) в позиции 5. Удалите его и повторите ввод."
            << name;
    }
    void checks() {
        QFETCH(QString, name);
        QFETCH(int, typeItem);
        QFETCH(bool, taken);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(OccupationField, field);
        const auto problem =
            occupations::CheckOccupation(entry(name, typeItem, description), taken);
        if (message.isEmpty()) {
            QVERIFY2(!problem, problem ? qPrintable(problem->message) : "");
            return;
        }
        QVERIFY(problem);
        QCOMPARE(problem->message, message);
        QCOMPARE(problem->field, field);
    }

    // Letter case is ignored in every alphabet; nothing else is.
    void sameNames_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("Cyrillic capitals") << "ВРАЧ"
                                           << "врач" << true;
        QTest::newRow("mixed case") << "Врач-Терапевт"
                                    << "вРАЧ-тЕРАПЕВТ" << true;
        QTest::newRow("Ё and ё") << "ЁЛОЧНИК"
                                 << "ёлочник" << true;
        QTest::newRow("Е is not Ё") << "Ёлочник"
                                    << "Елочник" << false;
        QTest::newRow("Latin") << "Web-DESIGNER"
                               << "web-designer" << true;
        QTest::newRow("a trailing blank counts") << "Врач "
                                                 << "Врач" << false;
        QTest::newRow("hyphen is not a blank") << "Врач-терапевт"
                                               << "Врач терапевт" << false;
        QTest::newRow("й composed or not")
            << QString::fromUtf8("Закройщик") << QString::fromUtf8("ЗАКРОИ\xCC\x86ЩИК") << true;
        QTest::newRow("different words") << "Врач"
                                         << "Врачи" << false;
    }
    void sameNames() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(occupations::SameOccupationName(a, b), same);
        QCOMPARE(occupations::SameOccupationName(b, a), same);
    }

    // The clause for the markers in their order; none gives the order of adding.
    void sortClause_data() {
        QTest::addColumn<QStringList>("sortList");
        QTest::addColumn<QString>("clause");
        QTest::newRow("initial: type, then name")
            << QStringList{"Name_TypeOccupation", "Name_Occupation"}
            << " ORDER BY Name_TypeOccupation , Name_Occupation NOCASE";
        QTest::newRow("one descending")
            << QStringList{"Class_Occupation DESC"} << " ORDER BY Class_Occupation DESC NOCASE";
        QTest::newRow("three, mixed")
            << QStringList{"IsPopular DESC", "Description", "Name_Occupation DESC"}
            << " ORDER BY IsPopular DESC , Description , Name_Occupation DESC NOCASE";
        QTest::newRow("no markers") << QStringList{} << " ORDER BY ID_Occupation";
    }
    void sortClause() {
        QFETCH(QStringList, sortList);
        QFETCH(QString, clause);
        QCOMPARE(occupations::CatalogueSortClause(sortList), clause);
    }
};

ZARVELIN_TEST_MAIN(TestCatalogueRules)
#include "tst_cataloguerules.moc"
