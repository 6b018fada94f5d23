#include "help/sitemap.h"

#include <QRegularExpression>

namespace help {

namespace {

QString decodeEntities(const QString& text) {
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        QString replacement = m.captured(0);
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)) {
            bool ok = false;
            const uint code = name.mid(2).toUInt(&ok, 16);
            if (ok) replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.mid(1).toUInt(&ok);
            if (ok) replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (name == QLatin1String("amp")) {
            replacement = QStringLiteral("&");
        } else if (name == QLatin1String("lt")) {
            replacement = QStringLiteral("<");
        } else if (name == QLatin1String("gt")) {
            replacement = QStringLiteral(">");
        } else if (name == QLatin1String("quot")) {
            replacement = QStringLiteral("\"");
        } else if (name == QLatin1String("nbsp")) {
            replacement = QStringLiteral(" ");
        }
        out += replacement;
    }
    out += text.mid(last);
    return out;
}

QString attribute(const QString& attributes, const QString& name) {
    static const QRegularExpression attr(
        QStringLiteral("([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    for (auto it = attr.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
        for (int group = 2; group <= 4; ++group)
            if (m.capturedStart(group) >= 0) return decodeEntities(m.captured(group));
        return {};
    }
    return {};
}

}  // namespace

QList<SitemapEntry> ParseSitemap(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z]+)([^>]*)>"));
    QList<SitemapEntry> root;
    // The lists being filled, innermost last.
    QList<QList<SitemapEntry>*> lists;
    bool inEntry = false;
    SitemapEntry entry;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        const QString attributes = m.captured(3);
        if (name == QLatin1String("ul")) {
            if (closing) {
                if (!lists.isEmpty()) lists.removeLast();
            } else if (lists.isEmpty()) {
                lists.append(&root);
            } else if (lists.last()->isEmpty()) {
                lists.append(lists.last());
            } else {
                lists.append(&lists.last()->last().children);
            }
        } else if (name == QLatin1String("object")) {
            if (!closing) {
                inEntry = attribute(attributes, QStringLiteral("type"))
                              .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                entry = {};
            } else if (inEntry) {
                inEntry = false;
                if (!entry.name.isEmpty() || !entry.locals.isEmpty())
                    (lists.isEmpty() ? root : *lists.last()).append(entry);
            }
        } else if (name == QLatin1String("param") && inEntry) {
            const QString param = attribute(attributes, QStringLiteral("name")).toLower();
            const QString value = attribute(attributes, QStringLiteral("value"));
            // An index entry with several topics names each as "Name", "Local".
            if (param == QLatin1String("name") && entry.name.isEmpty())
                entry.name = value.trimmed();
            else if (param == QLatin1String("local") && !value.isEmpty())
                entry.locals.append(value.trimmed());
        }
    }
    return root;
}

namespace {

void flatten(const QList<SitemapEntry>& entries, const QString& prefix, QList<IndexItem>& out) {
    for (const SitemapEntry& e : entries) {
        const QString keyword = prefix.isEmpty() ? e.name : prefix + QStringLiteral(", ") + e.name;
        out.append({keyword, e.locals});
        flatten(e.children, keyword, out);
    }
}

}  // namespace

QList<IndexItem> FlattenIndex(const QList<SitemapEntry>& entries) {
    QList<IndexItem> items;
    flatten(entries, {}, items);
    return items;
}

int FindIndexItem(const QList<IndexItem>& items, const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return items.isEmpty() ? -1 : 0;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].keyword.startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace help
