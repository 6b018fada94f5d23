#include "store/dialect.h"

#include <QList>

#include "store/collation.h"
#include "store/schema.h"

namespace store {

namespace {

enum class Tok { Space, String, QuotedName, Number, Param, Word, Punct, Comment };

struct Token {
    Tok kind;
    QString text;
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

QList<Token> tokenize(const QString& sql) {
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            tokens.append({Tok::Space, sql.mid(start, i - start)});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.append({Tok::String, sql.mid(start, i - start)});
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n && sql[i] != close) ++i;
            if (i < n) ++i;
            tokens.append({Tok::QuotedName, sql.mid(start, i - start)});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            tokens.append({Tok::Comment, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
            tokens.append({Tok::Number, sql.mid(start, i - start)});
        } else if ((c == u':' || c == u'@' || c == u'?') && i + 1 < n && isWordChar(sql[i + 1])) {
            ++i;
            while (i < n && isWordChar(sql[i])) ++i;
            tokens.append({Tok::Param, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i])) ++i;
            tokens.append({Tok::Word, sql.mid(start, i - start)});
        } else {
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("||"), QStringLiteral("==")};
            if (i + 1 < n && twoChar.contains(sql.mid(i, 2)))
                i += 2;
            else
                ++i;
            tokens.append({Tok::Punct, sql.mid(start, i - start)});
        }
    }
    return tokens;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool significant(const Token& t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

qsizetype nextSignificant(const QList<Token>& tokens, qsizetype from) {
    for (qsizetype i = from; i < tokens.size(); ++i)
        if (significant(tokens[i])) return i;
    return -1;
}

QString joined(const QList<Token>& tokens) {
    QString out;
    for (const Token& t : tokens) out += t.text;
    return out;
}

// Adds the collation to one ORDER BY term (its tokens, spaces included).
QList<Token> collateTerm(QList<Token> term, bool noCase) {
    QList<qsizetype> sig;
    for (qsizetype i = 0; i < term.size(); ++i)
        if (significant(term[i])) sig.append(i);
    if (sig.isEmpty()) return term;
    for (qsizetype i : sig)
        if (isWord(term[i], "COLLATE")) return term;
    qsizetype exprEnd = sig.size();  // number of significant tokens of the expression
    if (isWord(term[sig.last()], "ASC") || isWord(term[sig.last()], "DESC")) --exprEnd;
    // Only a plain column name, possibly qualified by its table, gets a collation.
    QString column;
    if (exprEnd == 1 && (term[sig[0]].kind == Tok::Word || term[sig[0]].kind == Tok::QuotedName)) {
        column = term[sig[0]].text;
    } else if (exprEnd == 3 && term[sig[1]].text == QLatin1String(".") &&
               (term[sig[2]].kind == Tok::Word || term[sig[2]].kind == Tok::QuotedName)) {
        column = term[sig[2]].text;
    } else {
        return term;
    }
    if (column.startsWith(u'"') || column.startsWith(u'[')) column = column.mid(1, column.size() - 2);
    const char* collation = nullptr;
    switch (columnKind(column)) {
        case ColumnKind::Number: return term;
        case ColumnKind::Date: collation = kDayMonthYear; break;
        case ColumnKind::Text: collation = noCase ? kRussianNoCase : kRussian; break;
    }
    term.insert(sig[exprEnd - 1] + 1,
                Token{Tok::Word, QStringLiteral(" COLLATE ") + QLatin1String(collation)});
    return term;
}

}  // namespace

QString translateSql(const QString& programSql) {
    QList<Token> tokens = tokenize(programSql);

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind != Tok::Word) continue;
        if (isWord(t, "GROUP")) {
            const qsizetype next = nextSignificant(tokens, i + 1);
            if (next < 0 || !isWord(tokens[next], "BY")) t.text = QStringLiteral("\"GROUP\"");
        } else if (isWord(t, "TRUE")) {
            t.text = QStringLiteral("1");
        } else if (isWord(t, "FALSE")) {
            t.text = QStringLiteral("0");
        }
    }

    // The ORDER BY list at the outer level runs to the end of the statement
    // (or to LIMIT, OFFSET or ';').
    int depth = 0;
    qsizetype orderStart = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) ++depth;
        if (t.kind == Tok::Punct && t.text == QLatin1String(")")) --depth;
        if (depth == 0 && isWord(t, "ORDER")) {
            const qsizetype by = nextSignificant(tokens, i + 1);
            if (by >= 0 && isWord(tokens[by], "BY")) orderStart = by + 1;
        }
    }
    if (orderStart < 0) return joined(tokens);

    qsizetype orderEnd = tokens.size();
    depth = 0;
    for (qsizetype i = orderStart; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) ++depth;
        if (t.kind == Tok::Punct && t.text == QLatin1String(")")) --depth;
        if (depth == 0 && (isWord(t, "LIMIT") || isWord(t, "OFFSET") || t.text == QLatin1String(";"))) {
            orderEnd = i;
            break;
        }
    }

    QList<Token> list = tokens.mid(orderStart, orderEnd - orderStart);
    bool noCase = false;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!significant(list[i])) continue;
        if (isWord(list[i], "NOCASE")) {
            noCase = true;
            list.remove(i);
            // Drop the blank that stood before the keyword.
            while (i > 0 && list[i - 1].kind == Tok::Space) list.remove(--i);
        }
        break;
    }

    QList<Token> rebuilt;
    QList<Token> term;
    depth = 0;
    for (const Token& t : list) {
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) ++depth;
        if (t.kind == Tok::Punct && t.text == QLatin1String(")")) --depth;
        if (depth == 0 && t.kind == Tok::Punct && t.text == QLatin1String(",")) {
            rebuilt += collateTerm(term, noCase);
            rebuilt.append(t);
            term.clear();
        } else {
            term.append(t);
        }
    }
    rebuilt += collateTerm(term, noCase);

    return joined(tokens.mid(0, orderStart)) + joined(rebuilt) + joined(tokens.mid(orderEnd));
}

}  // namespace store
