#pragma once

#include <QChart>
#include <QChartView>
#include <QColor>

#include "results/profilechart.h"

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;

namespace results {

class BarMarks;

// The subject's profile: for each type and class of occupations the
// interest and the ability score side by side, on an axis from 0 to the
// highest score the questionnaire allows. The best bars of each part have a
// thick outline and a star over their score.
class ProfileChart : public QChart {
    Q_OBJECT

public:
    explicit ProfileChart(QGraphicsItem* parent = nullptr);

    void setData(const ProfileChartData& data);
    // The font of the names, the scores and the legend.
    void setTextFont(const QFont& font);
    const ProfileChartData& data() const { return data_; }

    QBarSet* wantSet() const { return want_; }
    QBarSet* canSet() const { return can_; }
    QValueAxis* valueAxis() const { return values_; }
    QBarCategoryAxis* categoryAxis() const { return categories_; }

    // A bar's rectangle in the chart's coordinates: part 1 or 2, category 0..6.
    QRectF barRect(int part, int category);
    // Where a category's name stands under the axis, and in which font.
    QRectF nameRect(int category) const;
    QFont nameFont() const;
    // The category under a point in the chart's coordinates, -1 for none.
    int categoryAt(const QPointF& point) const;

private:
    QBarSeries* series_;
    QBarSet* want_;
    QBarSet* can_;
    QBarCategoryAxis* categories_;
    QValueAxis* values_;
    BarMarks* marks_;
    ProfileChartData data_;
};

// The colours of the two parts: apart in hue and in lightness, so they stay
// apart on a black-and-white printer too.
inline const QColor kWantColour(245, 166, 35);
inline const QColor kCanColour(31, 78, 154);

// The chart on screen. A click on a category, on its bars or its name,
// tells the score number (1 to 7).
class ProfileChartView : public QChartView {
    Q_OBJECT

public:
    explicit ProfileChartView(QWidget* parent = nullptr);
    ProfileChart* profile() const { return chart_; }

signals:
    void categoryClicked(int score);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int categoryAt(const QPoint& viewPoint) const;

    ProfileChart* chart_;
};

}  // namespace results
