#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace platform::workbook {

// A part produced while the archive is written, so that a large sheet never
// has to exist as one string. size() is known before the first read, which
// keeps the archive free of 64-bit extensions older readers dislike.
class PartStream {
public:
    virtual ~PartStream() = default;
    virtual std::uint64_t size() = 0;
    virtual void rewind() = 0;
    // Fills up to capacity bytes; returns 0 at the end.
    virtual std::size_t read(char* out, std::size_t capacity) = 0;
};

// The parts of a package (a zip archive), in archive order.
struct Package {
    std::vector<std::pair<std::string, std::string>> parts;

    // Reads a template; a missing, unreadable or damaged file raises an Error
    // that names it.
    static Package readTemplate(const QString& path);

    // The part of that name (names compare without regard to case), or nullptr.
    std::string* find(std::string_view name);
    // The archive's own spelling of that name, or an empty string.
    std::string entryName(std::string_view name) const;
    void remove(std::string_view name);
};

struct OutputPart {
    std::string name;
    const std::string* bytes = nullptr;  // either bytes
    PartStream* stream = nullptr;        // or a stream
};

// Part names compare without regard to ASCII case.
bool samePartName(std::string_view a, std::string_view b);

// Raised when the target of writePackage already exists; nothing is written.
class FileExistsError : public Error {
public:
    using Error::Error;
};

// Writes a new archive; never replaces an existing file, not even one that
// appears while the archive is being written.
void writePackage(const QString& path, const std::vector<OutputPart>& parts);

}  // namespace platform::workbook
