// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <optional>

namespace wzx::reports {

class ReportDataset;

// Answers a variable by name, or nullopt when the name is not its own.
using ValueProvider = std::function<std::optional<QVariant>(const QString &name)>;

struct PrepareInput
{
    const ReportTemplate *layout = nullptr;
    QHash<QString, ReportDataset *> datasets;     // keys upper case
    QHash<QString, QVariant> variables;           // keys upper case
    ValueProvider provider;                       // may be empty
    QDateTime now;
    // Called after each finished page with the number of pages so far (a window shows progress and
    // the first pages); false stops the preparation with ReportCancelled. May be empty.
    std::function<bool(int pages)> pageFinished;
};

// Lays the bands of a template out on pages into out (pages are added as they are finished; at the
// end the page count is filled in and out.complete is set). Throws ReportError (ReportCancelled when
// pageFinished said stop); the caller closes datasets.
void prepareReport(const PrepareInput &input, PreparedReport &out);
PreparedReport prepareReport(const PrepareInput &input);

} // namespace wzx::reports
