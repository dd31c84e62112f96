// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/SqlCursor.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace wzx {

// One prepared statement on the connection's own sqlite3 handle (SqlCursor for the SQLite file): dates
// as text "yyyy-MM-dd hh:mm:ss", the form the tables hold. The queries read through it row by row, so
// that a list of any length opens at once and its rows are read as they are needed; it also tells the
// declared type and origin of each result column. Throws SqlError on failure.
class SqliteStatement : public SqlCursor
{
public:
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Binds a value to every occurrence of :NAME (without regard to case); unknown names are ignored.
    void bind(const QString &name, const QVariant &value) override;
    // Binds every parameter of the statement from the map (by name, without regard to case); a
    // parameter the map lacks is bound as null.
    void bindAll(const QVariantMap &values) override;
    // Runs the statement again from its start with the same or newly bound values.
    void reset() override;
    // Advances to the next row; false at the end. Throws on an error of the engine.
    bool step() override;

    int columnCount() const override;
    int changes() const override;                  // rows changed by the last finished statement
    qint64 lastInsertRowId() const override;       // row id of the connection's last insert
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    QString originTable(int column) const override;
    QString originColumn(int column) const override;
    // The value of the current row, converted for the field kind (dates from their stored text).
    QVariant value(int column, TField::Kind kind) const override;

    static TField::Kind kindOfDeclaredType(const QString &declared, int *size = nullptr);
    // A date or date and time as the tables hold it: "yyyy-MM-dd hh:mm:ss" (a date at midnight).
    static QString dateTimeText(const QVariant &value);

private:
    void bindIndex(int index, const QVariant &value);
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

} // namespace wzx
