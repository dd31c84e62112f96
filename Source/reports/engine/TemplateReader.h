// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace wzx::reports {

// Reads the XML template format described in docs/report-templates.md. Unknown elements and
// attributes are errors, so that a typing mistake in a template shows at once instead of printing
// nothing. Throws ReportError with a German message naming the file and line.
ReportTemplate readTemplateFile(const QString &path);
// The same from memory; pictures are found relative to baseFolder.
ReportTemplate readTemplate(const QByteArray &xml, const QString &sourceName, const QString &baseFolder);

} // namespace wzx::reports
