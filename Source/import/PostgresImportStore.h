// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import's store on a PostgreSQL server. The bulk rows (nodes, values, measurement rows) are kept
// back as COPY data and sent with COPY ... FROM STDIN before any other statement runs, so a truckload
// costs a few round trips instead of one per value. Their ids are numbered here, in the same order and
// from the same starting points as SQLite's AUTOINCREMENT would give them (the run locks out other
// imports, and a document rolled back gives its numbers back), so the rows keep their relations and
// both engines write the same ids; the identity sequences are set after them when the run commits.
// Within a truckload the values are sent in parts without waiting for the server's answer, so that the
// server stores them while the document is read on; every other statement waits for that answer.
#include "data/PostgresSession.h"
#include "import/ImportStore.h"

#include <array>

namespace wzx {

class PostgresImportStore final : public ImportStore
{
public:
    explicit PostgresImportStore(pg_conn *connection);
    ~PostgresImportStore() override;
    PostgresImportStore(const PostgresImportStore &) = delete;
    PostgresImportStore &operator=(const PostgresImportStore &) = delete;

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
    void flush() override;

private:
    // The tables whose ids this store numbers.
    enum IdTable { RunIds, FileIds, NodeIds, ValueIds, SawmillIds, IndustrialIds, IdTableCount };
    struct PendingMeasurements
    {
        const MeasurementTable *table = nullptr;
        std::vector<std::string> rows;   // the columns after the id, in COPY's text form
    };

    PostgresResult run(const std::string &sql, const std::vector<SqlParameter> &parameters = {});
    void discardPending();
    void sendValuesAhead();
    void flushMeasurements(PendingMeasurements &pending, IdTable ids);
    void updateCounters(const char *extraColumns, qint64 ffId, int nodeErrors, const ErrorCounters &c,
                        std::vector<SqlParameter> extra);

    PostgresSession m_pg;
    bool m_inRun = false;
    std::array<qint64, IdTableCount> m_lastId{};
    std::array<qint64, IdTableCount> m_savedIds{};
    CopyRows m_nodes;
    CopyRows m_values;
    PendingMeasurements m_sawmill;
    PendingMeasurements m_industrial;
};

} // namespace wzx
