// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ServerCheck.h"

#include "data/ServerSchema.h"

#include <libpq-fe.h>
#include <vector>

namespace wzx {

// Each value that is empty is left out of the keyword list, so libpq falls back on its own sources
// for it. The connection is opened once, the version table is read if the server has it, and the
// connection is closed before returning.
ServerCheck checkServer(const DatabaseLocation &location, const QString &password)
{
    ServerCheck check;
    QList<QByteArray> keys;
    QList<QByteArray> values;
    // A port of 0 or less arrives here as an empty string and is skipped like any other empty
    // value.
    auto add = [&](const QByteArray &key, const QString &value) {
        if (!value.isEmpty()) {
            keys << key;
            values << value.toUtf8();
        }
    };
    add("host", location.host);
    add("port", location.port > 0 ? QString::number(location.port) : QString());
    add("user", location.user);
    add("dbname", location.databaseName);
    add("password", password);
    for (const auto &[name, value] : location.options)
        add(name.toUtf8(), value);
    // The pointers point into the byte arrays held by keys and values, which stay unchanged until
    // PQconnectdbParams has returned.
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    // libpq reads both arrays up to the first null key. The final 0 keeps a dbname value from
    // being expanded as a connection string.
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    PGconn *connection = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    check.connected = connection && PQstatus(connection) == CONNECTION_OK;
    if (!check.connected) {
        // A failed connection leaves schemaVersion at -1. needsPassword is set only when the
        // server asked for a password and none was supplied.
        check.needsPassword = connection && PQconnectionNeedsPassword(connection) == 1;
        check.error = connection ? QString::fromUtf8(PQerrorMessage(connection)).trimmed()
                                 : QStringLiteral("Keine Verbindung zum Datenbankserver möglich.");
    } else {
        // The version table by its name in the connection's schema; none: no schema of this program.
        const QByteArray query = QByteArray("select max(SV_VERSION) from ") + kServerVersionTable;
        // to_regclass gives null, not an error, for a missing relation, so the check does not fail
        // the session. libpq returns the boolean as the text 't' or 'f'.
        PGresult *exists = PQexec(connection, (QByteArray("select to_regclass('") + kServerVersionTable + "') is not null").constData());
        const bool present = PQresultStatus(exists) == PGRES_TUPLES_OK && PQntuples(exists) == 1
                             && PQgetvalue(exists, 0, 0)[0] == 't';
        PQclear(exists);
        if (present) {
            PGresult *version = PQexec(connection, query.constData());
            // An empty table gives a null max, which leaves schemaVersion at -1, the same as a
            // missing table.
            if (PQresultStatus(version) == PGRES_TUPLES_OK && PQntuples(version) == 1 && !PQgetisnull(version, 0, 0))
                check.schemaVersion = QByteArray(PQgetvalue(version, 0, 0)).toInt();
            PQclear(version);
        }
    }
    PQfinish(connection);
    return check;
}

// Three cases, in order: not connected, with libpq's reason; connected but without this program's
// schema; connected, with the version number.
QString serverCheckText(const DatabaseLocation &location, const ServerCheck &check)
{
    if (!check.connected) {
        return QStringLiteral("Keine Verbindung zur Datenbank (%1):\n%2").arg(location.displayText(), check.error);
    }
    if (check.schemaVersion < 0)
        return QStringLiteral("Verbindung hergestellt (%1). ").arg(location.displayText())
               + missingServerSchemaText(location.databaseName);
    return QStringLiteral("Verbindung hergestellt (%1), Schema-Version %2.").arg(location.displayText()).arg(check.schemaVersion);
}

} // namespace wzx
