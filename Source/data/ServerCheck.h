// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A trial connection to a PostgreSQL server through libpq alone (no Qt connection, so any thread may
// run it): whether it connects, whether the server wants a password libpq's own ways did not give, and
// the schema version of WZX-Revizi it holds. The window's connection test and the password question
// at the start use it.
#include "data/DatabaseLocation.h"

#include <QString>

namespace wzx {

struct ServerCheck
{
    bool connected = false;
    bool needsPassword = false;
    QString error;            // libpq's message when it did not connect
    int schemaVersion = -1;   // -1: no schema of this program (SCHEMAVERSION missing)
};

// password empty: libpq's own ways only (~/.pgpass, PGPASSWORD, a service file).
ServerCheck checkServer(const DatabaseLocation &location, const QString &password = QString());

// The German sentence of a check for the user: connected with the schema version, connected without
// schema (naming "database init"), or why not.
QString serverCheckText(const DatabaseLocation &location, const ServerCheck &check);

} // namespace wzx
