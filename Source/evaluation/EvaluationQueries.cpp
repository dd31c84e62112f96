// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/EvaluationQueries.h"

#include "audit/AuditStore.h"
#include "data/DateNumber.h"
#include "data/SqlRun.h"
#include "reports/data/PrintQueries.h"
#include "views/ClassQueries.h"

namespace wzx::evaluation {

namespace {

// The species value that summaryQuery treats like an empty one: every species, so no HOLZART line
// and no parameter is added.
const QString kAlle = QStringLiteral("Alle");

// Party lines: "and FF_SAEGEWERK=:FF_SAEGEWERK", a parameter named after its column.
void addParties(views::FilterLines &f, const QStringList &parties)
{
    // The values are paired with the filters by position, so parties must be in the order of
    // partyFilters(); the loop stops at the shorter list, so values beyond the fourth are ignored.
    const QList<PartyFilter> &filters = partyFilters();
    for (qsizetype i = 0; i < filters.size() && i < parties.size(); ++i) {
        // An empty value adds neither a line nor a parameter.
        if (parties[i].isEmpty())
            continue;
        const QString column = QLatin1String(filters[i].column);
        // For the third filter with the value "X" this gives "and FF_FRAECHTER=:FF_FRAECHTER" with
        // FF_FRAECHTER bound to "X"; only the value is bound, and the column name comes from the
        // fixed table.
        f.lines << QStringLiteral("and ") + column + QStringLiteral("=:") + column;
        f.params.insert(column, parties[i]);
    }
}

} // namespace

const QList<PartyFilter> &partyFilters()
{
    // Built once on first use; this order is the order of the filter bar's boxes and of
    // ListFilter::parties.
    static const QList<PartyFilter> filters = {
        {"SW_CB", "FF_SAEGEWERK", "Sägewerk"},
        {"UNStelle_CB", "FF_UBERNAHME", "ÜN-Stelle"},
        {"Frachter_CB", "FF_FRAECHTER", "Frächter"},
        {"Lieferant_CB", "FF_LIEFERANT", "Lieferant"},
    };
    return filters;
}

// The plausibility audit's deviation of each truckload beside its columns.
QString filterText(const ListFilter &filter)
{
    QStringList parts;
    const QList<PartyFilter> &parties = partyFilters();
    // With only the fourth value set to "Y" this gives "Lieferant: Y"; empty values are left out,
    // so no separators remain between skipped parties.
    for (qsizetype i = 0; i < parties.size() && i < filter.parties.size(); ++i) {
        if (!filter.parties.at(i).isEmpty())
            parts << QString::fromUtf8(parties.at(i).label) + QStringLiteral(": ") + filter.parties.at(i);
    }
    return parts.join(QStringLiteral(", "));
}

QStringList listBase()
{
    // One line ending in a where condition, so the lines of listFilter, each starting with "and",
    // can follow it; rows whose FF_FF_ID equals their own FF_ID are left out.
    return {QStringLiteral("select WZXFILE.*, ") + audit::truckloadDeviationColumns() + QStringLiteral(" from WZXFILE ")
            + audit::truckloadDeviationJoin() + QStringLiteral(" where FF_ID<>FF_FF_ID")};
}

views::FilterLines listFilter(const ListFilter &filter)
{
    views::FilterLines f;
    // Both days included. The earliest measuring date of each truckload is stored (FUHRKOPF, by an
    // index), so the range is read from the index instead of from every truckload's nodes.
    f.lines << QStringLiteral("and FF_ID in (select FK_FF_ID from FUHRKOPF where FK_MESS_MIN between :VON and :BIS)");
    // Both ends are bound as integers, so the between test compares numbers; as yyyymmdd numbers,
    // their numeric order is the calendar order.
    f.params.insert(QStringLiteral("VON"), qlonglong(DateToNumber(filter.from)));
    f.params.insert(QStringLiteral("BIS"), qlonglong(DateToNumber(filter.to)));
    // The party lines follow the date line, so every line of f begins with "and".
    addParties(f, filter.parties);
    return f;
}

QStringList fplist1Query()
{
    // The single parameter FF_ID is typed and supplied by the form that runs this query.
    return {QStringLiteral("select *"), QStringLiteral("from FPLIST1"), QStringLiteral("where N_FF_ID=:FF_ID")};
}

QString selectionIdList(const QList<qint64> &ids) { return PrintSql::joinIds(ids); }

QStringList speciesOfTruckloads(const QList<qint64> &ids)
{
    // distinct removes species that occur in several truckloads, and "order by 1" sorts by the
    // species column.
    return {QStringLiteral("select distinct COLINDEXHOLZART from FPHOLZART where N_FF_ID in (") + selectionIdList(ids)
            + QStringLiteral(") order by 1")};
}

// The sums of the species panel (BuildSumQuery) over the whole view instead of one truckload and species.
SummaryPanel summaryPanel(const QSqlDatabase &db)
{
    // BuildSumQuery's last line is overwritten with the view alone, so the statement ends without
    // any condition and summaryQuery can append its own where line.
    SumQueryText sums = BuildSumQuery(db);
    sums.lines.last() = QStringLiteral("from xFPQUAL");
    return {sums.lines, sums.columns};
}

views::FilterLines summaryQuery(const QStringList &panelLines, const QList<qint64> &ids, const QString &species)
{
    views::FilterLines f;
    f.lines = panelLines;
    // The first condition after the panel lines, which have none, so the species line can start
    // with "and".
    f.lines << QStringLiteral("where FF_ID in (") + selectionIdList(ids) + QLatin1Char(')');
    // An empty species or "Alle" leaves every species in the sums.
    if (!species.isEmpty() && species != kAlle) {
        f.lines << QStringLiteral("and HOLZART=:HOLZART");
        f.params.insert(QStringLiteral("HOLZART"), species);
    }
    return f;
}


namespace asWritten {

views::FilterLines listFilter(const ListFilter &filter)
{
    // A correlated sub-select run for each WZXFILE row, reading MESS_DAT from the node data of
    // that truckload.
    const QString messDat = QStringLiteral("(select ND_VALUE_FLOAT from NODE inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
                                           "where NODE.N_FF_ID=WZXFILE.FF_ID and ND_NAME='MESS_DAT')");
    views::FilterLines f;
    // The sub-select is written twice, once for each end, and the day numbers go into the text
    // instead of being bound.
    f.lines << QStringLiteral("and ") + messDat + QStringLiteral(">=") + QString::number(DateToNumber(filter.from))
            << QStringLiteral("and ") + messDat + QStringLiteral("<=") + QString::number(DateToNumber(filter.to));
    addParties(f, filter.parties);
    return f;
}

} // namespace asWritten

} // namespace wzx::evaluation
