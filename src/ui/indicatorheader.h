#pragma once

#include <QHeaderView>

namespace ui {

// The narrow column left of a grid's rows that marks the current row with
// an arrow. Dragging a row's lower edge makes every row that high, so the
// wrapped texts of all rows show alike.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void rowResized(int logicalIndex, int oldSize, int newSize);
    bool resizing_ = false;
};

}  // namespace ui
