#include "platform/workbook/package.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>

namespace platform::workbook {

namespace {

// A template larger than this when unpacked is not one of ours.
constexpr std::uint64_t kMaxTemplateBytes = 256u * 1024u * 1024u;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Error missingTemplate(const QString& path) {
    return Error(QStringLiteral("Не найден файл шаблона «%1».").arg(shown(path)));
}
Error unreadableTemplate(const QString& path) {
    return Error(QStringLiteral("Не удаётся прочитать файл шаблона «%1».").arg(shown(path)));
}
Error damagedTemplate(const QString& path) {
    return Error(QStringLiteral("Файл шаблона «%1» повреждён или не является шаблоном книги.")
                     .arg(shown(path)));
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// libzip takes the file name as UTF-8 on Windows, in the local encoding elsewhere.
QByteArray archivePath(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

struct StreamContext {
    PartStream* stream = nullptr;
    zip_error_t error{};
    std::exception_ptr failure;
};

zip_int64_t streamCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* ctx = static_cast<StreamContext*>(userdata);
    try {
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                ctx->stream->rewind();
                return 0;
            case ZIP_SOURCE_READ:
                return zip_int64_t(ctx->stream->read(static_cast<char*>(data), std::size_t(len)));
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &ctx->error);
                if (!st) return -1;
                zip_stat_init(st);
                st->size = ctx->stream->size();
                st->mtime = std::time(nullptr);
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&ctx->error, data, len);
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&ctx->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
        // Nothing may unwind through the archive library.
        ctx->failure = std::current_exception();
        zip_error_set(&ctx->error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

}  // namespace

bool samePartName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

Package Package::readTemplate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) throw missingTemplate(path);
    if (!info.isFile() || !info.isReadable()) throw unreadableTemplate(path);

    int err = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(archivePath(path).constData(), ZIP_RDONLY, &err));
    if (!archive) {
        switch (err) {
            case ZIP_ER_NOENT:
                throw missingTemplate(path);
            case ZIP_ER_OPEN:
            case ZIP_ER_READ:
            case ZIP_ER_SEEK:
            case ZIP_ER_MEMORY:
                throw unreadableTemplate(path);
            default:
                throw damagedTemplate(path);
        }
    }

    Package pkg;
    std::uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw damagedTemplate(path);
        const std::string name(st.name);
        if (name.empty() || name.back() == '/') continue;
        total += st.size;
        if (total > kMaxTemplateBytes) throw damagedTemplate(path);

        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!file) throw damagedTemplate(path);
        std::string bytes(std::size_t(st.size), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
            if (n <= 0) throw damagedTemplate(path);
            got += std::size_t(n);
        }
        // Reading to the end makes the archive library check the checksum.
        char extra;
        if (zip_fread(file.get(), &extra, 1) != 0) throw damagedTemplate(path);
        pkg.parts.emplace_back(name, std::move(bytes));
    }
    return pkg;
}

std::string* Package::find(std::string_view name) {
    for (auto& [n, bytes] : parts)
        if (n == name) return &bytes;
    for (auto& [n, bytes] : parts)
        if (samePartName(n, name)) return &bytes;
    return nullptr;
}

std::string Package::entryName(std::string_view name) const {
    for (const auto& p : parts)
        if (p.first == name) return p.first;
    for (const auto& p : parts)
        if (samePartName(p.first, name)) return p.first;
    return {};
}

void Package::remove(std::string_view name) {
    std::erase_if(parts, [&](const auto& p) { return samePartName(p.first, name); });
}

void writePackage(const QString& path, const std::vector<OutputPart>& parts) {
    const auto refused = [&] {
        return Error(QStringLiteral("Не удаётся записать книгу «%1». Проверьте, что папка "
                                    "доступна для записи и на диске достаточно места.")
                         .arg(shown(path)));
    };
    const auto exists = [&] {
        return FileExistsError(QStringLiteral("Файл «%1» уже существует.").arg(shown(path)));
    };
    if (QFileInfo::exists(path)) throw exists();

    // The archive library commits by replacing its target, so it writes a
    // name of our own; the final move refuses a file that appeared meanwhile.
    const QFileInfo target(path);
    QString temporary;
    zip_t* raw = nullptr;
    for (int attempt = 0; attempt < 100 && !raw; ++attempt) {
        temporary = target.absolutePath() +
                    QStringLiteral("/.%1.%2.tmp")
                        .arg(target.fileName(),
                             QString::number(QRandomGenerator::global()->generate(), 16));
        int err = 0;
        raw = zip_open(archivePath(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &err);
        if (!raw && err != ZIP_ER_EXISTS) throw refused();
    }
    if (!raw) throw refused();
    {
        // The stream contexts must outlive the archive, which frees its sources last.
        std::vector<std::unique_ptr<StreamContext>> contexts;
        std::unique_ptr<zip_t, ArchiveCloser> archive(raw);

        for (const OutputPart& part : parts) {
            zip_source_t* source = nullptr;
            if (part.stream) {
                auto ctx = std::make_unique<StreamContext>();
                ctx->stream = part.stream;
                zip_error_init(&ctx->error);
                source = zip_source_function(archive.get(), streamCallback, ctx.get());
                contexts.push_back(std::move(ctx));
            } else {
                source =
                    zip_source_buffer(archive.get(), part.bytes->data(), part.bytes->size(), 0);
            }
            if (!source) throw refused();
            const zip_int64_t index =
                zip_file_add(archive.get(), part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                throw refused();
            }
            if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) !=
                0)
                throw refused();
        }
        if (zip_close(archive.get()) != 0) {
            for (const auto& ctx : contexts)
                if (ctx->failure) std::rethrow_exception(ctx->failure);
            throw refused();
        }
        archive.release();
    }

    if (QFile::rename(temporary, path)) return;
    const bool taken = QFileInfo::exists(path);
    QFile::remove(temporary);
    if (taken) throw exists();
    throw refused();
}

}  // namespace platform::workbook
