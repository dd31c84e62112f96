// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ListFigures.h"

#include "data/SqlRun.h"

namespace wzx {

namespace {

// The truckload rows of the files that `where` chooses (a condition on WZXFILE), counted by family and
// customer. The customer groups under its column's collation, as the import list grouped them.
QString insertCounts(const QString &where)
{
    return QStringLiteral("insert into DATEIFUHREN (DF_FF_ID, DF_TYP, DF_KUNDE, DF_ANZAHL) "
                          "select FF_FF_ID, FF_TYP, FF_SAEGEWERK, count(1) from WZXFILE "
                          "where FF_ID<>FF_FF_ID%1 group by FF_FF_ID, FF_TYP, FF_SAEGEWERK")
        .arg(where);
}

} // namespace

QString insertAuditSums(const QString &where)
{
    return QStringLiteral("insert into PRUEFSUMME (PS_FF_ID, PS_MESSSTELLE, PS_ABW_FM, PS_ABW_PROZ) "
                          "select PF_FF_ID, min(case when PF_GEPRUEFT>0 then PF_MESSSTELLE end), "
                          "sum(case when PF_REGEL is not null then PF_ABW_FM end), "
                          "100.0*sum(case when PF_REGEL is not null then PF_ABW_FM end)"
                          "/nullif(sum(case when PF_REGEL is not null then PF_VOL_ANGABE end), 0) "
                          "from PRUEFFUHRE%1 group by PF_FF_ID")
        .arg(where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
}

void refreshFileTruckloadCounts(const QSqlDatabase &db, qint64 fileRowId)
{
    const QVariantMap file{{QStringLiteral("F"), fileRowId}};
    execOrThrow(db, QStringLiteral("delete from DATEIFUHREN where DF_FF_ID=:F"), file);
    execOrThrow(db, insertCounts(QStringLiteral(" and FF_FF_ID=:F")), file);
}

void fillAllListFigures(const QSqlDatabase &db)
{
    execOrThrow(db, QStringLiteral("delete from PRUEFSUMME"));
    execOrThrow(db, insertAuditSums(QString()));
    execOrThrow(db, QStringLiteral("delete from DATEIFUHREN"));
    execOrThrow(db, insertCounts(QString()));
}

} // namespace wzx
