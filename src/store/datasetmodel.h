#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

#include "store/dataset.h"

namespace store {

struct ColumnSpec {
    QString field;
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A read-only table model over a dataset, for the grids bound to tables
// and queries. It follows the dataset's resets; a window may add per-cell
// styling through cellRole.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    DatasetModel(Dataset& dataset, QList<ColumnSpec> columns, QObject* parent = nullptr);

    Dataset& dataset() const { return *dataset_; }
    const QList<ColumnSpec>& columns() const { return columns_; }

    // Extra roles for a cell (font, colours); return an invalid QVariant for the default.
    using CellRole = std::function<QVariant(int row, int column, int role)>;
    void setCellRole(CellRole role) { cellRole_ = std::move(role); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The dataset value of a cell (row of the dataset, column of this model).
    QVariant fieldValue(int row, int column) const;

private:
    QPointer<Dataset> dataset_;
    QList<ColumnSpec> columns_;
    CellRole cellRole_;
};

}  // namespace store
