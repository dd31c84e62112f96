// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/QuickPeriods.h"

namespace wzx::evaluation {

QList<QuickPeriod> quickPeriods(const QDate &today)
{
    // The ends are found from the first of the month: one month on and one day back is the month's
    // last day, and the day before the first is the last day of the previous month, so month
    // lengths and leap years need no table.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonthStart = monthStart.addMonths(-1);
    return {
        {QStringLiteral("Dieser Monat"), monthStart, monthStart.addMonths(1).addDays(-1)},
        {QStringLiteral("Letzter Monat"), lastMonthStart, monthStart.addDays(-1)},
        {QStringLiteral("Dieses Jahr"), QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)},
    };
}

} // namespace wzx::evaluation
