// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ServerMaintenance.h"

#include "data/PostgresSession.h"
#include "data/SharedChanges.h"
#include "data/SqlRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <libpq-fe.h>

namespace wzx {

namespace {
// The import tables: emptied together, so no row is left pointing at a deleted one.
constexpr const char *kEmptyImportTables =
    "truncate PRUEFBEFUND, PRUEFFUHRE, PRUEFSUMME, DATEIFUHREN, XMLVERMESSIND, XMLVERMESSSAGE, NODEDATA, NODE, FUHRKOPF, WZXFILE, WZXCHECK";

// libpq's getters can return null; this maps null to an empty QString so callers can test with
// isEmpty.
QString fromPq(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

// Turns the session's PostgresError into SqlError, so callers of the maintenance functions catch a
// single type.
void runOrThrow(const Database &db, const std::string &sql)
{
    try {
        PostgresSession(db.postgresHandle()).exec(sql);
    } catch (const PostgresError &e) {
        throw SqlError(QString::fromUtf8(e.what()));
    }
}
} // namespace

// Searches PATH only. An empty result makes dumpServerData skip the dump and tells the user that
// the server's backup applies.
QString pgDumpProgram() { return QStandardPaths::findExecutable(QStringLiteral("pg_dump")); }

QString serverBackupNotice()
{
    if (!pgDumpProgram().isEmpty())
        return QStringLiteral("Vorher werden die Daten mit pg_dump in eine Sicherungsdatei geschrieben.");
    return QStringLiteral("Dieses Programm legt keine Sicherungskopie an (pg_dump ist nicht installiert); "
                          "es gilt die Sicherung des Datenbankservers.");
}

// With no pg_dump or no PostgreSQL handle, this returns ok false with the notice and writes no
// file. Otherwise it runs pg_dump with the connection's own host, port, user and database.
ServerBackup dumpServerData(const Database &db, const QString &folder)
{
    ServerBackup backup;
    const QString program = pgDumpProgram();
    pg_conn *conn = db.postgresHandle();
    if (program.isEmpty() || !conn) {
        backup.message = serverBackupNotice();
        return backup;
    }
    const QString name = fromPq(PQdb(conn));
    if (!QDir().mkpath(folder)) {
        backup.message = QStringLiteral("Der Ordner für die Sicherung [%1] kann nicht angelegt werden.").arg(folder);
        return backup;
    }
    QString safeName = name;
    // Every character outside letters, digits, '_' and '-' becomes '_', so the file name cannot
    // leave folder. For example, "wzx.daten/1" gives "wzx_daten_1-yyyyMMdd-hhmmss.sql".
    safeName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    backup.path = QDir(folder).filePath(QStringLiteral("%1-%2.sql").arg(
        safeName, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));

    // The connection's own parameters; a password goes into pg_dump's environment only.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString password = fromPq(PQpass(conn));
    // The password is passed on only when the open connection actually used one.
    if (!password.isEmpty() && PQconnectionUsedPassword(conn))
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QStringLiteral("--data-only"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                          QStringLiteral("--file=") + backup.path};
    if (!fromPq(PQhost(conn)).isEmpty())
        arguments << QStringLiteral("--host=") + fromPq(PQhost(conn));
    if (!fromPq(PQport(conn)).isEmpty())
        arguments << QStringLiteral("--port=") + fromPq(PQport(conn));
    // --no-password makes pg_dump fail instead of waiting for a prompt that nobody can answer.
    arguments << QStringLiteral("--username=") + fromPq(PQuser(conn)) << QStringLiteral("--no-password")
              << QStringLiteral("--dbname=") + name;
    dump.start(program, arguments);
    // The call blocks without a time limit until pg_dump ends. A program that cannot start fails
    // waitForStarted.
    const bool finished = dump.waitForStarted() && dump.waitForFinished(-1);
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString detail = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        // A partly written file is removed and path is cleared, so a failed run leaves no file
        // that looks like a backup.
        QFile::remove(backup.path);
        backup.message = QStringLiteral("pg_dump konnte die Daten nicht sichern.") +
                         (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail);
        backup.path.clear();
        return backup;
    }
    backup.ok = true;
    backup.message = QStringLiteral("Die Sicherung der Daten (pg_dump) liegt unter\n\n[%1]\n\nSie wird mit psql in eine "
                                    "Datenbank mit demselben Aufbau eingespielt.").arg(backup.path);
    return backup;
}

void emptyServerImportData(const Database &db)
{
    // TRUNCATE belongs to the transaction: a failure leaves every row where it was.
    PostgresSession pg(db.postgresHandle());
    try {
        // The explicit begin ties the truncate and the announcement together: if the announcement
        // fails, the truncate is rolled back as well.
        pg.exec("begin");
        pg.exec(kEmptyImportTables);
        announceToOtherPrograms(db, {SharedChange::Kind::DatabaseEmptied, 0});
        pg.exec("commit");
    } catch (const std::runtime_error &e) {
        try {
            // The rollback runs only while a transaction is open, and its own errors are swallowed
            // so that the first error is the one reported.
            if (pg.inTransaction())
                pg.exec("rollback");
        } catch (...) {
        }
        throw SqlError(QString::fromUtf8(e.what()) + QStringLiteral("\nDie Datenbank wurde nicht entleert."));
    }
}

// PostgreSQL refuses VACUUM inside a transaction block, so it runs here as a single statement on
// its own.
void compactServerDatabase(const Database &db) { runOrThrow(db, "vacuum (analyze)"); }

} // namespace wzx
