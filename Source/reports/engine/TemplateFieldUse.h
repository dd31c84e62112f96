// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which fields of a dataset a template names anywhere (texts, visibility and outline expressions, group
// conditions, aggregates), so that a dataset whose rows are costly per column can read only those.
#include "reports/engine/ReportTemplate.h"

#include <QSet>
#include <QString>

namespace wzx::reports {

// The field names (upper case) of dataset (its user name, any case) in every expression of the template.
QSet<QString> fieldsUsed(const ReportTemplate &layout, const QString &dataset);

} // namespace wzx::reports
