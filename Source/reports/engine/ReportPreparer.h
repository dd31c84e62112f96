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
};

// Lays the bands of a template out on pages. Throws ReportError; the caller closes datasets.
PreparedReport prepareReport(const PrepareInput &input);

} // namespace wzx::reports
