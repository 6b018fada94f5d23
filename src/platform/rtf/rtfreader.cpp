#include "platform/rtf/rtfreader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/codepage1251.h"
#include "platform/errors.h"

namespace platform {

namespace {

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int colour = 0;  // index into the colour table; 0 is the automatic colour
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int spaceBefore = 0;  // twips
    int spaceAfter = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
};

enum class Destination { Text, Skip, ColourTable };

struct Group {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \ucN: fallback characters that follow each \uN
};

// Destinations whose content is never shown.
bool isHiddenDestination(const QByteArray& word) {
    static const QList<QByteArray> hidden = {"fonttbl",
                                             "stylesheet",
                                             "info",
                                             "pict",
                                             "object",
                                             "header",
                                             "headerl",
                                             "headerr",
                                             "headerf",
                                             "footer",
                                             "footerl",
                                             "footerr",
                                             "footerf",
                                             "footnote",
                                             "annotation",
                                             "listtable",
                                             "listoverridetable",
                                             "revtbl",
                                             "rsidtbl",
                                             "xmlnstbl",
                                             "themedata",
                                             "colorschememapping",
                                             "latentstyles",
                                             "datastore",
                                             "generator",
                                             "filetbl",
                                             "shppict",
                                             "nonshppict",
                                             "private",
                                             "fldinst",
                                             "bkmkstart",
                                             "bkmkend",
                                             "template",
                                             "comment"};
    return hidden.contains(word);
}

// Real documents nest a few dozen groups; deeper ones are only counted, so
// that a hostile file cannot make the group stack grow without bound.
constexpr qsizetype kMaxGroupDepth = 1000;

// 1 twip = 1/20 point; the document lays out at 96 pixels per inch.
qreal twipsToPixels(int twips) {
    return twips / 15.0;
}

class Parser {
public:
    Parser(const QByteArray& in, QTextDocument* document) : in_(in), cursor_(document) {}

    // The caller has checked the header (see rtfStart).
    void run(qsizetype start) {
        pos_ = start;
        bool rootClosed = false;
        while (pos_ < in_.size() && !rootClosed) {
            const char c = in_[pos_];
            if (c == '{' && (ignoredDepth_ > 0 || stack_.size() >= kMaxGroupDepth)) {
                ++pos_;
                ++ignoredDepth_;
            } else if (c == '}' && ignoredDepth_ > 0) {
                ++pos_;
                --ignoredDepth_;
            } else if (c == '{') {
                ++pos_;
                flush();
                stack_.append(stack_.isEmpty() ? Group{} : stack_.last());
                pending_ = 0;
            } else if (c == '}') {
                ++pos_;
                flush();
                lastPara_ = stack_.last().para;
                stack_.removeLast();
                pending_ = 0;
                rootClosed = stack_.isEmpty();
            } else if (c == '\\') {
                ++pos_;
                controlSequence();
            } else {
                ++pos_;
                if (c != '\r' && c != '\n') character(QByteArray(1, c));
            }
        }
        finish();
    }

private:
    Group& group() { return stack_.last(); }

    // Takes a fallback character of a \uN instead of the token when one is due.
    bool swallowedAsFallback() {
        if (pending_ <= 0) return false;
        --pending_;
        return true;
    }

