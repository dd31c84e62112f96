// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display rules of the protocol views, decided without a window.
#include <QString>
#include <QVariant>

namespace wzx::views {

// The markers as the views see a stored value: exactly "NV" or "KA", with case ("nv" is a value, and
// an error when its field does not take it). The check view's filter, colours and counters and the
// error report all follow this one rule.
bool isMarkerValue(const QString &value);
// The same rule in SQL over ND_VALUE, whose column otherwise compares without case: the term for
// one marker ("NV" or "KA") and for either. The either-term is also the condition of the partial
// index NODEDATA_MARKER, which the planner uses only for this very text.
QString markerValueCondition(const char *marker);
QString anyMarkerCondition();

// Volumes (fm) on screen as the documents state them: three decimals, in every list, sum and chart.
inline constexpr int kVolumeDecimals = 3;
inline QString volumePattern() { return QStringLiteral("0.000"); }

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
