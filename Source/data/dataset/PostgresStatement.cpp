// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/PostgresStatement.h"

#include "data/ClassViews.h"
#include "data/PostgresSession.h"
#include "data/SqlDialect.h"
#include "data/SqlFailure.h"
#include "data/SqlRun.h"
#include "data/dataset/SqliteStatement.h"

#include <QDateTime>
#include <QHash>
#include <QAtomicInteger>
#include <QMutex>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <vector>

namespace wzx {

namespace {
// Type numbers of the built-in types (pg_type.oid, fixed for every server).
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kVarchar = 1043;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampTz = 1184;
constexpr Oid kNumeric = 1700;

// The server's message with the statement; the first line says in German what failed, by the error's
// class (SQLSTATE).
QString failure(const PGresult *result, pg_conn *db, const QString &sql)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(db)).trimmed();
    return postgresFailureMessage(state ? state : "", message, sql);
}

// The number n of "$n" when the server could not tell a parameter's type (SQLSTATE 42P18), else 0.
int untypedParameter(const PGresult *result)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (!state || qstrcmp(state, "42P18") != 0)
        return 0;
    const QByteArray message(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    const qsizetype dollar = message.lastIndexOf('$');
    return dollar < 0 ? 0 : message.mid(dollar + 1).toInt();
}

struct ResultFree
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The spelling of a result name as the statement writes it (PostgreSQL folds unquoted names to lower
// case; SQLite keeps them as written): the first word of the statement equal to it without regard to
// case, else empty.
QString spelledInStatement(const QString &name, const QString &sql)
{
    qsizetype from = 0;
    while ((from = sql.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = from + name.size();
        const bool startsWord = from == 0 || !isNamePart(sql.at(from - 1));
        const bool endsWord = end >= sql.size() || !isNamePart(sql.at(end));
        if (startsWord && endsWord)
            return sql.mid(from, name.size());
        from = end;
    }
    return QString();
}

// A query that can run as a cursor: it returns rows and begins with SELECT or WITH.
bool isQuery(const QByteArray &text)
{
    const QByteArray start = text.trimmed().left(6).toLower();
    return start.startsWith("select") || start.startsWith("with");
}

QAtomicInteger<quint64> g_cursorNumber;

QMutex g_originMutex;
QHash<QString, QPair<QString, QString>> g_origins;   // server, database, table and column number -> names
} // namespace

pg_conn *PostgresStatement::handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen())
        throw SqlError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        throw SqlError(QStringLiteral("Die Datenbankverbindung ist keine PostgreSQL-Verbindung."));
    return *static_cast<pg_conn *const *>(handle.data());
}

QString PostgresStatement::numberedParameters(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A text or a quoted name, to its closing quote (a doubled quote stays inside).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype number = names->indexOf(name);
            if (number < 0) {
                names->append(name);
                number = names->size() - 1;
            }
            out += QLatin1Char('$') + QString::number(number + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

PostgresStatement::PostgresStatement(const QSqlDatabase &db, const QString &sql)
    : m_db(handleOf(db))
    , m_sql(sql)
{
    m_text = numberedParameters(serverStatement(sql), &m_names).toUtf8();
    m_values.resize(m_names.size());
    if (QString::fromUtf8(m_text).trimmed().isEmpty())
        throw SqlError(QStringLiteral("Leere SQL-Anweisung"));
    // The unnamed prepared statement tells the result's columns before anything runs (the lists build
    // their fields first) and refuses a second statement after the first. A parameter whose type the
    // server cannot tell from its place (":X is null") is a text, as SQLite takes any value there.
    m_types.assign(m_names.size(), InvalidOid);
    Result prepared;
    for (;;) {
        prepared.reset(PQprepare(m_db, "", m_text.constData(), int(m_names.size()), m_types.data()));
        if (PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
            break;
        const int untyped = untypedParameter(prepared.get());
        if (untyped < 1 || untyped > int(m_types.size()) || m_types[untyped - 1] != InvalidOid)
            throw SqlError(failure(prepared.get(), m_db, sql));
        m_types[untyped - 1] = kText;
    }
    Result description(PQdescribePrepared(m_db, ""));
    if (PQresultStatus(description.get()) != PGRES_COMMAND_OK)
        throw SqlError(failure(description.get(), m_db, sql));
    m_description = description.release();
    for (int c = 0; c < PQnfields(m_description); ++c) {
        const QString name = QString::fromUtf8(PQfname(m_description, c));
        QString written = spelledInStatement(name, sql);
        if (written.isEmpty()) {
            // A column under "*": the class views' own names as their statement writes them (the class
            // columns are quoted, so already as written), every other name of the schema in upper case.
            const QString relation = originTable(c);
            if (relation == QLatin1String("xfpqual") || relation == QLatin1String("xfp_ha_q"))
                written = classViewColumnAsWritten(name);
            else
                written = name == name.toLower() ? name.toUpper() : name;
        }
        m_columnNames << written;
    }
}

PostgresStatement::~PostgresStatement()
{
    closeCursor();
    PQclear(m_result);
    PQclear(m_description);
}

void PostgresStatement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i) == key)
            m_values[i] = value;
    }
}

