#include "store/datasetmodel.h"

namespace store {

DatasetModel::DatasetModel(Dataset& dataset, QList<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(&dataset), columns_(std::move(columns)) {
    connect(&dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataset, &Dataset::reset, this, [this] { endResetModel(); });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_) return 0;
    return dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::fieldValue(int row, int column) const {
    if (!dataset_ || column < 0 || column >= columns_.size()) return {};
    return dataset_->valueAt(row, dataset_->fieldIndex(columns_[column].field));
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (cellRole_) {
        const QVariant styled = cellRole_(index.row(), index.column(), role);
        if (styled.isValid()) return styled;
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return fieldValue(index.row(), index.column()).toString();
        case Qt::TextAlignmentRole: return QVariant::fromValue(columns_[index.column()].alignment);
        default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole) return columns_[section].title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace store
