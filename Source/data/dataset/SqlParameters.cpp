// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/SqlParameters.h"

#include <QRegularExpression>

namespace wzx {

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Turns every character in [from, to) into a space, except line breaks, and stops at the end of
// the text; positions and line numbers in the result therefore still match the statement.
void blank(QString &code, qsizetype from, qsizetype to)
{
    for (qsizetype k = from; k < to && k < code.size(); ++k)
        if (code.at(k) != QLatin1Char('\n'))
            code[k] = QLatin1Char(' ');
}
} // namespace

QString sqlCodeOnly(const QString &sql)
{
    QString code = sql;
    const qsizetype n = sql.size();
    // The scan reads the unchanged sql, so blanking the copy never changes what it finds; an
    // unclosed quote or comment is blanked to the end of the text.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // A doubled quote inside a literal closes and reopens it: the same effect as an escape.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = i + 1;
            while (end < n && sql.at(end) != close)
                ++end;
            blank(code, i, end + 1);
            // i stops on the closing quote, so the loop's ++i steps past it.
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype end = i;
            while (end < n && sql.at(end) != QLatin1Char('\n'))
                ++end;
            blank(code, i, end);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            blank(code, i, end);
            i = end - 1;
        }
    }
    return code;
}

// Reads only the blanked code, so a ":X" in a literal or comment counts for nothing; the first
// spelling of a name is kept, so "a = :Id or b = :ID" gives ["Id"].
QStringList parseParameterNames(const QString &sql)
{
    const QString code = sqlCodeOnly(sql);
    QStringList names;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (code.at(i) != QLatin1Char(':'))
            continue;
        if (i + 1 < n && code.at(i + 1) == QLatin1Char(':')) {   // "::" is no parameter
            // Skipping the second colon too keeps the "x" of "a::x" from being read as a
            // parameter.
            ++i;
            continue;
        }
        if (i + 1 >= n || !isNameStart(code.at(i + 1)))
            continue;
        qsizetype end = i + 1;
        while (end < n && isNameChar(code.at(end)))
            ++end;
        const QString name = code.mid(i + 1, end - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
        i = end - 1;
    }
    return names;
}

// Counts parentheses only up to each match, going on from where the last count stopped, and keeps
// the last match at depth 0; for "select * from (select x from t order by x) order by y" the inner
// match is at depth 1, so the second is returned.
qsizetype outerOrderByPosition(const QString &sql)
{
    const QString code = sqlCodeOnly(sql);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    int depth = 0;
    qsizetype checkedUpTo = 0;
    auto it = orderBy.globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        for (; checkedUpTo < m.capturedStart(); ++checkedUpTo) {
            if (code.at(checkedUpTo) == QLatin1Char('('))
                ++depth;
            else if (code.at(checkedUpTo) == QLatin1Char(')'))
                --depth;
        }
        if (depth == 0)
            found = m.capturedStart();
    }
    return found;
}

QString withoutTrailingSemicolon(const QString &sql)
{
    QString text = sql;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // The search runs in the blanked code from the start of the last line, so "select 1; -- end"
    // gives "select 1", while a ';' inside a literal or comment is ignored.
    const QString code = sqlCodeOnly(text);
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n')) + 1;
    const qsizetype semicolon = code.indexOf(QLatin1Char(';'), lineStart);
    if (semicolon >= 0)
        text.truncate(semicolon);
    return text;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace wzx
