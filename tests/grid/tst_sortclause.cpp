// SPDX-License-Identifier: GPL-3.0-or-later
// The ORDER BY rewrite of title-click sorting and the sort states of the columns.
#include "grid/SortClause.h"

#include <QtTest>

using namespace wzx;

using Clicks = QList<QPair<int, bool>>;

namespace {
// Three fresh, unsorted columns. Index 2 carries the one name that positionOf maps to a nonzero
// position.
QList<TColumn> threeColumns()
{
    return {TColumn::make("A"), TColumn::make("B"), TColumn::make("COLINDEXHOLZART")};
}
// Returns 3 for the third column's name and 0 for any other. The expected clauses below show that
// column written as "3", while A and B appear by name.
int positionOf(const QString &name) { return name == "COLINDEXHOLZART" ? 3 : 0; }
// Each pair is (column index, ctrl held). The clicks are replayed in order on new columns, so
// every data row starts from an unsorted state.
QString clauseAfter(const Clicks &clicks)
{
    QList<TColumn> columns = threeColumns();
    for (const auto &[column, ctrl] : clicks)
        applyTitleClick(columns, column, ctrl);
    return buildOrderByClause(columns, positionOf);
}
} // namespace

class TestSortClause : public QObject
{
    Q_OBJECT
private slots:
    // A plain click cycles one column through ascending, descending and unsorted, and drops every
    // other sort. A ctrl click adds the column at the end of the list, or turns it in place if it
    // is already sorted.
    void titleClicks_data()
    {
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<QString>("clause");
        using C = Clicks;
        QTest::newRow("one click") << C{{0, false}} << "ORDER BY A ASC";
        QTest::newRow("two clicks") << C{{0, false}, {0, false}} << "ORDER BY A DESC";
        // After the third plain click nothing is sorted, and the clause is the empty string, with
        // no bare "ORDER BY".
        QTest::newRow("three clicks") << C{{0, false}, {0, false}, {0, false}} << "";
        QTest::newRow("plain click replaces") << C{{0, false}, {1, false}} << "ORDER BY B ASC";
        QTest::newRow("ctrl builds in click order") << C{{1, true}, {0, true}} << "ORDER BY B ASC,\nA ASC";
        QTest::newRow("ctrl turns in place") << C{{1, true}, {0, true}, {1, true}} << "ORDER BY B DESC,\nA ASC";
        // Trace: B asc, then A asc, then B turns to desc, then B is removed, which leaves A alone
        // and first.
        QTest::newRow("ctrl removal moves the rest up")
            << C{{1, true}, {0, true}, {1, true}, {1, true}} << "ORDER BY A ASC";
        // A plain click clears both ctrl-sorted columns, B and A, before sorting column 2.
        QTest::newRow("plain click after ctrl keys") << C{{1, true}, {0, true}, {2, false}} << "ORDER BY 3 ASC";
        // Two plain clicks give descending. The column appears as its position from positionOf,
        // not by name.
        QTest::newRow("computed column by position") << C{{2, false}, {2, false}} << "ORDER BY 3 DESC";
    }
    void titleClicks()
    {
        QFETCH(Clicks, clicks);
        QFETCH(QString, clause);
        QCOMPARE(clauseAfter(clicks), clause);
    }

    // Ctrl clicks on 0, 1 and 2 give sort orders 0, 1 and 2. Two more clicks on column 0 turn it
    // descending and then remove it. The remaining columns then close the gap and become 0 and 1.
    void ordersAfterRemoval()
    {
        QList<TColumn> columns = threeColumns();
        applyTitleClick(columns, 0, true);
        applyTitleClick(columns, 1, true);
        applyTitleClick(columns, 2, true);
        applyTitleClick(columns, 0, true);
        applyTitleClick(columns, 0, true);
        QCOMPARE(columns[0].sortOrder, -1);
        QCOMPARE(columns[0].sortUpOrDown, int(NotSorted));
        QCOMPARE(columns[1].sortOrder, 0);
        QCOMPARE(columns[2].sortOrder, 1);
    }

    // The rows show the rewrite behaviour. A trailing ORDER BY is replaced whatever its case.
    // Blank trailing lines and everything from a semicolon on are dropped. The new clause goes on
    // its own line.
    void rewrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QString>("result");
        QTest::newRow("tail cut") << "select *\nfrom T\nORDER BY X DESC" << "ORDER BY A ASC"
                                  << "select *\nfrom T\nORDER BY A ASC";
        // With an empty clause the old sort is still cut, and the statement keeps the newline
        // before it.
        QTest::newRow("no sort leaves an empty line") << "select *\nfrom T\nORDER BY X" << ""
                                                      << "select *\nfrom T\n";
        QTest::newRow("empty lines at the end") << "select *\nfrom T\n\n  \n" << "ORDER BY A ASC"
                                                << "select *\nfrom T\nORDER BY A ASC";
        // Both the semicolon and the line comment after it are removed before the clause is added.
        QTest::newRow("semicolon") << "select *\nfrom T where A=1; -- x" << "ORDER BY A ASC"
                                   << "select *\nfrom T where A=1\nORDER BY A ASC";
        // A view's own sort in lower case is replaced like an upper-case one: never two ORDER BY.
        QTest::newRow("lower-case order by replaced") << "select *\nfrom T\norder by N_ID asc" << "ORDER BY A ASC"
                                                      << "select *\nfrom T\nORDER BY A ASC";
        QTest::newRow("ORDER BY inside a line replaced") << "select * from T ORDER BY X" << "ORDER BY A ASC"
                                                         << "select * from T\nORDER BY A ASC";
        // The inner "order by" sits inside parentheses and survives. The outer clause is only
        // appended.
        QTest::newRow("ORDER BY of a sub-select stays") << "select (select B from U order by B limit 1)\nfrom T"
                                                        << "ORDER BY A ASC"
                                                        << "select (select B from U order by B limit 1)\nfrom T\nORDER BY A ASC";
        // Found by fuzzing: the first line is a line too, so a second rewrite gives the same text.
        QTest::newRow("ORDER BY on the first line") << "ORDER BY X" << "ORDER BY A ASC" << "ORDER BY A ASC";
        // An empty statement gives the clause alone, with no leading newline.
        QTest::newRow("empty statement") << "" << "ORDER BY A ASC" << "ORDER BY A ASC";
    }
    void rewrite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, clause);
        QFETCH(QString, result);
        QCOMPARE(rewriteOrderBy(sql, clause), result);
    }

    // sorted() sets only a direction. Column 2 is marked before A, yet the expected clause lists A
    // first, so the assigned order follows the column list.
    void initialSortOrder()
    {
        QList<TColumn> columns = threeColumns();
        columns[2].sorted(SortDescending);
        columns[0].sorted(SortAscending);
        assignInitialSortOrder(columns);
        QCOMPARE(buildOrderByClause(columns, positionOf), QStringLiteral("ORDER BY A ASC,\n3 DESC"));
    }
};

// Runs the test slots with a core application, since no widgets are needed.
QTEST_GUILESS_MAIN(TestSortClause)
#include "tst_sortclause.moc"
