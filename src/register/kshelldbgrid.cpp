#include "register/kshelldbgrid.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ui/gridfit.h"

namespace shell {

namespace {

// A row drawn in a colour of its own (a cut subject's grey) stays muted
// also while it is selected, so the user sees at once what a cut took.
class MutedSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::ForegroundRole).isValid()) return;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = option->palette.color(group, QPalette::HighlightedText);
            const QColor back = option->palette.color(group, QPalette::Highlight);
            option->palette.setColor(
                group, QPalette::HighlightedText,
                QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                       (text.blue() + back.blue()) / 2));
        }
    }
};

}  // namespace

KShell_DBGrid::KShell_DBGrid(QWidget* parent)
    : ui::DBGrid(parent), header_(new ui::SortHeader(this)) {
    setHorizontalHeader(header_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new MutedSelectionDelegate(this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights keep a list of a hundred thousand subjects fast.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);

    QPalette pal = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    connect(header_, &ui::SortHeader::titleClicked, this, &KShell_DBGrid::titleClick);
    connect(header_, &QHeaderView::sectionResized, this, &KShell_DBGrid::sectionResizedByUser);
}

void KShell_DBGrid::setDesignWidths(const QList<int>& widths) {
    fitting_ = true;
    for (int i = 0; i < widths.size(); ++i) header_->resizeSection(i, widths[i]);
    fitting_ = false;
    baseWidths_ = widths;
    if (bestFit_) fitColumns();
}

void KShell_DBGrid::setBestFit(bool on) {
    bestFit_ = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (on) {
        // Fit from the widths shown now, so the proportions the user set stay.
        baseWidths_.clear();
        for (int i = 0; i < header_->count(); ++i) baseWidths_.append(header_->sectionSize(i));
        fitColumns();
    }
}

void KShell_DBGrid::sectionResizedByUser(int logicalIndex, int, int newSize) {
    if (fitting_ || logicalIndex < 0 || logicalIndex >= baseWidths_.size()) return;
    baseWidths_[logicalIndex] = newSize;
}

bool KShell_DBGrid::viewportEvent(QEvent* event) {
    const bool result = ui::DBGrid::viewportEvent(event);
    if (event->type() == QEvent::Resize && bestFit_) fitColumns();
    return result;
}

void KShell_DBGrid::fitColumns() {
    if (fitting_) return;
    fitting_ = true;
    ui::FitSections(*header_, baseWidths_, viewport()->width());
    fitting_ = false;
}

}  // namespace shell
