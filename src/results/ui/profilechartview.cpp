#include "results/ui/profilechartview.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLegend>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <cmath>

namespace results {

namespace {

// The share of a category's width that its two bars take together.
constexpr qreal kGroupWidth = 0.7;
// The longest name, "Человек - художественный образ", in three lines.
constexpr int kNameLines = 3;

}  // namespace

// What the bars' own painting cannot give: the outline of single bars (a
// set's pen goes to all its bars), the scores above the bars, and the
// names below them, wrapped rather than cut short.
class BarMarks : public QGraphicsItem {
public:
    explicit BarMarks(ProfileChart* chart) : QGraphicsItem(chart), chart_(chart) { setZValue(100); }
    QRectF boundingRect() const override { return chart_->boundingRect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const ProfileChartData& data = chart_->data();
        if (data.categories.isEmpty()) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        for (int category = 0; category < data.categories.size(); ++category) {
            for (int part = 1; part <= 2; ++part) paintBar(*painter, part, category);
            paintName(*painter, category);
        }
        painter->restore();
    }

private:
    void paintBar(QPainter& painter, int part, int category) {
        const ProfileChartData& data = chart_->data();
        const bool best = (part == 1 ? data.bestWant : data.bestCan)[category];
        const int value = (part == 1 ? data.want : data.can)[category];
        const QRectF bar = chart_->barRect(part, category);
        if (best) {
            painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bar);
        }
        QFont font = chart_->font();
        font.setBold(best);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font);
        const QString label = ProfileBarLabel(value, best);
        const qreal width = metrics.horizontalAdvance(label) + 4;
        painter.drawText(QRectF(bar.center().x() - width / 2, bar.top() - metrics.height() - 3,
                                width, metrics.height()),
                         Qt::AlignCenter, label);
    }

    void paintName(QPainter& painter, int category) {
        painter.setFont(chart_->nameFont());
        painter.setPen(Qt::black);
        painter.drawText(chart_->nameRect(category),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         chart_->data().categories[category]);
    }

    ProfileChart* chart_;
};

ProfileChart::ProfileChart(QGraphicsItem* parent)
    : QChart(parent),
      series_(new QBarSeries),
      want_(new QBarSet(QStringLiteral("Я хочу"))),
      can_(new QBarSet(QStringLiteral("Я могу"))),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
    setAnimationOptions(QChart::NoAnimation);
    setBackgroundRoundness(0);
    want_->setColor(kWantColour);
    want_->setBorderColor(kWantColour.darker(140));
    can_->setColor(kCanColour);
    can_->setBorderColor(kCanColour.darker(140));
    series_->append(want_);
    series_->append(can_);
    series_->setBarWidth(kGroupWidth);
    addSeries(series_);
    addAxis(categories_, Qt::AlignBottom);
    addAxis(values_, Qt::AlignLeft);
    series_->attachAxis(categories_);
    series_->attachAxis(values_);
    values_->setLabelFormat(QStringLiteral("%d"));
    values_->setMinorTickCount(0);
    categories_->setGridLineVisible(false);
    // The names go below the axis in wrapped lines of the marks' own.
    categories_->setLabelsVisible(false);
    legend()->setAlignment(Qt::AlignTop);
    marks_ = new BarMarks(this);
    connect(this, &QChart::plotAreaChanged, this, [this] { marks_->update(); });
    setTextFont(font());
}

void ProfileChart::setData(const ProfileChartData& data) {
    data_ = data;
    categories_->clear();
    categories_->append(data.categories);
    want_->remove(0, want_->count());
    can_->remove(0, can_->count());
    for (const int value : data.want) want_->append(value);
    for (const int value : data.can) can_->append(value);
    values_->setRange(0, data.axisMaximum);
    // Fixed ticks: dynamic ones are laid out only once the chart is shown,
    // and the printed chart never is.
    values_->setTickCount(data.axisMaximum / AxisTickInterval(data.axisMaximum) + 1);
    marks_->update();
}

void ProfileChart::setTextFont(const QFont& font) {
    setFont(font);
    values_->setLabelsFont(font);
    legend()->setFont(font);
    const QFontMetricsF metrics(font);
    // Under the legend, room for the score above the highest bar; under
    // the axis, three lines of names.
    legend()->setContentsMargins(0, 0, 0, metrics.height() + 6);
    if (legend()->layout()) legend()->layout()->setContentsMargins(0, 0, 0, 0);
    if (layout()) layout()->setContentsMargins(0, 0, 0, 0);
    setMargins(QMargins(8, 4, 8, int(std::ceil(kNameLines * metrics.lineSpacing())) + 8));
    marks_->update();
}

QFont ProfileChart::nameFont() const {
    QFont font = this->font();
    if (data_.categories.isEmpty() || plotArea().width() <= 0) return font;
    // Small enough for the longest word to fit its category.
    const qreal room = plotArea().width() / data_.categories.size() - 6;
    while (font.pixelSize() > 7 || font.pointSizeF() > 5.5) {
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString& name : data_.categories)
            for (const QString& word : name.split(u' '))
                widest = std::max(widest, metrics.horizontalAdvance(word));
        if (widest <= room) break;
        if (font.pixelSize() > 0)
            font.setPixelSize(font.pixelSize() - 1);
        else
            font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}

QRectF ProfileChart::nameRect(int category) const {
    const QRectF plot = plotArea();
    const qreal width = plot.width() / std::max<qsizetype>(1, data_.categories.size());
    const QFontMetricsF metrics(nameFont());
    return QRectF(plot.left() + category * width + 2, plot.bottom() + 4, width - 4,
                  kNameLines * metrics.lineSpacing() + 2);
}

QRectF ProfileChart::barRect(int part, int category) {
    const QList<int>& values = part == 1 ? data_.want : data_.can;
    const qreal left = category - kGroupWidth / 2 + (part - 1) * kGroupWidth / 2;
    const QPointF topLeft = mapToPosition(QPointF(left, values[category]), series_);
    const QPointF bottomRight = mapToPosition(QPointF(left + kGroupWidth / 2, 0), series_);
    return QRectF(topLeft, bottomRight).normalized();
}

int ProfileChart::categoryAt(const QPointF& point) const {
    // The bars and the names under the axis belong to their category.
    const qreal bottom = data_.categories.isEmpty() ? plotArea().bottom() : nameRect(0).bottom();
    return ProfileCategoryAt(plotArea(), int(data_.categories.size()), point, bottom);
}

ProfileChartView::ProfileChartView(QWidget* parent) : QChartView(parent), chart_(new ProfileChart) {
    setChart(chart_);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setToolTip(QStringLiteral("Щелкните по столбцу или названию, чтобы прочитать описание"));
}

int ProfileChartView::categoryAt(const QPoint& viewPoint) const {
    return chart_->categoryAt(chart_->mapFromScene(mapToScene(viewPoint)));
}

void ProfileChartView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    if (categoryAt(event->position().toPoint()) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void ProfileChartView::mouseReleaseEvent(QMouseEvent* event) {
    QChartView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int category = categoryAt(event->position().toPoint());
    if (category >= 0) emit categoryClicked(category + 1);
}

}  // namespace results
