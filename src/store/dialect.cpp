#include "store/dialect.h"

#include <QList>

#include "store/collation.h"
#include "store/quote.h"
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

// The column an ORDER BY term names, when the term is a plain column,
// possibly qualified by its table: its name and the index of its last
// significant token. sig holds the term's significant tokens.
struct TermColumn {
    QString name;
    qsizetype exprEnd = 0;  // significant tokens of the expression
    bool descending = false;
    bool plainColumn = false;
    bool collated = false;
    bool nullsGiven = false;
};

TermColumn inspectTerm(const QList<Token>& term, const QList<qsizetype>& sig) {
    TermColumn c;
    for (qsizetype i : sig) {
        if (isWord(term[i], "COLLATE")) c.collated = true;
        if (isWord(term[i], "NULLS")) c.nullsGiven = true;
    }
    c.exprEnd = sig.size();
    if (isWord(term[sig.last()], "ASC") || isWord(term[sig.last()], "DESC")) {
        c.descending = isWord(term[sig.last()], "DESC");
        --c.exprEnd;
    }
    const auto nameToken = [](const Token& t) {
        return t.kind == Tok::Word || t.kind == Tok::QuotedName;
    };
    if (c.exprEnd == 1 && nameToken(term[sig[0]])) {
        c.name = term[sig[0]].text;
    } else if (c.exprEnd == 3 && term[sig[1]].text == QLatin1String(".") &&
               nameToken(term[sig[2]])) {
        c.name = term[sig[2]].text;
    } else {
        return c;
    }
    if (c.name.startsWith(u'"') || c.name.startsWith(u'[') || c.name.startsWith(u'`'))
        c.name = c.name.mid(1, c.name.size() - 2);
    c.plainColumn = true;
    return c;
}

// Adds the collation to one ORDER BY term (its tokens, spaces included).
QList<Token> collateTerm(QList<Token> term, bool noCase) {
    QList<qsizetype> sig;
    for (qsizetype i = 0; i < term.size(); ++i)
        if (significant(term[i])) sig.append(i);
    if (sig.isEmpty()) return term;
    const TermColumn c = inspectTerm(term, sig);
    if (c.collated || !c.plainColumn) return term;
    const char* collation = nullptr;
    switch (columnKind(c.name)) {
        case ColumnKind::Number: return term;
        case ColumnKind::Date: collation = kDayMonthYear; break;
        case ColumnKind::Text: collation = noCase ? kRussianNoCase : kRussian; break;
    }
    term.insert(sig[c.exprEnd - 1] + 1,
                Token{Tok::Word, QStringLiteral(" COLLATE ") + QLatin1String(collation)});
    return term;
}

// The same for the server, which also needs empty values first, as the
// table files order them; the term is rewritten whole.
QList<Token> serverTerm(const QList<Token>& term, bool noCase) {
    QList<qsizetype> sig;
    for (qsizetype i = 0; i < term.size(); ++i)
        if (significant(term[i])) sig.append(i);
    if (sig.isEmpty()) return term;
    const TermColumn c = inspectTerm(term, sig);
    if (c.nullsGiven) return term;
    QString expr;
    for (qsizetype i = sig.first(); i <= sig[c.exprEnd - 1]; ++i) expr += term[i].text;
    QString item;
    if (c.plainColumn && !c.collated) {
        item = orderItemSql(Dialect::Postgres, expr, columnKind(c.name), noCase, c.descending);
    } else {
        item = orderItemSql(Dialect::Postgres, expr, ColumnKind::Number, false, c.descending);
    }
    QList<Token> out = term.mid(0, sig.first());
    out.append(Token{Tok::Word, item});
    out += term.mid(sig.last() + 1);
    return out;
}

// Where each ORDER BY list of the statement (at any depth) begins.
QList<bool> orderByMarks(const QList<Token>& tokens) {
    QList<bool> inOrder(tokens.size(), false);
    QList<int> depthOfOrder;  // depths with an open ORDER BY list
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) ++depth;
        if (t.kind == Tok::Punct && t.text == QLatin1String(")")) {
            while (!depthOfOrder.isEmpty() && depthOfOrder.last() >= depth) depthOfOrder.removeLast();
            --depth;
        }
        if (isWord(t, "LIMIT") || isWord(t, "OFFSET") || t.text == QLatin1String(";"))
            while (!depthOfOrder.isEmpty() && depthOfOrder.last() >= depth) depthOfOrder.removeLast();
        if (isWord(t, "ORDER")) {
            const qsizetype by = nextSignificant(tokens, i + 1);
            if (by >= 0 && isWord(tokens[by], "BY")) depthOfOrder.append(depth);
        }
        inOrder[i] = !depthOfOrder.isEmpty() && depthOfOrder.last() == depth;
    }
    return inOrder;
}

qsizetype previousSignificant(const QList<Token>& tokens, qsizetype before) {
    for (qsizetype i = before - 1; i >= 0; --i)
        if (significant(tokens[i])) return i;
    return -1;
}

