// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One database of the delivered schema on either engine, for tests that run the same cases on both from
// one table (a column "engine"):
//   "sqlite"      the copy of the delivered file in a test program folder (the default location)
//   "postgresql"  a new database on the test cluster (PostgresTestServer), given the schema as
//                 "database init" gives it
// The program folder is the same for both; openDataModule() opens the data module on the engine's
// database as the programs do (through --database's choice).
#include "support/TestProgramFolder.h"

#include <QString>
#include <QTest>
#include <memory>

namespace wzx::test {

class EngineDatabase
{
public:
    // withSchema false leaves a server database empty (for "database init" itself).
    explicit EngineDatabase(const QString &engine, bool withSchema = true);
    ~EngineDatabase();

    bool isValid() const { return m_why.isEmpty() && m_folder.isValid(); }
    QString why() const { return m_why; }
    bool isServer() const { return m_engine == QLatin1String("postgresql"); }
    // The text of --database: the server's URL, or the file's path.
    QString location() const;
    TestProgramFolder &folder() { return m_folder; }
    // Chooses this database for the process and opens a data module on it (null on failure).
    TMainDataModule *openDataModule();

    // Copies the rows of the import tables (runs, files, nodes, values, measurements, heads, audit) from
    // one database to another with their keys, in one transaction, the server's identities set after
    // them: the same truckloads on both engines, as the import gave them. Empty, or what failed.
    static QString copyImportedRows(const QSqlDatabase &from, const QSqlDatabase &to);

    // A server database of the test cluster with its data module open, holding the imported rows of the
    // file (copyImportedRows); null with *why set when any step failed.
    static std::unique_ptr<EngineDatabase> serverCopyOf(const QSqlDatabase &file, QString *why);

    // The engines of the table, as its rows.
    static void addEngineRows();

private:
    QString m_engine;
    QString m_url;
    QString m_why;
    TestProgramFolder m_folder;
};

} // namespace wzx::test
