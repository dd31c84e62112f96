// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"

#include <functional>

namespace wzx {

namespace reports { class Report; }

// Hands a print job to the report engine: the report is cleared, the template is loaded from the
// program folder, the job's datasets and its value provider are installed and the pages are
// prepared. Returns false with report.errorText() when the template is missing ("Vorlage nicht
// gefunden: <path>") or faulty, or a dataset fails. The window application then shows the pages in
// the preview; the command line writes them to a PDF.
bool prepareReport(reports::Report &report, const PrintJob &job);

// How far a printout written to a file has come: pages prepared so far (written 0, total 0), then
// pages written of all.
using PrintProgress = std::function<void(int prepared, int written, int total)>;

// A ShowReport that writes every job to the PDF file pdfPath. The outcome of the last job goes to
// *ok and *error (a printout that finds nothing to print leaves *ok untouched). archival: PDF/A-1b
// (fonts embedded, for printouts kept in the archive). progress, when given, is told after every page.
ShowReport pdfWriter(const QString &pdfPath, bool *ok, QString *error, bool archival = false, PrintProgress progress = {});

} // namespace wzx
