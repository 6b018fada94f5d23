#include "core/dbgrid.h"

#include <QHeaderView>
#include <algorithm>

namespace core {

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
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !model_ || !current.isValid()) return;
    syncing_ = true;
    if (model_->dataset().active() && model_->dataset().state() == store::Dataset::State::Browse)
        model_->dataset().setRecNo(current.row());
    syncing_ = false;
}

QList<int> DBGrid::selectedRowNumbers() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows()) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentIndex().isValid()) rows.append(currentIndex().row());
    return rows;
}

}  // namespace core
