// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TField.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace wzx {

// One prepared statement on the connection's own sqlite3 handle: the one binder of the program.
// Every statement with :NAME parameters runs through it (the queries, execOrThrow and scalar, the
// report datasets), so every value is bound the same way: dates as text "yyyy-MM-dd hh:mm:ss",
// the form the tables hold, numbers as numbers, null as null. The queries read through it row by
// row, so that a list of any length opens at once and its rows are read as they are needed; it
// also tells the declared type and origin of each result column. Throws SqlError on failure.
class SqliteStatement
{
public:
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Binds a value to every occurrence of :NAME (without regard to case); unknown names are ignored.
    void bind(const QString &name, const QVariant &value);
    // Binds every parameter of the statement from the map (by name, without regard to case); a
    // parameter the map lacks is bound as null.
    void bindAll(const QVariantMap &values);
    // Runs the statement again from its start with the same or newly bound values.
    void reset();
    // Advances to the next row; false at the end. Throws on an error of the engine.
    bool step();

    int columnCount() const;
    int changes() const;                  // rows changed by the last finished statement
    qint64 lastInsertRowId() const;       // row id of the connection's last insert
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    // The value of the current row, converted for the field kind (dates from their stored text).
    QVariant value(int column, TField::Kind kind) const;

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
