// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audit of truckloads already stored (imported before the audit existed, or to be audited again
// after a rule was added): their values are read back from NODEDATA and the results replace earlier
// ones, all in one transaction.
#include <QSqlDatabase>
#include <functional>
#include <vector>

namespace wzx::audit {

struct StoredAuditResult
{
    int truckloads = 0;      // audited
    int withFindings = 0;    // of them with at least one finding
    int findings = 0;
};

// Truckload rows of both families: all, or only those not audited yet.
std::vector<qint64> truckloadsToAudit(const QSqlDatabase &db, bool all);

// Audits the truckload rows in one transaction; a failure rolls it back and throws SqlError.
// progress(done, total) is called after each truckload; it may throw to stop (everything is rolled back).
StoredAuditResult auditStoredTruckloads(const QSqlDatabase &db, const std::vector<qint64> &ffIds,
                                        const std::function<void(int, int)> &progress = {});

// The same in slices, for a window that must stay responsive: each step() audits truckloads in one
// transaction of its own until the time budget is spent, so an interruption keeps the slices done
// (each truckload's results are replaced whole or not at all).
class StoredAuditRun
{
public:
    explicit StoredAuditRun(std::vector<qint64> ffIds)
        : m_ids(std::move(ffIds))
    {}
    // Audits the next truckloads for about budgetMs; true while some are left. Throws SqlError (the
    // slice is rolled back).
    bool step(const QSqlDatabase &db, int budgetMs);
    bool done() const { return m_next >= m_ids.size(); }
    int total() const { return static_cast<int>(m_ids.size()); }
    const StoredAuditResult &result() const { return m_result; }

private:
    std::vector<qint64> m_ids;
    std::size_t m_next = 0;
    StoredAuditResult m_result;
};

} // namespace wzx::audit
