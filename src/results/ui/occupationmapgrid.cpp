#include "results/ui/occupationmapgrid.h"

#include <QPainter>

#include "store/dataset.h"
#include "ui/gridfit.h"
#include "ui/indicatorheader.h"
#include "ui/twolevelheader.h"

namespace results {

namespace {

const QColor kTypeText(0, 0, 128);  // navy

}  // namespace

OccupationMapGrid::OccupationMapGrid(QWidget* parent)
    : ui::DBGrid(parent), header_(new ui::TwoLevelHeader(this)) {
    setHorizontalHeader(header_);
    setVerticalHeader(new ui::IndicatorHeader(this));
    verticalHeader()->show();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header_->setTitles(
        {{QStringLiteral("Типы профессий"), QString(), false},
         {QStringLiteral("Классы профессий"), QStringLiteral("А. Исполнительные"), false},
         {QStringLiteral("Классы профессий"), QStringLiteral("Б. Творческие"), false}});
    ui::ShowToolTipsForCutTexts(*this);
    ui::KeepTextsInTheirCells(*this);
}

void OccupationMapGrid::bindMap(store::Table& occ, const QList<int>& designWidths) {
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    bind(occ, {{QStringLiteral("Type_Occupation"), QStringLiteral("Типы профессий"), top},
               {QStringLiteral("Class_1"), QStringLiteral("А. Исполнительные"), top},
               {QStringLiteral("Class_2"), QStringLiteral("Б. Творческие"), top}});
    datasetModel()->setCellRole(
        [this](int row, int column, int role) { return cellRole(row, column, role); });
    ui::FitColumnsToWidth(*this, designWidths);
    // The arrow of the indicator column follows the current cell.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
}

void OccupationMapGrid::setScores(std::optional<testing::TScores> scores) {
    scores_ = std::move(scores);
    viewport()->update();
}

int OccupationMapGrid::columnClass(int column) const {
    if (!datasetModel() || column < 0 || column >= datasetModel()->columns().size()) return 0;
    const QString& field = datasetModel()->columns()[column].field;
    if (field == QLatin1String("Class_1")) return 1;
    if (field == QLatin1String("Class_2")) return 2;
    return 0;
}

QString OccupationMapGrid::fieldText(int row, const QString& field) const {
    const store::Dataset& occ = datasetModel()->dataset();
    return occ.valueAt(row, occ.fieldIndex(field)).toString();
}

CellMarks OccupationMapGrid::marksAt(int row, int column) const {
    const int klass = columnClass(column);
    if (klass == 0) return {};
    const QString k = QString::number(klass);
    const store::Dataset& occ = datasetModel()->dataset();
    MapCell cell;
    cell.typeId = occ.valueAt(row, occ.fieldIndex(QStringLiteral("ID_TypeOccupation"))).toInt();
    cell.occupationClass = klass;
    cell.text = fieldText(row, QStringLiteral("Class_") + k);
    cell.description = fieldText(row, QStringLiteral("Desc_") + k);
    cell.popular = occ.valueAt(row, occ.fieldIndex(QStringLiteral("IsPop_") + k)).toInt() != 0;
    return MapCellMarks(cell, scores_ ? &*scores_ : nullptr);
}

QString OccupationMapGrid::descriptionAt(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const int klass = columnClass(index.column());
    if (klass == 0) return {};
    return fieldText(index.row(), QStringLiteral("Desc_") + QString::number(klass));
}

QVariant OccupationMapGrid::cellRole(int row, int column, int role) const {
    if (role != Qt::FontRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole) return {};
    if (columnClass(column) == 0) {
        switch (role) {
            case Qt::FontRole: {
                QFont bold = font();
                bold.setBold(true);
                return bold;
            }
            case Qt::ForegroundRole:
                return QBrush(kTypeText);
            default:
                return palette().button();
        }
    }
    const CellMarks marks = marksAt(row, column);
    switch (role) {
        case Qt::FontRole: {
            QFont styled = font();
            styled.setUnderline(marks.underline);
            styled.setBold(marks.bold);
            return styled;
        }
        case Qt::ForegroundRole:
            return marks.abilityText ? QVariant(QBrush(kAbilityText)) : QVariant();
        default:
            return marks.interestFill ? QVariant(QBrush(kInterestFill)) : QVariant();
    }
}

void OccupationMapGrid::paintEvent(QPaintEvent* event) {
    ui::DBGrid::paintEvent(event);
    if (!model() || model()->rowCount() == 0) return;
    const int lastRow = model()->rowCount() - 1;
    const int bottom =
        std::min(viewport()->height(), rowViewportPosition(lastRow) + rowHeight(lastRow));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor lineColor =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    painter.setPen(lineColor);
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (isColumnHidden(column)) continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, 0, x, bottom);
    }
}

}  // namespace results
