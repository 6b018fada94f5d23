#include "occupations/ui/descriptiondropdown.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace occupations {

namespace {

constexpr int kButtonWidth = 16;
const QSize kDropDownSize(380, 220);

}  // namespace

QRect DescriptionCellDelegate::buttonRect(const QRect& cell) {
    const int height = std::min(cell.height() - 2, 20);
    return {cell.right() - kButtonWidth, cell.top() + 1, kButtonWidth, std::max(height, 1)};
}

void DescriptionCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const bool hasText = !index.data(Qt::DisplayRole).toString().isEmpty();
    QStyleOptionViewItem textOption = option;
    if (hasText) textOption.rect.setRight(buttonRect(option.rect).left() - 1);
    painter->save();
    // The selection and background span the whole cell, the text stops at the button.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    painter->setClipRect(textOption.rect, Qt::IntersectClip);
    QStyledItemDelegate::paint(painter, textOption, index);
    painter->restore();
    if (!hasText) return;

    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = option.palette;
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
    QStyleOption arrow;
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    arrow.state = QStyle::State_Enabled;
    arrow.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
}

bool DescriptionCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint()) &&
            !index.data(Qt::DisplayRole).toString().isEmpty()) {
            // The press opens; the release and a second click belong to the button too.
            if (type == QEvent::MouseButtonPress) emit dropDownRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

DescriptionDropDown::DescriptionDropDown(QWidget* parent)
    : QFrame(parent, Qt::Popup), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("Description_DropDown"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    text_->setObjectName(QStringLiteral("Description_DropDownText"));
    text_->setReadOnly(true);
    text_->setFrameStyle(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(text_);
}

void DescriptionDropDown::showUnder(const QString& text, const QRect& globalCell) {
    text_->setPlainText(text);
    QRect frame(globalCell.bottomLeft() + QPoint(0, 1),
                QSize(std::max(globalCell.width(), kDropDownSize.width()), kDropDownSize.height()));
    if (const QScreen* screen = QGuiApplication::screenAt(globalCell.center())) {
        const QRect room = screen->availableGeometry();
        if (frame.bottom() > room.bottom()) frame.moveBottom(globalCell.top() - 1);
        if (frame.right() > room.right()) frame.moveRight(room.right());
        if (frame.left() < room.left()) frame.moveLeft(room.left());
        if (frame.top() < room.top()) frame.moveTop(room.top());
    }
    setGeometry(frame);
    show();
    text_->setFocus();
}

}  // namespace occupations
