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

} // namespace wzx::audit
