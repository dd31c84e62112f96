// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every statement of the import run, prepared once per run on the data module's connection and
// reused: the import run row, file and truckload rows, nodes, values, measurement rows, the duplicate
// lookup and the summary counts. All values are bound parameters.
#include "import/FieldValidation.h"
#include "import/MeasurementRow.h"

#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wzx {

class ImportStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The copies into a WZXFILE row, kept until the row is written once.
struct RowCopies
{
    std::optional<std::string> fuhrnummer, saegewerk, ubernahme, fraechter, lieferant;
    std::optional<double> summeAnzahl, summeLaenge, summeFm, summeDia;
};

struct DuplicateRow
{
    qint64 ffId = 0;
    QString fcDatum;   // 'yyyy-MM-dd hh:mm:ss'
    QString fileName;  // the stored document it came with
    QString customer;  // FF_SAEGEWERK
};

struct SummaryFile
{
    qint64 fileRowId = 0;
    QString fileName;
    int truckloads = 0;
};

class ImportStore
{
public:
    explicit ImportStore(sqlite3 *db);
    ~ImportStore();
    ImportStore(const ImportStore &) = delete;
    ImportStore &operator=(const ImportStore &) = delete;

    // The run's transaction is a TransactionGuard of the caller; a document is a savepoint inside it.
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();
    void optimize() noexcept;

    qint64 insertRun(const QString &dateTime);
    // Whether the run has a file row (a run of refused inputs only has none).
    bool runHasFiles(qint64 runId);
    // A file row (FF_FF_ID = its own FF_ID) or a truckload row of fileRow; the five copy columns "???".
    qint64 insertFileRow(qint64 runId, const QString &fileName);
    qint64 insertTruckloadRow(qint64 runId, const QString &fileName, qint64 fileRowId, int family);
    void setFamily(qint64 ffId, int family);
    void setFileError(qint64 ffId, const QString &error);
    // The head values of the file's truckloads for the lists (data/TruckloadHeads.h), once all its
    // nodes are written.
    void fillTruckloadHeads(qint64 fileRowId);
    void writeCounters(qint64 ffId, int nodeErrors, const ErrorCounters &c);
    // The finished truckload row: copies, legal text, calibration legend and counters at once.
    void finishTruckload(qint64 ffId, const RowCopies &copies, std::string_view legalText,
                         std::string_view calibrationLegend, int nodeErrors, const ErrorCounters &c);

    qint64 insertNode(qint64 ffId, const char *name, const QString &error, bool dataError);
    void insertValue(qint64 nodeId, const ValueRow &row);
    // All values of a node in reading order, several rows per statement (the per-statement cost
    // is most of an import's time); ND_IDs come out as if written one by one.
    void insertValues(qint64 nodeId, const std::vector<ValueRow> &rows);
    // false when the database refuses the row (it is dropped; the values stay in NODEDATA).
    bool insertMeasurement(qint64 ffId, const MeasurementRow &row);

    // The first stored FUHR_ID value equal to the trimmed number or to the text as read.
    std::optional<DuplicateRow> findDuplicate(std::string_view truckloadNumber, std::string_view asRead);
    void deleteWzxfile(qint64 ffId);

    std::vector<SummaryFile> summary(qint64 runId);

private:
    struct Statement;
    sqlite3_stmt *prepare(const char *sql);
    void exec(const char *sql);
    [[noreturn]] void fail(const char *what);

    sqlite3 *m_db;
    std::vector<sqlite3_stmt *> m_statements;
    sqlite3_stmt *m_insertRun, *m_insertFile, *m_setOwnId, *m_insertTruckload, *m_setFamily, *m_setError,
        *m_counters, *m_finish, *m_insertNode, *m_insertValue, *m_duplicate, *m_delete, *m_summaryFiles,
        *m_summaryCount, *m_fillHeads;
    // Multi-row value inserts by row count (index 0 unused), prepared on first use.
    std::vector<sqlite3_stmt *> m_insertValueBatch;
    sqlite3_stmt *m_insertSaege = nullptr;
    sqlite3_stmt *m_insertInd = nullptr;
};

} // namespace wzx
