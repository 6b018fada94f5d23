#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform {

// A reader for the plain subset of rich text that the instruction documents
// use: paragraphs with alignment and spacing, bold, italic, underline, font
// size, text colour from the colour table, "\uN" and "\'hh" (code page 1251)
// characters. Pictures, tables and other destinations are skipped, never
// shown as text. Unknown control words are ignored.

// Replaces the content of document by the parsed text. Raises
// platform::Error when the bytes are not a rich-text document.
void readRtf(const QByteArray& rtf, QTextDocument* document);

// The same for a file; a missing or unreadable file raises platform::Error
// with a message that names it.
void readRtfFile(const QString& path, QTextDocument* document);

// The text alone, paragraphs separated by line breaks.
QString rtfPlainText(const QByteArray& rtf);
QString rtfFilePlainText(const QString& path);

}  // namespace platform
