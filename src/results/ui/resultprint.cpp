#include "results/ui/resultprint.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObjectInterface>

#include "platform/errors.h"
#include "results/ui/profilechartview.h"

namespace results {

namespace {

// The document is laid out in pixels of a 96 dpi reference and scaled onto
// the device, so the pages look alike on every printer.
constexpr int kLayoutDpi = 96;
constexpr qreal kChartWidth = 640;
constexpr qreal kChartHeight = 300;
constexpr qreal kFooterHeight = 28;

// Draws the profile chart where the document shows its picture, as lines
// and text rather than as a bitmap.
class ChartPainter : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    ChartPainter(const ProfileChartData& data, QObject* parent) : QObject(parent) {
        chart_ = new ProfileChart;
        scene_.addItem(chart_);
        // Pixel sizes: a point size would be taken at the device's
        // resolution and then scaled once more.
        QFont font = QApplication::font();
        font.setPixelSize(11);
        chart_->setTextFont(font);
        chart_->setData(data);
        chart_->resize(kChartWidth, kChartHeight);
        chart_->layout()->activate();
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        return {image.width(), image.height()};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        if (format.toImageFormat().name() != kChartImageName) return;
        scene_.render(painter, rect, chart_->geometry());
    }

private:
    QGraphicsScene scene_;
    ProfileChart* chart_;
};

QImage layoutReference() {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(kLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

}  // namespace

QPageLayout ResultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                       QPageLayout::Millimeter);
}

int PrintResult(QPagedPaintDevice& device, const ResultDocumentContent& content,
                const ProfileChartData& chart) {
    QImage reference = layoutReference();
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&reference);
    document.setUseDesignMetrics(true);
    QFont font = QApplication::font();
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(
        QStringLiteral("h1 { font-size: 16pt; margin-top: 2px; margin-bottom: 10px; }"
                       "h2 { font-size: 12pt; margin-top: 10px; margin-bottom: 4px; }"
                       "th { font-weight: bold; }"));
    auto* painterObject = new ChartPainter(chart, &document);
    document.documentLayout()->registerHandler(QTextFormat::ImageObject, painterObject);
    document.setDocumentMargin(0);
    document.setHtml(ResultDocumentHtml(content, QSizeF(kChartWidth, kChartHeight)));

    const qreal scale = qreal(device.logicalDpiX()) / kLayoutDpi;
    const QSizeF body(device.width() / scale, device.height() / scale);
    const QSizeF page(body.width(), body.height() - kFooterHeight);
    document.setPageSize(page);
    const int pages = document.pageCount();

    QPainter painter;
    if (!painter.begin(&device))
        throw platform::Error(QStringLiteral(
            "Не удалось начать печать: принтер или файл недоступен. Проверьте принтер и "
            "повторите печать."));
    painter.scale(scale, scale);
    // A pixel size, as for the chart: the painter is scaled already.
    QFont footerFont = font;
    footerFont.setPixelSize(11);
    const QString subject = content.report.particulars.fio;
    for (int index = 0; index < pages; ++index) {
        if (index > 0) device.newPage();
        painter.save();
        const QRectF clip(0, index * page.height(), page.width(), page.height());
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.save();
        painter.setFont(footerFont);
        painter.setPen(Qt::darkGray);
        const QRectF foot(0, body.height() - kFooterHeight, body.width(), kFooterHeight);
        painter.drawLine(foot.topLeft() + QPointF(0, 6), foot.topRight() + QPointF(0, 6));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, subject);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, PageNumberText(index + 1, pages));
        painter.restore();
    }
    if (!painter.end())
        throw platform::Error(QStringLiteral("Не удалось завершить печать документа."));
    return pages;
}

void SaveResultPdf(const QString& path, const ResultDocumentContent& content,
                   const ProfileChartData& chart) {
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Error(QStringLiteral("Не удалось сохранить документ в файл «%1»: %2.")
                                  .arg(shown, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(ResultPageLayout());
        writer.setTitle(
            QStringLiteral("Результаты тестирования: %1").arg(content.report.particulars.fio));
        writer.setCreator(QStringLiteral("Зарвелин"));
        PrintResult(writer, content, chart);
    }
    if (!file.commit())
        throw platform::Error(QStringLiteral("Не удалось сохранить документ в файл «%1»: %2.")
                                  .arg(shown, file.errorString()));
}

}  // namespace results

#include "resultprint.moc"
