#include "ui/indicatorheader.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace ui {

namespace {

constexpr int kWidth = 14;

}  // namespace

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultSectionSize(fontMetrics().height() + 6);
    setMinimumSectionSize(fontMetrics().height() + 2);
    connect(this, &QHeaderView::sectionResized, this, &IndicatorHeader::rowResized);
}

QSize IndicatorHeader::sizeHint() const {
    return {kWidth, QHeaderView::sizeHint().height()};
}

void IndicatorHeader::rowResized(int, int, int newSize) {
    if (resizing_) return;
    resizing_ = true;
    setDefaultSectionSize(newSize);
    for (int row = 0; row < count(); ++row)
        if (sectionSize(row) != newSize) resizeSection(row, newSize);
    resizing_ = false;
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
        const int half = 4;
        const QPoint c = rect.center();
        QPainterPath arrow;
        arrow.moveTo(c.x() - half / 2, c.y() - half);
        arrow.lineTo(c.x() + half / 2 + 1, c.y());
        arrow.lineTo(c.x() - half / 2, c.y() + half);
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, palette().color(QPalette::WindowText));
    }
    painter->restore();
}

}  // namespace ui
