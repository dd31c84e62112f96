// SPDX-License-Identifier: GPL-3.0-or-later
// The dataset layer over a real SQLite file: lazy reading, parameters, master and detail,
// calculated fields, display texts and editing.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqlStatement.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "data/dataset/TQueryModel.h"
#include "support/TestProgramFolder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

// Each slot starts from a fresh program folder whose data module init opens, then fills with three
// related tables and fixed rows; cleanup drops the folder afterwards, so no slot sees another
// slot's edits or open reads.
class TestDataset : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // The database is fetched from the data module on every call, so callers still reach the
    // connection after the module has been closed and reopened, as the lazy-reading test does.
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // Setup statements go through execOrThrow, so a statement the database refuses throws and
    // fails the slot at once.
    void exec(const QString &sql) { execOrThrow(db(), sql); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        // P_NAME is NOT NULL, which the refused-insert case in the editing test relies on.
        exec("create table PARENT (P_ID integer primary key autoincrement, P_NAME varchar(20) not null)");
        // The check on C_VAL refuses negative numbers; the editing test posts -1 to get a refused
        // update.
        exec("create table CHILD (C_ID integer primary key autoincrement, C_P_ID integer, C_NAME varchar(20),"
             " C_VAL double, C_WHEN datetime, C_OK boolean, check (C_VAL is null or C_VAL >= 0))");
        exec("create table GRANDCHILD (G_ID integer primary key autoincrement, G_C_ID integer, G_TEXT text)");
        // The autoincrement hands out P_ID 1 and 2 in this order.
        exec("insert into PARENT (P_NAME) values ('eins'),('zwei')");
        // Children 1 'a' and 2 'b' belong to parent 1, and child 3 'c' belongs to parent 2 with
        // its value, time and flag all null; that null C_VAL is what makes the calculated field 1
        // later on.
        exec("insert into CHILD (C_P_ID, C_NAME, C_VAL, C_WHEN, C_OK) values"
             " (1,'a',1.5,'2024-03-05 13:45:10',1),(1,'b',2.25,'2024-03-06 00:00:00',0),(2,'c',NULL,NULL,NULL)");
        // Child 1 has two grandchildren (a1, a2), and child 2 and child 3 have one each (b1, c1);
        // the master and detail counts below follow from this.
        exec("insert into GRANDCHILD (G_C_ID, G_TEXT) values (1,'a1'),(1,'a2'),(2,'b1'),(3,'c1')");
    }
    // Destroying the folder closes its data module before the next init builds a new one.
    void cleanup() { m_folder.reset(); }

    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // Names are matched without regard to case: ff_id repeats FF_ID, so the first spelling is
        // kept, and names come in the order they first appear.
        QTest::newRow("repeated") << "where A=:FF_ID or B=:ff_id and C=:X" << QStringList{"FF_ID", "X"};
        // A colon inside a single-quoted literal or a double-quoted name does not start a
        // parameter.
        QTest::newRow("quoted text") << "where T='12:30' and D=\":NO\" and E=:YES" << QStringList{"YES"};
        // A line comment hides its parameter only up to the newline, so :A on the next line is
        // still found.
        QTest::newRow("comment") << "select 1 -- :NOPE\nwhere a=:A" << QStringList{"A"};
        // A double colon yields no parameter name at all.
        QTest::newRow("time literal") << "select x::int" << QStringList{};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(parseParameterNames(sql), names);
    }

    // A statement in parts: the window's base (its own sort in any letter case), a view's filter
    // lines and a grid's sort, each set alone; the count leaves the sort out.
    void statementParts_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QVariant>("sort");   // null: the grid has not sorted
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("unsorted");
        // The base has three parts: the select, its where line, and the window's own sort as the
        // last line.
        const QStringList nodes{"select N_ID, N_NAME from NODE", "where N_FF_ID=:FF_ID", "order by N_ID asc"};
        // With no filter and no sort set, the lines are the base unchanged; the unsorted text
        // drops only the own ORDER BY line.
        QTest::newRow("base alone is the base") << nodes << QStringList{} << QVariant() << nodes
                                                << "select N_ID, N_NAME from NODE\nwhere N_FF_ID=:FF_ID";
        // Filter lines go after the where line but before the own sort, so the sort still ends the
        // statement.
        QTest::newRow("filter before the own sort")
            << nodes << QStringList{"and N_NAME=:N"} << QVariant()
            << QStringList{"select N_ID, N_NAME from NODE", "where N_FF_ID=:FF_ID", "and N_NAME=:N", "order by N_ID asc"}
            << "select N_ID, N_NAME from NODE\nwhere N_FF_ID=:FF_ID\nand N_NAME=:N";
        // The own sort is found in lower case, and the grid's sort takes its place instead of
        // following it.
        QTest::newRow("grid sort replaces a lower-case own sort")
            << nodes << QStringList{"and N_NAME=:N"} << QVariant("ORDER BY N_NAME DESC")
            << QStringList{"select N_ID, N_NAME from NODE", "where N_FF_ID=:FF_ID", "and N_NAME=:N", "ORDER BY N_NAME DESC"}
            << "select N_ID, N_NAME from NODE\nwhere N_FF_ID=:FF_ID\nand N_NAME=:N";
        // An empty sort is still a set sort: it replaces the own sort with an empty line, which is
        // not the same as never calling setSort.
        QTest::newRow("unsorted grid leaves an empty line")
            << nodes << QStringList{} << QVariant("")
            << QStringList{"select N_ID, N_NAME from NODE", "where N_FF_ID=:FF_ID", ""}
            << "select N_ID, N_NAME from NODE\nwhere N_FF_ID=:FF_ID";
        // The sort is cut out of the middle of a line regardless of its case and spacing, and the
        // trailing semicolon goes with it.
        QTest::newRow("sort inside a line, semicolon")
            << QStringList{"select * from T Order  By X;"} << QStringList{} << QVariant("ORDER BY A ASC")
            << QStringList{"select * from T", "ORDER BY A ASC"} << "select * from T";
        // An ORDER BY inside the parenthesised subquery is not the statement's sort, so that line
        // stays and the grid sort is appended at the end.
        QTest::newRow("inner ORDER BY stays")
            << QStringList{"select A, (select B from U", "order by B limit 1) as C from T"} << QStringList{"where A>0"}
            << QVariant("ORDER BY A ASC")
            << QStringList{"select A, (select B from U", "order by B limit 1) as C from T", "where A>0", "ORDER BY A ASC"}
            << "select A, (select B from U\norder by B limit 1) as C from T\nwhere A>0";
        // An ORDER BY inside a comment or a string literal is not treated as the sort, so both
        // lines stay as they are.
        QTest::newRow("ORDER BY in a comment or literal is not the sort")
            << QStringList{"select * from T -- ORDER BY X", "where Y<>'order by'"} << QStringList{} << QVariant("ORDER BY A ASC")
            << QStringList{"select * from T -- ORDER BY X", "where Y<>'order by'", "ORDER BY A ASC"}
            << "select * from T -- ORDER BY X\nwhere Y<>'order by'";
        // Here the unsorted text keeps the ORDER BY line, because a LIMIT follows it in that same
        // line.
        QTest::newRow("a sort with LIMIT is counted whole")
            << QStringList{"select * from T", "order by A desc limit 10"} << QStringList{} << QVariant()
            << QStringList{"select * from T", "order by A desc limit 10"} << "select * from T\norder by A desc limit 10";
    }
    void statementParts()
    {
        QFETCH(QStringList, base);
        QFETCH(QStringList, filter);
        QFETCH(QVariant, sort);
        QFETCH(QStringList, lines);
        QFETCH(QString, unsorted);
        SqlStatement statement;
        statement.setBase(base);
        statement.setFilter(filter);
        // Only a non-null value calls setSort, so the null rows test a statement that never had a
        // sort and the "" row tests an empty one.
        if (!sort.isNull())
            statement.setSort(sort.toString());
        QCOMPARE(statement.lines(), lines);
        QCOMPARE(statement.unsortedText(), unsorted);
    }

    void queryKeepsFilterAndSortApartAndCountsUnsorted()
    {
        TQuery q(db());
        // The base carries its own sort, C_ID descending; the filter and the grid sort are kept
        // apart from it.
        q.setSql({"select C_ID, C_NAME, C_P_ID from CHILD", "where 1=1", "order by C_ID desc"});
        q.setFilterSql({"and C_P_ID=:P"});
        q.setParamValue("P", 1);
        // The grid sorts by name, so with P=1 the first row is 'a' rather than 'b', which the own
        // sort would have put first.
        q.setOrderBy("ORDER BY C_NAME ASC");
        q.open();
        QCOMPARE(q.value("C_NAME").toString(), QStringLiteral("a"));
        // Parent 1 has two children, so the count with the filter applied is 2.
        QCOMPARE(q.recordCount(), 2);
        // The view changes its filter; the grid's sort and the parameter stay.
        q.setFilterSql({"and C_P_ID>=:P"});
        // With >=1 all three children pass, and this reopen must neither drop the bound value of P
        // nor drop the grid sort.
        q.open();
        QCOMPARE(q.paramValue("P").toInt(), 1);
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.sql().last(), QStringLiteral("ORDER BY C_NAME ASC"));
        // The grid gives its sort back: the window's own order returns.
        q.clearOrderBy();
        // Once the grid sort is cleared, the own descending sort applies again, so C_ID 3 comes
        // first.
        q.open();
        QCOMPARE(q.value("C_ID").toInt(), 3);
        QCOMPARE(q.baseSql().last(), QStringLiteral("order by C_ID desc"));
    }

    // Rows whose first column repeats (the error report's TYP, the stored queries' first columns)
    // are told apart by key fields, or by position where nothing is unique.
    void rowKeysByFieldsOrPosition()
    {
        TQuery q(db());
        // Children a and b both have C_P_ID 1, so rows 0 and 1 share the same first column, TYP.
        q.setSqlText("select C_P_ID as TYP, C_NAME from CHILD order by C_ID");
        q.open();
        QCOMPARE(q.rowKey(0), q.rowKey(1));   // by the first field: twins
        // TYP and C_NAME together give (1,a) and (1,b), so the two rows get different keys, and
        // rowOfKey turns each key back into its row.
        q.setKeyFields({"TYP", "C_NAME"});
        QVERIFY(q.rowKey(0) != q.rowKey(1));
        QCOMPARE(q.rowOfKey(q.rowKey(1)), 1);
        QCOMPARE(q.rowOfKey(q.rowKey(2)), 2);
        // Keyed by position, a key is the row index as text; with three rows "2" is the last valid
        // key and "3" gives -1.
        q.setKeyByPosition();
        QVERIFY(q.keyedByPosition());
        QCOMPARE(q.rowKey(2), QStringLiteral("2"));
        QCOMPARE(q.rowOfKey("2"), 2);
        QCOMPARE(q.rowOfKey("3"), -1);
    }

    // The model passes Qt's own checks while rows are read lazily, inserted, cancelled, appended,
    // posted and deleted: every change is announced before it is made.
    void modelPassesQtsModelTester()
    {
        exec("create table MANY (M_ID integer primary key, M_TEXT varchar(10))");
        // The recursive CTE writes M_ID 1 to 600 with texts r1 to r600, so the row at index i
        // holds "r" followed by i+1.
        exec("with recursive n(i) as (select 1 union all select i+1 from n where i<600)"
             " insert into MANY select i, 'r'||i from n");
        TQuery q(db());
        q.setSqlText("select M_ID, M_TEXT from MANY order by M_ID");
        TQueryModel model;
        model.setQuery(&q);
        // The tester is attached before the open, so it checks every signal from the first read
        // on; in QtTest mode any breach of the model rules fails the slot.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q.open();
        // Opening reads only one chunk; the model grows only through fetchMore.
        QCOMPARE(model.rowCount(), TQuery::kFetchChunk);
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 600);
        q.setCurrentRow(10);
        // Inserting at row 10 puts the blank row at index 10, so r11, which sat at index 10, moves
        // to 11.
        q.insert();
        QCOMPARE(model.rowCount(), 601);
        QCOMPARE(model.data(model.index(11, 1), Qt::DisplayRole).toString(), QStringLiteral("r11"));
        // Cancel removes the blank row again, and r11 is back at index 10.
        q.cancel();
        QCOMPARE(model.data(model.index(10, 1), Qt::DisplayRole).toString(), QStringLiteral("r11"));
        // Append adds a row at index 600; posting it keeps the count at 601, because the row was
        // already counted when it was appended.
        q.append();
        q.setValue("M_TEXT", "neu");
        q.post();
        QCOMPARE(model.rowCount(), 601);
        QCOMPARE(model.data(model.index(600, 1), Qt::DisplayRole).toString(), QStringLiteral("neu"));
        q.setCurrentRow(5);
        // Deleting index 5 (r6) moves r7 up to index 5.
        q.deleteCurrent();
        QCOMPARE(model.rowCount(), 600);
        QCOMPARE(model.data(model.index(5, 1), Qt::DisplayRole).toString(), QStringLiteral("r7"));
        // Closing the query empties the model, which is also a change the tester checks.
        q.close();
        QCOMPARE(model.rowCount(), 0);
    }

    // A failure to read more rows comes from the model as a signal; it opens no dialog itself.
    void modelReportsReadErrorsBySignal()
    {
        exec("create table MANY (M_ID integer primary key, M_TEXT varchar(10))");
        exec("with recursive n(i) as (select 1 union all select i+1 from n where i<600)"
             " insert into MANY select i, 'r'||i from n");
        TQuery q(db());
        // The 300th row holds malformed JSON: SQLite refuses the statement only when it gets there.
        q.setSqlText("select M_ID, case when M_ID=300 then json('{') else 1 end as V from MANY order by M_ID");
        TQueryModel model;
        model.setQuery(&q);
        QSignalSpy errors(&model, &TQueryModel::errorOccurred);
        q.open();
        // The open itself succeeds, so the failing row is met only on this later read; exactly one
        // errorOccurred is expected, and nothing is thrown out of fetchMore.
        model.fetchMore({});
        QCOMPARE(errors.count(), 1);
    }

    void opensLazilyAndCountsWithoutReading()
    {
        exec("create table MANY (M_ID integer primary key, M_TEXT varchar(10))");
        // 1000 rows, more than one chunk, so reading stays unfinished after the open.
        exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1000)"
             " insert into MANY select i, 'r'||i from n");
        TQuery q(db());
        // The trailing semicolon on the sort line does not stop the statement from running.
        q.setSql({"select * from MANY", "order by M_ID;"});
        q.open();
        QCOMPARE(q.fetchedCount(), TQuery::kFetchChunk);
        // The count of 1000 comes without reading rows: the fetched count is unchanged right after
        // it.
        QCOMPARE(q.recordCount(), 1000);
        QCOMPARE(q.fetchedCount(), TQuery::kFetchChunk);
        // locate reads on until it finds a match: r700 is M_ID 700 at index 699, still short of
        // the 1000 rows, so reading is not finished.
        QVERIFY(q.locate("M_TEXT", "r700"));
        QCOMPARE(q.currentRow(), 699);
        QVERIFY(!q.allFetched());
        // last reads to the end, and the final row holds M_ID 1000.
        q.last();
        QVERIFY(q.allFetched());
        QCOMPARE(q.value("M_ID").toInt(), 1000);
        // The default key is the first field, M_ID, so key "500" is at index 499.
        QCOMPARE(q.rowOfKey("500"), 499);

        // A suspended read continues where it stopped.
        TQuery r(db());
        r.setSqlText("select M_ID from MANY order by M_ID");
        r.open();
        // suspendCursors acts on the whole connection, yet the fetchAll that follows still brings
        // r to all 1000 rows.
        TQuery::suspendCursors(db());
        r.fetchAll();
        QCOMPARE(r.fetchedCount(), 1000);
        QCOMPARE(r.valueAt(999, 0).toInt(), 1000);

        // Closing the connection ends unfinished reads, so that the file is really closed.
        TQuery pending(db());
        pending.setSqlText("select M_ID from MANY");
        pending.open();
        m_folder->dataModule()->close();
        // Closing the data module must leave no error on the connection, even though pending still
        // has a read open.
        QVERIFY(QSqlDatabase::database(db().connectionName(), false).lastError().text().isEmpty());
        QVERIFY(m_folder->dataModule()->open());
        // After the reopen, the unfinished query still delivers all 1000 rows.
        pending.fetchAll();
        QCOMPARE(pending.fetchedCount(), 1000);
    }

    void iteratesWithParametersOfType()
    {
        TQuery q(db());
        // :P_ID and :p_id are one parameter, so one value binds both places; a row therefore needs
        // the same C_P_ID in both, which is 1.
        q.setSql({"select C_ID, C_NAME, C_VAL, C_WHEN, C_OK from CHILD", "where C_P_ID=:P_ID and C_P_ID=:p_id"});
        q.setParamType("P_ID", QMetaType::LongLong);
        q.setParamValue("P_ID", "1");   // converted to an integer when bound
        q.open();
        QStringList names;
        // first, eof and next walk the rows in statement order, which are a and b of parent 1.
        for (q.first(); !q.eof(); q.next())
            names << q.value("C_NAME").toString();
        QCOMPARE(names, (QStringList{"a", "b"}));
        q.first();
        // The field's kind and size come from the column: C_VAL is double, so its kind is Float,
        // and varchar(20) gives C_NAME a size of 20.
        QCOMPARE(q.fieldByName("C_VAL").kind(), TField::Kind::Float);
        QCOMPARE(q.fieldByName("C_NAME").size(), 20);
        // Display texts use a comma for decimals and the day.month.year form for times.
        QCOMPARE(q.displayText("C_VAL"), QStringLiteral("1,5"));
        QCOMPARE(q.displayText("C_WHEN"), QStringLiteral("05.03.2024 13:45:10"));
        QCOMPARE(q.value("C_OK").toBool(), true);
        // A display format fixes the number of decimals, so 1.5 shows as 1,50.
        q.fieldByName("C_VAL").setDisplayFormat("0.00");
        QCOMPARE(q.displayText("C_VAL"), QStringLiteral("1,50"));
        // An unknown parameter name or field name throws SqlError.
        QVERIFY_THROWS_EXCEPTION(SqlError, q.setParamValue("NOPE", 1));
        QVERIFY_THROWS_EXCEPTION(SqlError, q.value("NOPE"));

        TQuery update(db());
        update.setSql({"update CHILD set C_NAME=C_NAME||'!'", "where C_P_ID=:P_ID"});
        update.setParamValue("P_ID", 1);
        // execSql returns the rows it changed: parent 1's two children.
        QCOMPARE(update.execSql(), 2);

        // A statement the database refuses throws and leaves the query closed.
        TQuery bad(db());
        bad.setSqlText("select * from NO_SUCH_TABLE");
        // A refused open throws, and the query is left inactive.
        QVERIFY_THROWS_EXCEPTION(SqlError, bad.open());
        QVERIFY(!bad.isActive());
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.0 << "0.00" << "2,00";
        // With one decimal, 2.345 is expected to show as 2,3.
        QTest::newRow("rounding") << 2.345 << "0.0" << "2,3";
        // With "#,##0.00" thousands are grouped with a point and the decimals follow a comma, so
        // -1234.5 shows as -1.234,50.
        QTest::newRow("negative") << -1234.5 << "#,##0.00" << "-1.234,50";
        // Each # is an optional digit, so 1.5 keeps just its one decimal.
        QTest::newRow("optional digits") << 1.5 << "0.###" << "1,5";
        // A format with no decimals rounds 7.6 up to 8.
        QTest::newRow("integer") << 7.6 << "0" << "8";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(TField::formatNumber(value, format), text);
    }

    void detailChainOfThreeFollowsMaster()
    {
        TQuery parents(db()), children(db()), grand(db());
        parents.setSqlText("select * from PARENT order by P_ID");
        // :P_ID and :C_ID are filled from the master row's fields of the same name, which are P_ID
        // for the children and C_ID for the grandchildren.
        children.setSql({"select * from CHILD", "where C_P_ID=:P_ID order by C_ID"});
        grand.setSql({"select * from GRANDCHILD", "where G_C_ID=:C_ID order by G_ID"});
        TDataSource parentDs(&parents), childDs(&children);
        children.setMasterSource(&parentDs);
        grand.setMasterSource(&childDs);
        // The spy counts reopens of the grandchild query caused by moves in its master.
        QSignalSpy grandOpens(&grand, &TQuery::afterOpen);

        // The opens run master first, so each detail finds a current master row to follow.
        parents.open();
        children.open();
        grand.open();
        // Parent 1 has children a and b, and child a has grandchildren a1 and a2.
        QCOMPARE(children.recordCount(), 2);
        QCOMPARE(grand.recordCount(), 2);
        // The opens so far are cleared, so only the reopen caused by the next move is counted.
        grandOpens.clear();

        // Moving to child b reopens the grandchildren exactly once, showing b1.
        children.next();   // second child of parent 1
        QCOMPARE(grand.value("G_TEXT").toString(), QStringLiteral("b1"));
        QCOMPARE(grandOpens.count(), 1);

        // The move goes down the chain: the children reopen for parent 2, then the grandchildren
        // for child c.
        parents.next();    // parent 2: one child, whose one grandchild follows
        QCOMPARE(children.recordCount(), 1);
        QCOMPARE(children.value("C_NAME").toString(), QStringLiteral("c"));
        QCOMPARE(grand.recordCount(), 1);
        QCOMPARE(grand.value("G_TEXT").toString(), QStringLiteral("c1"));

        // Typing in the master row does not run the details again.
        QSignalSpy childOpens(&children, &TQuery::afterOpen);
        parents.setValue("P_NAME", "zwei!");
        QCOMPARE(childOpens.count(), 0);
        // cancel drops the typed name and returns the master to browsing.
        parents.cancel();

        parents.close();   // no master row: the details are empty
        QVERIFY(children.isEmpty());
        QVERIFY(grand.isEmpty());
    }

    // A detail that fails when it follows its master reports the failure as errorOccurred and stays
    // closed; nothing is thrown through the master's signal, and the master has moved.
    void failingDetailReportsInsteadOfThrowing()
    {
        TQuery children(db()), grand(db());
        children.setSqlText("select * from CHILD order by C_ID");
        grand.setSql({"select * from GRANDCHILD", "where G_C_ID=:C_ID order by G_ID"});
        TDataSource childDs(&children);
        grand.setMasterSource(&childDs);
        children.open();
        grand.open();
        // Child a has grandchildren a1 and a2.
        QCOMPARE(grand.recordCount(), 2);
        QSignalSpy errors(&grand, &TQuery::errorOccurred);
        // The open reads on the connection are suspended before the table is dropped while both
        // queries stay open.
        TQuery::suspendCursors(db());
        exec("drop table GRANDCHILD");

        // The master must still move to 'b' even though the detail's reopen fails on the dropped
        // table.
        children.next();
        QCOMPARE(children.value("C_NAME").toString(), QStringLiteral("b"));
        QCOMPARE(errors.count(), 1);
        // The first argument of errorOccurred carries the database's message, which names the
        // missing table.
        QVERIFY(errors.first().first().toString().contains(QStringLiteral("GRANDCHILD")));
        QVERIFY(!grand.isActive());
    }

    void calculatedFieldsAndDisplayHandlers()
    {
        TQuery q(db());
        q.setSqlText("select C_ID, C_NAME, C_VAL from CHILD order by C_ID");
        // The calculated field goes after the three SQL columns, so it is field index 3 and
        // fieldCount is 4.
        q.addCalcField("FEHLER", TField::Kind::Integer);
        // The get-text handler changes only the shown text: row 1's 'b' shows as "B!".
        q.defineField("C_NAME").setOnGetText([](const TField &, const QVariant &v) { return v.toString().toUpper() + "!"; });
        // calcFields runs for each row: FEHLER is 1 only where C_VAL is null, which is row 2,
        // child c.
        connect(&q, &TQuery::calcFields, &q, [](TQuery *query) {
            query->setValue("FEHLER", query->isNull("C_VAL") ? 1 : 0);
        });
        q.open();
        QCOMPARE(q.fieldCount(), 4);
        QCOMPARE(q.fieldByName("FEHLER").sqlPosition(), 0);
        QCOMPARE(q.valueAt(0, 3).toInt(), 0);
        QCOMPARE(q.valueAt(2, 3).toInt(), 1);
        QCOMPARE(q.displayTextAt(1, 1), QStringLiteral("B!"));

        TQueryModel model;
        model.setQuery(&q);
        QCOMPARE(model.columnCount(), 4);
        // The model shows the calculated value in column 3 like any other column.
        QCOMPARE(model.data(model.index(2, 3), Qt::DisplayRole).toString(), QStringLiteral("1"));
        q.defineField("C_ID").setVisible(false);
        // A field hidden before the reopen leaves the model's columns, so C_NAME becomes column 0
        // and 3 columns remain.
        q.reopen();
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C_NAME"));

        // The calculated field follows an edit of its row.
        q.setCurrentRow(2);
        // An edit reruns calcFields for the row: with C_VAL 3 the row is no longer null, so FEHLER
        // is 0, and cancel brings back the null and 1.
        q.setValue("C_VAL", 3.0);
        QCOMPARE(q.value("FEHLER").toInt(), 0);
        q.cancel();
        QCOMPARE(q.value("FEHLER").toInt(), 1);
    }

    void editingPostsCancelsAndDeletes()
    {
        TQuery q(db());
        q.setSqlText("select C_ID, C_NAME, C_VAL, C_WHEN from CHILD order by C_ID");
        q.open();
        // Every state change from here on is recorded; the slot only checks at its end that there
        // was at least one.
        QSignalSpy states(&q, &TQuery::stateChanged);

        q.setCurrentRow(1);
        // Setting a value on a browsed row switches it to Edit without a call to edit.
        q.setValue("C_NAME", "bb");
        QCOMPARE(q.state(), TQuery::State::Edit);
        q.post();
        // The post is checked in the table itself, not just in the query's copy of the row.
        QCOMPARE(scalar(db(), "select C_NAME from CHILD where C_ID=2").toString(), QStringLiteral("bb"));

        q.edit();
        q.setValue("C_NAME", "verworfen");
        q.cancel();
        QCOMPARE(q.value("C_NAME").toString(), QStringLiteral("bb"));

        // Insert before the current row; the auto-number comes back.
        q.insert();
        QCOMPARE(q.currentRow(), 1);
        QCOMPARE(q.fetchedCount(), 4);
        q.setValue("C_NAME", "neu");
        q.setValue("C_WHEN", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        q.post();
        // The new id is read back after the post; ids 1 to 3 are taken, so it must be greater.
        const qint64 newId = q.value("C_ID").toLongLong();
        QVERIFY(newId > 3);
        // The time is stored as "yyyy-MM-dd hh:mm:ss" text.
        QCOMPARE(scalar(db(), "select C_WHEN from CHILD where C_ID=:I", {{"I", newId}}).toString(),
                 QStringLiteral("2024-01-02 03:04:05"));

        // Append comes at the end; cancelling it returns to the row before.
        q.setCurrentRow(0);
        // Append goes after the four rows, to index 4; cancelling it restores row 0 and the count
        // of 4.
        q.append();
        QCOMPARE(q.currentRow(), 4);
        q.cancel();
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(q.fetchedCount(), 4);

        // A refused row keeps the user's input and its state.
        q.setCurrentRow(0);
        // -1 breaks the check on C_VAL: the post throws, and the row stays in Edit with the user's
        // value kept.
        q.setValue("C_VAL", -1.0);
        QVERIFY_THROWS_EXCEPTION(SqlError, q.post());
        QCOMPARE(q.state(), TQuery::State::Edit);
        QCOMPARE(q.value("C_VAL").toDouble(), -1.0);
        q.setValue("C_VAL", 4.0);
        q.post();
        QCOMPARE(scalar(db(), "select C_VAL from CHILD where C_ID=1").toDouble(), 4.0);

        // A refused insert (NOT NULL) keeps the new row.
        TQuery parents(db());
        parents.setSqlText("select * from PARENT");
        parents.open();
        // An appended PARENT row with no P_NAME breaks NOT NULL; the row stays in Insert, so the
        // user can fill in the name and post again.
        parents.append();
        QVERIFY_THROWS_EXCEPTION(SqlError, parents.post());
        QCOMPARE(parents.state(), TQuery::State::Insert);
        parents.setValue("P_NAME", "drei");
        parents.post();
        QCOMPARE(scalar(db(), "select count(1) from PARENT").toInt(), 3);

        // Delete removes the row of the table and of the query.
        const qint64 id = q.value("C_ID").toLongLong();
        q.deleteCurrent();
        QCOMPARE(scalar(db(), "select count(1) from CHILD where C_ID=:I", {{"I", id}}).toInt(), 0);
        // The query loses the deleted row too: 4 rows become 3.
        QCOMPARE(q.fetchedCount(), 3);
        QVERIFY(!states.isEmpty());
    }

    void beforeInsertHandlerCanRefuse()
    {
        TQuery q(db());
        q.setSqlText("select * from PARENT");
        // abortOperation from beforeInsert cancels the insert: no row is added, and the state
        // stays Browse.
        connect(&q, &TQuery::beforeInsert, &q, [](TQuery *query) { query->abortOperation(); });
        q.open();
        q.insert();
        QCOMPARE(q.state(), TQuery::State::Browse);
        QCOMPARE(q.fetchedCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
