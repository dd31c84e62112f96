// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseTransfer.h"

#include "data/ClassViews.h"
#include "data/PostgresSession.h"
#include "data/ServerSchema.h"
#include "data/SqlFailure.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sqlite3.h>

namespace wzx {

namespace {

// The tables whose rows are the users' work: a target holding any of them is not overwritten.
const QStringList kWorkTables = {QStringLiteral("WZXCHECK"),      QStringLiteral("WZXFILE"),
                                 QStringLiteral("NODE"),          QStringLiteral("NODEDATA"),
                                 QStringLiteral("XMLVERMESSSAGE"), QStringLiteral("XMLVERMESSIND"),
                                 QStringLiteral("PRUEFFUHRE"),    QStringLiteral("PRUEFBEFUND")};

// Catalogue names become SQL text only when they are plain identifiers.
QString checkedName(const QString &name)
{
    // Built once. A name passes only when it starts with a letter or underscore and continues with
    // letters, digits or underscores: "FF_ID" passes, while "a-b" or a name with a quote throws.
    // Every name that is pasted into SQL text in this file goes through this check.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw TransferError(QStringLiteral("Die Datenbank enthält eine Tabelle oder Spalte mit einem unerwarteten Namen (%1); "
                                           "sie kann nicht übertragen werden.").arg(name).toStdString());
    return name;
}

bool isServer(const Database &db) { return db.engine() == DatabaseEngine::PostgreSql; }

// The query is forward-only because each result is read once, from front to back. A failed
// statement throws with the engine's message and the SQL text.
QSqlQuery run(const Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw TransferError(sqlFailureMessage(q.lastError(), sql).toStdString());
    return q;
}

// Returns 0 both when there is no row and when the value is NULL.
qint64 scalar(const Database &db, const QString &sql)
{
    QSqlQuery q = run(db, sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// One value in the form both engines give for it (see tableChecksum).
void normalise(const QVariant &v, std::string &out)
{
    // NULL becomes a control byte that no ordinary text value produces, so NULL and empty text
    // hash differently.
    if (v.isNull()) {
        out += '\x01';
        return;
    }
    char buffer[32];
    switch (v.typeId()) {
    // Booleans are written as 1 or 0, the same text an integer column of the other engine gives
    // for them.
    case QMetaType::Bool: out += v.toBool() ? '1' : '0'; return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: out += std::to_string(v.toLongLong()); return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole numbers below 9e15, which is under 2^53, are exact as doubles and are written as
        // integers: 3.0 gives "3", like the integer 3 from the other engine. Other values are
        // written by to_chars in its shortest round-trip form, so 2.5 gives "2.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
            out += std::to_string(static_cast<long long>(d));
            return;
        }
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, r.ptr);
        return;
    }
    case QMetaType::QDateTime: {
        // Milliseconds are written only when they are not zero, so a time with whole seconds has
        // the same text on both engines.
        const QDateTime t = v.toDateTime();
        out += t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                   .toStdString();
        return;
    }
    case QMetaType::QDate: out += v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); return;
    case QMetaType::QTime: out += v.toTime().toString(QStringLiteral("hh:mm:ss")).toStdString(); return;
    // Bytes are written as \x followed by lowercase hex, the form ServerWriter sends them in.
    case QMetaType::QByteArray: out += "\\x" + v.toByteArray().toHex().toStdString(); return;
    default: out += v.toString().toStdString();
    }
}

