#include "ui/twolevelheader.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

#include "ui/gridfit.h"

namespace ui {

namespace {

const QColor kTitleColor(0, 0, 128);  // navy
constexpr int kMargin = 3;
constexpr Qt::Alignment kTextFlags = Qt::AlignCenter;

// "Человек - техника" wraps after its dash, never before it: a line that
// holds the dash alone reads as a minus.
QString wrapped(const QString& title) {
    QString text = title;
    text.replace(QStringLiteral(" - "), QStringLiteral("\u00A0- "));
    return text;
}

}  // namespace

TwoLevelHeader::TwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    connect(this, &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        if (titles_.value(logicalIndex).button) emit titleClicked(logicalIndex);
    });
    // A shared title is centred over all its columns, so it moves when any of them does.
    connect(this, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
}

void TwoLevelHeader::setTitles(const QList<ColumnTitle>& titles) {
    titles_ = titles;
    updateGeometry();
    viewport()->update();
}

void TwoLevelHeader::setLowerLines(int lines) {
    lowerLines_ = std::max(1, lines);
    updateGeometry();
}

bool TwoLevelHeader::isTwoLevel(int logicalIndex) const {
    const ColumnTitle title = titles_.value(logicalIndex);
    return !title.lower.isEmpty();
}

bool TwoLevelHeader::twoLevels() const {
    for (int i = 0; i < titles_.size(); ++i)
        if (isTwoLevel(i)) return true;
    return false;
}

int TwoLevelHeader::upperHeight() const {
    return twoLevels() ? fontMetrics().height() + 2 * kMargin : 0;
}

QSize TwoLevelHeader::sizeHint() const {
    const int lower = lowerLines_ * fontMetrics().lineSpacing() + 2 * kMargin;
    return {QHeaderView::sizeHint().width(), upperHeight() + lower};
}

QSize TwoLevelHeader::minimumSizeHint() const {
    return sizeHint();
}

std::pair<int, int> TwoLevelHeader::spanOf(int visualIndex) const {
    const QString upper = titles_.value(logicalIndex(visualIndex)).upper;
    const auto sameSpan = [&](int visual) {
        const int logical = logicalIndex(visual);
        return logical >= 0 && !isSectionHidden(logical) && isTwoLevel(logical) &&
               titles_.value(logical).upper == upper;
    };
    int first = visualIndex;
    while (first > 0 && sameSpan(first - 1)) --first;
    int last = visualIndex;
    while (last + 1 < count() && sameSpan(last + 1)) ++last;
    return {first, last};
}

QRect TwoLevelHeader::upperTitleRect(int logicalIndex) const {
    if (!isTwoLevel(logicalIndex) || isSectionHidden(logicalIndex)) return {};
    const auto [first, last] = spanOf(visualIndex(logicalIndex));
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int lastLogical = this->logicalIndex(last);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    return {left, 0, right - left, upperHeight()};
}

QRect TwoLevelHeader::lowerTitleRect(int logicalIndex) const {
    if (isSectionHidden(logicalIndex)) return {};
    const int top = isTwoLevel(logicalIndex) ? upperHeight() : 0;
    return {sectionViewportPosition(logicalIndex), top, sectionSize(logicalIndex), height() - top};
}

bool TwoLevelHeader::titleFits(const QString& text, const QRect& rect) const {
    const QRect room = rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QRect needed =
        fontMetrics().boundingRect(room, int(kTextFlags) | Qt::TextWordWrap, wrapped(text));
    return needed.width() <= room.width() && needed.height() <= room.height();
}

int TwoLevelHeader::minimumTitleWidth(int logicalIndex) const {
    const ColumnTitle title = titles_.value(logicalIndex);
    const bool twoLevel = isTwoLevel(logicalIndex);
    const int height = sizeHint().height() - (twoLevel ? upperHeight() : 0);
    return NarrowestWrapWidth(fontMetrics(), wrapped(twoLevel ? title.lower : title.upper),
                              height - 2 * kMargin) +
           2 * kMargin;
}

void TwoLevelHeader::drawTitle(QPainter* painter, const QRect& rect, const QString& text,
                               bool sunken) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Raised;
    if (sunken) {
        opt.state &= ~QStyle::State_Raised;
        opt.state |= QStyle::State_Sunken;
    }
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->setPen(kTitleColor);
    painter->drawText(rect.adjusted(kMargin, kMargin, -kMargin, -kMargin),
                      int(kTextFlags) | Qt::TextWordWrap, wrapped(text));
}

void TwoLevelHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    const ColumnTitle title = titles_.value(logicalIndex);
    QStyleOptionHeader state;
    initStyleOptionForIndex(&state, logicalIndex);
    const bool sunken = title.button && state.state.testFlag(QStyle::State_Sunken);

    painter->save();
    painter->setFont(font());
    if (!isTwoLevel(logicalIndex)) {
        drawTitle(painter, rect, title.upper, sunken);
    } else {
        const int upper = upperHeight();
        // Each column paints its own slice of the shared upper title, so
        // the span reads as one title wherever the columns stand.
        painter->save();
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper),
                             Qt::IntersectClip);
        QRect span = upperTitleRect(logicalIndex);
        span.moveTop(rect.top());
        drawTitle(painter, span, title.upper, false);
        painter->restore();
        drawTitle(painter,
                  QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper),
                  title.lower, sunken);
    }
    painter->restore();
}

void TwoLevelHeader::mousePressEvent(QMouseEvent* event) {
    // The shared upper title belongs to no one column: a press there neither
    // clicks nor drags a column; only the edges between columns resize.
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (logical >= 0 && isTwoLevel(logical) && pos.y() < upperHeight()) {
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(logical);
        const int right = left + sectionSize(logical);
        if (pos.x() - left > grip && right - pos.x() > grip) {
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

bool TwoLevelHeader::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QHeaderView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int logical = logicalIndexAt(help->pos());
    if (logical < 0) {
        QToolTip::hideText();
        return true;
    }
    const ColumnTitle title = titles_.value(logical);
    QRect rect = lowerTitleRect(logical);
    QString text = isTwoLevel(logical) ? title.lower : title.upper;
    if (isTwoLevel(logical) && help->pos().y() < upperHeight()) {
        rect = upperTitleRect(logical);
        text = title.upper;
    }
    if (text.isEmpty() || titleFits(text, rect))
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), rect);
    return true;
}

}  // namespace ui
