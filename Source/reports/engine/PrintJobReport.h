#pragma once
#include "reports/data/PrintJob.h"
#include "reports/engine/Report.h"

namespace wzx::reports {

// The report engine's side of a printout: a PrintJob of the report data (template file, queries
// under their dataset names, value provider) bound to a Report. Each ReportQuery is offered
// through an adapter that moves the query's own current row with the printed row, so a provider
// that reads "the quality row being printed" from the query sees the right one; the queries'
// master bindings become the datasets' master bindings.

class ReportQueryDataset : public ReportDataset
{
public:
    ReportQueryDataset(const QString &userName, ReportQuery *query);
    ReportQuery *query() const { return m_query; }

protected:
    void doOpen() override;
    void doClose() override;
    bool isActive() const override;
    int countRows() const override;
    QStringList readFieldNames() const override;
    QVariant readValue(int row, int column) const override;
    void currentRowChanged(int row) override;

private:
    ReportQuery *m_query;
};

// Clears the report, offers the job's queries and installs its provider (an empty one empties the
// slot), then loads the job's template from the program folder. False and report.errorText() when
// the template is missing or faulty.
bool loadPrintJob(Report &report, const PrintJob &job);

// Load, prepare and write a printout to PDF without a window (command line, tests).
bool printJobToPdf(Report &report, const PrintJob &job, const QString &pdfPath);

} // namespace wzx::reports
