// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SqliteImportStore.h"

#include "data/SqlFailure.h"
#include "data/TruckloadHeads.h"

#include <algorithm>
#include <sqlite3.h>

namespace wzx {

namespace {

// The statements of the import, in SQLite's dialect; :NAME parameters are bound by position.
constexpr const char *kInsertRun = "insert into WZXCHECK (FC_DATUM) values (:FC_DATUM)";
constexpr const char *kInsertFile =
    "insert into WZXFILE (FF_FC_ID, FF_FILENAME, FF_FUHRNUMMER, FF_SAEGEWERK, FF_UBERNAHME, FF_FRAECHTER, "
    "FF_LIEFERANT) values (:FC_ID, :FILENAME, '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?')";
// SQLite gives the two :ID parameters the same index, so binding index 1 fills both. A file row
// points at itself through FF_FF_ID, while its truckload rows point at it; kSummaryFiles relies on
// this to tell the two kinds apart.
constexpr const char *kSetOwnId = "update WZXFILE set FF_FF_ID=:ID where FF_ID=:ID";
constexpr const char *kInsertTruckload =
    "insert into WZXFILE (FF_FC_ID, FF_FILENAME, FF_FF_ID, FF_TYP, FF_FUHRNUMMER, FF_SAEGEWERK, FF_UBERNAHME, "
    "FF_FRAECHTER, FF_LIEFERANT) values (:FC_ID, :FILENAME, :FF_FF_ID, :TYP, '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?')";
constexpr const char *kSetFamily = "update WZXFILE set FF_TYP=:TYP where FF_ID=:ID";
constexpr const char *kSetError = "update WZXFILE set FF_ERROR=:ERROR where FF_ID=:ID";
// Parameters ?1..?13 have the same meaning here and in kFinishTruckload, so bindCounters serves
// both statements; ?14 is the row id.
constexpr const char *kCounters =
    "update WZXFILE set FF_NODEERROR=?1, FF_NICHTVORHANDEN=?2, FF_LEERERROR=?3, FF_GROSSEERROR=?4, "
    "FF_INTERROR=?5, FF_FLOATERROR=?6, FF_DATUMERROR=?7, FF_ZEITERROR=?8, FF_SUMMEERROR=?9, "
    "FF_PFLICHT_NV=?10, FF_PFLICHT_KA=?11, FF_WAHL_NV=?12, FF_WAHL_KA=?13 where FF_ID=?14";
// nullif stores an empty legal text or legend as NULL rather than ''. ?14 stays the row id, so the
// new parameters begin at ?15.
constexpr const char *kFinishTruckload =
    "update WZXFILE set FF_NODEERROR=?1, FF_NICHTVORHANDEN=?2, FF_LEERERROR=?3, FF_GROSSEERROR=?4, "
    "FF_INTERROR=?5, FF_FLOATERROR=?6, FF_DATUMERROR=?7, FF_ZEITERROR=?8, FF_SUMMEERROR=?9, "
    "FF_PFLICHT_NV=?10, FF_PFLICHT_KA=?11, FF_WAHL_NV=?12, FF_WAHL_KA=?13, "
    "FF_FUHRNUMMER=?15, FF_SAEGEWERK=?16, FF_UBERNAHME=?17, FF_FRAECHTER=?18, FF_LIEFERANT=?19, "
    "FF_SUMMEANZAHL=?20, FF_SUMMELAENGE=?21, FF_SUMMEFM=?22, FF_SUMMEDIA=?23, "
    "FF_RECHTS_INFO=nullif(?24, ''), FF_EICH_LEGENDE=nullif(?25, '') where FF_ID=?14";
constexpr const char *kInsertNode =
    "insert into NODE (N_FF_ID, N_NAME, N_ERROR, N_DATAERROR) values (:FF_ID, :NAME, :ERROR, :DATAERROR)";
constexpr const char *kInsertValue =
    "insert into NODEDATA (ND_N_ID, ND_VALUE, ND_NAME, ND_ERROR, ND_VALUE_FLOAT, ND_PFLICHT) "
    "values (:N_ID, :VALUE, :NAME, :ERROR, :VALUE_FLOAT, :PFLICHT)";
// The earliest stored value of the truckload number decides which earlier truckload is asked about.
// Stored values are kept as read: besides the trimmed number the text as read is looked up, so a
// number written with blanks around it is found again when the same document comes once more.
constexpr const char *kDuplicate =
    "select FF_ID, FC_DATUM, FF_FILENAME, FF_SAEGEWERK, FF_FC_ID from ((NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID) "
    "inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID) "
    "inner join WZXCHECK on WZXCHECK.FC_ID=WZXFILE.FF_FC_ID "
    "where ND_NAME='FUHR_ID' and ND_VALUE in (:VAL, :RAW) order by NODEDATA.ND_ID limit 1";
// Removes a single WZXFILE row by its id.
constexpr const char *kDelete = "delete from WZXFILE where FF_ID=:ID";
constexpr const char *kSummaryFiles =
    "select FF_ID, FF_FILENAME from WZXFILE where FF_FC_ID=:FC_ID and FF_ID=FF_FF_ID order by FF_ID";
// The file row counts itself, so subtracting 1 leaves the number of its truckload rows: a file row
// with 3 truckloads gives 4 - 1 = 3.
constexpr const char *kSummaryCount = "select count(1)-1 as NC from WZXFILE where FF_FF_ID=:FF_ID";

// The owner column gets one placeholder and each field gets one more, in table order. For fields A
// and B with prefix "X_" the result is "insert into T (owner, X_A, X_B) values (?, ?, ?)".
std::string measurementInsert(const MeasurementTable &t)
{
    std::string columns = t.ownerColumn;
    std::string values = "?";
    for (const FieldRule &rule : t.fields) {
        columns += std::string(", ") + t.prefix + rule.name;
        values += ", ?";
    }
    return std::string("insert into ") + t.table + " (" + columns + ") values (" + values + ")";
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may be released right after
// the bind.
void bindText(sqlite3_stmt *s, int index, std::string_view text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The copy matters here, because the UTF-8 buffer is destroyed when this function returns, before
// the statement steps.
void bindText(sqlite3_stmt *s, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// An empty text is stored as NULL, not as ''.
void bindOptionalText(sqlite3_stmt *s, int index, const QString &text)
{
    if (text.isEmpty())
        sqlite3_bind_null(s, index);
    else
        bindText(s, index, text);
}

void bindOptionalDouble(sqlite3_stmt *s, int index, const std::optional<double> &value)
{
    if (value)
        sqlite3_bind_double(s, index, *value);
    else
        sqlite3_bind_null(s, index);
}

// The order of the values array must match the column order ?1..?13 in kCounters and
// kFinishTruckload.
void bindCounters(sqlite3_stmt *s, int nodeErrors, const ErrorCounters &c)
{
    const int values[] = {nodeErrors, c.nichtVorhanden, c.leer,    c.grosse,    c.integer, c.floating, c.datum,
                          c.zeit,     c.summe,          c.pflichtNV, c.pflichtKA, c.wahlNV, c.wahlKA};
    for (int i = 0; i < 13; ++i)
        sqlite3_bind_int(s, i + 1, values[i]);
}

} // namespace

// Every fixed statement is prepared here, so a schema that does not match fails at construction
// rather than partway through a document. A null connection is refused before any statement is
// prepared.
SqliteImportStore::SqliteImportStore(sqlite3 *db)
    : m_db(db)
{
    if (!m_db)
        throw ImportStoreError("Keine Verbindung zur Datenbank.");
    m_insertRun = prepare(kInsertRun);
    m_insertFile = prepare(kInsertFile);
    m_setOwnId = prepare(kSetOwnId);
    m_insertTruckload = prepare(kInsertTruckload);
    m_setFamily = prepare(kSetFamily);
    m_setError = prepare(kSetError);
    m_counters = prepare(kCounters);
    m_finish = prepare(kFinishTruckload);
    m_insertNode = prepare(kInsertNode);
    m_insertValue = prepare(kInsertValue);
    m_duplicate = prepare(kDuplicate);
    m_delete = prepare(kDelete);
    m_summaryFiles = prepare(kSummaryFiles);
    m_summaryCount = prepare(kSummaryCount);
    // The heads statement comes from fillFileTruckloadHeads and takes the file row id as its first
    // parameter.
    m_fillHeads = prepare(fillFileTruckloadHeads().toUtf8().constData());
}

// rollbackRun runs first, so an uncommitted run is ended before any statement is finalized.
// m_statements also holds the batch and measurement statements that were prepared lazily, since
// prepare registers every statement it creates.
SqliteImportStore::~SqliteImportStore()
{
    rollbackRun();
    for (sqlite3_stmt *s : m_statements)
        sqlite3_finalize(s);
}

// On failure fail throws, so a null statement is never stored. SQLITE_PREPARE_PERSISTENT tells
// SQLite the statement will be reused many times.
sqlite3_stmt *SqliteImportStore::prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        fail(sql);
    m_statements.push_back(statement);
    return statement;
}

// The message is built from the extended error code, SQLite's own text and the SQL or label passed
// in.
void SqliteImportStore::fail(const char *what)
{
    throw ImportStoreError(sqlFailureMessage(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)),
                                             QString::fromUtf8(what)).toStdString());
}

// The message from sqlite3_exec must be released with sqlite3_free, so it is copied into a QString
// before the exception is thrown.
void SqliteImportStore::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        throw ImportStoreError(sqlFailureMessage(sqlite3_extended_errcode(m_db), text, QString::fromUtf8(sql)).toStdString());
    }
}

