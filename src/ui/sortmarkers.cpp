#include "ui/sortmarkers.h"

#include <QRegularExpression>

namespace ui {

SortMarkers::SortMarkers(int columnCount) : columnCount_(columnCount) {}

int SortMarkers::indexOf(int column) const {
    for (int i = 0; i < order_.size(); ++i)
        if (order_[i].column == column) return i;
    return -1;
}

SortMarker SortMarkers::marker(int column) const {
    const int i = indexOf(column);
    if (i < 0) return SortMarker::None;
    return order_[i].descending ? SortMarker::Descending : SortMarker::Ascending;
}

int SortMarkers::position(int column) const {
    return indexOf(column) + 1;
}

void SortMarkers::click(int column, bool ctrl) {
    if (column < 0 || column >= columnCount_) return;
    const int i = indexOf(column);
    if (!ctrl) {
        const bool descending = i >= 0 && !order_[i].descending;
        order_ = {Entry{column, descending}};
        return;
    }
    if (i < 0)
        order_.append(Entry{column, false});
    else if (!order_[i].descending)
        order_[i].descending = true;
    else
        order_.removeAt(i);
}

QStringList SortMarkers::sortList(const QStringList& fields) const {
    QStringList items;
    for (const Entry& e : order_) {
        const QString field = fields.value(e.column);
        items.append(e.descending ? field + QStringLiteral(" DESC") : field);
    }
    return items;
}

SortMarkers SortMarkers::fromSortList(const QStringList& items, const QStringList& fields) {
    SortMarkers markers(int(fields.size()));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& item : items) {
        const QStringList words = item.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2) continue;
        const bool descending = words.size() == 2;
        if (descending && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
            continue;
        int column = -1;
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c].compare(words[0], Qt::CaseInsensitive) == 0) column = c;
        if (column < 0 || markers.indexOf(column) >= 0) continue;
        markers.order_.append(Entry{column, descending});
    }
    return markers;
}

}  // namespace ui
