// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ServerDatabase.h"

#include "support/PostgresTestServer.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace wzx::test {

// Only the database name comes from url's path; host and port come from the cluster's state file.
// The handle is returned even when open failed, so callers check isOpen().
QSqlDatabase openServerDatabase(const QString &url, const QString &name, QString *why, const QString &user)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(PostgresTestServer::socketFolder());
    db.setPort(PostgresTestServer::port());
    db.setUserName(user);
    db.setDatabaseName(QUrl(url).path().mid(1));
    if (!db.open() && why)
        *why = db.lastError().text();
    return db;
}

QStringList sqliteColumns(const QSqlDatabase &db, const QString &table)
{
    QStringList columns;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(table));
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

QStringList normalizedRows(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QStringList rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // order by 1 sorts on the first column given. A failed select becomes one "failed: …" row, so
    // comparing two engines shows the error instead of two equal empty lists.
    if (!q.exec(QStringLiteral("select %1 from %2 order by 1").arg(columns.join(QStringLiteral(", ")), table))) {
        rows << QStringLiteral("failed: ") + q.lastError().text();
        return rows;
    }
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            // PostgreSQL answers booleans and timestamps where SQLite answers integers and text,
            // so each kind is brought to one form; numbers go through double with 17 digits, e.g.
            // 42 gives "42" and 0.1 gives "0.10000000000000001" on both engines.
            if (v.isNull())
                values << QStringLiteral("-");
            else if (v.typeId() == QMetaType::Bool)
                values << QString::number(v.toBool() ? 1 : 0);
            else if (v.typeId() == QMetaType::QDateTime)
                values << QLatin1Char('"') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('"');
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                     || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt)
                values << QString::number(v.toDouble(), 'g', 17);
            else
                values << QLatin1Char('"') + v.toString() + QLatin1Char('"');
        }
        // One row is its values joined by '|', e.g. 3|"abc"|-.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList documentedRoleStatements(const QString &suffix)
{
    // A missing file gives an empty list, not an error.
    QFile file(QStringLiteral(WZX_SOURCE_DIR "/docs/server-roles.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text;
    // Comment lines and psql meta-commands (lines starting with a backslash) are dropped, since a
    // QSqlQuery cannot run them.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("--")) && !line.startsWith(QLatin1Char('\\')))
            text += line + QLatin1Char('\n');
    // The word boundaries keep longer names whole: with suffix "t1", "wzx_owner" becomes
    // "wzx_owner_t1", while "wzx_owner2" stays as it is.
    text.replace(QRegularExpression(QStringLiteral("\\b(wzx_owner|wzx_work|wzx_read)\\b")), QStringLiteral("\\1_") + suffix);
    QStringList statements;
    // The test database exists already, so the CREATE DATABASE statement is left out; empty pieces
    // between semicolons are dropped too.
    for (const QString &statement : text.split(QLatin1Char(';')))
        if (!statement.trimmed().isEmpty() && !statement.trimmed().startsWith(QLatin1String("CREATE DATABASE")))
            statements << statement.trimmed();
    return statements;
}

} // namespace wzx::test
