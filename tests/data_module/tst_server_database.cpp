// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the database (a file or a PostgreSQL server), the schema on the server made from the
// same definitions as the file, and the statement layer on both engines, from one table of engines
// (the server is the test cluster of PostgresTestServer).
#include "common/ProgramPaths.h"
#include "data/DatabaseAccess.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "data/ServerSchema.h"
#include "data/SqlDialect.h"
#include "data/SqlRun.h"
#include "data/Transaction.h"
#include "data/dataset/PostgresStatement.h"
#include "data/dataset/TQuery.h"
#include "support/CliRun.h"
#include "support/EngineDatabase.h"
#include "support/PostgresTestServer.h"
#include "support/ScriptedInteraction.h"

#include <QDateTime>
#include <algorithm>
#include <QFile>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
// Every table and view of the schema with its row count, names in upper case, in name order.
QStringList relationsWithRows(const QSqlDatabase &db)
{
    const bool server = SqlDialect(db).isServer();
    SqlRows names = execOrThrow(
        db, server ? QStringLiteral("select upper(table_name) from information_schema.tables where "
                                    "table_schema=current_schema() and upper(table_name)<>'SCHEMAVERSION' order by 1")
                   : QStringLiteral("select upper(name) from sqlite_master where type in ('table','view') and name not "
                                    "like 'sqlite_%' order by 1"));
    QStringList list;
    while (names.next())
        list << names.value(0).toString();
    QStringList result;
    for (const QString &name : list)
        result << name + QLatin1Char('=') + scalar(db, QStringLiteral("select count(1) from ") + name).toString();
    return result;
}

QStringList indexNames(const QSqlDatabase &db)
{
    const bool server = SqlDialect(db).isServer();
    SqlRows names = execOrThrow(db, server ? QStringLiteral("select upper(indexname) from pg_indexes where "
                                                            "schemaname=current_schema() and indexname not like '%_pkey' order by 1")
                                           : QStringLiteral("select upper(name) from sqlite_master where type='index' "
                                                            "and name not like 'sqlite_%' order by 1"));
    QStringList list;
    while (names.next())
        list << names.value(0).toString();
    return list;
}
} // namespace

