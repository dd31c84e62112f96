/*
 * Adapts report-data queries to the engine's dataset interface and binds a print job to a Report.
 * Each ReportQueryDataset forwards every engine hook (open, close, row count, field names, values,
 * row moves) to its ReportQuery. loadPrintJob first wraps every non-null query and indexes the
 * wrappers by query. Only then does it resolve masters, so a master listed after its detail is
 * still found. It then installs the provider and loads the template.
 */
#include "reports/engine/PrintJobReport.h"

#include "reports/data/ReportQuery.h"
#include "reports/engine/ReportError.h"

#include <QHash>
#include <exception>

namespace wzx::reports {

ReportQueryDataset::ReportQueryDataset(const QString &userName, ReportQuery *query)
    : ReportDataset(userName), m_query(query)
{
}

void ReportQueryDataset::doOpen()
{
    // Failures from the query become a ReportError that names the dataset, which Report::prepare
    // catches and turns into errorText().
    try {
        m_query->open();
    } catch (const std::exception &e) {
        throw ReportError(QStringLiteral("Datensatz %1: %2").arg(userName(), QString::fromUtf8(e.what())));
    }
}

void ReportQueryDataset::doClose() { m_query->close(); }
bool ReportQueryDataset::isActive() const { return m_query->isOpen(); }
int ReportQueryDataset::countRows() const { return m_query->rowCount(); }
QStringList ReportQueryDataset::readFieldNames() const { return m_query->fields(); }
QVariant ReportQueryDataset::readValue(int row, int column) const { return m_query->value(row, column); }
void ReportQueryDataset::currentRowChanged(int row) { m_query->setCurrentRow(row); }

bool loadPrintJob(Report &report, const PrintJob &job)
{
    report.clear();
    QHash<const ReportQuery *, ReportQueryDataset *> byQuery;
    std::vector<std::shared_ptr<ReportQueryDataset>> datasets;
    for (const auto &[name, query] : job.datasets) {
        if (!query)
            continue;
        auto dataset = std::make_shared<ReportQueryDataset>(name, query);
        byQuery.insert(query, dataset.get());
        datasets.push_back(dataset);
    }
    for (const auto &dataset : datasets) {
        // A master that is not part of the job is not in byQuery, so value() yields nullptr and
        // the dataset gets no master.
        if (const ReportQuery *master = dataset->query()->master())
            dataset->setMaster(byQuery.value(master));
        report.addDataset(dataset);
    }
    report.setValueProvider(job.provider);
    return report.loadFromFile(job.templateFile);
}

bool printJobToPdf(Report &report, const PrintJob &job, const QString &pdfPath)
{
    // Short-circuits: a failed load skips prepare, and a failed prepare skips the export;
    // errorText() tells which step failed.
    return loadPrintJob(report, job) && report.prepare() && report.exportToPdf(pdfPath);
}

} // namespace wzx::reports
