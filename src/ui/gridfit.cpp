#include "ui/gridfit.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace ui {

namespace {

class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView& view, const QList<int>& widths, const QList<int>& minimums)
        : QObject(&view), view_(view), widths_(widths), minimums_(minimums) {
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view.viewport()->installEventFilter(this);
        connect(view.horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int logical, int, int size) {
                    if (!fitting_ && logical >= 0 && logical < widths_.size())
                        widths_[logical] = size;
                });
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_.viewport() && event->type() == QEvent::Resize) fit();
        return false;
    }

private:
    void fit() {
        if (fitting_) return;
        fitting_ = true;
        FitSections(*view_.horizontalHeader(), widths_, view_.viewport()->width(), minimums_);
        fitting_ = false;
    }

    QTableView& view_;
    QList<int> widths_;
    QList<int> minimums_;
    bool fitting_ = false;
};

class ClippedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        QStyledItemDelegate::paint(painter, option, index);
        painter->restore();
    }
};

class CutTextTips : public QObject {
public:
    explicit CutTextTips(QAbstractItemView& view) : QObject(&view), view_(view) {
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_.viewport() || event->type() != QEvent::ToolTip) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_.indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
        const QRect cell = index.isValid() ? view_.visualRect(index) : QRect();
        if (text.isEmpty() || fits(index, text, cell))
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, view_.viewport(), cell);
        return true;
    }

private:
    bool fits(const QModelIndex& index, const QString& text, const QRect& cell) const {
        const QVariant fontData = index.data(Qt::FontRole);
        const QFont font = fontData.canConvert<QFont>() ? fontData.value<QFont>() : view_.font();
        const QFontMetrics metrics(font);
        // The item delegate's text margin on each side.
        const int margin =
            view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1;
        const QRect room = cell.adjusted(margin, 0, -margin, 0);
        const auto* table = qobject_cast<const QTableView*>(&view_);
        const int flags = table && table->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect needed = metrics.boundingRect(room, flags, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    }

    QAbstractItemView& view_;
};

}  // namespace

QList<int> FittedWidths(const QList<int>& widths, int available, const QList<int>& minimums) {
    const int n = int(widths.size());
    if (n == 0 || available <= 0) return widths;
    const auto weight = [&widths](int i) { return std::max(1, widths[i]); };
    const auto minimum = [&minimums](int i) { return std::max(1, minimums.value(i, 1)); };
    // Columns whose share would fall below their minimum get the minimum;
    // the others share what is left, until no share falls short. Minimums
    // that do not fit at all are dropped.
    QList<bool> atMinimum(n, false);
    int shared = available;
    long long total = 0;
    for (bool changed = true; changed;) {
        changed = false;
        shared = available;
        total = 0;
        for (int i = 0; i < n; ++i) {
            if (atMinimum[i])
                shared -= minimum(i);
            else
                total += weight(i);
        }
        if (shared <= 0 || total == 0) {
            atMinimum.fill(false);
            shared = available;
            total = 0;
            for (int i = 0; i < n; ++i) total += weight(i);
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (atMinimum[i] || weight(i) * shared / total >= minimum(i)) continue;
            atMinimum[i] = true;
            changed = true;
        }
    }
    QList<int> result;
    int used = 0;
    int lastShared = -1;
    for (int i = 0; i < n; ++i) {
        const int width = atMinimum[i] ? minimum(i) : int(weight(i) * shared / total);
        if (!atMinimum[i]) lastShared = i;
        result.append(width);
        used += width;
    }
    // The rounding remainder.
    if (lastShared >= 0) result[lastShared] = std::max(1, result[lastShared] + available - used);
    return result;
}

void FitSections(QHeaderView& header, const QList<int>& designWidths, int available,
                 const QList<int>& minimums) {
    if (available <= 0) return;
    // In the order the columns stand, so the rightmost one takes the remainder.
    QList<int> logical;
    QList<int> widths;
    QList<int> least;
    for (int v = 0; v < header.count(); ++v) {
        const int l = header.logicalIndex(v);
        if (l < 0 || l >= designWidths.size() || header.isSectionHidden(l)) continue;
        logical.append(l);
        widths.append(designWidths[l]);
        least.append(minimums.value(l, 0));
    }
    const QList<int> fitted = FittedWidths(widths, available, least);
    for (int i = 0; i < logical.size(); ++i) header.resizeSection(logical[i], fitted[i]);
}

int NarrowestWrapWidth(const QFontMetrics& metrics, const QString& text, int height) {
    int width = 1;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        width = std::max(width, metrics.horizontalAdvance(word));
    const int widest = metrics.horizontalAdvance(text);
    for (; width < widest; ++width) {
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, width, height), Qt::TextWordWrap, text);
        if (needed.width() <= width && needed.height() <= height) break;
    }
    return width;
}

int CellTextMargins(const QAbstractItemView& view) {
    // The delegate's margin on each side, the grid line, and a little for
    // the text layout's rounding.
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 3;
}

void FitColumnsToWidth(QTableView& view, const QList<int>& designWidths,
                       const QList<int>& minimums) {
    new ColumnFitter(view, designWidths, minimums);
}

void ShowToolTipsForCutTexts(QAbstractItemView& view) {
    new CutTextTips(view);
}

void KeepTextsInTheirCells(QAbstractItemView& view) {
    view.setItemDelegate(new ClippedCellDelegate(&view));
}

}  // namespace ui
