#pragma once

#include <QHeaderView>

#include "ui/sortmarkers.h"

namespace ui {

// Column titles as buttons in navy bold, each showing its sort marker: an
// arrow, and the sort position when more than one column is marked. A click
// reports whether Ctrl was held.
class SortHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit SortHeader(QWidget* parent = nullptr);

    const SortMarkers& markers() const { return markers_; }
    void setMarkers(const SortMarkers& markers);

    // Titles wrap at their blanks over up to this many lines; one line by
    // default.
    void setTitleLines(int lines);
    // The narrowest width in which a column's title shows whole beside a
    // numbered marker.
    int minimumTitleWidth(int logicalIndex) const;

signals:
    void titleClicked(int column, bool ctrl);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString titleOf(int logicalIndex) const;

    SortMarkers markers_;
    Qt::KeyboardModifiers releaseModifiers_;
    int titleLines_ = 1;
};

}  // namespace ui
