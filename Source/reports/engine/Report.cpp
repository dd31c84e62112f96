// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/Report.h"
#include "reports/engine/TemplateFieldUse.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/TemplateReader.h"

#include <QDir>
#include <QFileInfo>

namespace wzx::reports {

QString templateNotFoundMessage(const QString &path)
{
    return QStringLiteral("Vorlage nicht gefunden: %1").arg(QDir::toNativeSeparators(path));
}

Report::Report() : m_prepared(std::make_shared<PreparedReport>()) {}

Report::~Report() = default;

// The base folder, print time and both callbacks stay as well.
void Report::clear()
{
    m_template.reset();
    m_templatePath.clear();
    m_datasets.clear();
    m_variables.clear();
    m_prepared = std::make_shared<PreparedReport>();
    m_error.clear();
}

// The old template is dropped first, so a failed load leaves none, and prepare then reports this
// load's error.
bool Report::loadFromFile(const QString &fileName)
{
    m_template.reset();
    // A relative name is resolved against the base folder, e.g. "FuhrinfoA.fr3" with base "prog"
    // gives "prog/FuhrinfoA.fr3"; an absolute name, or an empty base folder, leaves the name as it
    // is.
    const QString path = QFileInfo(fileName).isRelative() && !m_baseFolder.isEmpty()
                             ? QDir(m_baseFolder).filePath(fileName)
                             : fileName;
    // Kept even when the file is missing, so templatePath() names the path that was tried.
    m_templatePath = path;
    if (!QFileInfo(path).isFile()) {
        m_error = templateNotFoundMessage(path);
        return false;
    }
    try {
        m_template = readTemplateFile(path);
    } catch (const ReportError &e) {
        m_error = e.message();
        return false;
    }
    m_error.clear();
    return true;
}

bool Report::loadFromXml(const QByteArray &xml, const QString &sourceName)
{
    m_template.reset();
    m_templatePath.clear();
    try {
        // The base folder is passed on so the template's relative picture names resolve against
        // it.
        m_template = readTemplate(xml, sourceName, m_baseFolder);
    } catch (const ReportError &e) {
        m_error = e.message();
        return false;
    }
    m_error.clear();
    return true;
}

// Without a loaded template, the settings are dropped.
void Report::setPageSettings(const PageSettings &page)
{
    if (m_template)
        m_template->page = page;
}

void Report::addDataset(std::shared_ptr<ReportDataset> dataset)
{
    if (!dataset)
        return;
    // Names compare case-insensitively, so "Master" replaces an earlier "MASTER".
    std::erase_if(m_datasets, [&](const auto &d) { return d->userName().compare(dataset->userName(), Qt::CaseInsensitive) == 0; });
    m_datasets.push_back(std::move(dataset));
}

ReportDataset *Report::dataset(const QString &userName) const
{
    for (const auto &d : m_datasets) {
        if (d->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return d.get();
    }
    return nullptr;
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Names are stored upper-cased, so a variable set as "Fuhre" and one set as "FUHRE" are the
    // same.
    m_variables.insert(name.toUpper(), value);
}

bool Report::prepare()
{
    // The empty result is published before preparing, so pageFinished callbacks can read the pages
    // through prepared() as they arrive.
    auto prepared = std::make_shared<PreparedReport>();
    m_prepared = prepared;
    m_cancelled = false;
    // An error from a failed load is kept rather than overwritten with the generic message.
    if (!m_template) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Keine Vorlage geladen");
        return false;
    }
    PrepareInput input;
    input.layout = &*m_template;
    for (const auto &d : m_datasets) {
        // Datasets are keyed upper-cased for the preparer. Each one is told which of its fields
        // the template reads.
        input.datasets.insert(d->userName().toUpper(), d.get());
        d->setFieldsUsed(fieldsUsed(*m_template, d->userName()));
    }
    input.variables = m_variables;
    input.provider = m_provider;
    input.now = m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime();
    input.pageFinished = m_pageFinished;
    bool ok = true;
    try {
        // Pages land in m_prepared as they are finished, so pageFinished can show them already.
        prepareReport(input, *prepared);
        m_error.clear();
    } catch (const ReportCancelled &e) {
        m_error = e.message();
        m_cancelled = true;
        ok = false;
    } catch (const ReportError &e) {
        m_error = e.message();
        ok = false;
    }
    // On failure the partial pages are replaced, although holders of an earlier preparedShared()
    // keep what they got.
    if (!ok)
        m_prepared = std::make_shared<PreparedReport>();
    // Runs after success and after failure alike.
    for (const auto &d : m_datasets) {
        if (d->closeAfterwards())
            d->close();
    }
    return ok;
}

bool Report::exportToPdf(const QString &path, bool archival)
{
    QString error;
    if (!writePdf(*m_prepared, path, &error, archival, m_pageWritten)) {
        m_error = error;
        return false;
    }
    return true;
}

void Report::print(QPagedPaintDevice &device, int first, int last) const
{
    // A negative last means the final page; with no pages, that is -1.
    paintPages(device, *m_prepared, first, last < 0 ? m_prepared->pageCount() - 1 : last);
}

bool renderTemplateToPdf(Report &report, const QString &templateFile, const QString &pdfPath)
{
    return report.loadFromFile(templateFile) && report.prepare() && report.exportToPdf(pdfPath);
}

} // namespace wzx::reports
