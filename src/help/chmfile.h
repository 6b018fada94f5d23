#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

namespace help {

// A compiled HTML Help file, read with chmlib. Objects are named by their
// path inside the file, "/intro.htm"; letter case does not matter.
class ChmFile {
public:
    // nullptr when the file cannot be opened as a compiled help file.
    static std::unique_ptr<ChmFile> open(const QString& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    QString path() const { return path_; }
    bool contains(const QString& objectPath) const;
    std::optional<QByteArray> read(const QString& objectPath) const;
    // The user's objects (pages, pictures, sitemaps), not the internal ones.
    QStringList objectPaths() const;

    // From the file's system record; empty when it has none.
    QString title() const { return title_; }
    QString defaultTopic() const { return defaultTopic_; }
    QString contentsFile() const { return contentsFile_; }
    QString indexFile() const { return indexFile_; }

    // A text object decoded: UTF-8 when it is valid UTF-8, otherwise the
    // Cyrillic Windows code page the sitemaps of Russian help files use.
    QString readText(const QString& objectPath) const;

private:
    ChmFile(QString path, chmFile* handle);
    void readSystemRecord();
    QString decode(const QByteArray& bytes) const;

    QString path_;
    chmFile* handle_;
    QString title_;
    QString defaultTopic_;
    QString contentsFile_;
    QString indexFile_;
};

// "intro.htm", "/intro.htm" and "./intro.htm" all name "/intro.htm".
QString NormalizeObjectPath(const QString& path);

}  // namespace help
