// The dataset layer over a real SQLite file: lazy reading, parameters, master and detail,
// calculated fields, display texts and editing.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "data/dataset/TQueryModel.h"
#include "support/TestProgramFolder.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

class TestDataset : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    void exec(const QString &sql) { execOrThrow(db(), sql); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        exec("create table PARENT (P_ID integer primary key autoincrement, P_NAME varchar(20) not null)");
        exec("create table CHILD (C_ID integer primary key autoincrement, C_P_ID integer, C_NAME varchar(20),"
             " C_VAL double, C_WHEN datetime, C_OK boolean, check (C_VAL is null or C_VAL >= 0))");
        exec("create table GRANDCHILD (G_ID integer primary key autoincrement, G_C_ID integer, G_TEXT text)");
        exec("insert into PARENT (P_NAME) values ('eins'),('zwei')");
        exec("insert into CHILD (C_P_ID, C_NAME, C_VAL, C_WHEN, C_OK) values"
             " (1,'a',1.5,'2024-03-05 13:45:10',1),(1,'b',2.25,'2024-03-06 00:00:00',0),(2,'c',NULL,NULL,NULL)");
        exec("insert into GRANDCHILD (G_C_ID, G_TEXT) values (1,'a1'),(1,'a2'),(2,'b1'),(3,'c1')");
    }
    void cleanup() { m_folder.reset(); }

    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("repeated") << "where A=:FF_ID or B=:ff_id and C=:X" << QStringList{"FF_ID", "X"};
        QTest::newRow("quoted text") << "where T='12:30' and D=\":NO\" and E=:YES" << QStringList{"YES"};
        QTest::newRow("comment") << "select 1 -- :NOPE\nwhere a=:A" << QStringList{"A"};
        QTest::newRow("time literal") << "select x::int" << QStringList{};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(parseParameterNames(sql), names);
    }

    void opensLazilyAndCountsWithoutReading()
    {
        exec("create table MANY (M_ID integer primary key, M_TEXT varchar(10))");
        exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1000)"
             " insert into MANY select i, 'r'||i from n");
        TQuery q(db());
        q.setSql({"select * from MANY", "order by M_ID;"});
        q.open();
        QCOMPARE(q.fetchedCount(), TQuery::kFetchChunk);
        QCOMPARE(q.recordCount(), 1000);
        QCOMPARE(q.fetchedCount(), TQuery::kFetchChunk);
        QVERIFY(q.locate("M_TEXT", "r700"));
        QCOMPARE(q.currentRow(), 699);
        QVERIFY(!q.allFetched());
        q.last();
        QVERIFY(q.allFetched());
        QCOMPARE(q.value("M_ID").toInt(), 1000);
        QCOMPARE(q.rowOfKey(500), 499);

        // A suspended read continues where it stopped.
        TQuery r(db());
        r.setSqlText("select M_ID from MANY order by M_ID");
        r.open();
        TQuery::suspendAllCursors();
        r.fetchAll();
        QCOMPARE(r.fetchedCount(), 1000);
        QCOMPARE(r.valueAt(999, 0).toInt(), 1000);

        // Closing the connection ends unfinished reads, so that the file is really closed.
        TQuery pending(db());
        pending.setSqlText("select M_ID from MANY");
        pending.open();
        m_folder->dataModule()->close();
        QVERIFY(QSqlDatabase::database(db().connectionName(), false).lastError().text().isEmpty());
        QVERIFY(m_folder->dataModule()->open());
        pending.fetchAll();
        QCOMPARE(pending.fetchedCount(), 1000);
    }

    void iteratesWithParametersOfType()
    {
        TQuery q(db());
        q.setSql({"select C_ID, C_NAME, C_VAL, C_WHEN, C_OK from CHILD", "where C_P_ID=:P_ID and C_P_ID=:p_id"});
        q.setParamType("P_ID", QMetaType::LongLong);
        q.setParamValue("P_ID", "1");   // converted to an integer when bound
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.value("C_NAME").toString();
        QCOMPARE(names, (QStringList{"a", "b"}));
        q.first();
        QCOMPARE(q.fieldByName("C_VAL").kind(), TField::Kind::Float);
        QCOMPARE(q.fieldByName("C_NAME").size(), 20);
        QCOMPARE(q.displayText("C_VAL"), QStringLiteral("1,5"));
        QCOMPARE(q.displayText("C_WHEN"), QStringLiteral("05.03.2024 13:45:10"));
        QCOMPARE(q.value("C_OK").toBool(), true);
        q.fieldByName("C_VAL").setDisplayFormat("0.00");
        QCOMPARE(q.displayText("C_VAL"), QStringLiteral("1,50"));
        QVERIFY_THROWS_EXCEPTION(SqlError, q.setParamValue("NOPE", 1));
        QVERIFY_THROWS_EXCEPTION(SqlError, q.value("NOPE"));

        TQuery update(db());
        update.setSql({"update CHILD set C_NAME=C_NAME||'!'", "where C_P_ID=:P_ID"});
        update.setParamValue("P_ID", 1);
        QCOMPARE(update.execSql(), 2);

        // A statement the database refuses throws and leaves the query closed.
        TQuery bad(db());
        bad.setSqlText("select * from NO_SUCH_TABLE");
        QVERIFY_THROWS_EXCEPTION(SqlError, bad.open());
        QVERIFY(!bad.isActive());
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.0 << "0.00" << "2,00";
        QTest::newRow("rounding") << 2.345 << "0.0" << "2,3";
        QTest::newRow("negative") << -1234.5 << "#,##0.00" << "-1.234,50";
        QTest::newRow("optional digits") << 1.5 << "0.###" << "1,5";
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
        children.setSql({"select * from CHILD", "where C_P_ID=:P_ID order by C_ID"});
        grand.setSql({"select * from GRANDCHILD", "where G_C_ID=:C_ID order by G_ID"});
        TDataSource parentDs(&parents), childDs(&children);
        children.setMasterSource(&parentDs);
        grand.setMasterSource(&childDs);
        QSignalSpy grandOpens(&grand, &TQuery::afterOpen);

        parents.open();
        children.open();
        grand.open();
        QCOMPARE(children.recordCount(), 2);
        QCOMPARE(grand.recordCount(), 2);
        grandOpens.clear();

        children.next();   // second child of parent 1
        QCOMPARE(grand.value("G_TEXT").toString(), QStringLiteral("b1"));
        QCOMPARE(grandOpens.count(), 1);

        parents.next();    // parent 2: one child, whose one grandchild follows
        QCOMPARE(children.recordCount(), 1);
        QCOMPARE(children.value("C_NAME").toString(), QStringLiteral("c"));
        QCOMPARE(grand.recordCount(), 1);
        QCOMPARE(grand.value("G_TEXT").toString(), QStringLiteral("c1"));

        // Typing in the master row does not run the details again.
        QSignalSpy childOpens(&children, &TQuery::afterOpen);
        parents.setValue("P_NAME", "zwei!");
        QCOMPARE(childOpens.count(), 0);
        parents.cancel();

        parents.close();   // no master row: the details are empty
        QVERIFY(children.isEmpty());
        QVERIFY(grand.isEmpty());
    }

    void calculatedFieldsAndDisplayHandlers()
    {
        TQuery q(db());
        q.setSqlText("select C_ID, C_NAME, C_VAL from CHILD order by C_ID");
        q.addCalcField("FEHLER", TField::Kind::Integer);
        q.defineField("C_NAME").setOnGetText([](const TField &, const QVariant &v) { return v.toString().toUpper() + "!"; });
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
        QCOMPARE(model.data(model.index(2, 3), Qt::DisplayRole).toString(), QStringLiteral("1"));
        q.defineField("C_ID").setVisible(false);
        q.reopen();
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C_NAME"));

        // The calculated field follows an edit of its row.
        q.setCurrentRow(2);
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
        QSignalSpy states(&q, &TQuery::stateChanged);

        q.setCurrentRow(1);
        q.setValue("C_NAME", "bb");
        QCOMPARE(q.state(), TQuery::State::Edit);
        q.post();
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
        const qint64 newId = q.value("C_ID").toLongLong();
        QVERIFY(newId > 3);
        QCOMPARE(scalar(db(), "select C_WHEN from CHILD where C_ID=:I", {{"I", newId}}).toString(),
                 QStringLiteral("2024-01-02 03:04:05"));

        // Append comes at the end; cancelling it returns to the row before.
        q.setCurrentRow(0);
        q.append();
        QCOMPARE(q.currentRow(), 4);
        q.cancel();
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(q.fetchedCount(), 4);

        // A refused row keeps the user's input and its state.
        q.setCurrentRow(0);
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
        QCOMPARE(q.fetchedCount(), 3);
        QVERIFY(!states.isEmpty());
    }

    void beforeInsertHandlerCanRefuse()
    {
        TQuery q(db());
        q.setSqlText("select * from PARENT");
        connect(&q, &TQuery::beforeInsert, &q, [](TQuery *query) { query->abortOperation(); });
        q.open();
        q.insert();
        QCOMPARE(q.state(), TQuery::State::Browse);
        QCOMPARE(q.fetchedCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
