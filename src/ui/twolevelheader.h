#pragma once

#include <QHeaderView>
#include <QList>
#include <QString>

namespace ui {

// The title of one column. An upper title over a lower one spans every
// neighbouring column with the same upper title; without a lower title the
// upper one fills the whole height.
struct ColumnTitle {
    QString upper;
    QString lower;
    bool button = false;  // a click on it is reported
};

// Column titles in two levels, bold navy, word-wrapped, with tool tips for
// titles that do not fit. Columns may be resized and moved; a title keeps
// its column, and the spans follow the columns as they stand.
class TwoLevelHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TwoLevelHeader(QWidget* parent = nullptr);

    // By logical index (the model's column).
    void setTitles(const QList<ColumnTitle>& titles);
    const QList<ColumnTitle>& titles() const { return titles_; }
    // Text lines the lower titles have room for.
    void setLowerLines(int lines);

    // Where a column's titles stand, in viewport coordinates: the upper
    // band across its whole span, and its own lower band (or the whole
    // height for a one-level title).
    QRect upperTitleRect(int logicalIndex) const;
    QRect lowerTitleRect(int logicalIndex) const;
    // Whether a title's text shows whole in a rectangle of that size.
    bool titleFits(const QString& text, const QRect& rect) const;
    // The narrowest width in which a column's own title shows whole.
    int minimumTitleWidth(int logicalIndex) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on the lower (or only) title of a button column.
    void titleClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool twoLevels() const;
    int upperHeight() const;
    bool isTwoLevel(int logicalIndex) const;
    // The visual positions of the first and last column of a span.
    std::pair<int, int> spanOf(int visualIndex) const;
    void drawTitle(QPainter* painter, const QRect& rect, const QString& text, bool sunken) const;

    QList<ColumnTitle> titles_;
    int lowerLines_ = 1;
};

}  // namespace ui
