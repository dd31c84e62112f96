// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The truckload a user names on the command line: the truckload number printed on the delivery and
// shown in the windows ("Fuhrnummer", the value of FUHR_ID) or the row id FF_ID. "fuhr:N" and "ff:N"
// say which; a bare N is taken as whichever of the two finds exactly one truckload.
#include <QSqlDatabase>
#include <QString>

namespace wzx::cli {

struct TruckloadChoice
{
    qint64 ffId = 0;   // the truckload row; 0 when none or more than one was found
    QString error;     // why not (German), naming the candidates when the number is ambiguous
    bool notFound = false;
};

TruckloadChoice resolveTruckload(const QSqlDatabase &db, const QString &argument);

} // namespace wzx::cli
