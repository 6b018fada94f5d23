#pragma once

#include <QTableView>

#include "store/datasetmodel.h"

namespace ui {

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
    // The list's own copy of a cell is off: Ctrl+C belongs to the window's
    // action, which knows who may copy what.
    void keyPressEvent(QKeyEvent* event) override;
    // Taking the focus does not pick a row: a dataset left without a
    // current row (its row was deleted elsewhere) stays so until the user
    // chooses one.
    void focusInEvent(QFocusEvent* event) override;
    // Where several rows can be selected, the current row (the one the
    // record actions use) may differ from the selection; it is always
    // marked, so the row acted on is the row seen.
    void paintEvent(QPaintEvent* event) override;

private:
    void followDataset(int row);

    store::DatasetModel* model_ = nullptr;
    bool syncing_ = false;
};

}  // namespace ui
