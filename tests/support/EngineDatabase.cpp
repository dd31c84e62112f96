// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EngineDatabase.h"

#include "common/ProgramPaths.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "data/ServerSchema.h"
#include "data/SqlDialect.h"
#include "data/SqlRun.h"
#include "data/Transaction.h"
#include "support/PostgresTestServer.h"

namespace wzx::test {

// A SQLite engine needs no setup here. A server engine gets a freshly created database, with the
// schema when requested. Any failure leaves its reason in m_why and returns early.
EngineDatabase::EngineDatabase(const QString &engine, bool withSchema)
    : m_engine(engine)
{
    if (!isServer())
        return;
    m_url = PostgresTestServer::createDatabase(QStringLiteral("engine"), &m_why);
    // An empty URL means creating the database failed, and m_why already says why.
    if (m_url.isEmpty() || !withSchema)
        return;
    DatabaseLocation location;
    if (!parseDatabaseLocation(m_url, &location, &m_why))
        return;
    DatabaseConnection connection(QStringLiteral("EngineDatabaseInit"));
    if (!connection.open(location, &m_why))
        return;
    // Building the schema reports failure by throwing, so the exception text becomes the reason.
    try {
        createServerSchema(connection.handle());
    } catch (const std::exception &e) {
        m_why = QString::fromUtf8(e.what());
    }
}

EngineDatabase::~EngineDatabase()
{
    // The data module is closed before the server database is dropped. The database choice and
    // database file are then reset so that later tests see the defaults.
    m_folder.closeDataModule();
    setDatabaseChoice(QString());
    ProgramPaths::setDatabaseFile(QString());
    if (!m_url.isEmpty())
        PostgresTestServer::dropDatabase(m_url);
}

QString EngineDatabase::location() const { return isServer() ? m_url : m_folder.databasePath(); }

// The program folder and the database choice are set before opening. An empty choice means the
// folder's own file database.
TMainDataModule *EngineDatabase::openDataModule()
{
    ProgramPaths::setProgramFolder(m_folder.path());
    setDatabaseChoice(isServer() ? m_url : QString());
    return m_folder.openDataModule();
}

QString EngineDatabase::copyImportedRows(const QSqlDatabase &from, const QSqlDatabase &to)
{
    // The tables are copied in this order, all in one transaction.
    static const char *const tables[] = {"WZXCHECK", "WZXFILE", "NODE", "NODEDATA", "XMLVERMESSSAGE",
                                         "XMLVERMESSIND", "FUHRKOPF", "PRUEFFUHRE", "PRUEFBEFUND",
                                         "PRUEFSUMME", "DATEIFUHREN"};
    try {
        TransactionGuard transaction(to);
        for (const char *table : tables) {
            SqlRows rows = execOrThrow(from, QStringLiteral("select * from %1").arg(QLatin1String(table)));
            const QStringList columns = rows.columnNames();
            QStringList parameters;
            for (int c = 0; c < columns.size(); ++c)
                parameters << QStringLiteral(":P%1").arg(c);
            // For example, a table with columns A and B gives "insert into WZXFILE (A,B) values
            // (:P0,:P1)". The bound names P0, P1 match these placeholders.
            const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(QLatin1String(table), columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
            while (rows.next()) {
                QVariantMap values;
                for (int c = 0; c < columns.size(); ++c)
                    values.insert(QStringLiteral("P%1").arg(c), rows.value(c));
                execOrThrow(to, insert, values);
            }
        }
        // Only server databases get their identities set after the copied rows.
        if (SqlDialect(to).isServer())
            setIdentitiesAfterRows(to);
        transaction.commit();
    } catch (const std::exception &e) {
        // The first error ends the copy, and its text is returned. The commit below is never
        // reached in that case.
        return QString::fromUtf8(e.what());
    }
    return QString();
}

std::unique_ptr<EngineDatabase> EngineDatabase::serverCopyOf(const QSqlDatabase &file, QString *why)
{
    // On any failure this returns null with the reason in why. On success why is left empty.
    auto server = std::make_unique<EngineDatabase>(QStringLiteral("postgresql"));
    if (!server->isValid()) {
        *why = server->why();
        return nullptr;
    }
    if (!server->openDataModule()) {
        *why = QStringLiteral("the data module did not open on the server database");
        return nullptr;
    }
    *why = copyImportedRows(file, server->folder().dataModule()->database());
    return why->isEmpty() ? std::move(server) : nullptr;
}

void EngineDatabase::addEngineRows()
{
    // This adds the "engine" column with one row per engine, so that a data-driven test runs once
    // on SQLite and once on PostgreSQL.
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

} // namespace wzx::test