namespace {
// Runs a statement that returns no rows and resets it for the next use.
void run(sqlite3 *db, sqlite3_stmt *s)
{
    // The statement is reset and its bindings cleared before the result is checked, so it can be
    // reused even after a throw. Clearing also means any parameter left unbound on the next use is
    // NULL. A statement that returns a row counts as a failure here.
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        throw ImportStoreError(sqlFailureMessage(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                             QString::fromUtf8(sqlite3_sql(s))).toStdString());
}
} // namespace

// The transaction lasts as long as the guard. commitRun commits it, and rollbackRun and the
// destructor end it by destroying the guard.
void SqliteImportStore::beginRun() { m_transaction = std::make_unique<TransactionGuard>(m_db); }

// Does nothing when no run is open. The guard is dropped after committing, so a later rollbackRun
// has nothing left to undo.
void SqliteImportStore::commitRun()
{
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
}

void SqliteImportStore::rollbackRun() noexcept { m_transaction.reset(); }

// The savepoint nests inside the run's transaction, one per document. In SQLite, "rollback to"
// leaves the savepoint open, so a release is still needed after it.
void SqliteImportStore::savepoint() { exec("savepoint wzx_document"); }
void SqliteImportStore::releaseSavepoint() { exec("release wzx_document"); }
void SqliteImportStore::rollbackToSavepoint() { exec("rollback to wzx_document"); }
// A bounded analysis keeps this quick after a large import; approximate statistics serve the planner.
void SqliteImportStore::optimize() noexcept
{
    // Any error is ignored, since the import is already stored by the time this runs.
    sqlite3_exec(m_db, "PRAGMA analysis_limit=1000; PRAGMA optimize", nullptr, nullptr, nullptr);
}