    void character(const QByteArray& bytes) {
        if (stack_.isEmpty() || ignoredDepth_ > 0 || swallowedAsFallback()) return;
        switch (group().destination) {
            case Destination::Text:
                text(fromCp1251(bytes));
                break;
            case Destination::ColourTable:
                if (bytes == ";") {
                    colours_.append(colourDefined_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colourDefined_ = false;
                }
                break;
            case Destination::Skip:
                break;
        }
    }

    void text(const QString& s) {
        if (stack_.isEmpty() || group().destination != Destination::Text) return;
        if (!buffer_.isEmpty() && !sameChars(bufferChars_, group().chars)) flush();
        if (buffer_.isEmpty()) bufferChars_ = group().chars;
        buffer_ += s;
    }

    static bool sameChars(const CharState& a, const CharState& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.halfPoints == b.halfPoints && a.colour == b.colour;
    }

    QTextCharFormat charFormat(const CharState& s) const {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.colour > 0 && s.colour < colours_.size() && colours_[s.colour].isValid())
            f.setForeground(colours_[s.colour]);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p) {
        QTextBlockFormat f;
        f.setAlignment(p.alignment);
        f.setTopMargin(twipsToPixels(p.spaceBefore));
        f.setBottomMargin(twipsToPixels(p.spaceAfter));
        f.setLeftMargin(twipsToPixels(p.leftIndent));
        f.setRightMargin(twipsToPixels(p.rightIndent));
        f.setTextIndent(twipsToPixels(p.firstIndent));
        return f;
    }

    void flush() {
        if (buffer_.isEmpty()) return;
        cursor_.insertText(buffer_, charFormat(bufferChars_));
        buffer_.clear();
    }

    // A paragraph takes the paragraph properties in force at its \par.
    void endParagraph() {
        flush();
        cursor_.setBlockFormat(blockFormat(group().para));
        cursor_.insertBlock();
    }

    void finish() {
        flush();
        cursor_.setBlockFormat(blockFormat(stack_.isEmpty() ? lastPara_ : group().para));
        // The closing \par of the last paragraph leaves an empty block behind.
        QTextDocument* doc = cursor_.document();
        if (doc->blockCount() > 1 && doc->lastBlock().length() <= 1) {
            cursor_.movePosition(QTextCursor::End);
            cursor_.deletePreviousChar();
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void controlSequence() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        qint64 value = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
            isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasParam = true;
            // Saturate instead of overflowing on absurdly long numbers.
            value = std::min<qint64>(value * 10 + (in_[pos_] - '0'), qint64(1) << 40);
            ++pos_;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        if (negative) value = -value;
        const int param = int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
        controlWord(word, hasParam, param);
    }

    void controlSymbol(char c) {
        if (c == '\'') {
            int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
            int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) return;
            pos_ += 2;
            character(QByteArray(1, char(hi * 16 + lo)));
            return;
        }
        if (stack_.isEmpty() || ignoredDepth_ > 0) return;
        if (c == '*') {
            group().destination = Destination::Skip;
            return;
        }
        if (swallowedAsFallback()) return;
        switch (c) {
            case '\\':
            case '{':
            case '}':
                text(QString(QLatin1Char(c)));
                break;
            case '~':
                text(QString(QChar(0x00A0)));
                break;
            case '_':
                text(QString(QChar(0x2011)));
                break;
            case '\r':
            case '\n':
                if (group().destination == Destination::Text) endParagraph();
                break;
            default:  // "\-" (optional hyphen) and unknown symbols show nothing
                break;
        }
    }

