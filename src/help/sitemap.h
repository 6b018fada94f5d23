#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace help {

// One entry of a help file's contents or index: its name, the topics it
// leads to (none for a heading) and the entries under it.
struct SitemapEntry {
    QString name;
    QStringList locals;
    QList<SitemapEntry> children;

    bool operator==(const SitemapEntry&) const = default;
};

// Reads the entries of a sitemap (".hhc" contents, ".hhk" index): the
// objects of type "text/sitemap", nested by their lists.
QList<SitemapEntry> ParseSitemap(const QString& html);

// An index entry flattened for a list: sub-entries read "parent, child".
struct IndexItem {
    QString keyword;
    QStringList locals;
    bool operator==(const IndexItem&) const = default;
};
QList<IndexItem> FlattenIndex(const QList<SitemapEntry>& entries);

// The index item a typed text leads to: the first keyword that begins with
// it, in any letter case; -1 when none does.
int FindIndexItem(const QList<IndexItem>& items, const QString& typed);

}  // namespace help
