#include "help/chmfile.h"

#include <chm_lib.h>

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include "platform/codepage1251.h"

namespace help {

namespace {

// System record codes.
enum : quint16 { kContentsFile = 0, kIndexFile = 1, kDefaultTopic = 2, kTitle = 3 };

// Largest object read at once; help pages and pictures are far smaller.
constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;

int collectUserObject(chmFile*, chmUnitInfo* ui, void* context) {
    auto* paths = static_cast<QStringList*>(context);
    const QString path = QString::fromUtf8(ui->path);
    if (!path.endsWith(u'/')) paths->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

QString NormalizeObjectPath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    while (p.startsWith(QLatin1String("./"))) p.remove(0, 2);
    if (!p.startsWith(u'/')) p.prepend(u'/');
    return p;
}

std::unique_ptr<ChmFile> ChmFile::open(const QString& path) {
    if (!QFile::exists(path)) return nullptr;
    chmFile* handle = chm_open(QFile::encodeName(path).constData());
    if (!handle) return nullptr;
    std::unique_ptr<ChmFile> file(new ChmFile(path, handle));
    file->readSystemRecord();
    return file;
}

ChmFile::ChmFile(QString path, chmFile* handle) : path_(std::move(path)), handle_(handle) {}

ChmFile::~ChmFile() {
    chm_close(handle_);
}

bool ChmFile::contains(const QString& objectPath) const {
    chmUnitInfo ui{};
    return chm_resolve_object(handle_, NormalizeObjectPath(objectPath).toUtf8().constData(), &ui) ==
           CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::read(const QString& objectPath) const {
    chmUnitInfo ui{};
    if (chm_resolve_object(handle_, NormalizeObjectPath(objectPath).toUtf8().constData(), &ui) !=
        CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (ui.length > LONGUINT64(kMaxObjectSize)) return std::nullopt;
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    if (ui.length == 0) return data;
    const LONGINT64 got = chm_retrieve_object(
        handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(ui.length));
    if (got != LONGINT64(ui.length)) return std::nullopt;
    return data;
}

QStringList ChmFile::objectPaths() const {
    QStringList paths;
    chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &collectUserObject, &paths);
    return paths;
}

QString ChmFile::readText(const QString& objectPath) const {
    return decode(read(objectPath).value_or(QByteArray()));
}

QString ChmFile::decode(const QByteArray& bytes) const {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return platform::fromCp1251(bytes);
}

void ChmFile::readSystemRecord() {
    // A version, then entries of a code, a length and that many bytes.
    const QByteArray system = read(QStringLiteral("/#SYSTEM")).value_or(QByteArray());
    qsizetype at = 4;
    while (at + 4 <= system.size()) {
        const quint16 code = qFromLittleEndian<quint16>(system.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + at + 2);
        at += 4;
        if (at + length > system.size()) break;
        QByteArray value = system.mid(at, length);
        at += length;
        const qsizetype nul = value.indexOf('\0');
        if (nul >= 0) value.truncate(nul);
        switch (code) {
            case kContentsFile:
                contentsFile_ = NormalizeObjectPath(decode(value));
                break;
            case kIndexFile:
                indexFile_ = NormalizeObjectPath(decode(value));
                break;
            case kDefaultTopic:
                defaultTopic_ = NormalizeObjectPath(decode(value));
                break;
            case kTitle:
                title_ = decode(value);
                break;
            default:
                break;
        }
    }
    // Older compilers leave the sitemaps out of the system record.
    const QStringList paths = objectPaths();
    for (const QString& p : paths) {
        if (contentsFile_.isEmpty() && p.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive))
            contentsFile_ = p;
        if (indexFile_.isEmpty() && p.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive))
            indexFile_ = p;
    }
}

}  // namespace help
