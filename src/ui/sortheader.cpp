#include "ui/sortheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <algorithm>

namespace ui {

namespace {

constexpr int kMarkerWidth = 22;
const QColor kTitleColor(0, 0, 128);  // navy

}  // namespace

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    connect(this, &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        emit titleClicked(logicalIndex, releaseModifiers_.testFlag(Qt::ControlModifier));
    });
}

void SortHeader::setMarkers(const SortMarkers& markers) {
    markers_ = markers;
    viewport()->update();
}

void SortHeader::mouseReleaseEvent(QMouseEvent* event) {
    // sectionClicked is emitted from inside the base handler.
    releaseModifiers_ = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
    releaseModifiers_ = {};
}

QSize SortHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rwidth() += kMarkerWidth;
    return size;
}

void SortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;

    painter->save();
    painter->setFont(font());
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    const SortMarker marker = markers_.marker(logicalIndex);
    QStyleOptionHeader label = opt;
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    if (marker != SortMarker::None) label.rect.setRight(label.rect.right() - kMarkerWidth);
    label.palette.setColor(QPalette::ButtonText, kTitleColor);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

    if (marker != SortMarker::None) {
        const bool numbered = markers_.markedCount() > 1;
        const int arrowRight = rect.right() - 4;
        const int cy = rect.center().y();
        const int half = 4;
        const int arrowLeft = arrowRight - 2 * half;
        QPainterPath arrow;
        if (marker == SortMarker::Ascending) {
            arrow.moveTo(arrowLeft, cy + half / 2 + 1);
            arrow.lineTo(arrowRight, cy + half / 2 + 1);
            arrow.lineTo(arrowLeft + half, cy - half);
        } else {
            arrow.moveTo(arrowLeft, cy - half / 2 - 1);
            arrow.lineTo(arrowRight, cy - half / 2 - 1);
            arrow.lineTo(arrowLeft + half, cy + half);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, kTitleColor);
        if (numbered) {
            QFont small = font();
            if (small.pointSizeF() > 0)
                small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
            else
                small.setPixelSize(std::max(8, small.pixelSize() * 3 / 4));
            painter->setFont(small);
            painter->setPen(kTitleColor);
            const QRect numberRect(arrowLeft - 10, rect.top(), 9, rect.height());
            painter->drawText(numberRect, Qt::AlignRight | Qt::AlignVCenter,
                              QString::number(markers_.position(logicalIndex)));
        }
    }
    painter->restore();
}

}  // namespace ui
