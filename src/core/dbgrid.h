#pragma once

#include <QTableView>

#include "store/datasetmodel.h"

namespace core {

// A read-only grid bound to a dataset: its rows are the dataset's rows and
// its current row is the dataset's current row, both ways.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);

    // Binds the grid to a dataset with these columns; the grid owns the model.
    void bind(store::Dataset& dataset, QList<store::ColumnSpec> columns);
    store::DatasetModel* datasetModel() const { return model_; }
    store::Dataset* dataset() const { return model_ ? &model_->dataset() : nullptr; }

    // Rows selected by the user, in ascending order (the current row when none is).
    QList<int> selectedRowNumbers() const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataset(int row);

    store::DatasetModel* model_ = nullptr;
    bool syncing_ = false;
};

}  // namespace core
