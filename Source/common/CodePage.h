// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

namespace wzx {

// Windows-1252, the code page a German spreadsheet expects and older delivery files are written in;
// characters it lacks become '?', bytes it leaves undefined read as '?'.
QByteArray toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

} // namespace wzx
