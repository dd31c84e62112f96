// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "common/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wzx {

// The CSV rules of every export (grid export, the command line's "sql"): values separated by ";";
// every double quote doubled; a value holding ";" or a double quote enclosed in double quotes.
QString csvField(const QString &value);
QString csvLine(const QStringList &values);   // without line end

// Lines end with CR LF in exported files.
inline constexpr const char *kCsvLineEnd = "\r\n";

} // namespace wzx
