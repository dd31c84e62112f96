// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/StoredAudit.h"

#include "audit/Audit.h"
#include "audit/AuditStore.h"
#include "audit/TruckloadCollector.h"
#include "data/SqlRun.h"
#include "data/Transaction.h"
#include "data/dataset/SqlCursor.h"
#include "import/ValueText.h"

#include <QElapsedTimer>
#include <algorithm>

namespace wzx::audit {

namespace {

// Truckload rows are those whose FF_ID differs from FF_FF_ID, in ascending FF_ID order.
constexpr const char *kTruckloads = "select FF_ID from WZXFILE where FF_ID<>FF_FF_ID order by FF_ID";
// The same rows, restricted to those that no PRUEFFUHRE row refers to through PF_FF_ID.
constexpr const char *kNotAudited =
    "select FF_ID from WZXFILE where FF_ID<>FF_FF_ID "
    "and not exists (select 1 from PRUEFFUHRE where PF_FF_ID=FF_ID) order by FF_ID";
// The values of the audited records of one truckload, record by record in the order written.
constexpr const char *kValues =
    "select NODE.N_ID, NODE.N_NAME, NODEDATA.ND_NAME, NODEDATA.ND_VALUE from NODE "
    "inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
    "where NODE.N_FF_ID=:FF_ID and NODE.N_NAME in ('ESTPRO', 'VDETAIL', 'VGES') order by NODE.N_ID, NODEDATA.ND_ID";

// Refills the collector for one truckload: a change of N_ID begins a new record, and each row adds
// one field to the current record. The node name is upper-cased so that it matches beginNode's
// names whatever case is stored.
void readValues(SqlCursor &values, qint64 ffId, TruckloadCollector &collector)
{
    collector.clear();
    // The cursor is reused for every truckload, so it is reset before binding; the closing reset
    // releases it after the last row.
    values.reset();
    values.bind(QStringLiteral("FF_ID"), ffId);
    // No stored N_ID is expected to be -1, so the first row begins a record.
    qint64 node = -1;
    while (values.step()) {
        const qint64 id = values.value(0, TField::Kind::Integer).toLongLong();
        if (id != node) {
            node = id;
            collector.beginNode(values.value(1, TField::Kind::String).toString().toUpper().toStdString());
        }
        const QByteArray field = values.value(2, TField::Kind::String).toString().toUtf8();
        const QByteArray text = values.value(3, TField::Kind::String).toString().toUtf8();
        // field and text hold the UTF-8 bytes that these string views point into, so they must
        // outlive the take call.
        collector.take(std::string_view(field.constData(), static_cast<std::size_t>(field.size())),
                       trimBlanks(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
    }
    values.reset();
}

} // namespace

std::vector<qint64> truckloadsToAudit(const QSqlDatabase &db, bool all)
{
    std::vector<qint64> ids;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(all ? kTruckloads : kNotAudited));
    while (rows.next())
        ids.push_back(rows.value(0).toLongLong());
    return ids;
}

StoredAuditResult auditStoredTruckloads(const QSqlDatabase &db, const std::vector<qint64> &ffIds,
                                        const std::function<void(int, int)> &progress)
{
    StoredAuditResult result;
    // A single transaction covers all of ffIds, so any throw, including one from progress, leaves
    // no truckload's results written.
    TransactionGuard transaction{Database(db)};
    {
        // Rules, writer and cursor live in this inner block, so they are destroyed before the
        // commit.
        const std::vector<VolumeRule> rules = loadVolumeRules(db);
        AuditWriter writer(db);
        const std::unique_ptr<SqlCursor> values = openCursor(db, QString::fromLatin1(kValues));
        TruckloadCollector collector;
        const int total = static_cast<int>(ffIds.size());
        for (const qint64 ffId : ffIds) {
            readValues(*values, ffId, collector);
            const TruckloadAudit audit = auditTruckload(collector.values(), rules);
            writer.write(ffId, audit, true);
            ++result.truckloads;
            result.findings += static_cast<int>(audit.findings.size());
            // Counts truckloads with at least one finding; for example, findings of 0, 2 and 1
            // give findings 3 and withFindings 2.
            result.withFindings += audit.findings.empty() ? 0 : 1;
            if (progress)
                progress(result.truckloads, total);
        }
    }
    transaction.commit();
    return result;
}

bool StoredAuditRun::step(const QSqlDatabase &db, int budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    // Slices of a few truckloads, so that the budget is kept also on a slow disk.
    constexpr std::size_t kSlice = 8;
    // Time is checked only between slices, so a step can overrun budgetMs by one slice. Each slice
    // commits on its own. For example, 20 ids are audited as [0,8), [8,16) and [16,20).
    while (!done() && timer.elapsed() < budgetMs) {
        const std::size_t end = std::min(m_ids.size(), m_next + kSlice);
        const std::vector<qint64> slice(m_ids.begin() + static_cast<std::ptrdiff_t>(m_next),
                                        m_ids.begin() + static_cast<std::ptrdiff_t>(end));
        const StoredAuditResult r = auditStoredTruckloads(db, slice);
        m_result.truckloads += r.truckloads;
        m_result.withFindings += r.withFindings;
        m_result.findings += r.findings;
        // m_next advances only after the slice has committed; if auditStoredTruckloads throws, the
        // next step retries the same slice.
        m_next = end;
    }
    return !done();
}

} // namespace wzx::audit