class TestServerDatabase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(!PostgresTestServer::url(&why).isEmpty(), qPrintable(why));
    }

    // What --database, WZX_DATABASE and the ini may name, and what is refused (a password above all).
    void locationTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("shown");      // displayText(), or the start of the error
        QTest::addColumn<QString>("options");    // connectOptions()
        QTest::newRow("path") << "/data/WZXReader.mdb" << false << "/data/WZXReader.mdb" << "";
        QTest::newRow("sqlite:") << "sqlite:/data/x.mdb" << false << "/data/x.mdb" << "";
        QTest::newRow("server") << "postgresql://wzx@db.example:5433/holz?sslmode=require&connect_timeout=5" << true
                                << "Server: db.example/holz" << "sslmode='require';connect_timeout='5'";
        QTest::newRow("postgres://") << "postgres://h/holz" << true << "Server: h/holz" << "";
        QTest::newRow("socket folder") << "postgresql://wzx@/holz?host=/run/postgresql&port=5432" << true
                                       << "Server: localhost/holz" << "";
        QTest::newRow("quoted option") << "postgresql://h/holz?application_name=Holz%27s%20Kasse" << true
                                       << "Server: h/holz" << "application_name='Holz\\'s Kasse'";
        QTest::newRow("password in the address") << "postgresql://wzx:geheim@h/holz" << false
                                                  << "Die Datenbankadresse enthält ein Passwort." << "";
        QTest::newRow("empty password") << "postgresql://wzx:@h/holz" << false
                                        << "Die Datenbankadresse enthält ein Passwort." << "";
        QTest::newRow("password parameter") << "postgresql://h/holz?password=geheim" << false
                                            << "Die Datenbankadresse enthält ein Passwort." << "";
        QTest::newRow("unknown parameter") << "postgresql://h/holz?bogus=1" << false
                                           << "Der Parameter „bogus“ der Datenbankadresse ist unbekannt." << "";
        QTest::newRow("semicolon") << "postgresql://h/holz?options=a%3Bb" << false
                                   << "Der Parameter options der Datenbankadresse darf kein Semikolon enthalten." << "";
        QTest::newRow("other scheme") << "mysql://h/holz" << false << "Die Datenbankadresse „mysql://...“" << "";
    }
    void locationTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QFETCH(QString, shown);
        QFETCH(QString, options);
        DatabaseLocation location;
        QString error;
        const bool parsed = parseDatabaseLocation(text, &location, &error);
        if (!parsed) {
            QVERIFY2(error.startsWith(shown), qPrintable(error));
            QVERIFY2(!error.contains(QLatin1String("geheim")), qPrintable(error));
            return;
        }
        QCOMPARE(location.isServer(), server);
        QCOMPARE(location.displayText(), shown);
        QCOMPARE(location.connectOptions(), options);
        // The stored form reads back as the same location.
        DatabaseLocation again;
        QVERIFY(parseDatabaseLocation(location.text(), &again, &error));
        QCOMPARE(again.text(), location.text());
        QCOMPARE(again.host, location.host);
        QCOMPARE(again.port, location.port);
        QCOMPARE(again.databaseName, location.databaseName);
    }

    // The order of the choice: --database before WZX_DATABASE before the ini, which holds no password.
    void choiceOrder()
    {
        TestProgramFolder folder;
        ProgramPaths::setProgramFolder(folder.path());
        qputenv("WZX_DATABASE", "postgresql://env@h/envdb");
        setDatabaseChoice(QStringLiteral("postgresql://arg@h/argdb"));
        QCOMPARE(chosenDatabaseLocation().databaseName, QStringLiteral("argdb"));
        setDatabaseChoice(QString());
        QCOMPARE(chosenDatabaseLocation().databaseName, QStringLiteral("envdb"));
        qunsetenv("WZX_DATABASE");
        QCOMPARE(chosenDatabaseLocation().filePath, QFileInfo(folder.databasePath()).absoluteFilePath());
        DatabaseLocation stored;
        QVERIFY(parseDatabaseLocation(QStringLiteral("postgresql://ini@h:5433/inidb?sslmode=verify-full"), &stored, nullptr));
        storeDatabaseChoice(stored);
        QCOMPARE(chosenDatabaseLocation().databaseName, QStringLiteral("inidb"));
        QFile ini(folder.path() + QStringLiteral("WZXReader.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(ini.readAll());
        QVERIFY2(written.contains(QLatin1String("DATENBANK=")), qPrintable(written));
        // A wrong choice is named, and nothing is opened in its place.
        setDatabaseChoice(QStringLiteral("postgresql://u:pw@h/db"));
        QString error;
        QVERIFY(!applyDatabaseChoice(nullptr, &error));
        QVERIFY2(error.startsWith(QStringLiteral("--database: Die Datenbankadresse enthält ein Passwort.")), qPrintable(error));
        setDatabaseChoice(QString());
        DatabaseLocation defaultFile;
        defaultFile.filePath = QFileInfo(folder.databasePath()).absoluteFilePath();
        storeDatabaseChoice(defaultFile);
        QVERIFY(chosenDatabaseLocation().filePath.endsWith(QLatin1String("Database/WZXReader.mdb")));
    }

    // The pieces of the schema's translation.
    void serverDefinitions_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");
        QTest::newRow("identity") << "CREATE TABLE T (T_ID INTEGER PRIMARY KEY AUTOINCREMENT, T_X DOUBLE)"
                                  << "CREATE TABLE T (T_ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, T_X DOUBLE PRECISION)";
        QTest::newRow("no case") << "CREATE TABLE T (A VARCHAR(20) COLLATE NOCASE, B TEXT COLLATE NOCASE, C VARCHAR(5), D TEXT)"
                                 << "CREATE TABLE T (A CITEXT, B CITEXT, C VARCHAR(5), D TEXT)";
        QTest::newRow("date") << "CREATE TABLE T (D DATETIME)" << "CREATE TABLE T (D TIMESTAMP)";
        QTest::newRow("exact compare") << "CREATE INDEX I ON T(A) WHERE V='NV' COLLATE BINARY OR V='KA' COLLATE BINARY"
                                       << "CREATE INDEX I ON T(A) WHERE V::text='NV' OR V::text='KA'";
        QTest::newRow("words in texts stay") << "INSERT INTO T VALUES ('DOUBLE DATETIME', 'x') -- DOUBLE"
                                             << "INSERT INTO T VALUES ('DOUBLE DATETIME', 'x') -- DOUBLE";
        QTest::newRow("pragma") << "PRAGMA user_version = 6" << "";
        QTest::newRow("words in names stay") << "CREATE TABLE T (EK_TEXT1 VARCHAR(9), TEXT_DOUBLE INTEGER)"
                                             << "CREATE TABLE T (EK_TEXT1 VARCHAR(9), TEXT_DOUBLE INTEGER)";
        QTest::newRow("planner rows") << "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('A', NULL, '1')" << "";
        QTest::newRow("analyze") << "ANALYZE" << "";
    }
    void serverDefinitions()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, server);
        QCOMPARE(serverDefinition(sqlite), server);
        QCOMPARE(SqlDialect(DatabaseEngine::Sqlite).definition(sqlite), sqlite);
    }

    // The SQLite words of the program's statements, as the server says them.
    void serverStatements_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");
        QTest::newRow("position sorted German") << "select A from T order by 1 COLLATE GERMAN, B COLLATE GERMAN desc"
                                                << "select A from T order by 1, B COLLATE GERMAN desc";
        QTest::newRow("letter for letter") << "where (N.ND_VALUE='NV' COLLATE BINARY or ND_VALUE=:M COLLATE BINARY)"
                                           << "where (N.ND_VALUE::text='NV' or ND_VALUE::text=:M)";
        QTest::newRow("without case") << "where WL_HOLZART=:CODE COLLATE NOCASE" << "where WL_HOLZART=:CODE";
        QTest::newRow("join order kept") << "from NODE\ncross join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID, T cross join U"
                                         << "from NODE\nINNER JOIN WZXFILE ON WZXFILE.FF_ID=NODE.N_FF_ID, T cross join U";
        QTest::newRow("texts stay") << "select 'x COLLATE NOCASE' from T" << "select 'x COLLATE NOCASE' from T";
    }
    void serverStatements()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, server);
        QCOMPARE(serverStatement(sqlite), server);
    }

    void numberedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("repeated") << "select :A, :b, :a" << "select $1, $2, $1" << QStringList{"A", "B"};
        QTest::newRow("cast and text") << "select x::text, ':NO', \":NO\" -- :NO\n from t where y=:Y"
                                       << "select x::text, ':NO', \":NO\" -- :NO\n from t where y=$1" << QStringList{"Y"};
    }
    void numberedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QFETCH(QStringList, names);
        QStringList found;
        QCOMPARE(PostgresStatement::numberedParameters(sql, &found), numbered);
        QCOMPARE(found, names);
    }

    // The server's schema has every table, view and index of the file with the same rows (code lists,
    // texts, classes), made by the same definitions, and its version.
    void schemaAsTheFile()
    {
        EngineDatabase file(QStringLiteral("sqlite"));
        EngineDatabase server(QStringLiteral("postgresql"));
        QVERIFY2(server.isValid(), qPrintable(server.why()));
        QVERIFY(file.openDataModule());
        const QStringList fileRelations = relationsWithRows(file.folder().dataModule()->database());
        const QStringList fileIndexes = indexNames(file.folder().dataModule()->database());
        file.folder().closeDataModule();
        QVERIFY(server.openDataModule());
        const QSqlDatabase db = server.folder().dataModule()->database();
        QCOMPARE(relationsWithRows(db), fileRelations);
        QCOMPARE(indexNames(db), fileIndexes);
        QCOMPARE(schemaVersionOf(db), kSchemaVersion);
        QVERIFY(!isReadOnly(*server.folder().dataModule()));
        QCOMPARE(server.folder().dataModule()->locationText(), server.location().isEmpty() ? QString()
                                                                   : chosenDatabaseLocation().displayText());
        // The code lists compare without regard to case, as on the file.
        QCOMPARE(scalar(db, QStringLiteral("select count(1) from HOLZART where HA_KUERZEL='fi'")).toInt(), 1);
        // The next key follows the rows given with their keys (the error texts' numbers).
        execOrThrow(db, QStringLiteral("insert into ERROR (E_INTERN, E_ERRORSTR) values ('x', 'y')"));
        QCOMPARE(scalar(db, QStringLiteral("select max(E_ID) from ERROR")).toInt(), 21);
    }

    // The statement layer gives and takes the same values on both engines.
    void valuesRoundTrip_data() { EngineDatabase::addEngineRows(); }
    void valuesRoundTrip()
    {
        QFETCH(QString, engine);
        EngineDatabase database(engine);
        QVERIFY2(database.isValid(), qPrintable(database.why()));
        QVERIFY(database.openDataModule());
        const QSqlDatabase db = database.folder().dataModule()->database();
        const QDateTime when(QDate(2024, 3, 1), QTime(7, 30, 0));
        SqlRows insert = execOrThrow(db, QStringLiteral("insert into WZXCHECK (FC_DATUM) values (:D)"), {{QStringLiteral("D"), when}});
        const qint64 id = insert.lastInsertId().toLongLong();
        QVERIFY(id > 0);
        execOrThrow(db, QStringLiteral("insert into WZXFILE (FF_FC_ID, FF_FILENAME, FF_SUMMEFM, FF_SUMMEANZAHL) values (:C, :N, :F, :A)"),
                    {{QStringLiteral("C"), id}, {QStringLiteral("N"), QStringLiteral("Säge Ölmühle.xml")},
                     {QStringLiteral("F"), 12.345}, {QStringLiteral("A"), 7}});
        SqlRows row = execOrThrow(db, QStringLiteral("select FC_DATUM, FF_FILENAME, FF_SUMMEFM, FF_SUMMEANZAHL, FF_ERROR "
                                                     "from WZXCHECK join WZXFILE on FF_FC_ID=FC_ID where FC_ID=:C"),
                                  {{QStringLiteral("C"), id}});
        QVERIFY(row.next());
        QCOMPARE(row.columnNames(), (QStringList{"FC_DATUM", "FF_FILENAME", "FF_SUMMEFM", "FF_SUMMEANZAHL", "FF_ERROR"}));
        QCOMPARE(row.value(0).toString(), QStringLiteral("2024-03-01 07:30:00"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("Säge Ölmühle.xml"));
        QCOMPARE(row.value(2).toDouble(), 12.345);
        QCOMPARE(row.value(3).toLongLong(), 7);
        QVERIFY(row.value(4).isNull());
        // The file name compares without regard to case on both.
        QCOMPARE(scalar(db, QStringLiteral("select count(1) from WZXFILE where FF_FILENAME=:N"),
                        {{QStringLiteral("N"), QStringLiteral("SÄGE ÖLMÜHLE.XML")}})
                     .toInt(),
                 engine == QLatin1String("postgresql") ? 1 : 0);
        // A list reads the date as a date, the number as a number.
        TQuery query(database.folder().dataModule()->handle());
        query.setSql({QStringLiteral("select FC_ID, FC_DATUM from WZXCHECK order by FC_ID")});
        query.open();
        QVERIFY(query.recordCount() >= 1);
        QCOMPARE(query.fieldByName(QStringLiteral("FC_DATUM")).kind(), TField::Kind::DateTime);
        QCOMPARE(query.value(QStringLiteral("FC_DATUM")).toDateTime(), when);
        query.close();
        // A failed transaction leaves nothing behind.
        try {
            TransactionGuard transaction(database.folder().dataModule()->handle());
            execOrThrow(db, QStringLiteral("delete from WZXFILE"));
            execOrThrow(db, QStringLiteral("select * from NO_SUCH_TABLE"));
            transaction.commit();
            QFAIL("the statement should have failed");
        } catch (const SqlError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QLatin1String("Die SQL-Anweisung ist fehlerhaft")), e.what());
        }
        QCOMPARE(scalar(db, QStringLiteral("select count(1) from WZXFILE")).toInt(), 1);
    }

    // A long result comes through a server-side cursor a chunk at a time: every row once and in order,
    // across chunk boundaries, with parameters, run again with new values, two interleaved on one
    // connection, one left half-read leaving no cursor behind, inside a transaction (read at once), and a
    // query the server will not hold as a cursor (a data-modifying WITH) run at once.
    void longResultsInChunks()
    {
        EngineDatabase database(QStringLiteral("postgresql"));
        QVERIFY2(database.isValid(), qPrintable(database.why()));
        QVERIFY(database.openDataModule());
        const QSqlDatabase db = database.folder().dataModule()->database();
        const int chunk = PostgresStatement::kChunkRows;
        const QString series = QStringLiteral("select g from generate_series(1, %1) g where g > :FROM order by g").arg(2 * chunk + 500);
        const auto readAll = [](SqlCursor &cursor) {
            QList<qint64> values;
            while (cursor.step())
                values << cursor.value(0, TField::Kind::Integer).toLongLong();
            return values;
        };
        // The cursors of the statements above (not that of this count itself).
        const auto openCursors = [&] {
            return scalar(db, QStringLiteral("select count(*) from pg_cursors where statement not like '%pg_cursors%'")).toInt();
        };

        auto statement = openCursor(db, series);
        statement->bind(QStringLiteral("FROM"), 0);
        QList<qint64> all = readAll(*statement);
        QCOMPARE(all.size(), 2 * chunk + 500);
        QCOMPARE(all.first(), 1);
        QCOMPARE(all.last(), 2 * chunk + 500);
        QVERIFY(std::is_sorted(all.cbegin(), all.cend()));
        statement->reset();
        statement->bind(QStringLiteral("FROM"), 2 * chunk);
        QCOMPARE(readAll(*statement).size(), 500);

        // Two at once: each keeps its own place.
        auto a = openCursor(db, series);
        auto b = openCursor(db, series);
        a->bind(QStringLiteral("FROM"), 0);
        b->bind(QStringLiteral("FROM"), chunk);
        qint64 sumA = 0, sumB = 0;
        for (bool more = true; more;) {
            const bool stepA = a->step();
            const bool stepB = b->step();
            sumA += stepA ? a->value(0, TField::Kind::Integer).toLongLong() : 0;
            sumB += stepB ? b->value(0, TField::Kind::Integer).toLongLong() : 0;
            more = stepA || stepB;
        }
        const qint64 n = 2 * chunk + 500;
        QCOMPARE(sumA, n * (n + 1) / 2);
        QCOMPARE(sumB, n * (n + 1) / 2 - qint64(chunk) * (chunk + 1) / 2);

        // Left half-read: its cursor goes with it.
        {
            auto half = openCursor(db, series);
            half->bind(QStringLiteral("FROM"), 0);
            QVERIFY(half->step());
            QCOMPARE(openCursors(), 1);
        }
        QCOMPARE(openCursors(), 0);

        {
            TransactionGuard transaction(database.folder().dataModule()->handle());
            auto inside = openCursor(db, series);
            inside->bind(QStringLiteral("FROM"), 0);
            QCOMPARE(readAll(*inside).size(), 2 * chunk + 500);
            transaction.commit();
        }
        execOrThrow(db, QStringLiteral("insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')"));
        QCOMPARE(scalar(db, QStringLiteral("with gone as (delete from WZXCHECK returning FC_ID) select count(*) from gone")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from WZXCHECK")).toInt(), 0);
        QCOMPARE(openCursors(), 0);
    }

    // The dialect's pieces give the same answers on both engines.
    void dialectPieces_data() { EngineDatabase::addEngineRows(); }
    void dialectPieces()
    {
        QFETCH(QString, engine);
        EngineDatabase database(engine);
        QVERIFY2(database.isValid(), qPrintable(database.why()));
        QVERIFY(database.openDataModule());
        const QSqlDatabase db = database.folder().dataModule()->database();
        const SqlDialect dialect(db);
        QCOMPARE(dialect.isServer(), engine == QLatin1String("postgresql"));
        execOrThrow(db, QStringLiteral("insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')"));
        execOrThrow(db, QStringLiteral("insert into WZXFILE (FF_FC_ID) select max(FC_ID) from WZXCHECK"));
        execOrThrow(db, QStringLiteral("insert into NODE (N_FF_ID, N_NAME, N_DATAERROR) select max(FF_ID), 'ESTPRO', TRUE from WZXFILE"));
        for (const char *value : {"NV", "nv", "KA"})
            execOrThrow(db, QStringLiteral("insert into NODEDATA (ND_N_ID, ND_NAME, ND_VALUE) select max(N_ID), 'X', :V from NODE"),
                        {{QStringLiteral("V"), QString::fromLatin1(value)}});
        QCOMPARE(scalar(db, QStringLiteral("select count(1) from NODEDATA where ") + dialect.exactEquals(QStringLiteral("ND_VALUE"), QStringLiteral("'NV'"))).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("select count(1) from NODE where N_DATAERROR=TRUE")).toInt(), 1);
        QCOMPARE(scalar(db, dialect.relationExistsQuery(QStringLiteral("FPLIST1"))).toInt(), 1);
        QCOMPARE(scalar(db, dialect.relationExistsQuery(QStringLiteral("NO_SUCH"))).toInt(), 0);
        QCOMPARE(scalar(db, dialect.relationExistsQuery(QStringLiteral("xFPQUAL"))).toInt(), 1);
    }

    // A server database without the schema says so and names the command; one made by a newer program
    // opens read-only with the notice.
    void schemaStates()
    {
        EngineDatabase empty(QStringLiteral("postgresql"), false);
        QVERIFY2(empty.isValid(), qPrintable(empty.why()));
        ScriptedInteraction interaction;
        ProgramPaths::setProgramFolder(empty.folder().path());
        setDatabaseChoice(empty.location());
        TMainDataModule module;
        QString message;
        QVERIFY(!module.open(&message));
        QVERIFY2(message.contains(QStringLiteral("enthält noch keine Tabellen von WZX-Revizi")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("database init")), qPrintable(message));

        EngineDatabase newer(QStringLiteral("postgresql"));
        QVERIFY2(newer.isValid(), qPrintable(newer.why()));
        QVERIFY(newer.openDataModule());
        execOrThrow(newer.folder().dataModule()->database(), QStringLiteral("update SCHEMAVERSION set SV_VERSION=:V"),
                    {{QStringLiteral("V"), kSchemaVersion + 1}});
        newer.folder().closeDataModule();
        QVERIFY(newer.openDataModule());
        QVERIFY(isReadOnly(*newer.folder().dataModule()));
        QVERIFY2(interaction.informations.join(QString()).contains(QLatin1String("neueren Programmversion")),
                 qPrintable(interaction.informations.join(QString())));
        QVERIFY_THROWS_EXCEPTION(SqlError, execOrThrow(newer.folder().dataModule()->database(),
                                                       QStringLiteral("delete from WZXFILE")));
    }

    // The command line: "database init" on an empty server database, once; the programs then use it;
    // a password in the address is refused without showing it.
    void commandLine()
    {
        EngineDatabase server(QStringLiteral("postgresql"), false);
        QVERIFY2(server.isValid(), qPrintable(server.why()));
        const QString home = server.folder().path();
        CliResult run = runCli(home, {"--database", server.location(), "database", "init"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Datenbank eingerichtet (Server: localhost/"), qPrintable(run.out));
        run = runCli(home, {"--database", server.location(), "database", "init"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("ist bereits eingerichtet (Schema-Version"), qPrintable(run.err));
        run = runCli(home, {"--database", server.location(), "sql", "select count(1) as N from LAND"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.endsWith("\n249\n"), qPrintable(run.out));
        run = runCli(home, {"--database", "postgresql://wzx:Geheim123@localhost/holz", "sql", "select 1"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("enthält ein Passwort"), qPrintable(run.err));
        QVERIFY(!run.err.contains("Geheim123") && !run.out.contains("Geheim123"));
        run = runCli(home, {"database", "init"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("PostgreSQL-Server"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestServerDatabase)
#include "tst_server_database.moc"
