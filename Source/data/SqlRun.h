// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>   // for the callers that run unbound text through QSqlQuery themselves
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

namespace wzx {

class SqlCursor;

// An SQL statement that failed; errors travel as exceptions and reach the default error display.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// The result of execOrThrow: the statement has run (an insert, update or delete is done); the rows
// of a select are read one by one with next(), as with a forward-only QSqlQuery.
class SqlRows
{
public:
    explicit SqlRows(std::unique_ptr<SqlCursor> statement);
    SqlRows(SqlRows &&) noexcept;
    SqlRows &operator=(SqlRows &&) noexcept;
    ~SqlRows();

    // Moves to the next row (the first at the first call); false after the last.
    bool next();
    // A column of the current row, as the database holds it (integer, double, text, blob or null).
    QVariant value(int column) const;
    QVariant value(const QString &columnName) const;
    int indexOf(const QString &columnName) const;   // -1 when the result has no such column
    QStringList columnNames() const;
    // The result's column names as a record (values empty), also when there is no row.
    QSqlRecord record() const;
    int numRowsAffected() const { return m_changes; }
    // The key the insert drew (asked when wanted: a server answers it with a statement of its own).
    QVariant lastInsertId() const;
    // Ends the read before the last row: the statement no longer holds the database (before a commit).
    void finish();

private:
    std::unique_ptr<SqlCursor> m_statement;
    bool m_firstRowPending = false;
    bool m_done = false;
    bool m_onRow = false;
    int m_changes = 0;
};

// Runs one statement, with named :NAME parameters bound as values through the one binder of the
// dataset layer (dates as text "yyyy-MM-dd hh:mm:ss"), and throws SqlError on failure.
SqlRows execOrThrow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// A name as a quoted SQL identifier ("name", inner double quotes doubled), for names that cannot be
// bound as parameters: column names taken from the database, never text typed by a user.
QString quotedIdentifier(const QString &name);

} // namespace wzx
