// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace wzx::evaluation {

// The evaluation period's quick choices: the whole of this month, of the last month and of this year,
// as seen from `today`; both ends are included.
struct QuickPeriod
{
    QString caption; // "Dieser Monat", "Letzter Monat", "Dieses Jahr"
    QDate from;
    QDate to;
};
QList<QuickPeriod> quickPeriods(const QDate &today);

} // namespace wzx::evaluation