qint64 SqliteImportStore::insertRun(const QString &dateTime)
{
    bindText(m_insertRun, 1, dateTime);
    run(m_db, m_insertRun);
    // The new row id is the FC_ID that later file and truckload rows take as runId.
    return sqlite3_last_insert_rowid(m_db);
}

// Prepares a fresh statement on every call and finalizes it before checking the result. It returns
// true as soon as one file row belongs to the run.
bool SqliteImportStore::runHasFiles(qint64 runId)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, "select 1 from WZXFILE where FF_FC_ID=?1 limit 1", -1, &s, nullptr) != SQLITE_OK)
        fail("prepare");
    sqlite3_bind_int64(s, 1, runId);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("select");
    return rc == SQLITE_ROW;
}

// Two statements in order: the insert creates the row, and then its own id is written into
// FF_FF_ID, which marks it as a file row.
qint64 SqliteImportStore::insertFileRow(qint64 runId, const QString &fileName)
{
    sqlite3_bind_int64(m_insertFile, 1, runId);
    bindText(m_insertFile, 2, fileName);
    run(m_db, m_insertFile);
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    sqlite3_bind_int64(m_setOwnId, 1, id);
    run(m_db, m_setOwnId);
    return id;
}

// fileRowId links the truckload row to its file row, so kSummaryCount counts it under that file.
qint64 SqliteImportStore::insertTruckloadRow(qint64 runId, const QString &fileName, qint64 fileRowId, int family)
{
    sqlite3_bind_int64(m_insertTruckload, 1, runId);
    bindText(m_insertTruckload, 2, fileName);
    sqlite3_bind_int64(m_insertTruckload, 3, fileRowId);
    sqlite3_bind_int(m_insertTruckload, 4, family);
    run(m_db, m_insertTruckload);
    return sqlite3_last_insert_rowid(m_db);
}

void SqliteImportStore::setFamily(qint64 ffId, int family)
{
    sqlite3_bind_int(m_setFamily, 1, family);
    sqlite3_bind_int64(m_setFamily, 2, ffId);
    run(m_db, m_setFamily);
}

