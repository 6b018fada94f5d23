#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

enum class SortMarker { None, Ascending, Descending };

// The sort markers on the column titles of a list. They always describe the
// order the list is shown in: a click changes them first, then the list is
// sorted by them.
class SortMarkers {
public:
    explicit SortMarkers(int columnCount = 0);

    int columnCount() const { return columnCount_; }
    SortMarker marker(int column) const;
    // 1 for the column that sorts first; 0 for an unmarked column.
    int position(int column) const;
    int markedCount() const { return int(order_.size()); }

    // A plain click makes the column the only marked one (none or descending
    // become ascending, ascending becomes descending). A Ctrl+click keeps the
    // other markers: none becomes ascending at the end, ascending becomes
    // descending, descending leaves the sort and the later columns move up.
    void click(int column, bool ctrl);

    // "FIO", "AGE DESC", ... in sort position order; fields names the columns.
    QStringList sortList(const QStringList& fields) const;
    // Markers for a stored sort list; items that name no column, and repeats
    // of a column, are left out.
    static SortMarkers fromSortList(const QStringList& items, const QStringList& fields);

private:
    struct Entry {
        int column;
        bool descending;
    };
    int indexOf(int column) const;

    int columnCount_;
    QList<Entry> order_;
};

}  // namespace ui
