// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>

namespace wzx {

// A date as the whole number yyyymmdd (15 March 2007 gives 20070315), the form in which a MESS_DAT
// value's ND_VALUE_FLOAT is stored and compared by the date filters.
constexpr int DateToNumber(int year, int month, int day) { return year * 10000 + month * 100 + day; }
inline int DateToNumber(const QDate &date) { return DateToNumber(date.year(), date.month(), date.day()); }
// The way back: 20070315 gives 15 March 2007; a number that is no such date gives an invalid date.
inline QDate NumberToDate(qint64 number)
{
    return QDate(int(number / 10000), int(number / 100 % 100), int(number % 100));
}

} // namespace wzx
