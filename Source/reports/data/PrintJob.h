#pragma once
#include "reports/data/ClassValues.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace wzx {

class ReportQuery;

// One printout as the report data hands it to the report engine: the template's file name (read
// from the program folder at every printout), the queries offered under their dataset names, and
// the value provider in force (none for the industrial-wood printouts).
struct PrintJob
{
    QString templateFile;
    QList<std::pair<QString, ReportQuery *>> datasets;
    ReportValueProvider provider;

    ReportQuery *dataset(const QString &name) const
    {
        for (const auto &d : datasets) {
            if (d.first == name)
                return d.second;
        }
        return nullptr;
    }
};

// Prepares and shows a print job: the window application opens the preview, the command line writes
// a PDF, a test may inspect the job. Called while the job's queries are prepared; they are given
// back (texts restored, class list closed) when it returns.
using ShowReport = std::function<void(const PrintJob &job)>;

} // namespace wzx