void SqliteImportStore::fillTruckloadHeads(qint64 fileRowId)
{
    sqlite3_bind_int64(m_fillHeads, 1, fileRowId);
    run(m_db, m_fillHeads);
}

void SqliteImportStore::setFileError(qint64 ffId, const QString &error)
{
    bindOptionalText(m_setError, 1, error);
    sqlite3_bind_int64(m_setError, 2, ffId);
    run(m_db, m_setError);
}

void SqliteImportStore::writeCounters(qint64 ffId, int nodeErrors, const ErrorCounters &c)
{
    bindCounters(m_counters, nodeErrors, c);
    sqlite3_bind_int64(m_counters, 14, ffId);
    run(m_db, m_counters);
}

void SqliteImportStore::finishTruckload(qint64 ffId, const RowCopies &copies, std::string_view legalText,
                                  std::string_view calibrationLegend, int nodeErrors, const ErrorCounters &c)
{
    sqlite3_stmt *s = m_finish;
    bindCounters(s, nodeErrors, c);
    sqlite3_bind_int64(s, 14, ffId);
    const std::optional<std::string> *texts[] = {&copies.fuhrnummer, &copies.saegewerk, &copies.ubernahme,
                                                 &copies.fraechter, &copies.lieferant};
    for (int i = 0; i < 5; ++i)
        bindText(s, 15 + i, *texts[i] ? std::string_view(**texts[i]) : std::string_view("\?\?\?"));
    bindOptionalDouble(s, 20, copies.summeAnzahl);
    bindOptionalDouble(s, 21, copies.summeLaenge);
    bindOptionalDouble(s, 22, copies.summeFm);
    bindOptionalDouble(s, 23, copies.summeDia);
    bindText(s, 24, legalText);
    bindText(s, 25, calibrationLegend);
    run(m_db, s);
}

// name is bound without a copy and read up to its NUL, so it only has to stay valid until run has
// stepped and cleared the bindings.
qint64 SqliteImportStore::insertNode(qint64 ffId, const char *name, const QString &error, bool dataError)
{
    sqlite3_bind_int64(m_insertNode, 1, ffId);
    sqlite3_bind_text(m_insertNode, 2, name, -1, SQLITE_STATIC);
    bindOptionalText(m_insertNode, 3, error);
    sqlite3_bind_int(m_insertNode, 4, dataError ? 1 : 0);
    run(m_db, m_insertNode);
    return sqlite3_last_insert_rowid(m_db);
}

