// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The throw-away PostgreSQL cluster that CTest starts for the tests that name this header
// (scripts/pg-test-cluster; tests/CMakeLists.txt adds the fixture). Each test makes databases of its
// own on it, so tests running at the same time never meet.
#include <QString>

namespace wzx::test {

class PostgresTestServer
{
public:
    // The cluster's URL from the state file the fixture wrote; empty with *why set when there is none.
    static QString url(QString *why = nullptr);
    // The URL of a new, empty database on the cluster (named after prefix and a running number); empty
    // with *why set on failure. The database lives until the cluster is stopped or dropDatabase.
    static QString createDatabase(const QString &prefix, QString *why = nullptr);
    static bool dropDatabase(const QString &databaseUrl, QString *why = nullptr);
    // The socket folder and port of the cluster, for connections made without the program's URL parser.
    static QString socketFolder();
    static int port();
};

} // namespace wzx::test
