#include "results/pdfname.h"

#include <QFileInfo>

namespace results {

namespace {

// Enough for any name, well under the limits of file systems.
constexpr int kLongestName = 80;

}  // namespace

QString SuggestedPdfName(const QString& fio) {
    QString name;
    for (const QChar c : fio.simplified())
        name += (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
                    ? QChar(u'_')
                    : c;
    name = name.left(kLongestName);
    // Windows drops dots and blanks at a name's end.
    while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
    if (name.isEmpty()) return QStringLiteral("Результаты тестирования.pdf");
    return name + QStringLiteral(" - результаты.pdf");
}

QString WithPdfSuffix(const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".pdf");
}

}  // namespace results
