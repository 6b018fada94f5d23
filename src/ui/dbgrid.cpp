#include "ui/dbgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace ui {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    setWordWrap(false);
    setTabKeyNavigation(false);
}

void DBGrid::bind(store::Dataset& dataset, QList<store::ColumnSpec> columns) {
    if (model_) model_->deleteLater();
    model_ = new store::DatasetModel(dataset, std::move(columns), this);
    setModel(model_);
    connect(&dataset, &store::Dataset::currentChanged, this, &DBGrid::followDataset);
    followDataset(dataset.recNo());
}

void DBGrid::followDataset(int row) {
    if (syncing_ || !model_) return;
    syncing_ = true;
    const int column = std::max(currentIndex().column(), 0);
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex index = model_->index(row, column);
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
        if (selectionMode() != QAbstractItemView::NoSelection)
            flags = selectionBehavior() == QAbstractItemView::SelectRows
                        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                        : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(index, flags);
        scrollTo(index);
    } else {
        // No row stands highlighted for a row that is gone.
        selectionModel()->clear();
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The mark of the current row spans the whole row: both rows repaint whole.
    for (const QModelIndex& index : {previous, current})
        if (index.isValid())
            viewport()->update(QRect(0, rowViewportPosition(index.row()), viewport()->width(),
                                     rowHeight(index.row())));
    if (syncing_ || !model_ || !current.isValid()) return;
    syncing_ = true;
    if (model_->dataset().active() && model_->dataset().state() == store::Dataset::State::Browse)
        model_->dataset().setRecNo(current.row());
    syncing_ = false;
}

void DBGrid::focusInEvent(QFocusEvent* event) {
    const bool wasSyncing = syncing_;
    syncing_ = true;
    QTableView::focusInEvent(event);
    syncing_ = wasSyncing;
    if (model_ && !syncing_) {
        const int row = model_->dataset().active() ? model_->dataset().recNo() : -1;
        if (row != currentIndex().row()) followDataset(row);
    }
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (selectionMode() != QAbstractItemView::ExtendedSelection &&
        selectionMode() != QAbstractItemView::MultiSelection)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model()) return;
    const int y = rowViewportPosition(current.row());
    const int height = rowHeight(current.row());
    if (y + height < 0 || y > viewport()->height()) return;
    const int right = columnViewportPosition(model()->columnCount() - 1) +
                      columnWidth(model()->columnCount() - 1);
    const QRect row(0, y, std::min(right, viewport()->width()), height);
    QPainter painter(viewport());
    QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    if (!selectionModel()->isRowSelected(current.row(), current.parent())) {
        QColor tint = highlight;
        tint.setAlpha(70);
        painter.fillRect(row, tint);
    }
    painter.setPen(QPen(highlight.darker(150), 2));
    painter.drawRect(row.adjusted(1, 1, -1, -1));
}

QList<int> DBGrid::selectedRowNumbers() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows()) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentIndex().isValid()) rows.append(currentIndex().row());
    return rows;
}

}  // namespace ui
