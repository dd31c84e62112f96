// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which database the programs use: the SQLite file (the default: Database/WZXReader.mdb in the data
// folder) or a PostgreSQL server, named by a libpq URL. The choice comes from --database (both
// programs, before the command), else the environment variable WZX_DATABASE, else DATENBANK in
// WZXReader.ini ([EINSTELLUNGEN]), else the default file.
//
//   /path/to/file.mdb, sqlite:/path/to/file.mdb            the file
//   postgresql://user@host:port/dbname?sslmode=require      the server (also postgres://)
//   postgresql://user@/dbname?host=/run/postgresql          the server through a Unix socket folder
//
// A password is never part of the choice: a URL with one is refused, because a command line shows in
// the process list and the choice is stored in the ini. libpq's own ways give it (~/.pgpass,
// PGPASSWORD, a service file), or the window asks for it and keeps it in memory only.
#include "data/Database.h"

#include <QList>
#include <QPair>
#include <QString>

namespace wzx {

struct DatabaseLocation
{
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    QString filePath;   // SQLite: the file
    // PostgreSQL: the parts of the URL (empty: libpq's default, e.g. PGHOST, PGUSER)
    QString host;       // a name, an address, or a socket folder (starts with '/')
    int port = -1;
    QString user;
    QString databaseName;
    QList<QPair<QString, QString>> options;   // libpq's connect parameters, known names only

    bool isServer() const { return engine == DatabaseEngine::PostgreSql; }
    // The text the choice is stored as and given back by (--database, the ini): never a password.
    QString text() const;
    // What the window shows of it: "Server: host/dbname" or the file's path.
    QString displayText() const;
    // QPSQL's connect options: "name='value'" pairs separated by ';'.
    QString connectOptions() const;
};

// Reads a --database value, WZX_DATABASE or the ini's DATENBANK. An empty text is the default file.
// On a wrong text returns false with a German *error (a password in the URL, an unknown parameter, a
// scheme that is neither a file nor PostgreSQL).
bool parseDatabaseLocation(const QString &text, DatabaseLocation *location, QString *error);

// The --database value of this run (both programs call it before anything opens the database).
void setDatabaseChoice(const QString &text);
// The database this run uses (see the header's comment for the order); on a wrong setting *error
// says which one is wrong and why, and the default file is given.
DatabaseLocation chosenDatabaseLocation(QString *error = nullptr);
// Decides the database of this run once the program folder is known (after --home): a chosen file
// becomes DatabasePath() for everything that works on the file. False with a German *error when the
// choice is wrong (the programs then end without touching any database).
bool applyDatabaseChoice(DatabaseLocation *location = nullptr, QString *error = nullptr);
// Stores the choice in WZXReader.ini (DATENBANK), which has no password by construction.
void storeDatabaseChoice(const DatabaseLocation &location);

// A password the window asked for, kept in this process's memory only, for the location it was given
// for; empty when there is none.
void rememberServerPassword(const DatabaseLocation &location, const QString &password);
QString rememberedServerPassword(const DatabaseLocation &location);

} // namespace wzx
