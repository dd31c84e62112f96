// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import list and the evaluation list as they were before their figures were stored
// (data/ListFigures.h): the import list counted each file's truckloads by grouping all truckload rows,
// the evaluation list summed the audit's rows of every truckload at each opening. The tests compare
// the lists with these texts; the benchmarks run them beside the lists.
#include "views/ProtocolQueries.h"

#include <QStringList>

namespace wzx::test::grouped {

inline QStringList importDateiQuery(const views::ProtocolFamily &family)
{
    return {QStringLiteral("SELECT F.FF_ID as FF_FF_ID, WZXCHECK.FC_DATUM, F.FF_FILENAME as FF_FILENAME, count(FF.FF_ID) as COLINDEXFUHRENANZAHL,"),
            QStringLiteral("(select ND_VALUE from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                           "where N_FF_ID=F.FF_ID and N_NAME='DN' and ND_NAME='VERSION_ID') as COLINDEXVERSION,"),
            QStringLiteral("FF.FF_SAEGEWERK as COLINDEXKUNDE"),
            QStringLiteral("FROM (WZXCHECK INNER JOIN WZXFILE as F ON WZXCHECK.FC_ID = F.FF_FC_ID)"),
            QStringLiteral("LEFT JOIN WZXFILE as FF ON FF.FF_FF_ID = F.FF_ID and FF.FF_ID<>FF.FF_FF_ID"),
            QStringLiteral("where F.FF_ID=F.FF_FF_ID"),
            QStringLiteral("and coalesce(FF.FF_TYP, F.FF_TYP, %1)=%1").arg(family.ffTyp),
            QStringLiteral("ORDER BY FC_DATUM DESC")};
}

// The list's filter lines with the customer of the truckload rows instead of the stored counts' one.
inline views::FilterLines importFilter(const views::ImportFilter &filter)
{
    views::FilterLines f = views::importFilter(filter);
    for (QString &line : f.lines)
        line.replace(QStringLiteral("FF.DF_KUNDE"), QStringLiteral("FF.FF_SAEGEWERK"));
    return f;
}

inline QStringList evaluationListBase()
{
    return {QStringLiteral(
        "select WZXFILE.*, AUDIT.PF_MESSSTELLE, AUDIT.ABW_FM, AUDIT.ABW_PROZ from WZXFILE "
        "left join (select PF_FF_ID as AUDIT_FF_ID, min(case when PF_GEPRUEFT>0 then PF_MESSSTELLE end) as PF_MESSSTELLE, "
        "sum(case when PF_REGEL is not null then PF_ABW_FM end) as ABW_FM, "
        "100.0*sum(case when PF_REGEL is not null then PF_ABW_FM end)"
        "/nullif(sum(case when PF_REGEL is not null then PF_VOL_ANGABE end), 0) as ABW_PROZ "
        "from PRUEFFUHRE group by PF_FF_ID) AUDIT on AUDIT.AUDIT_FF_ID=WZXFILE.FF_ID where FF_ID<>FF_FF_ID")};
}

} // namespace wzx::test::grouped
