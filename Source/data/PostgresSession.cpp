// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PostgresSession.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <libpq-fe.h>

namespace wzx {

namespace {
// What failed, in German, by the error's class (SQLSTATE).
QString sentenceFor(const std::string &state)
{
    // Searching only at position 0, rfind is true just when the state begins with prefix: "23505"
    // matches "23" and gets the rule sentence, while "42501" matches none of the classes and is
    // caught by isMissingRight.
    const auto startsWith = [&](const char *prefix) { return state.rfind(prefix, 0) == 0; };
    if (startsWith("23"))
        return QStringLiteral("Die Änderung verletzt eine Regel der Datenbank (Pflichtfeld, eindeutiger Wert oder Verweis).");
    if (isMissingRight(state))
        return QStringLiteral("Die Datenbank erlaubt diese Änderung nicht (keine Berechtigung).");
    if (state == "25006")
        return QStringLiteral("Die Datenbank kann nicht geschrieben werden.");
    if (startsWith("22"))
        return QStringLiteral("Ein Wert passt nicht zu seinem Feld.");
    if (startsWith("40") || state == "55P03")
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt.");
    // An empty state counts as a broken connection; fail passes an empty one whenever there was no
    // result to read it from.
    if (startsWith("08") || state.empty())
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen.");
    if (state == "57014")
        return QStringLiteral("Die Datenbankabfrage wurde abgebrochen.");
    if (startsWith("53"))
        return QStringLiteral("Dem Datenbankserver fehlt Platz oder Speicher; die Änderung wurde nicht gespeichert.");
    // Any other state falls through to here; for example "42P01" gets the faulty-statement
    // sentence.
    return QStringLiteral("Die SQL-Anweisung ist fehlerhaft oder passt nicht zur Datenbank.");
}
} // namespace

bool isMissingRight(const std::string &sqlState) { return sqlState == "42501"; }

QString postgresFailureMessage(const std::string &sqlState, const QString &serverMessage, const QString &sql)
{
    // Each part is added only when it has text after trimming: ("42501", " permission denied ",
    // "") gives the right sentence plus "\nMeldung der Datenbank: permission denied" and no
    // "Anweisung" line.
    QString text = sentenceFor(sqlState);
    if (!serverMessage.trimmed().isEmpty())
        text += QStringLiteral("\nMeldung der Datenbank: ") + serverMessage.trimmed();
    if (!sql.trimmed().isEmpty())
        text += QStringLiteral("\nAnweisung: ") + sql.trimmed();
    return text;
}

void CopyRows::text(std::string_view value)
{
    separate();
    // Only backslash, tab, newline and carriage return are escaped; every other byte, including
    // UTF-8 sequences, is copied as it is. "a<tab>b" becomes a, backslash, t, b.
    for (const char c : value) {
        switch (c) {
        case '\\': m_data += "\\\\"; break;
        case '\t': m_data += "\\t"; break;
        case '\n': m_data += "\\n"; break;
        case '\r': m_data += "\\r"; break;
        default: m_data += c;
        }
    }
}

void CopyRows::integer(long long value)
{
    separate();
    // 24 characters hold any long long; the longest, "-9223372036854775808", has 20.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_data.append(buffer, result.ptr);
}

void CopyRows::real(double value)
{
    // NaN returns before separate() because null() separates by itself; otherwise the row would
    // get two tabs.
    if (std::isnan(value)) {
        null();
        return;
    }
    separate();
    // The spellings "Infinity" and "-Infinity" are the ones the server reads into a float column.
    if (std::isinf(value)) {
        m_data += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);   // shortest exact form
    m_data.append(buffer, result.ptr);
}

std::vector<std::optional<std::string>> splitCopyRow(std::string_view row)
{
    std::vector<std::optional<std::string>> fields;
    std::string field;
    bool isNull = false;
    // The loop runs one step past the end so that the last field is emitted too. An empty row
    // gives one empty field, and "a<tab>" gives "a" and "".
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i == row.size() || row[i] == '\t') {
            // A \N marks the whole field null; any other text collected in the same field is
            // dropped.
            if (isNull)
                fields.emplace_back(std::nullopt);
            else
                fields.emplace_back(std::move(field));
            field.clear();
            isNull = false;
            continue;
        }
        const char c = row[i];
        // A backslash that is the row's last character has nothing to escape and is kept
        // literally.
        if (c != '\\' || i + 1 == row.size()) {
            field += c;
            continue;
        }
        const char next = row[++i];
        switch (next) {
        case 'N': isNull = true; break;
        case 't': field += '\t'; break;
        case 'n': field += '\n'; break;
        case 'r': field += '\r'; break;
        case 'b': field += '\b'; break;
        case 'f': field += '\f'; break;
        case 'v': field += '\v'; break;
        // Any other escaped character stands for itself, so two backslashes give one.
        default: field += next;
        }
    }
    return fields;
}

