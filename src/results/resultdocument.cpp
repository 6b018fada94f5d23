#include "results/resultdocument.h"

#include <QStringList>
#include <variant>

#include "results/mapmarks.h"
#include "results/profilechart.h"

namespace results {

namespace {

const QString kNavy = QStringLiteral("#000080");
const QString kFill = QStringLiteral("#e6f8ff");
const QString kRule = QStringLiteral("#808080");

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

QString cellText(const platform::workbook::CellValue& value) {
    if (const auto* number = std::get_if<qint64>(&value)) return QString::number(*number);
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    return {};
}

QString tableStart(const QString& extra = {}) {
    return QStringLiteral(
               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\" "
               "style=\"border-collapse: collapse; border-color: %1;%2\">")
        .arg(kRule, extra);
}

QString particular(const QString& label, const QString& value) {
    return QStringLiteral("<td>%1:</td><td><b>%2</b></td>").arg(esc(label), esc(value));
}

// Two columns of particulars, to leave the first page room for the rest.
QString particulars(const ReportParticulars& p) {
    const QString age = p.age > 0 ? QString::number(p.age) : QString();
    return QStringLiteral(
               "<h2>Сведения об испытуемом</h2><table cellpadding=\"2\" width=\"100%\">") +
           QStringLiteral("<tr>") + particular(QStringLiteral("Ф.И.О."), p.fio) +
           particular(QStringLiteral("Пол"), p.sex) + QStringLiteral("</tr><tr>") +
           particular(QStringLiteral("Группа"), p.group) +
           particular(QStringLiteral("Возраст"), age) +
           QStringLiteral("</tr><tr><td></td><td></td>") +
           particular(QStringLiteral("Дата тестирования"), p.dateTest) +
           QStringLiteral("</tr></table>");
}

// The indicator table turned on its side, a row for each type and class,
// so the long names fit the width of a page.
QString indicators(const platform::workbook::ValueBlock& block) {
    QString html = QStringLiteral("<h2>Показатели</h2>") + tableStart() +
                   QStringLiteral("<thead><tr><th width=\"40%\" align=\"left\"></th>");
    for (int part = 1; part <= testing::kPartCount; ++part)
        html +=
            QStringLiteral("<th width=\"30%\">%1</th>").arg(esc(testing::PartRowCaptions(part)));
    html += QStringLiteral("</tr></thead>");
    for (int score = 1; score <= testing::kScoreCount; ++score) {
        if (score == 1 || score == testing::kPerformingClass)
            html += QStringLiteral("<tr><td colspan=\"3\" bgcolor=\"#eeeeee\"><b>%1</b></td></tr>")
                        .arg(score == 1 ? QStringLiteral("Тип профессий")
                                        : QStringLiteral("Класс профессий"));
        html += QStringLiteral("<tr><td>%1</td>").arg(esc(ScoreTitle(score)));
        for (int part = 0; part < block.rows(); ++part)
            html += QStringLiteral("<td align=\"center\"><b>%1</b></td>")
                        .arg(esc(cellText(block.at(part, score - 1))));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString chart(const QSizeF& size) {
    return QStringLiteral(
               "<h2>Диаграмма</h2><p align=\"center\"><img src=\"%1\" width=\"%2\" "
               "height=\"%3\"></p><p>Жирной рамкой и звёздочкой ★ отмечены наибольшие оценки "
               "среди типов и среди классов профессий в каждой части.</p>")
        .arg(kChartImageName)
        .arg(qRound(size.width()))
        .arg(qRound(size.height()));
}

// A class cell with its marks; the underline of the window (a description
// to open) means nothing on paper.
QString classCell(const MapRow& row, int occupationClass, const testing::TScores& scores) {
    const QString& name = occupationClass == 1 ? row.class1 : row.class2;
    if (name.isEmpty()) return QStringLiteral("<td></td>");
    const bool popular = occupationClass == 1 ? row.pop1 : row.pop2;
    const CellMarks marks = MapCellMarks({row.typeId, occupationClass, name, {}, popular}, &scores);
    QString text = esc(name);
    if (marks.interestFill) text += u' ' + kInterestSymbol;
    if (marks.abilityText) text += u' ' + kAbilitySymbol;
    if (marks.bold) text = QStringLiteral("<b>%1</b>").arg(text);
    if (marks.abilityText)
        text = QStringLiteral("<span style=\"color: %1;\">%2</span>").arg(kNavy, text);
    const QString fill =
        marks.interestFill ? QStringLiteral(" bgcolor=\"%1\"").arg(kFill) : QString();
    return QStringLiteral("<td%1>%2</td>").arg(fill, text);
}

QString filterNote(const MapFilter& filter) {
    QStringList shown;
    if (filter.popular)
        shown << QStringLiteral("пользующиеся высоким и устойчивым спросом на рынке труда");
    if (filter.interest)
        shown << QStringLiteral("наиболее соответствующие Вашим интересам и склонностям");
    if (filter.ability)
        shown << QStringLiteral(
            "наиболее соответствующие Вашим представлениям о своих способностях");
    if (shown.isEmpty()) return {};
    return QStringLiteral("<p>Показаны только профессии, %1.</p>")
        .arg(esc(shown.join(QStringLiteral(", а также "))));
}

QString map(const QList<MapRow>& rows, const MapFilter& filter, const testing::TScores& scores) {
    QString html =
        QStringLiteral(
            "<h2 style=\"page-break-before: always;\">Рекомендуемые Вам профессии</h2>") +
        filterNote(filter);
    QList<const MapRow*> shown;
    for (const MapRow& row : rows)
        if (row.typeId != kSeparatorTypeId) shown.append(&row);
    if (shown.isEmpty())
        return html + QStringLiteral("<p>Ни одна профессия не отвечает выбранным условиям.</p>");
    html += tableStart() +
            QStringLiteral(
                "<thead><tr><th rowspan=\"2\" width=\"26%\" align=\"left\">Типы профессий</th>"
                "<th colspan=\"2\">Классы профессий</th></tr>"
                "<tr><th width=\"37%\" align=\"left\">А. Исполнительные</th>"
                "<th width=\"37%\" align=\"left\">Б. Творческие</th></tr></thead>");
    for (const MapRow* row : shown)
        html +=
            QStringLiteral("<tr><td><b>%1</b></td>%2%3</tr>")
                .arg(esc(row->typeLabel), classCell(*row, 1, scores), classCell(*row, 2, scores));
    return html + QStringLiteral("</table>");
}

QString legend() {
    const QString sample = QStringLiteral("Повар");
    return QStringLiteral("<p><b>Примечание:</b></p>") + tableStart() +
           QStringLiteral(
               "<tr><td width=\"26%\"><b>%1</b></td><td>Жирным шрифтом обозначены "
               "профессии, пользующиеся высоким и устойчивым спросом на рынке "
               "труда</td></tr>")
               .arg(sample) +
           QStringLiteral(
               "<tr><td bgcolor=\"%1\">%2 %3</td><td>Голубой заливкой и знаком %3 "
               "обозначены профессии, наиболее соответствующие Вашим интересам и "
               "склонностям</td></tr>")
               .arg(kFill, sample, kInterestSymbol) +
           QStringLiteral(
               "<tr><td><span style=\"color: %1;\">%2 %3</span></td><td>Синим "
               "шрифтом и знаком %3 обозначены профессии, наиболее соответствующие "
               "Вашим представлениям о своих способностях</td></tr>")
               .arg(kNavy, sample, kAbilitySymbol) +
           QStringLiteral("</table>");
}

}  // namespace

QString ResultDocumentHtml(const ResultDocumentContent& content, const QSizeF& chartSize) {
    const ResultReportContent& report = content.report;
    return QStringLiteral(
               "<html><body><p>Экспресс-профориентация</p>"
               "<h1>Результаты тестирования</h1>") +
           particulars(report.particulars) + indicators(report.indicators) + chart(chartSize) +
           QStringLiteral("<h2>Заключение</h2><p>%1</p>").arg(esc(report.conclusion)) +
           map(content.mapRows, content.filter, report.scores) + legend() +
           QStringLiteral("</body></html>");
}

QString PageNumberText(int page, int pageCount) {
    return QStringLiteral("Страница %1 из %2").arg(page).arg(pageCount);
}

}  // namespace results