// FNV-1a over a row's normalised text, then a final mix so that summing rows spreads well.
quint64 rowHash(const std::string &row)
{
    // The FNV-1a offset basis and prime, followed by three xor-shift and multiply steps. The table
    // checksum is a sum of these row hashes, so it does not depend on the order of rows, and the
    // select has no order by.
    quint64 h = 1469598103934665603ULL;
    for (const unsigned char c : row) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Reads every row of table and hands each value list to take; adds up the checksum.
template <typename Take>
TableTransfer readTable(const Database &db, const QString &table, const QStringList &columns, Take &&take)
{
    // A table with no rows reports zero rows and a checksum of 0.
    TableTransfer result{table, 0, 0};
    // The columns are named one by one, so both engines deliver them in the same order and the row
    // texts can be compared.
    QSqlQuery q = run(db, QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), table));
    std::string row;
    // The vector is reused for every row. take receives it by reference and must not keep it.
    std::vector<QVariant> values(static_cast<std::size_t>(columns.size()));
    while (q.next()) {
        row.clear();
        for (int i = 0; i < columns.size(); ++i) {
            values[static_cast<std::size_t>(i)] = q.value(i);
            normalise(values[static_cast<std::size_t>(i)], row);
            // The separator after each value keeps ("ab","c") and ("a","bc") from giving the same
            // row text.
            row += '\x1f';
        }
        take(values);
        // The unsigned addition wraps modulo 2^64, which keeps the sum independent of row order.
        result.checksum += rowHash(row);
        ++result.rows;
    }
    // next() also returns false when reading fails, so the error is checked after the loop.
    if (q.lastError().isValid())
        throw TransferError(sqlFailureMessage(q.lastError()).toStdString());
    return result;
}

// The parent tables each table refers to, from SQLite's foreign keys (both engines hold the same
// definitions, one side of a transfer is always a file).
std::map<QString, std::set<QString>> parentsOf(const Database &sqlite, const QStringList &tables)
{
    // Parent names are uppercased to match databaseTables. A table's reference to itself, and
    // references to tables outside the list, are dropped so they cannot hold up the ordering.
    std::map<QString, std::set<QString>> parents;
    for (const QString &table : tables) {
        QSqlQuery q = run(sqlite, QStringLiteral("select \"table\" from pragma_foreign_key_list('%1')").arg(table));
        while (q.next()) {
            const QString parent = q.value(0).toString().toUpper();
            if (parent != table && tables.contains(parent))
                parents[table].insert(parent);
        }
    }
    return parents;
}

// Parents before children; tables without relations keep their order.
QStringList parentsFirst(const QStringList &tables, const std::map<QString, std::set<QString>> &parents)
{
    // Each pass places every table whose parents are all placed, in input order. For [A, B, C]
    // where A refers to C, the first pass gives [B, C] and the second adds A.
    QStringList ordered;
    std::set<QString> placed;
    while (ordered.size() < tables.size()) {
        bool progress = false;
        for (const QString &table : tables) {
            if (placed.count(table))
                continue;
            const auto it = parents.find(table);
            bool ready = true;
            if (it != parents.end())
                for (const QString &parent : it->second)
                    ready = ready && placed.count(parent);
            if (ready) {
                ordered << table;
                placed.insert(table);
                progress = true;
            }
        }
        // A pass that places nothing means the tables left over refer to each other in a cycle.
        // They are appended unsorted and the loop ends.
        if (!progress) {   // a cycle: the rest in their order
            for (const QString &table : tables)
                if (!placed.count(table))
                    ordered << table;
            break;
        }
    }
    return ordered;
}

