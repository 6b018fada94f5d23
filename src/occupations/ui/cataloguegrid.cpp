#include "occupations/ui/cataloguegrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "occupations/cataloguelist.h"
#include "occupations/occupationrules.h"
#include "occupations/ui/descriptiondropdown.h"
#include "store/dataset.h"
#include "ui/gridfit.h"
#include "ui/indicatorheader.h"
#include "ui/sortheader.h"

namespace occupations {

namespace {

enum Column { kName, kType, kClass, kPopular, kDescription };

// Demand as a check box in the middle of its cell, read-only.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionButton box;
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off);
        box.palette = option.palette;
        const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
        box.rect = QRect(QPoint(), indicator.size());
        box.rect.moveCenter(option.rect.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

}  // namespace

CatalogueGrid::CatalogueGrid(QWidget* parent)
    : ui::DBGrid(parent),
      header_(new ui::SortHeader(this)),
      descriptionDelegate_(new DescriptionCellDelegate(this)) {
    setHorizontalHeader(header_);
    setVerticalHeader(new ui::IndicatorHeader(this));
    verticalHeader()->show();
    // Two lines of text a row, as tall as the user drags them.
    verticalHeader()->setDefaultSectionSize(2 * fontMetrics().lineSpacing() + 6);
    setWordWrap(true);
    setShowGrid(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui::ShowToolTipsForCutTexts(*this);
    ui::KeepTextsInTheirCells(*this);
    connect(header_, &ui::SortHeader::titleClicked, this, &CatalogueGrid::titleClick);
    connect(descriptionDelegate_, &DescriptionCellDelegate::dropDownRequested, this,
            &CatalogueGrid::dropDownDescription);
}

void CatalogueGrid::bindList(store::Query& list) {
    const QStringList& fields = CatalogueListFields();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    bind(list, {{fields[kName], QStringLiteral("Название профессии"), left},
                {fields[kType], QStringLiteral("Тип профессии"), left},
                {fields[kClass], QStringLiteral("Класс профессии"), left},
                {fields[kPopular], QStringLiteral("Спрос на рынке труда"), Qt::AlignCenter},
                {fields[kDescription], QStringLiteral("Описание"), left}});
    datasetModel()->setCellRole(
        [this](int row, int column, int role) { return cellRole(row, column, role); });
    setItemDelegateForColumn(kPopular, new CheckBoxDelegate(this));
    setItemDelegateForColumn(kDescription, descriptionDelegate_);
    // Titles over two lines, each column wide enough for its title and marker.
    header_->setTitleLines(2);
    QList<int> minimums;
    for (int column = 0; column < fields.size(); ++column)
        minimums.append(header_->minimumTitleWidth(column));
    for (int klass = 1; klass <= 2; ++klass)
        minimums[kClass] =
            std::max(minimums[kClass], fontMetrics().horizontalAdvance(OccupationClassText(klass)) +
                                           ui::CellTextMargins(*this));
    ui::FitColumnsToWidth(*this, {315, 151, 106, 72, 66}, minimums);
    // The arrow of the indicator column follows the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
}

const ui::SortMarkers& CatalogueGrid::sortMarkers() const {
    return header_->markers();
}

void CatalogueGrid::setSortMarkers(const ui::SortMarkers& markers) {
    header_->setMarkers(markers);
}

int CatalogueGrid::descriptionColumn() const {
    return kDescription;
}

QVariant CatalogueGrid::cellRole(int row, int column, int role) const {
    if (column == kClass && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const QVariant stored = datasetModel()->fieldValue(row, column);
        return stored.isNull() ? QString() : OccupationClassText(stored.toInt());
    }
    if (column == kPopular) {
        if (role == Qt::CheckStateRole)
            return int(datasetModel()->fieldValue(row, column).toInt() != 0 ? Qt::Checked
                                                                            : Qt::Unchecked);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return QString();
    }
    return {};
}

void CatalogueGrid::dropDownDescription(const QModelIndex& index) {
    if (!index.isValid() || !datasetModel()) return;
    const QString text = datasetModel()->fieldValue(index.row(), kDescription).toString();
    if (text.isEmpty()) return;
    const QModelIndex cell = model()->index(index.row(), kDescription);
    setCurrentIndex(cell);
    scrollTo(cell);
    if (!dropDown_) dropDown_ = new DescriptionDropDown(this);
    const QRect rect = visualRect(cell);
    dropDown_->showUnder(text, QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size()));
}

void CatalogueGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) dropDownDescription(model()->index(current.row(), kDescription));
        event->accept();
        return;
    }
    ui::DBGrid::keyPressEvent(event);
}

}  // namespace occupations
