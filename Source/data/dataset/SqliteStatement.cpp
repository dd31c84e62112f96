// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/SqliteStatement.h"

#include "data/SqlFailure.h"
#include "data/SqlRun.h"
#include "data/dataset/PostgresStatement.h"
#include "data/dataset/SqlParameters.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace wzx {

// Wraps one prepared SQLite statement and picks the cursor class per connection: openCursor
// returns a PostgresStatement for the QPSQL driver and a SqliteStatement otherwise. The
// constructor prepares exactly one statement on the raw handle taken from the Qt connection.
// Callers then bind parameters by name, step through the rows and read each column converted for a
// field kind, and reset() allows another run. Dates go in and come out as the text the tables
// store, and failures while preparing, binding or stepping become an SqlError that carries the
// statement text.
std::unique_ptr<SqlCursor> openCursor(const QSqlDatabase &db, const QString &sql)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<PostgresStatement>(db, sql);
    return std::make_unique<SqliteStatement>(db, sql);
}

sqlite3 *SqliteStatement::handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen())
        throw SqlError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    const QVariant handle = db.driver()->handle();
    // Qt's SQLite driver hands out its handle as a QVariant holding sqlite3*; any other driver's
    // type name fails this check and throws instead of being cast wrongly.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw SqlError(QStringLiteral("Die Datenbankverbindung ist keine SQLite-Verbindung."));
    // data() points at the stored pointer, hence the extra dereference.
    return *static_cast<sqlite3 *const *>(handle.data());
}

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql)
    : m_db(handleOf(db))
    , m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The byte length is passed, so no terminating zero is needed; tail is set to the first byte
    // after the first statement.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK) {
        // The message is built before finalize, so the connection's error text still belongs to
        // the failed prepare.
        const QString message = sqlFailureMessage(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqlError(message);
    }
    // Prepare succeeds with a null statement when the text holds no code, e.g. only blanks or
    // comments.
    if (!m_stmt)
        throw SqlError(QStringLiteral("Leere SQL-Anweisung"));
    // One statement at a time: a second one after the first would silently not run.
    QString rest = tail && *tail ? sqlCodeOnly(QString::fromUtf8(tail)) : QString();
    // Removing semicolons lets trailing ones pass: for "SELECT 1;;" the rest is ";" and becomes
    // empty, while "SELECT 1; SELECT 2" leaves "SELECT 2" and throws.
    rest.remove(QLatin1Char(';'));
    if (!rest.trimmed().isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqlError(QStringLiteral("Es kann nur eine SQL-Anweisung auf einmal ausgeführt werden.\n") + sql);
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

QString SqliteStatement::dateTimeText(const QVariant &value)
{
    // A QDate has no time part, so midnight is written literally; a QDateTime keeps whole seconds
    // and drops milliseconds.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void SqliteStatement::bind(const QString &name, const QVariant &value)
{
    // Names are matched without regard to case, as the parameters of the queries are; every
    // occurrence of a name gets the value.
    const QString key = QLatin1Char(':') + name;
    // Every index is checked rather than stopping at the first match, so each parameter whose name
    // equals :name ignoring case is bound.
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_stmt); ++i) {
        const char *n = sqlite3_bind_parameter_name(m_stmt, i);
        // Unnamed ? parameters have a null name and are skipped; the prefix is part of SQLite's
        // name, so only parameters written with ':' can match.
        if (n && QString::fromUtf8(n).compare(key, Qt::CaseInsensitive) == 0)
            bindIndex(i, value);
    }
}

void SqliteStatement::bindAll(const QVariantMap &values)
{
    QHash<QString, QVariant> byName;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byName.insert(it.key().toUpper(), it.value());
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_stmt); ++i) {
        const char *n = sqlite3_bind_parameter_name(m_stmt, i);
        // n + 1 skips the prefix character, whatever it is; an unnamed parameter gets an empty
        // name.
        const QString name = n ? QString::fromUtf8(n + 1).toUpper() : QString();
        // A missing name yields an invalid QVariant, which bindIndex binds as null, so no
        // parameter keeps a value from an earlier run.
        bindIndex(i, byName.value(name));
    }
}

void SqliteStatement::reset() { sqlite3_reset(m_stmt); }

void SqliteStatement::bindIndex(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            // All integral types and bool go in as 64-bit integers; a bool becomes 0 or 1.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // Dates become text in the form dateTimeText gives, the first form valueOfStoredText
            // reads back.
            const QByteArray text = dateTimeText(value).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
            // destroyed at the end of this block.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray blob = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, QString included, binds as its text.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SqlError(sqlFailureMessage(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql));
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqlError(sqlFailureMessage(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql));
}

// Both counts are kept per connection, so any statement run on it in between changes them.
int SqliteStatement::changes() const { return sqlite3_changes(m_db); }

qint64 SqliteStatement::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

QString SqliteStatement::originTable(int column) const
{
    // For an expression column SQLite gives no table name, and fromUtf8 of the null pointer yields
    // an empty string.
    return QString::fromUtf8(sqlite3_column_table_name(m_stmt, column));
}

QString SqliteStatement::originColumn(int column) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, column));
}

TField::Kind SqliteStatement::kindOfDeclaredType(const QString &declared, int *size)
{
    const QString t = declared.toUpper();
    if (size) {
        // Only a single number in parentheses counts: "VARCHAR(40)" gives 40, "DECIMAL(10,2)"
        // gives 0.
        static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
        const auto m = re.match(t);
        *size = m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    if (t.isEmpty())
        return TField::Kind::Unknown;
    // Order matters: BOOL is tested before INT, so "BOOLEAN" is Boolean, and CHAR, TEXT and CLOB
    // are tested before the float words.
    if (t.contains(QLatin1String("BOOL")))
        return TField::Kind::Boolean;
    if (t.contains(QLatin1String("INT")))
        return TField::Kind::Integer;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return TField::Kind::DateTime;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return TField::Kind::String;
    if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("REAL"))
        || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")))
        return TField::Kind::Float;
    // Any other declared type, e.g. BLOB, is treated as text.
    return TField::Kind::String;
}

QVariant SqliteStatement::value(int column, TField::Kind kind) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(m_stmt, column);
        // SQLite has no bool type: integers in a Boolean field become bool, and in a Float field
        // double.
        if (kind == TField::Kind::Boolean)
            return QVariant(v != 0);
        if (kind == TField::Kind::Float)
            return QVariant(double(v));
        return QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
    }
    default:
        break;
    }
    // Text values go through valueOfStoredText, which converts them only for DateTime fields.
    return valueOfStoredText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                               sqlite3_column_bytes(m_stmt, column)),
                             kind);
}

QVariant valueOfStoredText(const QString &text, TField::Kind kind)
{
    if (kind == TField::Kind::DateTime) {
        // Only the first 19 characters are parsed, so fractional seconds or a zone after
        // "yyyy-MM-dd hh:mm:ss" are ignored.
        QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text.left(19), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (dt.isValid())
            return dt;
    }
    // Text that fits no form, and text of any other kind, is returned unchanged as a string.
    return text;
}

} // namespace wzx
