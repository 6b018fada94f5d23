#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The Windows Cyrillic code page, which the stored password and the rich
// text documents use. nullopt when a character has no place in it.
std::optional<QByteArray> toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);

}  // namespace platform
