// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportPreparer.h"
#include "reports/engine/ReportTemplate.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace wzx::reports {

// The report: a template loaded from a file, the named datasets it reads, one value provider for
// its variables, and the prepared pages. No widgets: the preview (reports/widgets) shows a
// Report's pages; the command line and the tests write them to PDF.
//
//   Report report;
//   report.clear();
//   report.addDataset(master);                 // std::shared_ptr<ReportDataset>, e.g. ReportQuery (reports/data)
//   detail->setMaster(master.get());           // parameters named like master columns follow it
//   report.setValueProvider([&](const QString &name) -> std::optional<QVariant> { ... });
//   if (!report.loadFromFile("FuhrListe.fr3") || !report.prepare())
//       ShowErrorMessage(report.errorText());
//   report.exportToPdf(path);                  // or TReportPreview_Form, or paintPages(printer)
class Report
{
public:
    Report();
    ~Report();

    // Back to an empty report: no template, no datasets, no variables, no pages. The value
    // provider stays (it belongs to whoever installed it, not to one printout).
    void clear();

    // The folder relative template names and pictures are taken from; the caller sets it (the
    // printouts and the preview: the program folder). Empty: the current directory.
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    QString baseFolder() const { return m_baseFolder; }

    // Loads a template. A relative name is taken from the base folder. On failure returns
    // false and errorText() is "Vorlage nicht gefunden: <path>" or what is wrong in the file.
    bool loadFromFile(const QString &fileName);
    // The same from memory (tests, built-in layouts).
    bool loadFromXml(const QByteArray &xml, const QString &sourceName = QStringLiteral("(Vorlage)"));
    bool hasTemplate() const { return m_template.has_value(); }
    const ReportTemplate *layout() const { return m_template ? &*m_template : nullptr; }
    QString templatePath() const { return m_templatePath; }
    // Page settings of the loaded template (the preview's page setup changes them).
    void setPageSettings(const PageSettings &page);

    // Offers a dataset to the template under its userName(); a later one of the same name wins.
    void addDataset(std::shared_ptr<ReportDataset> dataset);
    ReportDataset *dataset(const QString &userName) const;

    // The one provider slot: asked for every variable the template uses that is neither built in
    // (Page, TotalPages, Date, Time, Line) nor set by setVariable; nullopt means "not mine". An
    // empty function leaves the slot empty.
    void setValueProvider(ValueProvider provider) { m_provider = std::move(provider); }
    bool hasValueProvider() const { return bool(m_provider); }
    void setVariable(const QString &name, const QVariant &value);
    // The moment Date and Time show; the current time when not set.
    void setPrintTime(const QDateTime &moment) { m_printTime = moment; }

    // Prepares the pages from scratch (earlier pages are discarded). Datasets marked
    // closeAfterwards are closed afterwards, whether it succeeded or not. Pages are kept in memory
    // up to a few dozen, the rest in a page file (PageStore), so a long report takes little memory.
    bool prepare();
    // Called during prepare() after each finished page with the pages so far; prepared() then holds
    // them (not yet complete). Returning false stops: prepare() fails and wasCancelled() is true.
    void setPageFinished(std::function<bool(int pages)> callback) { m_pageFinished = std::move(callback); }
    bool wasCancelled() const { return m_cancelled; }
    // Called by exportToPdf after each page written, with the pages written and their number; false
    // stops the export (the file is incomplete and removed).
    void setPageWritten(std::function<bool(int done, int total)> callback) { m_pageWritten = std::move(callback); }
    const PreparedReport &prepared() const { return *m_prepared; }
    std::shared_ptr<const PreparedReport> preparedShared() const { return m_prepared; }

    // Writes the prepared pages to a PDF file.
    bool exportToPdf(const QString &path, bool archival = false);   // archival: PDF/A-1b
    // Prints pages [first, last] (0-based, all by default) onto a printer or another paged device.
    void print(QPagedPaintDevice &device, int first = 0, int last = -1) const;

    QString errorText() const { return m_error; }

private:
    std::optional<ReportTemplate> m_template;
    QString m_templatePath;
    QString m_baseFolder;
    std::vector<std::shared_ptr<ReportDataset>> m_datasets;
    QHash<QString, QVariant> m_variables;
    ValueProvider m_provider;
    QDateTime m_printTime;
    std::shared_ptr<const PreparedReport> m_prepared;
    std::function<bool(int)> m_pageFinished;
    std::function<bool(int, int)> m_pageWritten;
    bool m_cancelled = false;
    QString m_error;
};

// The message for a template file that does not exist.
QString templateNotFoundMessage(const QString &path);

// Load, prepare and write to PDF in one step, for the command line and tests; false and
// report.errorText() on failure.
bool renderTemplateToPdf(Report &report, const QString &templateFile, const QString &pdfPath);

} // namespace wzx::reports
