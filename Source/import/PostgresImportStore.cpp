// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/PostgresImportStore.h"

#include "data/TruckloadHeads.h"

#include <QRegularExpression>

namespace wzx {

namespace {

// The tables whose ids are numbered here, with their id columns (in the order of IdTable).
struct IdSource
{
    const char *table;
    const char *column;
};
constexpr IdSource kIdSources[] = {{"wzxcheck", "fc_id"},      {"wzxfile", "ff_id"},
                                   {"node", "n_id"},           {"nodedata", "nd_id"},
                                   {"xmlvermesssage", "xvs_id"}, {"xmlvermessind", "xvi_id"}};

constexpr const char *kValueColumns = "ND_ID, ND_N_ID, ND_VALUE, ND_NAME, ND_ERROR, ND_VALUE_FLOAT, ND_PFLICHT";
// The values' COPY data that is sent ahead while reading goes on (about 1,000 values).
constexpr std::size_t kSendAheadBytes = 32u << 10;
constexpr const char *kNodeColumns = "N_ID, N_FF_ID, N_NAME, N_ERROR, N_DATAERROR";

constexpr const char *kDuplicate =
    "select FF_ID, cast(FC_DATUM as text), FF_FILENAME, FF_SAEGEWERK, FF_FC_ID from ((NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID) "
    "inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID) "
    "inner join WZXCHECK on WZXCHECK.FC_ID=WZXFILE.FF_FC_ID "
    "where ND_NAME='FUHR_ID' and ND_VALUE in ($1, $2) order by NODEDATA.ND_ID limit 1";

SqlParameter number(qint64 value) { return std::to_string(value); }
SqlParameter text(const QString &value) { return value.toStdString(); }
SqlParameter optionalText(const QString &value) { return value.isEmpty() ? SqlParameter() : text(value); }
SqlParameter optionalNumber(const std::optional<double> &value)
{
    if (!value)
        return {};
    CopyRows form;   // the same exact, locale-free form as the COPY data
    form.real(*value);
    if (form.data() == "\\N")
        return {};
    return form.data();
}

std::vector<SqlParameter> counterParameters(int nodeErrors, const ErrorCounters &c)
{
    return {number(nodeErrors), number(c.nichtVorhanden), number(c.leer),     number(c.grosse),    number(c.integer),
            number(c.floating), number(c.datum),          number(c.zeit),     number(c.summe),     number(c.pflichtNV),
            number(c.pflichtKA), number(c.wahlNV),        number(c.wahlKA)};
}

// The measurement table's columns after its id, for COPY.
std::string measurementColumns(const MeasurementTable &t)
{
    std::string columns = std::string(t.idColumn) + ", " + t.ownerColumn;
    for (const FieldRule &rule : t.fields)
        columns += std::string(", ") + t.prefix + rule.name;
    return columns;
}

} // namespace

PostgresImportStore::PostgresImportStore(pg_conn *connection)
    : m_pg(connection)
{}

PostgresImportStore::~PostgresImportStore() { rollbackRun(); }

PostgresResult PostgresImportStore::run(const std::string &sql, const std::vector<SqlParameter> &parameters)
{
    try {
        return m_pg.exec(sql, parameters);
    } catch (const PostgresError &e) {
        throw ImportStoreError(e.what());
    }
}

void PostgresImportStore::beginRun()
{
    try {
        m_pg.beginBulkWrite();
    } catch (const PostgresError &e) {
        throw ImportStoreError(e.what());
    }
    m_inRun = true;
    // One import at a time, as SQLite's write lock gives it: the ids numbered here stay free. Readers
    // (the views) are not held up.
    run("lock table WZXCHECK in share row exclusive mode");
    // Where each table's numbering goes on: after the highest id stored and after the highest ever
    // handed out by its sequence (AUTOINCREMENT's rule: an id is never given twice).
    std::string sql = "select ";
    for (int i = 0; i < IdTableCount; ++i) {
        const IdSource &s = kIdSources[i];
        sql += std::string(i ? ", " : "") + "greatest(coalesce((select max(" + s.column + ") from " + s.table
               + "), 0), coalesce(pg_sequence_last_value(pg_get_serial_sequence('" + s.table + "', '" + s.column
               + "')::regclass), 0))";
    }
    const PostgresResult r = run(sql);
    for (int i = 0; i < IdTableCount; ++i)
        m_lastId[i] = r.integer(0, i);
    m_savedIds = m_lastId;
}

void PostgresImportStore::commitRun()
{
    flush();
    // The sequences continue after the ids written here (a table without one is left alone).
    std::string sql = "select ";
    bool any = false;
    for (int i = 0; i < IdTableCount; ++i) {
        if (m_lastId[i] <= 0)
            continue;
        const IdSource &s = kIdSources[i];
        sql += std::string(any ? ", " : "") + "setval(pg_get_serial_sequence('" + s.table + "', '" + s.column + "'), "
               + std::to_string(m_lastId[i]) + ")";
        any = true;
    }
    if (any)
        run(sql);
    run("commit");
    m_inRun = false;
}

void PostgresImportStore::rollbackRun() noexcept
{
    discardPending();
    m_pg.discardCopyIn();
    if (!m_inRun)
        return;
    m_inRun = false;
    try {
        if (m_pg.inTransaction())
            m_pg.exec("rollback");
    } catch (...) {
        // A broken connection has ended the transaction on the server already.
    }
}

void PostgresImportStore::discardPending()
{
    m_nodes.clear();
    m_values.clear();
    m_sawmill.rows.clear();
    m_industrial.rows.clear();
}

void PostgresImportStore::savepoint()
{
    flush();
    run("savepoint wzx_document");
    m_savedIds = m_lastId;
}

void PostgresImportStore::releaseSavepoint()
{
    flush();
    run("release wzx_document");
}

void PostgresImportStore::rollbackToSavepoint()
{
    discardPending();
    m_pg.discardCopyIn();
    run("rollback to wzx_document");
    m_lastId = m_savedIds;
}

void PostgresImportStore::optimize() noexcept
{
    try {
        m_pg.exec("analyze WZXFILE, NODE, NODEDATA, FUHRKOPF, XMLVERMESSSAGE, XMLVERMESSIND");
    } catch (...) {
        // Statistics are a help for the planner; the server's autovacuum takes them later anyway.
    }
}

// The nodes so far, then their values without waiting: while the server stores the values and checks
// each one's key to its node, the import reads the next ones. The values' copy must end after their
// nodes are in, and only one copy runs at a time, so the nodes go first and are waited for.
void PostgresImportStore::sendValuesAhead()
{
    try {
        m_pg.copyIn("NODE", kNodeColumns, m_nodes);
        m_nodes.clear();
        m_pg.sendCopyIn("NODEDATA", kValueColumns, m_values);
        m_values.clear();
    } catch (const PostgresError &e) {
        throw ImportStoreError(e.what());
    }
}

void PostgresImportStore::flush()
{
    sendValuesAhead();
    try {
        m_pg.finishCopyIn();
    } catch (const PostgresError &e) {
        throw ImportStoreError(e.what());
    }
    flushMeasurements(m_sawmill, SawmillIds);
    flushMeasurements(m_industrial, IndustrialIds);
}

// Measurement rows go in with one COPY; should the server refuse one (a value its column cannot take),
// they go in one by one and the refused ones are dropped, as on SQLite. Ids are numbered only for the
// rows kept.
void PostgresImportStore::flushMeasurements(PendingMeasurements &pending, IdTable ids)
{
    if (pending.rows.empty())
        return;
    const std::string table = pending.table->table;
    const std::string columns = measurementColumns(*pending.table);
    CopyRows all;
    qint64 next = m_lastId[ids];
    for (const std::string &row : pending.rows) {
        all.integer(++next);
        all.encoded(row);
        all.endRow();
    }
    run("savepoint wzx_rows");
    try {
        m_pg.copyIn(table, columns, all);
        run("release wzx_rows");
        m_lastId[ids] = next;
        pending.rows.clear();
        return;
    } catch (const PostgresError &e) {
        run("rollback to wzx_rows");
        if (e.sqlState().rfind("22", 0) != 0 && e.sqlState().rfind("23", 0) != 0)
            throw ImportStoreError(e.what());
    }
    // wzx_rows stands again after the rollback; each kept row is released and a new one begun.
    for (const std::string &row : pending.rows) {
        CopyRows one;
        one.integer(m_lastId[ids] + 1);
        one.encoded(row);
        one.endRow();
        try {
            m_pg.copyIn(table, columns, one);
            run("release wzx_rows");
            ++m_lastId[ids];
            run("savepoint wzx_rows");
        } catch (const PostgresError &e) {
            run("rollback to wzx_rows");
            if (e.sqlState().rfind("22", 0) != 0 && e.sqlState().rfind("23", 0) != 0)
                throw ImportStoreError(e.what());
        }
    }
    run("release wzx_rows");
    pending.rows.clear();
}

qint64 PostgresImportStore::insertRun(const QString &dateTime)
{
    flush();
    const qint64 id = m_lastId[RunIds] + 1;
    run("insert into WZXCHECK (FC_ID, FC_DATUM) overriding system value values ($1, $2)", {number(id), text(dateTime)});
    m_lastId[RunIds] = id;
    return id;
}

bool PostgresImportStore::runHasFiles(qint64 runId)
{
    flush();
    return run("select 1 from WZXFILE where FF_FC_ID=$1 limit 1", {number(runId)}).rows() > 0;
}

qint64 PostgresImportStore::insertFileRow(qint64 runId, const QString &fileName)
{
    flush();
    const qint64 id = m_lastId[FileIds] + 1;
    run("insert into WZXFILE (FF_ID, FF_FC_ID, FF_FILENAME, FF_FF_ID, FF_FUHRNUMMER, FF_SAEGEWERK, FF_UBERNAHME, "
        "FF_FRAECHTER, FF_LIEFERANT) overriding system value values ($1, $2, $3, $1, '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?')",
        {number(id), number(runId), text(fileName)});
    m_lastId[FileIds] = id;
    return id;
}

qint64 PostgresImportStore::insertTruckloadRow(qint64 runId, const QString &fileName, qint64 fileRowId, int family)
{
    flush();
    const qint64 id = m_lastId[FileIds] + 1;
    run("insert into WZXFILE (FF_ID, FF_FC_ID, FF_FILENAME, FF_FF_ID, FF_TYP, FF_FUHRNUMMER, FF_SAEGEWERK, "
        "FF_UBERNAHME, FF_FRAECHTER, FF_LIEFERANT) overriding system value "
        "values ($1, $2, $3, $4, $5, '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?', '\?\?\?')",
        {number(id), number(runId), text(fileName), number(fileRowId), number(family)});
    m_lastId[FileIds] = id;
    return id;
}

void PostgresImportStore::setFamily(qint64 ffId, int family)
{
    flush();
    run("update WZXFILE set FF_TYP=$1 where FF_ID=$2", {number(family), number(ffId)});
}

void PostgresImportStore::setFileError(qint64 ffId, const QString &error)
{
    flush();
    run("update WZXFILE set FF_ERROR=$1 where FF_ID=$2", {optionalText(error), number(ffId)});
}

void PostgresImportStore::fillTruckloadHeads(qint64 fileRowId)
{
    flush();
    static const std::string sql =
        fillFileTruckloadHeads().replace(QStringLiteral(":FF_FF_ID"), QStringLiteral("$1")).toStdString();
    run(sql, {number(fileRowId)});
}

void PostgresImportStore::updateCounters(const char *extraColumns, qint64 ffId, int nodeErrors, const ErrorCounters &c,
                                         std::vector<SqlParameter> extra)
{
    flush();
    std::vector<SqlParameter> parameters = counterParameters(nodeErrors, c);
    parameters.push_back(number(ffId));
    for (SqlParameter &p : extra)
        parameters.push_back(std::move(p));
    run(std::string("update WZXFILE set FF_NODEERROR=$1, FF_NICHTVORHANDEN=$2, FF_LEERERROR=$3, FF_GROSSEERROR=$4, "
                    "FF_INTERROR=$5, FF_FLOATERROR=$6, FF_DATUMERROR=$7, FF_ZEITERROR=$8, FF_SUMMEERROR=$9, "
                    "FF_PFLICHT_NV=$10, FF_PFLICHT_KA=$11, FF_WAHL_NV=$12, FF_WAHL_KA=$13")
            + extraColumns + " where FF_ID=$14",
        parameters);
}

void PostgresImportStore::writeCounters(qint64 ffId, int nodeErrors, const ErrorCounters &c)
{
    updateCounters("", ffId, nodeErrors, c, {});
}

void PostgresImportStore::finishTruckload(qint64 ffId, const RowCopies &copies, std::string_view legalText,
                                          std::string_view calibrationLegend, int nodeErrors, const ErrorCounters &c)
{
    std::vector<SqlParameter> extra;
    const std::optional<std::string> *texts[] = {&copies.fuhrnummer, &copies.saegewerk, &copies.ubernahme,
                                                 &copies.fraechter, &copies.lieferant};
    for (const auto *t : texts)
        extra.emplace_back(*t ? **t : std::string("\?\?\?"));
    extra.push_back(optionalNumber(copies.summeAnzahl));
    extra.push_back(optionalNumber(copies.summeLaenge));
    extra.push_back(optionalNumber(copies.summeFm));
    extra.push_back(optionalNumber(copies.summeDia));
    extra.emplace_back(std::string(legalText));
    extra.emplace_back(std::string(calibrationLegend));
    // The sums are read as numbers; an integer column takes them rounded, as the server converts.
    updateCounters(", FF_FUHRNUMMER=$15, FF_SAEGEWERK=$16, FF_UBERNAHME=$17, FF_FRAECHTER=$18, FF_LIEFERANT=$19, "
                   "FF_SUMMEANZAHL=cast($20 as double precision), FF_SUMMELAENGE=cast($21 as double precision), "
                   "FF_SUMMEFM=cast($22 as double precision), FF_SUMMEDIA=cast($23 as double precision), "
                   "FF_RECHTS_INFO=nullif(cast($24 as text), ''), FF_EICH_LEGENDE=nullif(cast($25 as text), '')",
                   ffId, nodeErrors, c, std::move(extra));
}

qint64 PostgresImportStore::insertNode(qint64 ffId, const char *name, const QString &error, bool dataError)
{
    const qint64 id = ++m_lastId[NodeIds];
    m_nodes.integer(id);
    m_nodes.integer(ffId);
    m_nodes.text(name);
    if (error.isEmpty())
        m_nodes.null();
    else
        m_nodes.text(error.toStdString());
    m_nodes.boolean(dataError);
    m_nodes.endRow();
    return id;
}

void PostgresImportStore::insertValues(qint64 nodeId, const std::vector<ValueRow> &rows)
{
    for (const ValueRow &row : rows) {
        m_values.integer(++m_lastId[ValueIds]);
        m_values.integer(nodeId);
        if (row.hasValue)
            m_values.text(row.value);
        else
            m_values.null();
        if (row.name)
            m_values.text(row.name);
        else
            m_values.null();
        if (row.error.isEmpty())
            m_values.null();
        else
            m_values.text(row.error.toStdString());
        if (row.valueFloat)
            m_values.real(*row.valueFloat);
        else
            m_values.null();
        m_values.boolean(row.mandatory);
        m_values.endRow();
    }
    // Sent in parts of a few hundred values, so that the server works on them while the next are read.
    if (m_values.bytes() >= kSendAheadBytes)
        sendValuesAhead();
}

void PostgresImportStore::insertMeasurement(qint64 ffId, const MeasurementRow &row)
{
    PendingMeasurements &pending = row.table == &measurementTableFor(FormatFamily::Sawmill) ? m_sawmill : m_industrial;
    pending.table = row.table;
    CopyRows columns;
    columns.integer(ffId);
    for (const ColumnValue &v : row.columns) {
        if (const auto *n = std::get_if<long long>(&v))
            columns.integer(*n);
        else if (const auto *d = std::get_if<double>(&v))
            columns.real(*d);
        else if (const auto *t = std::get_if<std::string>(&v))
            columns.text(*t);
        else
            columns.null();
    }
    pending.rows.push_back(columns.data());
}

std::optional<DuplicateRow> PostgresImportStore::findDuplicate(std::string_view truckloadNumber, std::string_view asRead)
{
    flush();
    const PostgresResult r = run(kDuplicate, {std::string(truckloadNumber), std::string(asRead)});
    if (r.rows() == 0)
        return std::nullopt;
    DuplicateRow row;
    row.ffId = r.integer(0, 0);
    row.fcDatum = r.qtext(0, 1);
    row.fileName = r.qtext(0, 2);
    row.customer = r.qtext(0, 3);
    row.runId = r.integer(0, 4);
    return row;
}

void PostgresImportStore::deleteWzxfile(qint64 ffId)
{
    flush();
    run("delete from WZXFILE where FF_ID=$1", {number(ffId)});
}

std::vector<SummaryFile> PostgresImportStore::summary(qint64 runId)
{
    flush();
    const PostgresResult files = run("select FF_ID, FF_FILENAME, (select count(1)-1 from WZXFILE t where t.FF_FF_ID=f.FF_ID) "
                                     "from WZXFILE f where FF_FC_ID=$1 and FF_ID=FF_FF_ID order by FF_ID",
                                     {number(runId)});
    std::vector<SummaryFile> result;
    for (int i = 0; i < files.rows(); ++i)
        result.push_back({files.integer(i, 0), files.qtext(i, 1), static_cast<int>(files.integer(i, 2))});
    return result;
}

} // namespace wzx