PostgresResult::PostgresResult(pg_result *result) : m_result(result) {}
PostgresResult::~PostgresResult() { PQclear(m_result); }
// Moving hands the pg_result over and leaves the source null; its destructor then clears nothing.
PostgresResult::PostgresResult(PostgresResult &&other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
PostgresResult &PostgresResult::operator=(PostgresResult &&other) noexcept
{
    if (this != &other) {
        PQclear(m_result);
        m_result = other.m_result;
        other.m_result = nullptr;
    }
    return *this;
}
int PostgresResult::rows() const { return m_result ? PQntuples(m_result) : 0; }
int PostgresResult::columns() const { return m_result ? PQnfields(m_result) : 0; }
// isNull, text and integer do not check m_result or the range. The row and column must exist, so
// callers check rows() and columns() first.
bool PostgresResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }
std::string PostgresResult::text(int row, int column) const
{
    return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}
long long PostgresResult::integer(int row, int column) const
{
    long long value = 0;
    const char *text = PQgetvalue(m_result, row, column);
    // Text that is not a number leaves 0. from_chars stops at the first non-digit, so "12x" gives
    // 12.
    std::from_chars(text, text + PQgetlength(m_result, row, column), value);
    return value;
}
std::string PostgresResult::columnName(int column) const { return PQfname(m_result, column); }
unsigned PostgresResult::columnType(int column) const { return PQftype(m_result, column); }

namespace {
// Reads the results that end a copy; the first failed one is kept for the message, the rest cleared.
pg_result *endOfCopy(pg_conn *connection)
{
    pg_result *failed = nullptr;
    // PQgetResult returns null once the copy's results are all read; only then does the connection
    // take another command.
    while (pg_result *result = PQgetResult(connection)) {
        // The first result that is not COMMAND_OK goes to the caller, who owns it. fail() clears
        // it.
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !failed)
            failed = result;
        else
            PQclear(result);
    }
    return failed;
}
} // namespace

PostgresSession::PostgresSession(pg_conn *connection) : m_connection(connection)
{
    if (!m_connection)
        throw PostgresError("Keine Verbindung zum Datenbankserver.", std::string());
}

void PostgresSession::fail(pg_result *result, const std::string &what)
{
    // The result's own message is preferred, then the connection's, and trailing newlines and
    // spaces are cut.
    std::string message = result ? PQresultErrorMessage(result) : std::string();
    if (message.empty())
        message = PQerrorMessage(m_connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // The SQLSTATE is copied into a std::string before PQclear, because state points into the
    // result.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string sqlState = state ? state : "";
    PQclear(result);
    const QString text = postgresFailureMessage(sqlState, QString::fromStdString(message), QString::fromStdString(what));
    throw PostgresError(text.toStdString(), std::move(sqlState));
}

void PostgresSession::beginBulkWrite()
{
    exec("begin");
    // SET LOCAL lasts only until the transaction ends, so it has to follow the begin.
    exec("set local enable_seqscan = off");
}

PostgresResult PostgresSession::exec(const std::string &sql)
{
    // The answer to a copy sent earlier must be read first. A failed copy throws here under its
    // own statement, not under this one.
    finishCopyIn();
    pg_result *result = PQexec(m_connection, sql.c_str());
    // A null result from PQexec is treated as a fatal error; fail() then reports the connection's
    // message.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, sql);
    return PostgresResult(result);
}

PostgresResult PostgresSession::exec(const std::string &sql, const std::vector<SqlParameter> &parameters)
{
    finishCopyIn();
    std::vector<const char *> values;
    values.reserve(parameters.size());
    for (const SqlParameter &p : parameters)
        values.push_back(p ? p->c_str() : nullptr);
    // With no type array the server infers the types; the null lengths and formats mean text
    // parameters, and the final 0 asks for text results.
    pg_result *result = PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, sql);
    return PostgresResult(result);
}

