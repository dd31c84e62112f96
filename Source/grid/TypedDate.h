// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QString>

namespace wzx {

// A date as a user types it into a date field, without first choosing day, month or year:
// "01032024" and "010324" (day, month, year in digits), "1.3.24", "01.03.2024", "1.3." and "1.3"
// (this year). Two-digit years are 2000 to 2069 and 1970 to 1999. An invalid date when the text is
// none of these or names no day of the calendar.
QDate parseTypedDate(const QString &text, const QDate &today);

// Whether the text may still become a typed date: digits and at most two points, ten characters at most.
bool mayBecomeTypedDate(const QString &text);

} // namespace wzx