void PostgresStatement::bindAll(const QVariantMap &values)
{
    QHash<QString, QVariant> byName;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byName.insert(it.key().toUpper(), it.value());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_values[i] = byName.value(m_names.at(i));
}

void PostgresStatement::reset()
{
    closeCursor();
    PQclear(m_result);
    m_result = nullptr;
    m_executed = false;
    m_row = -1;
}

void PostgresStatement::execute()
{
    // Every value goes as text, read by the server as the type its place wants (a boolean column
    // takes "1", a timestamp "yyyy-MM-dd hh:mm:ss"); bytes go as bytes.
    std::vector<QByteArray> texts(m_values.size());
    std::vector<const char *> pointers(m_values.size(), nullptr);
    std::vector<int> lengths(m_values.size(), 0);
    std::vector<int> formats(m_values.size(), 0);
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const QVariant &v = m_values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool: texts[i] = v.toBool() ? "1" : "0"; break;
        case QMetaType::Double:
        case QMetaType::Float: texts[i] = QByteArray::number(v.toDouble(), 'g', 17); break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: texts[i] = SqliteStatement::dateTimeText(v).toUtf8(); break;
        case QMetaType::QByteArray:
            texts[i] = v.toByteArray();
            formats[i] = 1;
            break;
        default: texts[i] = v.toString().toUtf8();
        }
        pointers[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    closeCursor();
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    // Outside a transaction a query runs as a cursor held past the implicit commit; one the server will
    // not hold (FOR UPDATE, a data-modifying WITH) runs at once below, as does everything in a transaction.
    if (PQtransactionStatus(m_db) == PQTRANS_IDLE && PQnfields(m_description) > 0 && isQuery(m_text)) {
        const QByteArray name = "wzx_rows_" + QByteArray::number(++g_cursorNumber);
        const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR WITH HOLD FOR " + m_text;
        Result declared(PQexecParams(m_db, declare.constData(), int(m_values.size()), m_types.data(), pointers.data(),
                                     lengths.data(), formats.data(), 0));
        if (PQresultStatus(declared.get()) == PGRES_COMMAND_OK) {
            m_cursor = name;
            m_cursorDone = false;
            m_executed = true;
            fetchChunk();
            return;
        }
    }
    m_result = PQexecParams(m_db, m_text.constData(), int(m_values.size()), m_types.data(), pointers.data(), lengths.data(),
                            formats.data(), 0);
    const ExecStatusType status = PQresultStatus(m_result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString message = failure(m_result, m_db, m_sql);
        PQclear(m_result);
        m_result = nullptr;
        throw SqlError(message);
    }
    m_executed = true;
    m_row = -1;
}

bool PostgresStatement::step()
{
    if (!m_executed)
        execute();
    if (m_row + 1 >= PQntuples(m_result)) {
        if (m_cursor.isEmpty() || m_cursorDone)
            return false;
        fetchChunk();
        if (PQntuples(m_result) == 0)
            return false;
    }
    ++m_row;
    return true;
}

void PostgresStatement::fetchChunk()
{
    PQclear(m_result);
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(kChunkRows) + " FROM " + m_cursor;
    m_result = PQexec(m_db, fetch.constData());
    m_row = -1;
    if (PQresultStatus(m_result) != PGRES_TUPLES_OK) {
        const QString message = failure(m_result, m_db, m_sql);
        PQclear(m_result);
        m_result = nullptr;
        m_cursor.clear();
        m_executed = false;
        throw SqlError(message);
    }
    m_cursorDone = PQntuples(m_result) < kChunkRows;
    if (m_cursorDone)
        closeCursor();
}

void PostgresStatement::closeCursor()
{
    if (m_cursor.isEmpty())
        return;
    // A failed transaction refuses every command until its end; the cursor, held outside it, is closed
    // with the connection then.
    if (PQtransactionStatus(m_db) != PQTRANS_INERROR)
        PQclear(PQexec(m_db, ("CLOSE " + m_cursor).constData()));
    m_cursor.clear();
}

int PostgresStatement::columnCount() const { return PQnfields(m_description); }

int PostgresStatement::changes() const
{
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : 0;
}