std::string PostgresSession::putCopyIn(const std::string &table, const std::string &columns, const CopyRows &rows)
{
    finishCopyIn();
    std::string sql = "copy " + table + " (" + columns + ") from stdin";
    pg_result *start = PQexec(m_connection, sql.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_IN)
        fail(start, sql);
    PQclear(start);
    // Sent in pieces well below libpq's own limits; the server parses as they come.
    constexpr std::size_t kPiece = 1 << 20;
    const std::string &data = rows.data();
    bool sent = true;
    // Sending stops at the first piece that fails. For example, 2.5 MiB of data goes out as pieces
    // of 1, 1 and 0.5 MiB.
    for (std::size_t at = 0; at < data.size() && sent; at += kPiece) {
        const std::size_t length = std::min(kPiece, data.size() - at);
        sent = PQputCopyData(m_connection, data.data() + at, static_cast<int>(length)) == 1;
    }
    // Ending with an error text makes the server abort the copy, so no part of the rows is stored.
    const bool ended = PQputCopyEnd(m_connection, sent ? nullptr : "Abbruch beim Senden") == 1;
    if (!sent || !ended) {
        // After a failed send the remaining results are read, which frees the connection and
        // yields the server's error.
        pg_result *failed = endOfCopy(m_connection);
        fail(failed, sql);
    }
    // On success the server's answer is still unread. copyIn reads it at once, while sendCopyIn
    // leaves it pending in m_copyInFlight.
    return sql;
}

void PostgresSession::copyIn(const std::string &table, const std::string &columns, const CopyRows &rows)
{
    // Without rows no COPY is sent at all, and nothing is left pending.
    if (rows.empty())
        return;
    m_copyInFlight = putCopyIn(table, columns, rows);
    finishCopyIn();
}

void PostgresSession::sendCopyIn(const std::string &table, const std::string &columns, const CopyRows &rows)
{
    if (rows.empty())
        return;
    m_copyInFlight = putCopyIn(table, columns, rows);
}

void PostgresSession::finishCopyIn()
{
    if (m_copyInFlight.empty())
        return;
    // The pending statement is taken before reading the answer, so a throw leaves none behind and
    // a second call does nothing.
    const std::string sql = std::move(m_copyInFlight);
    m_copyInFlight.clear();
    if (pg_result *failed = endOfCopy(m_connection))
        fail(failed, sql);
}

void PostgresSession::discardCopyIn() noexcept
{
    if (m_copyInFlight.empty())
        return;
    m_copyInFlight.clear();
    // Results are dropped without being checked; any error in them is lost on purpose here.
    while (pg_result *result = PQgetResult(m_connection))
        PQclear(result);
}

void PostgresSession::beginCopyOut(const std::string &query)
{
    finishCopyIn();
    const std::string sql = "copy (" + query + ") to stdout";
    pg_result *start = PQexec(m_connection, sql.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_OUT)
        fail(start, sql);
    PQclear(start);
}

bool PostgresSession::nextCopyRow(std::string &row)
{
    char *buffer = nullptr;
    // With the blocking mode (0), PQgetCopyData returns a row's length, -1 at the normal end, or
    // -2 on an error.
    const int length = PQgetCopyData(m_connection, &buffer, 0);
    if (length >= 0) {
        row.assign(buffer, static_cast<std::size_t>(length));
        PQfreemem(buffer);
        if (!row.empty() && row.back() == '\n')
            row.pop_back();
        return true;
    }
    pg_result *failed = endOfCopy(m_connection);
    // At -1 with no failed result the copy ended normally, and false stops copyOut's loop.
    if (failed || length == -2)
        fail(failed, "copy to stdout");
    return false;
}

void PostgresSession::drainCopyOut() noexcept
{
    char *buffer = nullptr;
    // The rows still unread go first, then the closing results, so the connection is left idle.
    while (PQgetCopyData(m_connection, &buffer, 0) >= 0)
        PQfreemem(buffer);
    while (pg_result *result = PQgetResult(m_connection))
        PQclear(result);
}

bool PostgresSession::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    // ACTIVE, a command still running, counts as inside a transaction too.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

} // namespace wzx
