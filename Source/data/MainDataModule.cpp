#include "data/MainDataModule.h"

#include "data/ProgramPaths.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"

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
    auto fail = [&](const QString &) {
        close();
        if (message)
            *message = QStringLiteral("Datenbank nicht gefunden!\n\n[") + path + QStringLiteral("]");
        return false;
    };
    // SQLite would create a missing file; the delivered database must be there.
    if (!QFileInfo(path).isFile())
        return fail(QString());
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(db.lastError().text());
    try {
        execOrThrow(db, QStringLiteral("PRAGMA foreign_keys=ON"));
        ensureSchemaVersion(db, path);
        connectStep();
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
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