namespace {
// Each NODEDATA row takes six parameters, so a full batch of 64 rows binds 384.
constexpr int kValueColumns = 6;
constexpr std::size_t kMaxValueBatch = 64;

// Binds one NODEDATA row to the six parameters starting at first; unset ones stay null.
void bindValueRow(sqlite3_stmt *s, int first, qint64 nodeId, const ValueRow &row)
{
    sqlite3_bind_int64(s, first, nodeId);
    if (row.hasValue)
        sqlite3_bind_text(s, first + 1, row.value.data(), static_cast<int>(row.value.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, first + 2, row.name, -1, SQLITE_STATIC);
    if (!row.error.isEmpty())
        bindText(s, first + 3, row.error);
    if (row.valueFloat)
        sqlite3_bind_double(s, first + 4, *row.valueFloat);
    sqlite3_bind_int(s, first + 5, row.mandatory ? 1 : 0);
}

// For 3 rows this yields "... values (?,?,?,?,?,?),(?,?,?,?,?,?),(?,?,?,?,?,?)".
std::string valueBatchInsert(std::size_t rows)
{
    std::string sql = "insert into NODEDATA (ND_N_ID, ND_VALUE, ND_NAME, ND_ERROR, ND_VALUE_FLOAT, ND_PFLICHT) values ";
    for (std::size_t i = 0; i < rows; ++i)
        sql += i == 0 ? "(?,?,?,?,?,?)" : ",(?,?,?,?,?,?)";
    return sql;
}
} // namespace

void SqliteImportStore::insertValue(qint64 nodeId, const ValueRow &row)
{
    bindValueRow(m_insertValue, 1, nodeId, row);
    run(m_db, m_insertValue);
}

// Rows are sent in chunks of up to 64, with one statement cached for each chunk size. For example,
// 129 rows go as 64, 64 and then a single row through m_insertValue. An empty vector writes
// nothing.
void SqliteImportStore::insertValues(qint64 nodeId, const std::vector<ValueRow> &rows)
{
    if (m_insertValueBatch.empty())
        m_insertValueBatch.assign(kMaxValueBatch + 1, nullptr);
    for (std::size_t start = 0; start < rows.size(); start += kMaxValueBatch) {
        const std::size_t count = std::min(kMaxValueBatch, rows.size() - start);
        if (count == 1) {
            insertValue(nodeId, rows[start]);
            continue;
        }
        // The reference stores the newly prepared statement back into its slot, so each size is
        // prepared only once.
        sqlite3_stmt *&s = m_insertValueBatch[count];
        if (!s)
            s = prepare(valueBatchInsert(count).c_str());
        for (std::size_t i = 0; i < count; ++i)
            bindValueRow(s, static_cast<int>(i) * kValueColumns + 1, nodeId, rows[start + i]);
        run(m_db, s);
    }
}

// The statement is chosen by the address of the table: the Sawmill table uses m_insertSaege, and
// any other table uses m_insertInd, which is prepared from the first such table that arrives.
// Parameter 1 is the owner and the columns follow from 2. A column holding none of the three
// handled types stays NULL.
void SqliteImportStore::insertMeasurement(qint64 ffId, const MeasurementRow &row)
{
    sqlite3_stmt *&s = row.table == &measurementTableFor(FormatFamily::Sawmill) ? m_insertSaege : m_insertInd;
    if (!s)
        s = prepare(measurementInsert(*row.table).c_str());
    sqlite3_bind_int64(s, 1, ffId);
    for (std::size_t i = 0; i < row.columns.size(); ++i) {
        const int index = static_cast<int>(i) + 2;
        const ColumnValue &v = row.columns[i];
        if (const auto *n = std::get_if<long long>(&v))
            sqlite3_bind_int64(s, index, *n);
        else if (const auto *d = std::get_if<double>(&v))
            sqlite3_bind_double(s, index, *d);
        else if (const auto *t = std::get_if<std::string>(&v))
            sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE)
        return;
    // A refused row is dropped; a failing database is not.
    if ((rc & 0xff) == SQLITE_CONSTRAINT || (rc & 0xff) == SQLITE_MISMATCH || (rc & 0xff) == SQLITE_TOOBIG)
        return;
    throw ImportStoreError(sqlFailureMessage(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)),
                                         QString::fromUtf8(sqlite3_sql(s))).toStdString());
}

// Looks up both the trimmed number and the text as read. The limit of 1 returns only the earliest
// stored match. The statement is reset before the result is checked, so it stays reusable after
// fail.
std::optional<DuplicateRow> SqliteImportStore::findDuplicate(std::string_view truckloadNumber, std::string_view asRead)
{
    sqlite3_stmt *s = m_duplicate;
    bindText(s, 1, truckloadNumber);
    bindText(s, 2, asRead);
    std::optional<DuplicateRow> found;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        DuplicateRow row;
        row.ffId = sqlite3_column_int64(s, 0);
        row.fcDatum = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        row.fileName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)));
        row.customer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3)));
        row.runId = sqlite3_column_int64(s, 4);
        found = row;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(kDuplicate);
    return found;
}

void SqliteImportStore::deleteWzxfile(qint64 ffId)
{
    sqlite3_bind_int64(m_delete, 1, ffId);
    run(m_db, m_delete);
}

// All file rows are read and m_summaryFiles is reset before m_summaryCount steps, so the two
// statements never run at the same time. A count step that returns no row leaves the count at 0.
std::vector<SummaryFile> SqliteImportStore::summary(qint64 runId)
{
    std::vector<std::pair<qint64, QString>> files;
    sqlite3_bind_int64(m_summaryFiles, 1, runId);
    int rc;
    while ((rc = sqlite3_step(m_summaryFiles)) == SQLITE_ROW)
        files.emplace_back(sqlite3_column_int64(m_summaryFiles, 0),
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_summaryFiles, 1))));
    sqlite3_reset(m_summaryFiles);
    if (rc != SQLITE_DONE)
        fail(kSummaryFiles);
    std::vector<SummaryFile> result;
    for (const auto &[id, name] : files) {
        sqlite3_bind_int64(m_summaryCount, 1, id);
        int count = 0;
        if (sqlite3_step(m_summaryCount) == SQLITE_ROW)
            count = sqlite3_column_int(m_summaryCount, 0);
        sqlite3_reset(m_summaryCount);
        result.push_back({id, name, count});
    }
    return result;
}

} // namespace wzx