// Names as the server spells them: "user", GROUP and DESC when they name a
// table or a column, and quoted names in lower case.
void renameForServer(QList<Token>& tokens) {
    const QList<bool> inOrder = orderByMarks(tokens);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == Tok::QuotedName) {
            t.text = nameSql(Dialect::Postgres, t.text.mid(1, t.text.size() - 2));
            continue;
        }
        if (t.kind != Tok::Word) continue;
        const qsizetype prev = previousSignificant(tokens, i);
        if (prev >= 0 && isWord(tokens[prev], "COLLATE")) {
            if (t.text.compare(QLatin1String(kRussian), Qt::CaseInsensitive) == 0)
                t.text = quoteName(QLatin1String(kServerRussian));
            else if (t.text.compare(QLatin1String(kRussianNoCase), Qt::CaseInsensitive) == 0 ||
                     t.text.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
                t.text = quoteName(QLatin1String(kServerRussianNoCase));
            continue;
        }
        if (isWord(t, "USER")) {
            t.text = nameSql(Dialect::Postgres, t.text);
        } else if (isWord(t, "DESC")) {
            // A keyword after an item of an ORDER BY list; a column anywhere else.
            const bool startsItem =
                prev < 0 || tokens[prev].text == QLatin1String(",") ||
                tokens[prev].text == QLatin1String("(") || isWord(tokens[prev], "BY");
            if (!inOrder[i] || startsItem) t.text = nameSql(Dialect::Postgres, t.text);
        }
    }
}

}  // namespace

QString translateSql(const QString& programSql, Dialect dialect) {
    QList<Token> tokens = tokenize(programSql);
    const bool server = dialect == Dialect::Postgres;
    if (server) renameForServer(tokens);

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind != Tok::Word) continue;
        if (isWord(t, "GROUP")) {
            const qsizetype next = nextSignificant(tokens, i + 1);
            if (next < 0 || !isWord(tokens[next], "BY"))
                t.text = nameSql(dialect, QStringLiteral("GROUP"));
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
            rebuilt += server ? serverTerm(term, noCase) : collateTerm(term, noCase);
            rebuilt.append(t);
            term.clear();
        } else {
            term.append(t);
        }
    }
    rebuilt += server ? serverTerm(term, noCase) : collateTerm(term, noCase);

    return joined(tokens.mid(0, orderStart)) + joined(rebuilt) + joined(tokens.mid(orderEnd));
}

QString nameSql(Dialect dialect, const QString& name) {
    return quoteName(dialect == Dialect::Postgres ? name.toLower() : name);
}

QString orderItemSql(Dialect dialect, const QString& columnSql, ColumnKind kind, bool noCase,
                     bool descending) {
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    if (dialect == Dialect::SQLite) {
        QString collation;
        if (kind == ColumnKind::Text)
            collation = QStringLiteral(" COLLATE ") +
                        QLatin1String(noCase ? kRussianNoCase : kRussian);
        else if (kind == ColumnKind::Date)
            collation = QStringLiteral(" COLLATE ") + QLatin1String(kDayMonthYear);
        return columnSql + collation + direction;
    }
    // Null is the least value in the table files.
    const QString nulls = descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    switch (kind) {
        case ColumnKind::Number: return columnSql + direction + nulls;
        case ColumnKind::Text:
            return columnSql + QStringLiteral(" COLLATE ") +
                   quoteName(QLatin1String(noCase ? kServerRussianNoCase : kServerRussian)) +
                   direction + nulls;
        case ColumnKind::Date:
            // yyyymmdd of a date, nothing for other texts, which come first in
            // the order of their characters.
            return QStringLiteral("(CASE WHEN %1 ~ '^[0-9]{2}[.][0-9]{2}[.][0-9]{4}$' THEN "
                                  "substr(%1, 7, 4) || substr(%1, 4, 2) || substr(%1, 1, 2) END)")
                       .arg(columnSql) +
                   direction + nulls + QStringLiteral(", ") + columnSql +
                   QStringLiteral(" COLLATE \"C\"") + direction + nulls;
    }
    return columnSql;
}

QString indexOrderSql(Dialect dialect, const IndexDef& index) {
    QStringList items;
    for (const QString& column : index.columns)
        items.append(orderItemSql(dialect, nameSql(dialect, column), columnKind(column), true));
    return items.join(QStringLiteral(", "));
}

QString bindLiterals(const QString& sql, const QMap<QString, QVariant>& params) {
    if (params.isEmpty()) return sql;
    QList<Token> tokens = tokenize(sql);
    for (Token& t : tokens) {
        if (t.kind != Tok::Param || !t.text.startsWith(u':')) continue;
        const auto value = params.constFind(t.text.mid(1));
        if (value == params.cend()) continue;
        const QVariant& v = *value;
        switch (v.typeId()) {
            case QMetaType::Bool: t.text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: t.text = QString::number(v.toLongLong()); break;
            case QMetaType::Double: t.text = QString::number(v.toDouble(), 'g', 17); break;
            default: t.text = v.isNull() ? QStringLiteral("NULL") : sqlQuote(v.toString());
        }
    }
    return joined(tokens);
}

QString schemaSpelling(const QString& engineName) {
    if (const FieldDef* field = findAnyField(engineName)) return field->name;
    return engineName;
}

}  // namespace store
