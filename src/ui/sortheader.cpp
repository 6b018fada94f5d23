#include "ui/sortheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <algorithm>

#include "ui/gridfit.h"

namespace ui {

namespace {

constexpr int kMarkerWidth = 22;
constexpr int kTextMargin = 4;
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

void SortHeader::setTitleLines(int lines) {
    titleLines_ = std::max(1, lines);
    updateGeometry();
    viewport()->update();
}

QString SortHeader::titleOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
}

int SortHeader::minimumTitleWidth(int logicalIndex) const {
    const int lines = titleLines_ * fontMetrics().lineSpacing();
    return NarrowestWrapWidth(fontMetrics(), titleOf(logicalIndex), lines) + 2 * kTextMargin +
           kMarkerWidth;
}

QSize SortHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rwidth() += kMarkerWidth;
    if (titleLines_ > 1)
        size.setHeight(
            std::max(size.height(), titleLines_ * fontMetrics().lineSpacing() + 2 * kTextMargin));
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
    if (titleLines_ > 1) {
        painter->save();
        painter->setPen(kTitleColor);
        painter->setClipRect(label.rect, Qt::IntersectClip);
        painter->drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          titleOf(logicalIndex));
        painter->restore();
    } else {
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    }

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
