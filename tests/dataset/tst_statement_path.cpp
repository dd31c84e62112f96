// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the program runs a statement (a list's query, execOrThrow and scalar, the report
// engine's SQL dataset, the printouts' queries, a report dataset over a list's query) reads the
// :NAME parameters the same way and binds the same values the same way.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqliteStatement.h"
#include "data/dataset/TQuery.h"
#include "reports/data/QueryReportDataset.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/ReportQuery.h"
#include "support/TestProgramFolder.h"

#include <QtTest>
#include <sqlite3.h>

using namespace wzx;
using namespace wzx::test;

namespace {
// The six ways a statement can be run; each test below runs its statement through all of them.
enum class Path { Query, Exec, Scalar, ReportSql, PrintQuery, QueryDataset };

// The label tells which path failed in a failure message.
QString pathName(Path p)
{
    switch (p) {
    case Path::Query: return "TQuery";
    case Path::Exec: return "execOrThrow";
    case Path::Scalar: return "scalar";
    case Path::ReportSql: return "ReportQuery over one text";
    case Path::PrintQuery: return "ReportQuery";
    case Path::QueryDataset: return "QueryReportDataset";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// The first column of the first row of `sql` with `params`, run through one path.
QVariant firstValue(Path path, const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    switch (path) {
    case Path::Query:
    // Both of these paths build a TQuery; a parameter is set only where the statement has it,
    // because setParamValue throws for an unknown name.
    case Path::QueryDataset: {
        TQuery q(db);
        q.setSqlText(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (q.hasParam(it.key()))
                q.setParamValue(it.key(), it.value());
        if (path == Path::Query) {
            q.open();
            return q.value(0);
        }
        // The report dataset gets the query unopened and opens it itself.
        QueryReportDataset rows("frxROWS", &q);
        rows.open();
        return rows.value(0);
    }
    case Path::Exec: {
        SqlRows rows = execOrThrow(db, sql, params);
        // An empty result gives a null QVariant rather than an error.
        return rows.next() ? rows.value(0) : QVariant();
    }
    case Path::Scalar:
        return scalar(db, sql, params);
    case Path::ReportSql: {
        // This constructor takes the statement as one text, and its parameters are set one by one.
        ReportQuery rows(QStringLiteral("frxROWS"), db, sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            rows.setParameter(it.key(), it.value());
        rows.open();
        return rows.value(0);
    }
    case Path::PrintQuery: {
        // This form takes the statement as a list of lines and all of its parameters as one map.
        ReportQuery rows("ROWS_Query", "frxROWS", db, sql.split('\n'));
        rows.setParams(params);
        rows.open();
        return rows.value(0);
    }
    }
    return {};
}

// All six paths, in the order in which the failures are reported.
const QList<Path> kPaths{Path::Query, Path::Exec, Path::Scalar, Path::ReportSql, Path::PrintQuery, Path::QueryDataset};

// The parameter names SQLite itself finds in a statement: what every path binds.
QStringList sqliteParameterNames(const QSqlDatabase &db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    // SQLite prepares the statement directly on the connection's own handle, so the names it
    // reports come from SQLite's parser and not from the program's own.
    sqlite3_prepare_v2(SqliteStatement::handleOf(db), sql.toUtf8().constData(), -1, &stmt, nullptr);
    QStringList names;
    // SQLite numbers bound parameters from 1; a repeated name counts only once.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        names << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    sqlite3_finalize(stmt);
    return names;
}
} // namespace

// init adds two WZXCHECK rows to the table the opened data module provides, on 2024-03-05 at
// 13:45:10 and on 2024-03-06 at 08:00; several expected counts and ids below rest on just these
// two rows.
class TestStatementPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        execOrThrow(db(), "insert into WZXCHECK (FC_DATUM) values ('2024-03-05 13:45:10'), ('2024-03-06 08:00:00')");
    }
    void cleanup() { m_folder.reset(); }

    // The texts on which the earlier readers disagreed: a parameter inside a comment (one of them
    // turned it into "?"), in a literal or a quoted name, "::", and a name repeated in another case.
    void parametersReadAlikeEverywhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("line comment") << "select :A as V -- :B" << QStringList{"A"} << QVariant(7);
        QTest::newRow("block comment") << "select /* :B */ :A as V" << QStringList{"A"} << QVariant(7);
        QTest::newRow("comment mid-statement") << "select :A -- :B\n as V" << QStringList{"A"} << QVariant(7);
        // The ':B' inside the literal stays text, so concatenating 7 gives ":B7".
        QTest::newRow("string literal") << "select ':B' || :A as V" << QStringList{"A"} << QVariant(":B7");
        // A doubled quote stays inside the literal, so the ':B' after it is still text.
        QTest::newRow("doubled quote") << "select 'it''s :B' || :A as V" << QStringList{"A"} << QVariant("it's :B7");
        QTest::newRow("double colon in a literal") << "select 'x::B' || :A" << QStringList{"A"} << QVariant("x::B7");
        // A name in brackets is an identifier, not a parameter.
        QTest::newRow("bracketed name") << "select [:B] from (select :A as [:B])" << QStringList{"A"} << QVariant(7);
        QTest::newRow("quoted name") << "select \":B\" from (select :A as \":B\")" << QStringList{"A"} << QVariant(7);
        QTest::newRow("back-quoted name") << "select `:B` from (select :A as `:B`)" << QStringList{"A"} << QVariant(7);
        // :A and :a are one parameter, so the sum is 7 + 7 + 2 = 16.
        QTest::newRow("repeated in another case") << "select :A + :a + :B" << QStringList{"A", "B"} << QVariant(16);
        // In SQLite a text always sorts above a number, so the case yields :B, which is 2.
        QTest::newRow("time in a literal") << "select case when '12:30' > :A then :B end" << QStringList{"A", "B"}
                                           << QVariant(2);
    }
    void parametersReadAlikeEverywhere()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QVariant, value);
        QCOMPARE(parseParameterNames(sql), names);
        // The same names as SQLite's own (which tells names apart by case; the binder does not).
        QStringList sqliteNames;
        // SQLite's names are reduced to one entry per name regardless of case, keeping the first
        // spelling, to match the program's parser.
        for (const QString &n : sqliteParameterNames(db(), sql))
            if (!sqliteNames.contains(n, Qt::CaseInsensitive))
                sqliteNames << n;
        QCOMPARE(sqliteNames, names);
        const QVariantMap params{{"A", 7}, {"B", 2}};
        for (Path path : kPaths) {
            QVariant got;
            // Any exception is caught so that the failure names the path that threw.
            try {
                got = firstValue(path, db(), sql, params);
            } catch (const std::exception &e) {
                QFAIL(qPrintable(pathName(path) + ": " + QString::fromUtf8(e.what())));
            }
            // Values are compared as text, so an integer from one path matches a text from
            // another.
            QVERIFY2(got.toString() == value.toString(), qPrintable(pathName(path) + ": " + got.toString()));
        }
    }

    // A date bound anywhere compares with the stored text: "yyyy-MM-dd hh:mm:ss", never Qt's "T" form.
    void datesCompareWithStoredFcDatum_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<int>("count");
        // Only the first row has exactly this date and time.
        QTest::newRow("equal date and time") << "select count(1) from WZXCHECK where FC_DATUM=:D"
                                             << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10))) << 1;
        // A bare date is expected to bind as its midnight, so only the 08:00 row on the 6th
        // counts.
        QTest::newRow("from a day on") << "select count(1) from WZXCHECK where FC_DATUM>=:D"
                                       << QVariant(QDate(2024, 3, 6)) << 1;
        // Only the row on the 5th is earlier than 07:00 on the 6th.
        QTest::newRow("before a time") << "select count(1) from WZXCHECK where FC_DATUM<:D"
                                       << QVariant(QDateTime(QDate(2024, 3, 6), QTime(7, 0))) << 1;
        // Midnight of the 6th comes before 08:00, so only the first row counts.
        QTest::newRow("up to a midnight") << "select count(1) from WZXCHECK where FC_DATUM<=:D"
                                          << QVariant(QDate(2024, 3, 6)) << 1;
    }
    void datesCompareWithStoredFcDatum()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, date);
        QFETCH(int, count);
        for (Path path : kPaths) {
            const QVariant got = firstValue(path, db(), sql, {{"D", date}});
            QVERIFY2(got.toInt() == count, qPrintable(pathName(path) + ": " + got.toString()));
        }
        // The editing statements bind through the same binder.
        TQuery edit(db());
        edit.setSqlText("select FC_ID, FC_DATUM from WZXCHECK order by FC_ID");
        edit.open();
        // Edits row 0, FC_ID 1; its post writes the value through the same binder as the reads.
        edit.setValue("FC_DATUM", date);
        edit.post();
        QCOMPARE(scalar(db(), "select FC_DATUM from WZXCHECK where FC_ID=1").toString(),
                 SqliteStatement::dateTimeText(date));
        QVERIFY(!scalar(db(), "select FC_DATUM from WZXCHECK where FC_ID=1").toString().contains('T'));
    }

    // A printout over a list's own query gets the rows the list shows: its filter, its grid sort,
    // its calculated fields; the list stays on its row.
    void reportOverAListGetsTheRowsItShows()
    {
        // A third row on the 4th gets FC_ID 3, and the filter from the 5th on leaves it out.
        execOrThrow(db(), "insert into WZXCHECK (FC_DATUM) values ('2024-03-04 10:00:00')");
        TQuery q(db());
        q.setSql({"select FC_ID, FC_DATUM from WZXCHECK", "where 1=1", "order by FC_ID"});
        q.setFilterSql({"and FC_DATUM>=:D"});
        q.setParamValue("D", QDate(2024, 3, 5));
        // The grid's descending sort puts FC_ID 2 first, so row 1 is FC_ID 1, whose NR is 10.
        q.setOrderBy("ORDER BY FC_ID DESC");
        q.addCalcField("NR", TField::Kind::Integer);
        connect(&q, &TQuery::calcFields, &q, [](TQuery *query) { query->setValue("NR", query->value("FC_ID").toInt() * 10); });
        q.open();
        q.setCurrentRow(1);
        QueryReportDataset rows("frxLIST", &q);
        rows.open();
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.fieldNames(), (QStringList{"FC_ID", "FC_DATUM", "NR"}));
        QCOMPARE(rows.valueAt(0, 0).toInt(), 2);
        QCOMPARE(rows.valueAt(1, 2).toInt(), 10);
        // Reading the dataset leaves the list on the row it was on.
        QCOMPARE(q.currentRow(), 1);
    }

    void execOrThrowRunsOneStatementAndReportsFailures()
    {
        // Two rows come from init, so this insert gets id 3.
        SqlRows inserted = execOrThrow(db(), "insert into WZXCHECK (FC_DATUM) values (:D)", {{"D", QDate(2025, 1, 2)}});
        QCOMPARE(inserted.numRowsAffected(), 1);
        QCOMPARE(inserted.lastInsertId().toInt(), 3);
        SqlRows rows = execOrThrow(db(), "select FC_ID, FC_DATUM from WZXCHECK where FC_ID>:F order by FC_ID", {{"F", 1}});
        QCOMPARE(rows.record().fieldName(1), QStringLiteral("FC_DATUM"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value("FC_DATUM").toString(), QStringLiteral("2024-03-06 08:00:00"));
        QVERIFY(rows.next());
        // The bare date was stored with a midnight time.
        QCOMPARE(rows.value(1).toString(), QStringLiteral("2025-01-02 00:00:00"));
        QVERIFY(!rows.next());
        // Once the rows are used up, next keeps returning false.
        QVERIFY(!rows.next());
        QCOMPARE(rows.record().count(), 2);   // names stay after the last row
        QVERIFY_THROWS_EXCEPTION(SqlError, execOrThrow(db(), "select * from NO_SUCH_TABLE"));
        // A second statement would silently not run: refused.
        QVERIFY_THROWS_EXCEPTION(SqlError, execOrThrow(db(), "delete from WZXCHECK; delete from WZXFILE"));
        // The count is still 3, so neither delete of the refused text ran.
        QCOMPARE(scalar(db(), "select count(1) from WZXCHECK").toInt(), 3);
        // A comment after the semicolon does not count as a second statement, so this runs and
        // removes row 3.
        execOrThrow(db(), "delete from WZXCHECK where FC_ID=3; -- done");
        QCOMPARE(scalar(db(), "select count(1) from WZXCHECK").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStatementPath)
#include "tst_statement_path.moc"
