// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every write and lookup of the import run, behind one interface for both engines: the import run row,
// file and truckload rows, nodes, values, measurement rows, the duplicate lookup and the summary counts.
// ImportStore::open chooses the engine's store: SQLite's C API with prepared multi-row inserts
// (SqliteImportStore), or libpq with COPY for the bulk rows (PostgresImportStore). All values are bound
// parameters or COPY data, never SQL text.
#include "data/Database.h"
#include "import/FieldValidation.h"
#include "import/MeasurementRow.h"

#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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
    qint64 runId = 0;  // FF_FC_ID: the run that stored it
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
    // The store for the handle's engine; throws ImportStoreError when the connection is not usable.
    static std::unique_ptr<ImportStore> open(const Database &db);
    virtual ~ImportStore() = default;

    // The run's one transaction: begun before the run row, committed at the end; rollbackRun (and the
    // destructor) leave the database as it was.
    virtual void beginRun() = 0;
    virtual void commitRun() = 0;
    virtual void rollbackRun() noexcept = 0;

    // A document is a savepoint inside the run's transaction.
    virtual void savepoint() = 0;
    virtual void releaseSavepoint() = 0;
    virtual void rollbackToSavepoint() = 0;
    // Statistics for the planner after the run; never throws.
    virtual void optimize() noexcept = 0;

    virtual qint64 insertRun(const QString &dateTime) = 0;
    // Whether the run has a file row (a run of refused inputs only has none).
    virtual bool runHasFiles(qint64 runId) = 0;
    // A file row (FF_FF_ID = its own FF_ID) or a truckload row of fileRow; the five copy columns "???".
    virtual qint64 insertFileRow(qint64 runId, const QString &fileName) = 0;
    virtual qint64 insertTruckloadRow(qint64 runId, const QString &fileName, qint64 fileRowId, int family) = 0;
    virtual void setFamily(qint64 ffId, int family) = 0;
    virtual void setFileError(qint64 ffId, const QString &error) = 0;
    // The head values of the file's truckloads for the lists (data/TruckloadHeads.h), once all its
    // nodes are written.
    virtual void fillTruckloadHeads(qint64 fileRowId) = 0;
    virtual void writeCounters(qint64 ffId, int nodeErrors, const ErrorCounters &c) = 0;
    // The finished truckload row: copies, legal text, calibration legend and counters at once.
    virtual void finishTruckload(qint64 ffId, const RowCopies &copies, std::string_view legalText,
                                 std::string_view calibrationLegend, int nodeErrors, const ErrorCounters &c) = 0;

    virtual qint64 insertNode(qint64 ffId, const char *name, const QString &error, bool dataError) = 0;
    // All values of a node in reading order; ND_IDs come out as if written one by one.
    virtual void insertValues(qint64 nodeId, const std::vector<ValueRow> &rows) = 0;
    // A measurement row; a row the database refuses is dropped (its values stay in NODEDATA). The
    // server store may write it later (before the next lookup), so the answer is not awaited.
    virtual void insertMeasurement(qint64 ffId, const MeasurementRow &row) = 0;

    // The first stored FUHR_ID value equal to the trimmed number or to the text as read.
    virtual std::optional<DuplicateRow> findDuplicate(std::string_view truckloadNumber, std::string_view asRead) = 0;
    virtual void deleteWzxfile(qint64 ffId) = 0;

    virtual std::vector<SummaryFile> summary(qint64 runId) = 0;
    // Writes what the store holds back (the server's COPY buffers) before anyone else reads the tables
    // within the run (the audit, the originals).
    virtual void flush() {}
};

} // namespace wzx