    void controlWord(const QByteArray& word, bool hasParam, int param) {
        if (stack_.isEmpty()) return;
        Group& g = group();
        if (word == "bin") {
            // Raw bytes follow; they must not be read as text or braces.
            pos_ = std::min<qsizetype>(in_.size(), pos_ + std::max(0, param));
            return;
        }
        if (ignoredDepth_ > 0 || g.destination == Destination::Skip) return;
        if (g.destination == Destination::ColourTable) {
            const int component = std::clamp(param, 0, 255);
            if (word == "red") red_ = component, colourDefined_ = true;
            if (word == "green") green_ = component, colourDefined_ = true;
            if (word == "blue") blue_ = component, colourDefined_ = true;
            return;
        }
        if (word == "colortbl") {
            colours_.clear();
            g.destination = Destination::ColourTable;
            return;
        }
        if (isHiddenDestination(word)) {
            g.destination = Destination::Skip;
            return;
        }
        if (word == "u" && hasParam) {
            if (swallowedAsFallback()) return;
            // Negative values stand for code units above 32767; others name no unit.
            if (param >= -32768 && param <= 65535)
                text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            pending_ = g.unicodeSkip;
            return;
        }
        if (swallowedAsFallback()) return;

        const bool on = !hasParam || param != 0;
        if (word == "par" || word == "page") {
            endParagraph();
        } else if (word == "line") {
            text(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            text(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            text(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            text(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            text(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            text(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            text(QString(QChar(0x201D)));
        } else if (word == "uc") {
            g.unicodeSkip = std::clamp(param, 0, 16);
        } else if (word == "pard") {
            g.para = ParaState{};
        } else if (word == "plain") {
            g.chars = CharState{};
        } else if (word == "b") {
            g.chars.bold = on;
        } else if (word == "i") {
            g.chars.italic = on;
        } else if (word == "ulnone") {
            g.chars.underline = false;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
                   word == "ulth" || word == "uldash") {
            g.chars.underline = on;
        } else if (word == "fs") {
            if (hasParam && param > 0) g.chars.halfPoints = std::min(param, 3276);
        } else if (word == "cf") {
            g.chars.colour = std::max(0, param);
        } else if (word == "ql") {
            g.para.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            g.para.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            g.para.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            g.para.alignment = Qt::AlignJustify;
        } else if (word == "sb") {
            g.para.spaceBefore = std::clamp(param, 0, 32767);
        } else if (word == "sa") {
            g.para.spaceAfter = std::clamp(param, 0, 32767);
        } else if (word == "li") {
            g.para.leftIndent = std::clamp(param, -32767, 32767);
        } else if (word == "ri") {
            g.para.rightIndent = std::clamp(param, -32767, 32767);
        } else if (word == "fi") {
            g.para.firstIndent = std::clamp(param, -32767, 32767);
        }
        // Any other control word (fonts, code page, document settings) is ignored.
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    QList<Group> stack_;
    int pending_ = 0;             // fallback characters still to swallow after \uN
    qsizetype ignoredDepth_ = 0;  // open groups beyond kMaxGroupDepth, read as skipped
    QString buffer_;
    CharState bufferChars_;
    ParaState lastPara_;  // paragraph properties when the root group closed
    QList<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourDefined_ = false;
};

// The offset of the opening "{\\rtf", or -1 when the bytes are not rich text.
qsizetype rtfStart(const QByteArray& in) {
    qsizetype pos = 0;
    if (in.startsWith("\xEF\xBB\xBF")) pos = 3;
    while (pos < in.size() && std::isspace(static_cast<unsigned char>(in[pos]))) ++pos;
    return in.mid(pos, 5) == "{\\rtf" ? pos : -1;
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) throw Error(QStringLiteral("Не найден файл «%1».").arg(nativePath(path)));
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Не удалось открыть файл «%1» для чтения.").arg(nativePath(path)));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Не удалось прочитать файл «%1».").arg(nativePath(path)));
    return data;
}

}  // namespace

void readRtf(const QByteArray& rtf, QTextDocument* document) {
    const qsizetype start = rtfStart(rtf);
    // A refused text leaves the document as it was.
    if (start < 0) throw Error(QStringLiteral("Текст не является документом в формате RTF."));
    document->clear();
    Parser(rtf, document).run(start);
}

void readRtfFile(const QString& path, QTextDocument* document) {
    const QByteArray data = readFile(path);
    try {
        readRtf(data, document);
    } catch (const Error&) {
        throw Error(QStringLiteral("Файл «%1» не является документом в формате RTF.")
                        .arg(nativePath(path)));
    }
}

QString rtfPlainText(const QByteArray& rtf) {
    QTextDocument doc;
    readRtf(rtf, &doc);
    return doc.toPlainText();
}

QString rtfFilePlainText(const QString& path) {
    QTextDocument doc;
    readRtfFile(path, &doc);
    return doc.toPlainText();
}

}  // namespace platform
