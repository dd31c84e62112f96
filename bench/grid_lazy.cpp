// SPDX-License-Identifier: GPL-3.0-or-later
// A data grid over a query of 100,000 rows: opening reads one chunk, the status bar counts without
// reading, the End key reads the rest; a title click re-reads the sorted query.
// Prints medians of several runs.
#include "data/SqlRun.h"
#include "data/dataset/TDataSource.h"
#include "grid/widgets/TCCDBGrid.h"
#include "support/BenchRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace wzx;
using wzx::bench::median;

namespace {
} // namespace

// Builds a file database of 100,000 rows, then times three series of runs: a grid's open, End key
// and title click; recordCount alone on an already opened query; and a sorted query's open, its
// recordCount and a count over its full text. Each series prints its median.
int main(int argc, char **argv)
{
    // The grid is shown, so without a display it needs the offscreen platform; a platform the
    // caller set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = 100000;
    const int runs = 5;
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(dir.filePath("grid.db"));
        db.open();
        execOrThrow(db, "create table LIST (L_ID integer primary key, L_NAME varchar(40), L_NUM double,"
                        " L_TEXT varchar(120), FEHLER integer)");
        // One recursive statement makes rows 1 to rows; for i = 5 that is 'Fuhre 5', 1.85,
        // 'Lieferant 5', FEHLER 1. L_TEXT repeats over 97 values and FEHLER cycles 0 to 3.
        execOrThrow(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1)"
                                       " insert into LIST select i, 'Fuhre '||i, i*0.37, 'Lieferant '||(i % 97),"
                                       " i % 4 from n").arg(rows));
        QList<double> open, end, sort;
        int fetchedAfterOpen = 0, fetchedAfterEnd = 0;
        // A new query, data source and grid each run, so no run sees chunks read by an earlier
        // one.
        for (int run = 0; run < runs; ++run) {
            TQuery q(db);
            // The select and its ORDER BY are given apart, which lets the count run over the
            // statement without the sort.
            q.setSql({"select L_ID, L_NAME, L_NUM, L_TEXT, FEHLER from LIST", "ORDER BY L_ID ASC"});
            TDataSource ds(&q);
            TCCDBGrid grid;
            grid.resize(800, 600);
            grid.setDataSource(&ds);
            grid.setColumns({TColumn::make("L_ID").hidden(), TColumn::make("L_NAME", "Name"),
                             TColumn::make("L_NUM", "Zahl"), TColumn::make("L_TEXT", "Text"),
                             TColumn::make("FEHLER", "Fehler")});
            grid.setStyleDefColFieldName("FEHLER");
            // Shown before the timer starts, so the open's time covers the query and the work
            // queued by it, which processEvents runs.
            grid.show();
            QElapsedTimer t;
            t.start();
            q.open();
            app.processEvents();
            open << t.nsecsElapsed() / 1e6;
            // Overwritten each run; only the last run's count is printed, as with fetchedAfterEnd.
            fetchedAfterOpen = q.fetchedCount();
            t.restart();
            QKeyEvent endKey(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            // Sent to the grid's view, the path a user's key press takes.
            QApplication::sendEvent(grid.view(), &endKey);
            app.processEvents();
            end << t.nsecsElapsed() / 1e6;
            fetchedAfterEnd = q.fetchedCount();
            t.restart();
            grid.clickTitle(2);   // sort by number
            app.processEvents();
            sort << t.nsecsElapsed() / 1e6;
        }
        QList<double> countOnly;
        // The query is opened before the timer starts, so only recordCount is timed here.
        for (int run = 0; run < runs; ++run) {
            TQuery q(db);
            // Here the ORDER BY is part of one text rather than given apart.
            q.setSqlText("select L_ID, L_NAME, L_NUM, L_TEXT, FEHLER from LIST order by L_ID");
            q.open();
            QElapsedTimer t;
            t.start();
            q.recordCount();
            countOnly << t.nsecsElapsed() / 1e6;
        }
        // A list sorted by unindexed columns: its row count over the text with the ORDER BY (as the
        // count was made before) and over the statement without its sort (as recordCount does).
        QList<double> openSorted, countSorted, countWithOrderBy;
        for (int run = 0; run < runs; ++run) {
            TQuery q(db);
            q.setSql({"select L_ID, L_NAME, L_NUM, L_TEXT, FEHLER from LIST", "order by L_TEXT, L_NUM desc"});
            QElapsedTimer t;
            t.start();
            q.open();
            openSorted << t.nsecsElapsed() / 1e6;
            t.restart();
            q.recordCount();
            countSorted << t.nsecsElapsed() / 1e6;
            t.restart();
            // The newlines keep a line comment at the end of the query text from swallowing the
            // closing parenthesis.
            scalar(db, QStringLiteral("select count(1) from (\n%1\n)").arg(q.sqlText()));
            countWithOrderBy << t.nsecsElapsed() / 1e6;
        }
        std::printf("rows in the query:             %d\n", rows);
        std::printf("rows read after open:          %d\n", fetchedAfterOpen);
        std::printf("open and show (ms, incl. count): %.1f\n", median(open));
        std::printf("count(1) of the status bar (ms): %.1f\n", median(countOnly));
        std::printf("End key, rows read (ms):       %.1f (%d rows)\n", median(end), fetchedAfterEnd);
        std::printf("title click re-read (ms):      %.1f\n", median(sort));
        std::printf("sorted by L_TEXT, L_NUM: open, first chunk (ms):   %.1f\n", median(openSorted));
        std::printf("  its row count without the sort (ms):             %.1f\n", median(countSorted));
        std::printf("  its row count with the ORDER BY, as before (ms): %.1f\n", median(countWithOrderBy));
        db.close();
    }
    // After the block, so no handle to the "bench" connection remains.
    QSqlDatabase::removeDatabase("bench");
    return 0;
}
