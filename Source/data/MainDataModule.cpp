// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "data/ChangeWatch.h"
#include "data/DatabaseLocation.h"
#include "data/SchemaVersion.h"
#include "data/ServerCheck.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "common/UserInteraction.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <sqlite3.h>

namespace wzx {

namespace {
TMainDataModule *g_instance = nullptr;
} // namespace

TMainDataModule *MainDataModule() { return g_instance; }

TMainDataModule::TMainDataModule(QObject *parent)
    : QObject(parent)
    , m_connection(std::make_unique<DatabaseConnection>(QStringLiteral("ADOConn")))
{
    g_instance = this;
    // What other programs on the same database change (data/ChangeWatch.h). This program's own changes
    // are announced here; what the database shows after them is no news. Connected first, so the watch
    // knows before any view reads.
    auto *watch = new ChangeWatch(this);
    connect(this, &TMainDataModule::importedDataChanged, watch, &ChangeWatch::ownChangeAnnounced);
    connect(this, &TMainDataModule::classViewsChanged, watch, &ChangeWatch::ownChangeAnnounced);
    // Another program built the class views anew: the views let go of the old ones and read the new
    // columns, as after a rebuild here.
    connect(watch, &ChangeWatch::classesChanged, this, [this] {
        emit classViewsAboutToChange();
        emit classViewsChanged();
    });
}

TMainDataModule::~TMainDataModule()
{
    close();
    m_connection.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

bool TMainDataModule::openServer(const DatabaseLocation &location, QString *message)
{
    auto fail = [&](const QString &text) {
        close();
        m_openProblem = DatabaseProblem::Missing;
        if (message)
            *message = text;
        return false;
    };
    const QString where = location.displayText();
    QString error;
    if (!m_connection->open(location, &error)) {
        // The server wants a password that libpq's own ways (~/.pgpass, PGPASSWORD, a service file) did
        // not give: the window asks for it and keeps it in memory for this run only.
        const ServerCheck probe = checkServer(location, rememberedServerPassword(location));
        QString password;
        if (!probe.needsPassword
            || !userInteraction().askPassword(QStringLiteral("Passwort für %1 (Benutzer %2):")
                                                  .arg(where, location.user.isEmpty() ? qEnvironmentVariable("USER")
                                                                                      : location.user),
                                              &password))
            return fail(QStringLiteral("Keine Verbindung zur Datenbank (%1):\n%2").arg(where, error.trimmed()));
        rememberServerPassword(location, password);
        if (!m_connection->open(location, &error)) {
            rememberServerPassword(location, QString());
            return fail(QStringLiteral("Keine Verbindung zur Datenbank (%1):\n%2").arg(where, error.trimmed()));
        }
    }
    QSqlDatabase db = database();
    try {
        ensureSchemaVersion(db, where);
        connectStep();
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()) + QStringLiteral("\n\n[%1]").arg(where));
    }
    m_journalMode = JournalMode::Rollback;
    ChangeWatch::of(this)->start(handle());
    userInteraction().showStatus(QString());
    return true;
}

bool TMainDataModule::open(QString *message)
{
    m_openProblem = DatabaseProblem::None;
    QString choiceError;
    const DatabaseLocation location = chosenDatabaseLocation(&choiceError);
    if (!choiceError.isEmpty()) {
        close();
        m_openProblem = DatabaseProblem::Missing;
        if (message)
            *message = choiceError;
        return false;
    }
    if (location.isServer())
        return openServer(location, message);
    const QString path = DatabasePath();
    auto fail = [&](const DatabaseDiagnosis &diagnosis) {
        close();
        m_openProblem = diagnosis.problem;
        if (message)
            *message = diagnosis.message;
        return false;
    };
    m_openProblem = DatabaseProblem::None;
    // SQLite would create a missing file and take an empty one for a new database: the delivered
    // database must be there, and a file that is no database is never written to.
    const DatabaseDiagnosis file = checkDatabaseFile(path);
    if (!file.usable())
        return fail(file);
    QString error;
    int code = 0;
    if (!m_connection->open(path, &error, &code))
        return fail(diagnoseOpenFailure(path, code, error));
    QSqlDatabase db = database();
    try {
        ensureSchemaVersion(db, path);
        connectStep();
        // Local files keep the write-ahead log (a window's unfinished list never holds another
        // program's import), files on a network share the rollback journal. Only a database found
        // whole is changed.
        m_connection->applyJournalMode();
        m_journalMode = handle().journalMode();
    } catch (const std::exception &e) {
        const int code = sqlite3_extended_errcode(sqliteHandle());
        return fail(diagnoseOpenFailure(path, code, QString::fromUtf8(e.what())));
    }
    ChangeWatch::of(this)->start(handle());
    userInteraction().showStatus(QString());
    return true;
}

void TMainDataModule::close()
{
    ChangeWatch::of(this)->stop();
    // Lists that are still being read hold statements on the connection, which would keep it open.
    if (m_connection->isOpen())
        TQuery::suspendCursors(handle());
    m_connection->close();
    m_explanationValid = false;
}

bool TMainDataModule::isOpen() const { return m_connection->isOpen(); }

QString TMainDataModule::locationText() const
{
    return chosenDatabaseLocation().displayText();
}

Database TMainDataModule::handle() const { return m_connection->handle(); }

QSqlDatabase TMainDataModule::database() const { return m_connection->handle().connection(); }

sqlite3 *TMainDataModule::sqliteHandle() const { return m_connection->handle().sqliteHandle(); }

} // namespace wzx