// The rows of one table into the server by COPY, sent in parts.
class ServerWriter
{
public:
    // Rows build up in m_rows. The caller must call send() after the last row, or the rows still
    // buffered are never written.
    ServerWriter(PostgresSession &pg, const QString &table, const QStringList &columns)
        : m_pg(pg), m_table(table.toStdString()), m_columns(columns.join(QStringLiteral(", ")).toStdString())
    {}
    void add(const std::vector<QVariant> &values)
    {
        for (const QVariant &v : values) {
            if (v.isNull()) {
                m_rows.null();
                continue;
            }
            switch (v.typeId()) {
            // Booleans go as 1 or 0, and bytes go as \x hex text, matching what normalise
            // produces.
            case QMetaType::Bool: m_rows.integer(v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: m_rows.integer(v.toLongLong()); break;
            case QMetaType::Double: m_rows.real(v.toDouble()); break;
            case QMetaType::QByteArray: m_rows.text("\\x" + v.toByteArray().toHex().toStdString()); break;
            default: m_rows.text(v.toString().toStdString());
            }
        }
        m_rows.endRow();
        // Once the buffer passes 8 MiB (8 << 20 bytes) it is sent, which bounds memory for large
        // tables.
        if (m_rows.bytes() > (8u << 20))
            send();
    }
    void send()
    {
        try {
            // The buffer is cleared only after a successful send. A failure ends the whole
            // transfer with the table's name in the message.
            m_pg.copyIn(m_table, m_columns, m_rows);
        } catch (const PostgresError &e) {
            throw TransferError(QStringLiteral("Die Tabelle %1 konnte nicht übertragen werden.\n%2")
                                    .arg(QString::fromStdString(m_table), QString::fromUtf8(e.what()))
                                    .toStdString());
        }
        m_rows.clear();
    }

private:
    PostgresSession &m_pg;
    std::string m_table;
    std::string m_columns;
    CopyRows m_rows;
};

// The rows of one table into a SQLite file through one reused statement.
class FileWriter
{
public:
    // Prepares one insert with one ? per column and reuses it for every row. A preparation failure
    // throws from the constructor.
    FileWriter(sqlite3 *db, const QString &table, const QStringList &columns)
        : m_db(db), m_table(table)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                   .toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~FileWriter() { sqlite3_finalize(m_statement); }
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    void add(const std::vector<QVariant> &values)
    {
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const QVariant &v = values[static_cast<std::size_t>(i)];
            // SQLite numbers parameters from 1.
            const int index = i + 1;
            if (v.isNull()) {
                sqlite3_bind_null(m_statement, index);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool: sqlite3_bind_int(m_statement, index, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: sqlite3_bind_int64(m_statement, index, v.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(m_statement, index, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine copy the bytes, because bytes goes out of
                // scope before the step.
                sqlite3_bind_blob(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                std::string text;
                // Text and date-times are stored as normalise writes them, so reading the row back
                // yields the text that went into the checksum.
                normalise(v, text);   // date-times in the one stored form
                sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        // The result is saved before reset and clear. They run even after a failure, so the
        // statement is ready for the next row.
        const int rc = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (rc != SQLITE_DONE)
            fail();
    }

private:
    // The message uses the connection's current error code and text.
    [[noreturn]] void fail()
    {
        throw TransferError(QStringLiteral("Die Tabelle %1 konnte nicht übertragen werden.\n%2")
                                .arg(m_table, sqlFailureMessage(sqlite3_extended_errcode(m_db),
                                                                QString::fromUtf8(sqlite3_errmsg(m_db))))
                                .toStdString());
    }
    sqlite3 *m_db;
    QString m_table;
    sqlite3_stmt *m_statement = nullptr;
};

// The highest id each table's numbering has handed out: SQLite's sqlite_sequence, the server's
// identity sequences. Tables without numbering are missing.
std::map<QString, qint64> numbering(const Database &db, const QStringList &tables)
{
    // On a file, every row of sqlite_sequence is read, and that table exists only once an
    // AUTOINCREMENT table has been created. On a server, each table's first column is taken as its
    // id, and a table gets an entry only when that column is an identity column or defaults to
    // nextval.
    std::map<QString, qint64> last;
    if (!isServer(db)) {
        if (scalar(db, QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")) == 0)
            return last;
        QSqlQuery q = run(db, QStringLiteral("select name, seq from sqlite_sequence"));
        while (q.next())
            last[q.value(0).toString().toUpper()] = q.value(1).toLongLong();
        return last;
    }
    for (const QString &table : tables) {
        // The last value of a sequence that has never been used is NULL and becomes 0.
        QSqlQuery q = run(db, QStringLiteral("select coalesce(pg_sequence_last_value(pg_get_serial_sequence('%1', '%2')::regclass), 0) "
                                             "from information_schema.columns where table_schema=current_schema() "
                                             "and table_name='%1' and column_name='%2' and (is_identity='YES' or column_default like 'nextval%')")
                                  .arg(table.toLower(), tableColumns(db, table).value(0).toLower()));
        if (q.next())
            last[table] = q.value(0).toLongLong();
    }
    return last;
}

// The target's numbering goes on after the ids copied and after the source's own numbering.
void continueNumbering(const Database &target, const QStringList &tables, const std::map<QString, qint64> &sourceLast)
{
    // The new value is the larger of the target's highest id and the source's last number. If the
    // target's rows reach 120 but the source has already handed out 150, the numbering goes on at
    // 151, so numbers the source used are not issued again.
    if (isServer(target)) {
        for (const QString &table : tables) {
            const QString id = tableColumns(target, table).value(0).toLower();
            QSqlQuery q = run(target, QStringLiteral("select pg_get_serial_sequence('%1', '%2') from information_schema.columns "
                                                     "where table_schema=current_schema() and table_name='%1' and column_name='%2'")
                                          .arg(table.toLower(), id));
            if (!q.next() || q.value(0).isNull())
                continue;
            const auto it = sourceLast.find(table);
            const qint64 last = std::max(scalar(target, QStringLiteral("select coalesce(max(%1), 0) from %2").arg(id, table)),
                                         it == sourceLast.end() ? 0 : it->second);
            // A value of 0 is not set, because a default sequence starts at 1.
            if (last > 0)
                run(target, QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), %3)").arg(table.toLower(), id).arg(last));
        }
        return;
    }
    // Without sqlite_sequence the target has no AUTOINCREMENT table, so there is no numbering to
    // continue.
    if (scalar(target, QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")) == 0)
        return;
    for (const QString &table : tables) {
        // Only AUTOINCREMENT tables keep their last number in sqlite_sequence. Other tables number
        // from their highest row.
        if (scalar(target, QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1' "
                                          "and sql like '%AUTOINCREMENT%'").arg(table)) == 0)
            continue;
        const QString id = tableColumns(target, table).value(0);
        const auto it = sourceLast.find(table);
        const qint64 last = std::max(scalar(target, QStringLiteral("select coalesce(max(%1), 0) from %2").arg(id, table)),
                                     it == sourceLast.end() ? 0 : it->second);
        // sqlite_sequence has no unique key on name, so the row is deleted and inserted again
        // instead of updated.
        run(target, QStringLiteral("delete from sqlite_sequence where name='%1'").arg(table));
        if (last > 0)
            run(target, QStringLiteral("insert into sqlite_sequence (name, seq) values ('%1', %2)").arg(table).arg(last));
    }
}

// The target's transaction on either engine.
class TargetTransaction
{
public:
    // A server target gets a session of its own with a bulk-write transaction. A file target uses
    // TransactionGuard.
    explicit TargetTransaction(const Database &target) : m_target(target)
    {
        if (isServer(target)) {
            m_pg = std::make_unique<PostgresSession>(target.postgresHandle());
            m_pg->beginBulkWrite();
        } else {
            m_sqlite = std::make_unique<TransactionGuard>(target);
        }
    }
    ~TargetTransaction()
    {
        // The server transaction is still open only when commit was never reached, so leaving
        // early rolls it back.
        if (m_pg && m_pg->inTransaction()) {
            try {
                m_pg->exec("rollback");
            } catch (...) {
                // The server ends the transaction of a broken connection itself.
            }
        }
    }
    TargetTransaction(const TargetTransaction &) = delete;
    TargetTransaction &operator=(const TargetTransaction &) = delete;
    void commit()
    {
        if (m_pg)
            m_pg->exec("commit");
        else
            m_sqlite->commit();
    }
    // Null on a file target. Callers use this to choose between the server path and the file path.
    PostgresSession *server() const { return m_pg.get(); }

private:
    Database m_target;
    std::unique_ptr<PostgresSession> m_pg;
    std::unique_ptr<TransactionGuard> m_sqlite;
};

// Ends the read transaction on a server source; a broken connection has ended it already.
void endServerRead(PostgresSession *server, const char *how) noexcept
{
    // Nothing to end for a file source. Errors are swallowed because this runs inside catch
    // handlers and is noexcept.
    if (!server)
        return;
    try {
        if (server->inTransaction())
            server->exec(how);
    } catch (...) {
    }
}

QString number(qint64 n) { return QLocale(QLocale::German).toString(n); }

} // namespace

qint64 TransferReport::totalRows() const
{
    qint64 total = 0;
    for (const TableTransfer &t : tables)
        total += t.rows;
    return total;
}

QString TransferReport::text() const
{
    // Each table line left-aligns its name in 16 columns and right-aligns its row count in 12. The
    // checksum follows as 16 hex digits padded with zeros.
    QString text = QStringLiteral("Übertragen: %1 Tabellen, %2 Zeilen.").arg(tables.size()).arg(number(totalRows()));
    for (const TableTransfer &t : tables)
        text += QStringLiteral("\n  %1: %2 Zeilen, Prüfsumme %3")
                    .arg(t.table, -16)
                    .arg(number(t.rows), 12)
                    .arg(t.checksum, 16, 16, QLatin1Char('0'));
    return text;
}

QStringList databaseTables(const Database &db)
{
    QStringList tables;
    // Both engines list their tables sorted by name. Names are uppercased so that the server's
    // lower-case catalogue names and the file's names compare equal.
    QSqlQuery q = isServer(db)
                      ? run(db, QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema() "
                                               "and table_type='BASE TABLE' order by table_name"))
                      : run(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                                               "order by name"));
    while (q.next()) {
        // A single name that fails the check makes the whole listing throw.
        const QString table = checkedName(q.value(0).toString().toUpper());
        // The server's record of its schema version is the server's own; a file keeps it in user_version.
        if (table != QLatin1String(kServerVersionTable))
            tables << table;
    }
    return tables;
}

QStringList tableColumns(const Database &db, const QString &table)
{
    QStringList columns;
    // Columns come in declaration order, which makes the first column the one that numbering and
    // continueNumbering treat as the id.
    QSqlQuery q = isServer(db)
                      ? run(db, QStringLiteral("select column_name from information_schema.columns where table_schema=current_schema() "
                                               "and table_name='%1' order by ordinal_position").arg(checkedName(table).toLower()))
                      : run(db, QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(checkedName(table)));
    while (q.next())
        columns << checkedName(q.value(0).toString().toUpper());
    return columns;
}

TableTransfer tableChecksum(const Database &db, const QString &table, const QStringList &columns)
{
    // Reads the table exactly as the transfer reads it, without writing anywhere, so the two
    // checksums can be compared.
    return readTable(db, table, columns, [](const std::vector<QVariant> &) {});
}

TransferReport transferDatabase(const Database &source, const Database &target,
                                const std::function<void(const QString &)> &progress)
{
    // Exactly one side must be a server.
    if (isServer(source) == isServer(target))
        throw TransferError("Eine Übertragung geht von einer Datenbankdatei auf einen Datenbankserver oder zurück.");
    const QStringList sourceTables = databaseTables(source);
    const QStringList targetTables = databaseTables(target);
    // Every source table and column must exist in the target. The target may have extra tables and
    // columns.
    for (const QString &table : sourceTables) {
        if (!targetTables.contains(table))
            throw TransferError(QStringLiteral("Der Zieldatenbank fehlt die Tabelle %1. Legen Sie sie mit "
                                               "„wzx-revizi-cli database init“ in der Version dieses Programms an.")
                                    .arg(table).toStdString());
        const QStringList targetColumns = tableColumns(target, table);
        for (const QString &column : tableColumns(source, table))
            if (!targetColumns.contains(column))
                throw TransferError(QStringLiteral("Der Tabelle %1 der Zieldatenbank fehlt die Spalte %2; die beiden "
                                                   "Datenbanken haben nicht dieselbe Version.").arg(table, column).toStdString());
    }
    // Only work tables count as existing data. Rows in other tables, such as code lists and texts,
    // are removed below.
    for (const QString &table : kWorkTables) {
        if (!targetTables.contains(table))
            continue;
        const qint64 rows = scalar(target, QStringLiteral("select count(*) from %1").arg(table));
        if (rows > 0)
            throw TransferError(QStringLiteral("Die Zieldatenbank enthält bereits Daten (%1 Zeilen in %2). Sie wird nicht "
                                               "überschrieben; übertragen Sie in eine leere Datenbank.")
                                    .arg(number(rows), table).toStdString());
    }

    // Foreign keys are read from whichever side is the file.
    const Database &file = isServer(source) ? target : source;
    const QStringList ordered = parentsFirst(sourceTables, parentsOf(file, sourceTables));
    const std::map<QString, qint64> sourceLast = numbering(source, sourceTables);

    // The source is read as of one moment.
    std::unique_ptr<TransactionGuard> sourceRead;
    std::unique_ptr<PostgresSession> sourceServer;
    if (isServer(source)) {
        sourceServer = std::make_unique<PostgresSession>(source.postgresHandle());
        // Repeatable read makes every table come from the same snapshot, even while other users
        // keep writing.
        sourceServer->exec("begin isolation level repeatable read read only");
    } else {
        // A deferred transaction takes its read lock at the first select and then holds it until
        // the end.
        sourceRead = std::make_unique<TransactionGuard>(source, TransactionGuard::Lock::Deferred);
    }

    TransferReport report;
    try {
        TargetTransaction transaction(target);
        // The delivered rows of the new target (code lists, texts) give way to the source's.
        if (transaction.server()) {
            // The server truncates all tables in one statement, so the foreign keys between them
            // do not stand in the way. The file deletes children first, in reverse parents-first
            // order.
            transaction.server()->exec("truncate " + ordered.join(QStringLiteral(", ")).toStdString());
        } else {
            for (auto it = ordered.crbegin(); it != ordered.crend(); ++it)
                run(target, QStringLiteral("delete from %1").arg(*it));
        }
        for (const QString &table : ordered) {
            if (progress)
                progress(QStringLiteral("Übertrage %1 ...").arg(table));
            const QStringList columns = tableColumns(source, table);
            TableTransfer moved;
            if (transaction.server()) {
                ServerWriter writer(*transaction.server(), table, columns);
                // The writer sends in parts while reading. The send() below delivers the rest.
                moved = readTable(source, table, columns, [&](const std::vector<QVariant> &v) { writer.add(v); });
                writer.send();
            } else {
                FileWriter writer(target.sqliteHandle(), table, columns);
                moved = readTable(source, table, columns, [&](const std::vector<QVariant> &v) { writer.add(v); });
            }
            // The target is read back inside the same uncommitted transaction. A mismatch throws,
            // and the target transaction is rolled back.
            const TableTransfer arrived = tableChecksum(target, table, columns);
            if (arrived.rows != moved.rows || arrived.checksum != moved.checksum)
                throw TransferError(QStringLiteral("Die Tabelle %1 kam nicht unverändert an (Quelle: %2 Zeilen, Prüfsumme %3; "
                                                   "Ziel: %4 Zeilen, Prüfsumme %5). Die Zieldatenbank bleibt unverändert.")
                                        .arg(table, number(moved.rows))
                                        .arg(moved.checksum, 16, 16, QLatin1Char('0'))
                                        .arg(number(arrived.rows))
                                        .arg(arrived.checksum, 16, 16, QLatin1Char('0'))
                                        .toStdString());
            report.tables.push_back(moved);
        }
        // Numbering is adjusted only after every row is in, so the highest ids are known.
        continueNumbering(target, ordered, sourceLast);
        // The class views are built from the classes, which came from the source.
        if (!RebuildViews(target.connection()))
            throw TransferError("Die Klassensichten der Zieldatenbank konnten nicht aus den übertragenen Klassen gebaut werden.");
        transaction.commit();
    } catch (const PostgresError &e) {
        endServerRead(sourceServer.get(), "rollback");
        throw TransferError(e.what());
    } catch (...) {
        endServerRead(sourceServer.get(), "rollback");
        throw;
    }
    // The read-only source transaction is committed only after the target has committed.
    endServerRead(sourceServer.get(), "commit");
    return report;
}

} // namespace wzx
