// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace wzx {

// A list's statement in three parts, so that each owner changes only its own:
//   base    the text as the window writes it, possibly ending in its own ORDER BY (any case);
//   filter  the view's filter lines, placed after the base's head and before any sort;
//   sort    the grid's sort clause, which replaces the base's own ORDER BY.
// lines() is the text that runs; with no filter and no grid sort it is the base exactly.
class SqlStatement
{
public:
    void setBase(const QStringList &lines) { m_base = lines; }
    const QStringList &base() const { return m_base; }
    void setFilter(const QStringList &lines) { m_filter = lines; }
    const QStringList &filter() const { return m_filter; }

    // The grid's sort ("ORDER BY X ASC", lines joined by line breaks); an empty clause runs the
    // statement unsorted (the base's own ORDER BY stays replaced).
    void setSort(const QString &clause);
    // Back to the base's own ORDER BY.
    void clearSort();
    bool hasSort() const { return m_hasSort; }
    const QString &sort() const { return m_sort; }

    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    // The statement without any ORDER BY, for counting its rows: sorting is wasted there. A sort
    // followed by LIMIT or OFFSET decides which rows there are, so such a statement stays whole.
    QString unsortedText() const;

private:
    struct Split
    {
        QStringList head;    // the base up to its own ORDER BY (";" and empty lines at the end removed)
        QString ownSort;     // the base's own ORDER BY … to the end, empty when none
    };
    Split split() const;

    QStringList m_base;
    QStringList m_filter;
    QString m_sort;
    bool m_hasSort = false;
};

} // namespace wzx
