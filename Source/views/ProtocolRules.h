// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display rules of the protocol views, decided without a window.
#include <QString>
#include <QVariant>

namespace wzx::views {

// Error class of a value row (field FEHLER): 1 when it carries an error text; else 2 for the marker
// "NV" or "KA" (exactly, case-sensitive) in a mandatory field and 3 in an optional one; else 0.
int CalcFehler(const QVariant &ndError, const QVariant &ndValue, const QVariant &ndPflicht);

// Date display of the truckload list (stored text "yyyymmdd hhmmss", positions from 1): 8 to 11
// characters give DD.MM.YYYY, 13 or more DD.MM.YYYY HH:MM, anything else (fewer than 8, or exactly
// 12) the empty text.
QString FormatDatum(const QString &stored);

// Explanation texts on one line: every carriage-return/line-feed pair becomes one blank.
QString joinLineBreaks(const QString &text);

} // namespace wzx::views
