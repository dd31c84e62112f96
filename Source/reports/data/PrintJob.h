// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/ClassValues.h"

#include "reports/data/ReportQuery.h"

#include <QList>
#include <QString>
#include <functional>

namespace wzx {

// One printout as the report data hands it to the report engine: the template's file name (read
// from the program folder at every printout), the queries offered under their dataset names
// (userName(), "frxFPQUAL"), and the value provider in force (none for the industrial-wood printouts).
struct PrintJob
{
    QString templateFile = {};
    QList<ReportQuery *> datasets = {};
    ReportValueProvider provider = {};
    // What the printout covers, counted before it was prepared ("2.313 markierte Fuhren, etwa 6.900
    // Seiten", PrintEstimate.h) and its estimated pages, for the progress; empty and 0 when not counted.
    QString summary = {};
    int expectedPages = 0;

    ReportQuery *dataset(const QString &userName) const
    {
        for (ReportQuery *d : datasets) {
            if (d->userName() == userName)
                return d;
        }
        return nullptr;
    }
};

// Prepares and shows a print job: the window application opens the preview, the command line writes
// a PDF, a test may inspect the job. Called while the job's queries are prepared; they are given
// back (texts restored, class list closed) when it returns.
using ShowReport = std::function<void(const PrintJob &job)>;

} // namespace wzx
