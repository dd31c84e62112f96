// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/SqlStatement.h"

#include "data/dataset/SqlParameters.h"

#include <QRegularExpression>

namespace wzx {

// Builds the statement text from the window's base, the view's filter lines and the grid's sort.
// split() cuts the base at its outer ORDER BY and drops the trailing semicolon. lines() and
// unsortedText() then rebuild the text with the filter placed after the head, and the sort state
// set here decides whether the grid's clause or the base's own ORDER BY closes it.
void SqlStatement::setSort(const QString &clause)
{
    m_sort = clause;
    m_hasSort = true;
}

void SqlStatement::clearSort()
{
    m_sort.clear();
    m_hasSort = false;
}

SqlStatement::Split SqlStatement::split() const
{
    // Line breaks are unified first, so the lines split out later carry no stray carriage returns.
    QString text = m_base.join(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Split parts;
    const qsizetype orderBy = outerOrderByPosition(text);
    if (orderBy >= 0) {
        // Everything from ORDER BY to the end, including any LIMIT or OFFSET after it, becomes
        // ownSort.
        parts.ownSort = withoutTrailingSemicolon(text.mid(orderBy));
        text.truncate(orderBy);
    }
    QStringList head = text.split(QLatin1Char('\n'));
    // Blank lines left at the cut are dropped, so the filter follows the last line that holds
    // code.
    while (!head.isEmpty() && head.last().trimmed().isEmpty())
        head.removeLast();
    if (!head.isEmpty()) {
        // A sort cut out of the middle of a line leaves the line's blank before it.
        while (head.last().endsWith(QLatin1Char(' ')) || head.last().endsWith(QLatin1Char('\t')))
            head.last().chop(1);
        const QString code = sqlCodeOnly(head.last());
        const qsizetype semicolon = code.indexOf(QLatin1Char(';'));
        if (semicolon >= 0)
            head.last().truncate(semicolon);
    }
    parts.head = head;
    return parts;
}

QStringList SqlStatement::lines() const
{
    if (m_filter.isEmpty() && !m_hasSort)
        return m_base;
    const Split parts = split();
    QStringList lines = parts.head;
    lines << m_filter;
    if (m_hasSort)
        lines << m_sort.split(QLatin1Char('\n'));   // an empty clause leaves an empty last line
    else if (!parts.ownSort.isEmpty())
        lines << parts.ownSort.split(QLatin1Char('\n'));
    return lines;
}

QString SqlStatement::unsortedText() const
{
    const Split parts = split();
    // Example: base "SELECT … ORDER BY a LIMIT 10" with no grid sort. ownSort holds the LIMIT, so
    // the whole text is returned and a count still sees only ten rows.
    const QString sort = m_hasSort ? m_sort : parts.ownSort;
    static const QRegularExpression limit(QStringLiteral("\\b(limit|offset)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (sqlCodeOnly(sort).contains(limit))
        return withoutTrailingSemicolon(text());
    QStringList lines = parts.head;
    lines << m_filter;
    return lines.join(QLatin1Char('\n'));
}

} // namespace wzx
