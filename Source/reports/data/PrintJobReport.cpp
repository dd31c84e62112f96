// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/PrintJobReport.h"

#include "common/ProgramPaths.h"
#include "reports/engine/Report.h"

#include <memory>

namespace wzx {

// The report is cleared before anything is loaded, so the steps below start from the engine's
// empty state and not from whatever an earlier job left on the same report object.
bool prepareReport(reports::Report &report, const PrintJob &job)
{
    report.clear();
    // The printouts' templates lie in the program folder.
    if (report.baseFolder().isEmpty())
        report.setBaseFolder(ProgramFolder());
    if (!report.loadFromFile(job.templateFile))
        return false;
    // The aliasing constructor over an empty shared_ptr<void> gives a pointer with no control
    // block, so the report never deletes the query it is handed.
    for (ReportQuery *query : job.datasets) {
        // The queries belong to the printout's owner and outlive the report: a non-owning pointer.
        report.addDataset(std::shared_ptr<reports::ReportDataset>(std::shared_ptr<void>(), query));
    }
    if (job.provider) {
        // The provider is copied into the lambda, so it lives as long as the report holds it; a
        // name the provider answers with nullopt reaches the engine as an invalid QVariant.
        report.setValueProvider([provider = job.provider](const QString &name) {
            const std::optional<QVariant> value = provider(name);
            return value ? *value : QVariant();
        });
    } else {
        // An empty provider is installed on purpose, so a provider from an earlier job on the same
        // report does not answer for this job.
        report.setValueProvider({});
    }
    return report.prepare();
}

ShowReport pdfWriter(const QString &pdfPath, bool *ok, QString *error, bool archival, PrintProgress progress)
{
    return [pdfPath, ok, error, archival, progress](const PrintJob &job) {
        // Each job gets a fresh report. The captured ok and error pointers are written on every
        // call, so they must outlive the returned function. Progress example: while pages are
        // prepared, page 7 gives progress(7, 0, 0); while they are written, page 3 of 10 gives
        // progress(10, 3, 10). Both callbacks return true.
        reports::Report report;
        if (progress) {
            report.setPageFinished([progress](int pages) {
                progress(pages, 0, 0);
                return true;
            });
            report.setPageWritten([progress](int done, int total) {
                progress(total, done, total);
                return true;
            });
        }
        *ok = prepareReport(report, job) && report.exportToPdf(pdfPath, archival);
        *error = *ok ? QString() : report.errorText();
    };
}

} // namespace wzx
