#include "platform/text.h"

namespace platform {

namespace {

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x0085;
}

QString codeText(char32_t c) {
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

}  // namespace

int characterCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

QString leftCharacters(const QString& text, int count) {
    qsizetype i = 0;
    for (int taken = 0; taken < count && i < text.size(); ++taken) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++i;
    }
    return text.left(i);
}

std::optional<QString> CheckFieldText(const QString& fieldCaption, const QString& text,
                                      TextKind kind) {
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        ++position;
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral(
                       "Поле \"%1\" содержит повреждённый символ в позиции %2. "
                       "Удалите его и повторите ввод.")
                .arg(fieldCaption)
                .arg(position);
        const char32_t code = c.unicode();
        if (isLineBreak(code)) {
            if (kind == TextKind::MultiLine) continue;
            return QStringLiteral(
                       "Поле \"%1\" не может содержать перевод строки (позиция %2). "
                       "Удалите его и повторите ввод.")
                .arg(fieldCaption)
                .arg(position);
        }
        if (code == U'\t' && kind == TextKind::MultiLine) continue;
        if (c.category() == QChar::Other_Control)
            return QStringLiteral(
                       "Поле \"%1\" содержит недопустимый управляющий символ (код %2) "
                       "в позиции %3. Удалите его и повторите ввод.")
                .arg(fieldCaption, codeText(code))
                .arg(position);
    }
    return std::nullopt;
}

}  // namespace platform
