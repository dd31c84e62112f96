// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "data/BusyWait.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "common/UserInteraction.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace wzx {

namespace {
TMainDataModule *g_instance = nullptr;
int g_connectionCounter = 0;
} // namespace

TMainDataModule *MainDataModule() { return g_instance; }

TMainDataModule::TMainDataModule(QObject *parent)
    : QObject(parent)
{
    m_connectionName = g_connectionCounter++ == 0 ? QStringLiteral("ADOConn")
                                                  : QStringLiteral("ADOConn%1").arg(g_connectionCounter);
    g_instance = this;
}

TMainDataModule::~TMainDataModule()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
    if (g_instance == this)
        g_instance = nullptr;
}

bool TMainDataModule::open(QString *message)
{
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
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(diagnoseOpenFailure(path, db.lastError().nativeErrorCode().toInt(), db.lastError().text()));
    installBusyWait(sqliteHandle());
    try {
        execOrThrow(db, QStringLiteral("PRAGMA foreign_keys=ON"));
        ensureSchemaVersion(db, path);
        connectStep();
    } catch (const std::exception &e) {
        const int code = sqlite3_extended_errcode(sqliteHandle());
        return fail(diagnoseOpenFailure(path, code, QString::fromUtf8(e.what())));
    }
    userInteraction().showStatus(QString());
    return true;
}

void TMainDataModule::close()
{
    // Lists that are still being read hold statements on the connection, which would keep it open.
    TQuery::suspendAllCursors();
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_explanationValid = false;
}

bool TMainDataModule::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TMainDataModule::database() const { return QSqlDatabase::database(m_connectionName, false); }

sqlite3 *TMainDataModule::sqliteHandle() const
{
    const QVariant handle = database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

} // namespace wzx
