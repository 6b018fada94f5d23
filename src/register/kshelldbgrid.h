#pragma once

#include <QList>

#include "ui/dbgrid.h"
#include "ui/sortheader.h"

namespace shell {

// The subject list: whole rows, several at once with Ctrl and Shift, the
// current row highlighted also without the focus, sort markers on the
// titles, and optional fitting of the columns to the width of the list.
class KShell_DBGrid : public ui::DBGrid {
    Q_OBJECT

public:
    explicit KShell_DBGrid(QWidget* parent = nullptr);

    ui::SortHeader* sortHeader() const { return header_; }
    const ui::SortMarkers& sortMarkers() const { return header_->markers(); }
    void setSortMarkers(const ui::SortMarkers& markers) { header_->setMarkers(markers); }

    // The widths the columns have when the list is not fitted.
    void setDesignWidths(const QList<int>& widths);
    bool bestFit() const { return bestFit_; }
    // On: the columns share the width of the list in proportion to their
    // widths. Off: they keep their widths and the list scrolls sideways.
    void setBestFit(bool on);

signals:
    void titleClick(int column, bool ctrl);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();
    void sectionResizedByUser(int logicalIndex, int oldSize, int newSize);

    ui::SortHeader* header_;
    QList<int> baseWidths_;
    bool bestFit_ = false;
    bool fitting_ = false;
};

}  // namespace shell