qint64 PostgresStatement::lastInsertRowId() const
{
    // The identity the connection's last insert drew. lastval() fails when none was drawn, which would
    // end an open transaction: inside one it is asked within a savepoint.
    const bool inTransaction = PQtransactionStatus(m_db) == PQTRANS_INTRANS;
    if (inTransaction)
        PQclear(PQexec(m_db, "SAVEPOINT wzx_lastval"));
    Result result(PQexec(m_db, "select lastval()"));
    const bool ok = PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1;
    if (inTransaction)
        PQclear(PQexec(m_db, ok ? "RELEASE SAVEPOINT wzx_lastval" : "ROLLBACK TO SAVEPOINT wzx_lastval"));
    return ok ? QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong() : 0;
}

QString PostgresStatement::columnName(int column) const { return m_columnNames.value(column); }

QString PostgresStatement::declaredType(int column) const
{
    // As the SQLite file declares its columns; a computed column has none there either.
    if (PQftable(m_description, column) == InvalidOid)
        return QString();
    switch (PQftype(m_description, column)) {
    case kBool: return QStringLiteral("BOOLEAN");
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return QStringLiteral("INTEGER");
    case kFloat4:
    case kFloat8: return QStringLiteral("DOUBLE");
    case kNumeric: return QStringLiteral("NUMERIC");
    case kDate:
    case kTimestamp:
    case kTimestampTz: return QStringLiteral("DATETIME");
    case kBytea: return QStringLiteral("BLOB");
    case kVarchar: {
        const int modifier = PQfmod(m_description, column);
        return modifier > 4 ? QStringLiteral("VARCHAR(%1)").arg(modifier - 4) : QStringLiteral("VARCHAR");
    }
    default: return QStringLiteral("TEXT");
    }
}

QString PostgresStatement::originPart(int column, bool table) const
{
    const Oid relation = PQftable(m_description, column);
    const int number = PQftablecol(m_description, column);
    if (relation == InvalidOid || number <= 0)
        return QString();
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(QString::fromUtf8(PQhost(m_db)), QString::fromUtf8(PQport(m_db)),
                                 QString::fromUtf8(PQdb(m_db)))
                            .arg(relation)
                            .arg(number);
    {
        const QMutexLocker lock(&g_originMutex);
        if (const auto found = g_origins.constFind(key); found != g_origins.constEnd())
            return table ? found->first : found->second;
    }
    if (PQtransactionStatus(m_db) == PQTRANS_INERROR)
        return QString();
    const QByteArray oidText = QByteArray::number(relation);
    const QByteArray numberText = QByteArray::number(number);
    const char *values[] = {oidText.constData(), numberText.constData()};
    Result result(PQexecParams(m_db,
                               "select c.relname, a.attname from pg_class c join pg_attribute a on a.attrelid=c.oid "
                               "where c.oid=$1::oid and a.attnum=$2::int2",
                               2, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
        return QString();
    const QPair<QString, QString> names(QString::fromUtf8(PQgetvalue(result.get(), 0, 0)),
                                        QString::fromUtf8(PQgetvalue(result.get(), 0, 1)));
    const QMutexLocker lock(&g_originMutex);
    g_origins.insert(key, names);
    return table ? names.first : names.second;
}

QString PostgresStatement::originTable(int column) const { return originPart(column, true); }

QString PostgresStatement::originColumn(int column) const { return originPart(column, false); }

QVariant PostgresStatement::value(int column, TField::Kind kind) const
{
    if (!m_result || m_row < 0 || column < 0 || column >= PQnfields(m_result) || PQgetisnull(m_result, m_row, column))
        return QVariant();
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (PQftype(m_result, column)) {
    case kBool: {
        const bool on = text[0] == 't';
        return kind == TField::Kind::Boolean ? QVariant(on) : QVariant(qlonglong(on ? 1 : 0));
    }
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
        const qlonglong v = QByteArray(text, length).toLongLong();
        if (kind == TField::Kind::Boolean)
            return QVariant(v != 0);
        if (kind == TField::Kind::Float)
            return QVariant(double(v));
        return QVariant(v);
    }
    case kNumeric: {
        // The sum of whole numbers is a numeric on the server and a whole number in SQLite.
        const QByteArray number(text, length);
        if (!number.contains('.') && !number.contains('e') && !number.contains('N') && kind != TField::Kind::Float)
            return QVariant(number.toLongLong());
        return QVariant(number.toDouble());
    }
    case kFloat4:
    case kFloat8: {
        const QByteArray number(text, length);
        if (number == "NaN")
            return QVariant(qQNaN());
        if (number == "Infinity" || number == "-Infinity")
            return QVariant(number.startsWith('-') ? -qInf() : qInf());
        return QVariant(number.toDouble());
    }
    case kBytea: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return data;
    }
    default: break;
    }
    return valueOfStoredText(QString::fromUtf8(text, length), kind);
}

} // namespace wzx
