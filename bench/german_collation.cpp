// SPDX-License-Identifier: GPL-3.0-or-later
// The German collation's cost in a sorted list: the truckload list's text columns (customers that
// repeat, truckload numbers that do not) sorted with the collation GERMAN, beside the floor, the same
// sort with the columns' own NOCASE collation, on the same in-memory table in one run.
//   bench_german_collation [--rows 10000,100000] [--runs 7]
#include "data/GermanCollation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

double sortMilliseconds(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    QElapsedTimer timer;
    timer.start();
    // The first row of a sorted statement comes only after the whole sort: what a list waits for.
    sqlite3_step(statement);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(statement);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{10000, 100000};
    int runs = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows")) {
            sizes.clear();
            for (const QString &n : args[i + 1].split(QLatin1Char(',')))
                sizes << n.toInt();
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }
    const char *customers[] = {"Sägewerk Öhler", "Sagerer Holz", "Holz Maier", "Zimmerei Ast", "Ökoholz Nord",
                               "säge huber", "Abbund Süd", "Platte AG", "Spanplattenwerk Beispiel AG", "Überland Forst"};
    std::printf("| rows | column | NOCASE (floor) ms | GERMAN ms | ratio |\n|---|---|---|---|---|\n");
    for (int rows : sizes) {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        wzx::registerGermanCollation(db);
        sqlite3_exec(db, "create table T (ID integer primary key, KUNDE varchar(120) collate nocase, "
                         "FUHRNR varchar(20) collate nocase)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "insert into T values (?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            const QByteArray number = QByteArray("F-") + QByteArray::number((i * 7919) % (rows * 3) + 1000);
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, customers[(i * 31) % 10], -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        for (const char *column : {"KUNDE", "FUHRNR"}) {
            const QByteArray floor = QByteArray("select ID, KUNDE, FUHRNR from T order by ") + column + " asc";
            const QByteArray german = QByteArray("select ID, KUNDE, FUHRNR from T order by ") + column + " collate GERMAN asc";
            std::vector<double> f, g;
            sortMilliseconds(db, floor.constData());
            sortMilliseconds(db, german.constData());
            for (int r = 0; r < runs; ++r) {
                f.push_back(sortMilliseconds(db, floor.constData()));
                g.push_back(sortMilliseconds(db, german.constData()));
            }
            std::printf("| %d | %s | %.1f | %.1f | %.1f |\n", rows, column, median(f), median(g), median(g) / median(f));
        }
        sqlite3_close(db);
    }
    return 0;
}
