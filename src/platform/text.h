#pragma once

#include <QString>
#include <optional>

namespace platform {

// Characters as a reader counts them: one outside the basic plane (an
// emoji) is one character, not two UTF-16 units. The engine's length
// limits count the same way.
int characterCount(const QString& text);
// The first count whole characters; a character is never cut in half.
QString leftCharacters(const QString& text, int count);

enum class TextKind { OneLine, MultiLine };

// What a field refuses: control characters (NUL among them), line breaks
// in a one-line field, and halves of characters. Returns the Russian
// message that names the field, or nothing when the text can be stored.
std::optional<QString> CheckFieldText(const QString& fieldCaption, const QString& text,
                                      TextKind kind);

}  // namespace platform
