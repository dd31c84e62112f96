// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Server connections for the tests and a comparison of rows across the two engines.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx::test {

// A QPSQL connection named name on the database of a libpq URL of the test cluster (as
// PostgresTestServer::createDatabase gives it) as user (the cluster trusts every local user); not open,
// with *why set, on failure.
QSqlDatabase openServerDatabase(const QString &url, const QString &name, QString *why = nullptr,
                                const QString &user = QStringLiteral("wzx"));

// Every row of table in id order as text, each value in one form for both engines: numbers as the
// shortest exact decimal, booleans 0/1, date-times as the text SQLite keeps ("yyyy-MM-dd hh:mm:ss"), null "-". The columns are
// those of the SQLite table (the server folds names to lower case).
QStringList normalizedRows(const QSqlDatabase &db, const QString &table, const QStringList &columns);
// The column names of a SQLite table, in order.
QStringList sqliteColumns(const QSqlDatabase &db, const QString &table);

// The statements of docs/server-roles.sql for a test database that exists already: the roles
// (wzx_owner, wzx_work, wzx_read) get the suffix "_<suffix>", since roles belong to the whole cluster.
QStringList documentedRoleStatements(const QString &suffix);

} // namespace wzx::test
