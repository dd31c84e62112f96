// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libpq beside Qt's server connection, for the bulk paths that Qt's driver has no form for: statements
// with text parameters and COPY ... FROM STDIN in text format. Works on the PGconn under a server handle
// (Database::postgresHandle()), inside whatever transaction that connection is in.
//
//   PostgresSession pg(db.postgresHandle());
//   CopyRows rows;  rows.integer(7); rows.text("Fichte"); rows.null(); rows.endRow();
//   pg.copyIn("NODEDATA", "ND_ID, ND_VALUE, ND_ERROR", rows);
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace wzx {

// A failed server statement. Its text is a German sentence chosen by the SQLSTATE, then the server's
// message and the statement (never a password: libpq's messages carry no connection parameters).
class PostgresError : public std::runtime_error
{
public:
    PostgresError(const std::string &message, std::string sqlState)
        : std::runtime_error(message), m_sqlState(std::move(sqlState)) {}
    // The five-character SQLSTATE, e.g. "42501" (no right), "23505" (unique), empty when unknown.
    const std::string &sqlState() const { return m_sqlState; }

private:
    std::string m_sqlState;
};

// Rows in COPY's text format: tab between columns, newline after each row, \N for null, and the
// backslash, tab, newline and carriage return inside a text escaped.
class CopyRows
{
public:
    void null() { separate(); m_data += "\\N"; }
    void text(std::string_view value);
    void integer(long long value);
    // Doubles keep every digit; NaN is stored as null (as SQLite stores it), infinities by name.
    void real(double value);
    void boolean(bool value) { separate(); m_data += value ? 't' : 'f'; }
    // Columns already in COPY's text form (a row kept back, e.g. for numbering it later).
    void encoded(std::string_view fields) { separate(); m_data += fields; }
    void endRow() { m_data += '\n'; m_first = true; ++m_rows; }

    bool empty() const { return m_rows == 0; }
    std::size_t rows() const { return m_rows; }
    std::size_t bytes() const { return m_data.size(); }
    const std::string &data() const { return m_data; }
    void clear() { m_data.clear(); m_first = true; m_rows = 0; }

private:
    void separate()
    {
        if (!m_first)
            m_data += '\t';
        m_first = false;
    }
    std::string m_data;
    bool m_first = true;
    std::size_t m_rows = 0;
};

// A statement's result: rows of texts (null as std::nullopt).
class PostgresResult
{
public:
    explicit PostgresResult(pg_result *result = nullptr);
    ~PostgresResult();
    PostgresResult(PostgresResult &&other) noexcept;
    PostgresResult &operator=(PostgresResult &&other) noexcept;
    PostgresResult(const PostgresResult &) = delete;
    PostgresResult &operator=(const PostgresResult &) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    QString qtext(int row, int column) const { return QString::fromStdString(text(row, column)); }
    long long integer(int row, int column) const;
    // The name of a result column (lower case as the server folds it).
    std::string columnName(int column) const;
    // The server's type of a result column (its oid).
    unsigned columnType(int column) const;

private:
    pg_result *m_result;
};

using SqlParameter = std::optional<std::string>;

class PostgresSession
{
public:
    explicit PostgresSession(pg_conn *connection);

    pg_conn *connection() const { return m_connection; }
    // Runs sql (no parameters; may be several statements) and returns the last result; throws
    // PostgresError on failure.
    PostgresResult exec(const std::string &sql);
    // Begins a transaction that writes many rows under foreign keys (an import, a transfer). The server
    // checks each row's key with a plan made at the first check of the session; made while the parent
    // table is still small (a new database, the first document) that plan scans the whole table, and
    // every later check grows with it: an import or a transfer of a year would take hours. Within this
    // transaction the planner takes index lookups wherever one exists; the setting ends with it.
    void beginBulkWrite();
    // Runs one statement with $1.. parameters given as texts (null: std::nullopt), the server's types
    // inferred from the statement.
    PostgresResult exec(const std::string &sql, const std::vector<SqlParameter> &parameters);
    // Copies rows into table(columns) with COPY FROM STDIN; a refused row fails the whole copy.
    void copyIn(const std::string &table, const std::string &columns, const CopyRows &rows);
    // Sends rows as copyIn does but leaves the server's answer unread: the server stores them (and
    // checks their keys) while the program goes on with its own work. The next statement, copy or
    // finishCopyIn() of this session waits for that answer first and throws if the copy failed.
    void sendCopyIn(const std::string &table, const std::string &columns, const CopyRows &rows);
    // Waits for the answer to a sent copy (nothing when none is under way); throws if it failed.
    void finishCopyIn();
    // Reads and drops the answer to a sent copy, e.g. before a rollback that undoes it anyway.
    void discardCopyIn() noexcept;
    // Runs COPY (select ...) TO STDOUT and hands every row's text (without the newline) to take.
    template <typename Take> void copyOut(const std::string &query, Take &&take)
    {
        beginCopyOut(query);
        std::string row;
        try {
            while (nextCopyRow(row))
                take(row);
        } catch (...) {
            drainCopyOut();
            throw;
        }
    }
    // True when the connection is inside a transaction block (also a failed one).
    bool inTransaction() const;

private:
    void beginCopyOut(const std::string &query);
    bool nextCopyRow(std::string &row);
    // Reads what is left of a copy that its reader gave up, so the connection takes statements again.
    void drainCopyOut() noexcept;
    [[noreturn]] void fail(pg_result *result, const std::string &what);
    // Starts COPY FROM STDIN and sends rows and the end of the data; returns the statement's text.
    std::string putCopyIn(const std::string &table, const std::string &columns, const CopyRows &rows);

    pg_conn *m_connection;
    std::string m_copyInFlight;   // the statement of a sent copy whose answer is still unread
};

// The German sentence for a server's SQLSTATE (e.g. "42501": "... (keine Berechtigung)."), then the
// server's message and the statement as detail, in the form of sqlFailureMessage. Every server
// statement's failure is told with it (this session, the statement layer, Qt's driver).
QString postgresFailureMessage(const std::string &sqlState, const QString &serverMessage, const QString &sql = {});
// True for the SQLSTATE of a refused right (insufficient privilege).
bool isMissingRight(const std::string &sqlState);

// Splits one row of COPY's text format into its fields, undoing the escapes (null: std::nullopt).
std::vector<std::optional<std::string>> splitCopyRow(std::string_view row);

} // namespace wzx
