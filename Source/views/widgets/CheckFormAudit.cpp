// SPDX-License-Identifier: GPL-3.0-or-later
// The check view's "Plausibilität prüfen": the plausibility audit of stored truckloads, a slice of a
// few dozen milliseconds at a time, so that the window repaints and answers between the slices.
#include "views/widgets/CheckForm.h"

#include "audit/StoredAudit.h"
#include "common/UserInteraction.h"
#include "data/MainDataModule.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

namespace wzx {

namespace {
// Budget in milliseconds passed to each step call.
constexpr int kSliceMs = 40;
}

// An audit is running exactly while its timer is active; the timer stops on the last slice or a
// failure.
bool TCheck_Form::auditRunning() const { return m_auditTimer && m_auditTimer->isActive(); }

void TCheck_Form::AuditStoredTruckloads()
{
    TMainDataModule *dm = MainDataModule();
    // With no open database, during an audit or during an import, the menu entry does nothing and
    // shows no message.
    if (!dm || !dm->isOpen() || auditRunning() || m_importing)
        return;
    const QSqlDatabase db = dm->database();
    std::vector<qint64> ids;
    try {
        // false asks only for truckloads not audited yet; true, after the question, for all stored
        // ones.
        ids = audit::truckloadsToAudit(db, false);
        if (ids.empty()) {
            if (!AskQuestion(QStringLiteral("Alle Fuhren sind bereits auf Plausibilität geprüft.\n"
                                            "Sollen alle Fuhren erneut geprüft werden (etwa nach einer neuen Rechenregel)?")))
                return;
            ids = audit::truckloadsToAudit(db, true);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return;
    }
    // Still empty after asking for all means no truckloads are stored; answering No has already
    // returned above.
    if (ids.empty()) {
        ShowInformation(QStringLiteral("Es sind keine Fuhren gespeichert."));
        return;
    }
    // The run takes over the id list; the disabled menu entry and auditRunning keep a second run
    // from starting meanwhile.
    m_auditRun = std::make_unique<audit::StoredAuditRun>(std::move(ids));
    m_plausibilityAction->setEnabled(false);
    // Created once and reused by later runs; interval 0 fires whenever the event loop has nothing
    // else to do.
    if (!m_auditTimer) {
        m_auditTimer = new QTimer(this);
        m_auditTimer->setObjectName(QStringLiteral("PlausibilitaetTimer"));
        m_auditTimer->setInterval(0);
        connect(m_auditTimer, &QTimer::timeout, this, [this] {
            // No exception leaves the slot: a failed slice ends the run with a message.
            QString failure;
            bool more = false;
            try {
                // step returns true while truckloads remain; the result counters grow with each
                // slice.
                more = m_auditRun->step(MainDataModule()->database(), kSliceMs);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            const audit::StoredAuditResult &r = m_auditRun->result();
            // After 120 of 500 truckloads, for example: "Plausibilität: 120 von 500 Fuhren".
            m_panels[1]->setText(QStringLiteral("Plausibilität: %1 von %2 Fuhren").arg(r.truckloads).arg(m_auditRun->total()));
            if (more && failure.isEmpty())
                return;
            m_auditTimer->stop();
            m_plausibilityAction->setEnabled(true);
            m_panels[1]->clear();
            // The lists show the new marks and findings.
            if (m_truckQuery->isActive()) {
                // Reopening loses the current row, so its FF_ID is kept and located again; an
                // empty list has no row to keep.
                const QVariant current = m_truckQuery->isEmpty() ? QVariant() : m_truckQuery->value(QStringLiteral("FF_ID"));
                m_truckQuery->reopen();
                if (!current.isNull())
                    m_truckQuery->locate(QStringLiteral("FF_ID"), current);
            }
            const QString summary = QStringLiteral("%1 Fuhren auf Plausibilität geprüft, %2 mit Befund, %3 Befunde.")
                                        .arg(r.truckloads)
                                        .arg(r.withFindings)
                                        .arg(r.findings);
            // The summary shows in both cases; after a failure it carries the counts reached so
            // far.
            if (failure.isEmpty())
                ShowInformation(summary);
            else
                ShowErrorMessage(QStringLiteral("Die Plausibilitätsprüfung wurde abgebrochen: %1\n\n%2").arg(failure, summary));
        });
    }
    m_auditTimer->start();
}

} // namespace wzx
