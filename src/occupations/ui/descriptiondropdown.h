#pragma once

#include <QFrame>
#include <QStyledItemDelegate>

class QPlainTextEdit;

namespace occupations {

// A description cell: the beginning of the text, cut at the cell's edge,
// and a drop-down button that asks for the whole text. Cells without a
// description have no button.
class DescriptionCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the button of a cell stands, in the cell's coordinates.
    static QRect buttonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    void dropDownRequested(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// The whole description, read-only, dropped down under its cell; Esc or a
// click elsewhere closes it.
class DescriptionDropDown : public QFrame {
    Q_OBJECT

public:
    explicit DescriptionDropDown(QWidget* parent = nullptr);

    // Shows the text under the cell (above it where the screen ends),
    // at least as wide as the cell.
    void showUnder(const QString& text, const QRect& globalCell);
    QPlainTextEdit* text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

}  // namespace occupations
