// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import's store on a SQLite file: every statement prepared once per run through SQLite's C API and
// reused; a node's values go in several rows per statement.
#include "data/Transaction.h"
#include "import/ImportStore.h"

// Declaring the types here keeps sqlite3.h out of the header.
struct sqlite3;
struct sqlite3_stmt;

namespace wzx {

// Copying is deleted because the object owns prepared statements and the transaction guard, which
// must be finalized or ended exactly once.
class SqliteImportStore final : public ImportStore
{
public:
    // The connection must not be null. The destructor finalizes statements but never closes the
    // connection, so the connection has to outlive this object.
    explicit SqliteImportStore(sqlite3 *db);
    ~SqliteImportStore() override;
    SqliteImportStore(const SqliteImportStore &) = delete;
    SqliteImportStore &operator=(const SqliteImportStore &) = delete;

    void beginRun() override;
    void commitRun() override;
    void rollbackRun() noexcept override;

    void savepoint() override;
    void releaseSavepoint() override;
    void rollbackToSavepoint() override;
    void optimize() noexcept override;

    qint64 insertRun(const QString &dateTime) override;
    bool runHasFiles(qint64 runId) override;
    qint64 insertFileRow(qint64 runId, const QString &fileName) override;
    qint64 insertTruckloadRow(qint64 runId, const QString &fileName, qint64 fileRowId, int family) override;
    void setFamily(qint64 ffId, int family) override;
    void setFileError(qint64 ffId, const QString &error) override;
    void fillTruckloadHeads(qint64 fileRowId) override;
    void writeCounters(qint64 ffId, int nodeErrors, const ErrorCounters &c) override;
    void finishTruckload(qint64 ffId, const RowCopies &copies, std::string_view legalText,
                         std::string_view calibrationLegend, int nodeErrors, const ErrorCounters &c) override;

    qint64 insertNode(qint64 ffId, const char *name, const QString &error, bool dataError) override;
    void insertValues(qint64 nodeId, const std::vector<ValueRow> &rows) override;
    void insertMeasurement(qint64 ffId, const MeasurementRow &row) override;

    std::optional<DuplicateRow> findDuplicate(std::string_view truckloadNumber, std::string_view asRead) override;
    void deleteWzxfile(qint64 ffId) override;

    std::vector<SummaryFile> summary(qint64 runId) override;

private:
    void insertValue(qint64 nodeId, const ValueRow &row);
    // Every statement prepared here is added to m_statements, which the destructor finalizes.
    sqlite3_stmt *prepare(const char *sql);
    void exec(const char *sql);
    // Throws ImportStoreError with SQLite's current error for m_db and never returns.
    [[noreturn]] void fail(const char *what);

    sqlite3 *m_db;
    // Set by beginRun and cleared by commitRun or rollbackRun; while it is null, no run
    // transaction is open.
    std::unique_ptr<TransactionGuard> m_transaction;
    // Holds every statement prepared through prepare, including the lazily prepared ones, so each
    // is finalized exactly once.
    std::vector<sqlite3_stmt *> m_statements;
    sqlite3_stmt *m_insertRun, *m_insertFile, *m_setOwnId, *m_insertTruckload, *m_setFamily, *m_setError,
        *m_counters, *m_finish, *m_insertNode, *m_insertValue, *m_duplicate, *m_delete, *m_summaryFiles,
        *m_summaryCount, *m_fillHeads;
    // Multi-row value inserts by row count (index 0 unused), prepared on first use.
    std::vector<sqlite3_stmt *> m_insertValueBatch;
    // Prepared on the first measurement row for each family.
    sqlite3_stmt *m_insertSaege = nullptr;
    sqlite3_stmt *m_insertInd = nullptr;
};

} // namespace wzx
