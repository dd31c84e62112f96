// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "data/ChangeWatch.h"
#include "data/SharedChanges.h"
#include "data/DatabaseLocation.h"
#include "data/SchemaVersion.h"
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
    , m_changeWatch(new ChangeWatch(this))
{
    g_instance = this;
    connect(m_changeWatch, &ChangeWatch::changedElsewhere, this, &TMainDataModule::followOtherPrograms);
    // This program's own changes are announced here; what the database shows after them is not news.
    // Connected first, so the watch knows before any view reads.
    connect(this, &TMainDataModule::importedDataChanged, this, [this](const DataChange &change) {
        if (!change.otherProgram)
            m_changeWatch->ownChangeAnnounced();
    });
    connect(this, &TMainDataModule::classViewsChanged, m_changeWatch, &ChangeWatch::ownChangeAnnounced);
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
        const ServerProbe probe = probeServer(location, rememberedServerPassword(location));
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
    m_changeWatch->start(handle());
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
    m_changeWatch->start(handle());
    userInteraction().showStatus(QString());
    return true;
}

void TMainDataModule::close()
{
    m_changeWatch->stop();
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

namespace {
// Which of several changes seen at once the views follow: the one that asks them for the most.
int reach(DataChange::Kind kind)
{
    switch (kind) {
    case DataChange::Kind::DatabaseEmptied:
    case DataChange::Kind::DatabaseRestored:
        return 3;
    case DataChange::Kind::Unspecified:
        return 2;
    default:
        return 1;
    }
}
} // namespace

void TMainDataModule::followOtherPrograms(const QList<DataChange> &changes)
{
    bool classes = false;
    std::optional<DataChange> data;
    for (const DataChange &change : changes) {
        if (change.kind == DataChange::Kind::ClassViewsRebuilt)
            classes = true;
        else if (!data || reach(change.kind) > reach(data->kind))
            data = change;
    }
    if (classes) {
        // Built already by the other program: the views let go of the old ones and read the new columns.
        emit classViewsAboutToChange();
        emit classViewsChanged();
    }
    if (data)
        emit importedDataChanged(*data);
}

int TMainDataModule::otherProgramsConnected()
{
    if (handle().engine() != DatabaseEngine::PostgreSql)
        return 0;
    return scalar(database(),
                  QStringLiteral("select count(distinct application_name) from pg_stat_activity where "
                                 "datname=current_database() and application_name like 'WZX-Revizi %' and "
                                 "application_name<>:OWN"),
                  {{QStringLiteral("OWN"), serverApplicationName()}})
        .toInt();
}


} // namespace wzx
