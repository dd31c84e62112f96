// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx {

// The items of a filter box: the distinct values of one WZXFILE column over the truckload rows
// (file rows excluded), sorted; a null or empty value gives an empty item. The column must be one
// of WZXFILE's (compared without regard to case); any other name throws SqlError and runs nothing.
QStringList FilterComboValues(const QSqlDatabase &db, const QString &column);

} // namespace wzx
