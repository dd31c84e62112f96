// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/CheckQueries.h"

#include "views/ProtocolRules.h"

namespace wzx::CheckQueries {

QStringList runList(RunRestriction restriction)
{
    QStringList lines{
        QStringLiteral("select WZXCHECK.*,"),
        QStringLiteral("(select min(FF_FUHRNUMMER) from WZXFILE where FF_FC_ID=FC_ID) as FNR,"),
        QStringLiteral("(select count(1) from WZXFILE where FF_FC_ID=FC_ID and FF_ID<>FF_FF_ID) as COLINDEXFC"),
        QStringLiteral("from WZXCHECK"),
    };
    switch (restriction) {
    case RunRestriction::None:
        lines << QStringLiteral("where FC_ID=-1");
        break;
    case RunRestriction::NewRun:
        // The import writes through its own statements: the run it made is shown by its number.
        lines << QStringLiteral("where FC_ID=:FC_NEW");
        break;
    case RunRestriction::All:
        break;
    }
    return lines;
}

QStringList fileList()
{
    return {QStringLiteral("select distinct FF_FF_ID, FF_FILENAME, FF_ERROR from WZXFILE"),
            QStringLiteral("where FF_FC_ID=:FC_ID and FF_ID=FF_FF_ID")};
}

QStringList truckloadList()
{
    return {QStringLiteral("select WZXFILE.*,"),
            QStringLiteral("(select count(1) from NODE where N_FF_ID=WZXFILE.FF_ID and N_DATAERROR=TRUE) as NODEFEHLERCNT,"),
            QStringLiteral("(select count(1) from PRUEFBEFUND where PB_FF_ID=WZXFILE.FF_ID) as PLAUSCNT"),
            QStringLiteral("from WZXFILE"),
            QStringLiteral("where FF_FF_ID=:FF_FF_ID and FF_ID<>FF_FF_ID"),
            QStringLiteral("ORDER BY FF_ID ASC")};
}

QStringList nodeList(const Filters &filters)
{
    // The import writes a file's nodes one after the other: first those of the file row, last those
    // of its last truckload. Reading NODE by N_ID within that range, in the order of the list, gives
    // the first rows at once; joined the other way round, SQLite would compute and sort every node of
    // the file (108,000 for 1,000 truckloads) before the first row. CROSS JOIN keeps NODE outside.
    QStringList lines{
        QStringLiteral("select NODE.*, "),
        // "Feld", the log number (STK_ID) of a node, is looked up for the rows on screen only
        // (nodeLogNumber): a sub-select here costs 3 µs a row, 0.3 s for the nodes of a large file.
        QStringLiteral("NULL as COLINDEX_ERKLERUNG"),
        QStringLiteral("from NODE"),
        QStringLiteral("cross join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID"),
        QStringLiteral("where FF_FF_ID=:FF_FF_ID"),
        QStringLiteral("and NODE.N_ID between (select min(N_ID) from NODE where N_FF_ID=:FF_FF_ID)"),
        QStringLiteral("and (select max(N_ID) from NODE where N_FF_ID=(select max(FF_ID) from WZXFILE where FF_FF_ID=:FF_FF_ID))"),
    };
    if (filters.nurFehler)
        lines << QStringLiteral("and (N_DATAERROR=TRUE or N_ERROR<>'')");
    else if (filters.nurNvKa)
        lines << QStringLiteral("and exists (select 1 from NODEDATA where NODEDATA.ND_N_ID=NODE.N_ID and ")
                     + views::anyMarkerCondition() + QLatin1Char(')');
    lines << QStringLiteral("order by N_ID asc");
    return lines;
}

QStringList nodeLogNumber()
{
    return {QStringLiteral("select ND_VALUE from NODEDATA where ND_N_ID=:N_ID and ND_NAME='STK_ID' limit 1")};
}

QStringList valueList(const Filters &filters)
{
    QStringList lines;
    QString where = QStringLiteral("where ");
    if (filters.nurFehler)
        where = QStringLiteral("where ND_ERROR<>'' and ");
    else if (filters.nurNvKa)
        where = QStringLiteral("where ") + views::anyMarkerCondition() + QStringLiteral(" and ");
    if (filters.alle) {
        lines << QStringLiteral("select NODEDATA.* from (NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID)")
              << where + QStringLiteral("N_FF_ID=:XFF_ID")
              << QStringLiteral("ORDER BY ND_ID ASC");
    } else {
        lines << QStringLiteral("select * from NODEDATA") << where + QStringLiteral("ND_N_ID=:XN_ID")
              << QStringLiteral("ORDER BY ND_ID ASC");
    }
    return lines;
}

QString valueListParameter(const Filters &filters)
{
    return filters.alle ? QStringLiteral("XFF_ID") : QStringLiteral("XN_ID");
}

QStringList searchTruckload()
{
    // Truckload rows only: a file row carries "???" as its number and is no truckload to show.
    return {QStringLiteral("select * from WZXFILE where FF_FUHRNUMMER=:FN and FF_ID<>FF_FF_ID order by FF_ID")};
}

int nodeErrorClass(const QVariant &nError, const QVariant &nDataError)
{
    if (!nError.isNull())
        return 1;
    return nDataError.toInt() != 0 ? 1 : 0;
}

} // namespace wzx::CheckQueries
