#include "testing/conclusion.h"

#include <QStringList>
#include <stdexcept>

namespace testing {

namespace {

// Fills the "%s" marks in order; the lists never contain a mark themselves.
QString fill(QString text, const QStringList& lists) {
    qsizetype from = 0;
    for (const QString& list : lists) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, list);
        from = at + list.size();
    }
    return text;
}

}  // namespace

QList<int> BestTypes(const TScores& scores, int part) {
    const int best = MaxTypeScore(scores, part);
    QList<int> result;
    for (int t = 1; t <= kTypeCount; ++t)
        if (scores.at(t, part) == best) result.append(t);
    return result;
}

QList<int> BestClasses(const TScores& scores, int part) {
    const int best = MaxClassScore(scores, part);
    QList<int> result;
    for (int c = kPerformingClass; c <= kCreativeClass; ++c)
        if (scores.at(c, part) == best) result.append(c);
    return result;
}

QString QuotedScoreNames(const QList<int>& scoreNumbers) {
    QStringList names;
    for (const int s : scoreNumbers)
        names.append(QLatin1Char('"') + ScoreNames(s) + QLatin1Char('"'));
    return names.join(QStringLiteral(", "));
}

int ChooseConclusion(const TScores& scores) {
    const int spreadCan = MaxScore(scores, 2) - MinScore(scores, 2);
    const int maxWant = MaxScore(scores, 1);
    const int spreadWant = maxWant - MinScore(scores, 1);
    const int base = spreadCan < 2 ? 0 : 3;
    if (maxWant < 5) return base + 1;
    if (spreadWant < 3) return base + 2;
    return base + 3;
}

QString ConclusionTemplate(int number) {
    switch (number) {
        case 1:
            return QStringLiteral(
                "Низкие оценки Ваших интересов и склонностей ко всем типам и классам профессий "
                "позволяют предположить, что, либо Вы вообще не склонны заниматься каким бы то ни "
                "было "
                "направлением профессиональной деятельности, либо демонстрируете безразличное "
                "отношение "
                "ко всем видам профессионального труда. Кроме того, Ваши оценки своих способностей "
                "не "
                "слишком различаются между собой. Поэтому Вам следует пройти углубленное "
                "тестирование и "
                "консультацию у психолога с целью более объективного и точного определения Ваших "
                "склонностей и способностей.");
        case 2:
            return QStringLiteral(
                "Низкая разница между оценками Ваших интересов и склонностей к разным типам и "
                "классам "
                "профессий позволяет предположить, что Вам трудно с уверенностью отдать "
                "предпочтение "
                "какому-либо одному направлению профессиональной деятельности. Ваши оценки своих "
                "способностей также не слишком различаются между собой. Поэтому Вам рекомендуется "
                "пройти углубленное тестирование и консультацию у психолога с целью более "
                "объективного "
                "и точного определения Ваших склонностей и способностей.");
        case 3:
            return QStringLiteral(
                "Вашим интересам и склонностям в наибольшей мере соответствуют профессии типа %s "
                "%s "
                "класса. Познакомьтесь со списком и описаниями этих профессий в разделе "
                "\"Рекомендуемые "
                "Вам профессии\". А вот Ваши оценки своих способностей не слишком различаются "
                "между "
                "собой. Поэтому Вам не помешает пройти углубленное тестирование и консультацию у "
                "психолога с целью более объективного и точного определения Ваших способностей.");
        case 4:
            return QStringLiteral(
                "Низкие оценки Ваших интересов и склонностей ко всем типам и классам профессий "
                "позволяют предположить, что, либо Вы вообще не склонны заниматься каким бы то ни "
                "было "
                "направлением профессиональной деятельности, либо демонстрируете безразличное "
                "отношение "
                "ко всем видам профессионального труда. Поэтому Вам рекомендуется выбирать "
                "профессию из "
                "того типа и класса, который  наиболее соответствует Вашим представлениям о своих "
                "способностях. В Вашем случае это может быть профессия типа %s %s класса. "
                "Познакомьтесь "
                "со списком и описаниями этих профессий в разделе \"Рекомендуемые Вам профессии.");
        case 5:
            return QStringLiteral(
                "Низкая разница между оценками Ваших интересов и склонностей к разным типам и "
                "классам "
                "профессий позволяет предположить, что Вам трудно с уверенностью отдать "
                "предпочтение "
                "какому-либо одному направлению профессиональной деятельности. Поэтому Вам "
                "рекомендуется выбирать профессию из того типа и класса, который наиболее "
                "соответствует "
                "Вашим представлениям о своих способностях. В Вашем случае это может быть "
                "профессия "
                "типа %s %s класса. Познакомьтесь со списком и описаниями этих профессий в разделе "
                "\"Рекомендуемые Вам профессии\".");
        case 6:
            return QStringLiteral(
                "Вашим интересам и склонностям в наибольшей мере соответствуют профессии типа %s "
                "%s "
                "класса. Вашим представлениям о своих способностях наиболее соответствуют "
                "профессии "
                "типа %s %s класса. Познакомьтесь со списком и описаниями этих профессий в разделе "
                "\"Рекомендуемые Вам профессии.");
        default:
            throw std::out_of_range("conclusion number out of range");
    }
}

QString ConclusionText(const TScores& scores) {
    const int number = ChooseConclusion(scores);
    const QString typesWant = QuotedScoreNames(BestTypes(scores, 1));
    const QString classesWant = QuotedScoreNames(BestClasses(scores, 1));
    const QString typesCan = QuotedScoreNames(BestTypes(scores, 2));
    const QString classesCan = QuotedScoreNames(BestClasses(scores, 2));
    switch (number) {
        case 3:
            return fill(ConclusionTemplate(3), {typesWant, classesWant});
        case 4:
        case 5:
            return fill(ConclusionTemplate(number), {typesCan, classesCan});
        case 6:
            return fill(ConclusionTemplate(6), {typesWant, classesWant, typesCan, classesCan});
        default:
            return ConclusionTemplate(number);
    }
}

}  // namespace testing
