// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/PrintQueries.h"

#include "views/ProtocolRules.h"

namespace wzx::PrintSql {

namespace {

// One column of a header query: the first value of a field of a node of the truckload.
QString firstValueLine(const QString &node, const QString &field, const QString &column)
{
    // This is a correlated sub-select on the outer WZXFILE row. With limit 1 and no order, a node
    // holding the field several times yields one of its values. The trailing comma lets callers
    // chain columns. Example: ("KA", "FUHR_ID", "FUHR_ID") gives "(select ND_VALUE … N_NAME='KA'
    // and ND_NAME='FUHR_ID' limit 1) as FUHR_ID,".
    return QStringLiteral("(select ND_VALUE from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where N_FF_ID=WZXFILE.FF_ID and N_NAME='%1' and ND_NAME='%2' limit 1) as %3,")
        .arg(node, field, column);
}

// This works like firstValueLine, but min() picks a fixed value when a field occurs several times.
// Callers whose column list ends with this line chop the trailing comma.
QString minValueLine(const QString &node, const QString &field, const QString &column)
{
    return QStringLiteral("(select min(ND_VALUE) from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where N_FF_ID=WZXFILE.FF_ID and N_NAME='%1' and ND_NAME='%2') as %3,")
        .arg(node, field, column);
}

// Each entry holds the node name, the field name and the output alias, all as string literals.
// They are kept in static tables and turned into QLatin1String only when a line is built.
struct HeadColumn { const char *node; const char *field; const char *column; };

} // namespace

// The text is built as "select WZXFILE.*," followed by 20 common columns, then 16 industrial
// columns for the industrial family, then two fixed columns. The last fixed column has no comma,
// so the list closes before "from".
QStringList printWzxFile(PrintFamily family)
{
    static const HeadColumn common[] = {
        {"KA", "FUHR_ID", "FUHR_ID"},       {"KKU", "KU_NAME", "KU_NAME"},     {"KKU", "KU_STRASSE", "KU_STRASSE"},
        {"KKU", "KU_PLZ", "KU_PLZ"},        {"KKU", "KU_ORT", "KU_ORT"},       {"KKU", "KU_TEL", "KU_TEL"},
        {"KLI", "LI_NAME", "LI_NAME"},      {"KLI", "LI_PLZ", "LI_PLZ"},       {"KLI", "LI_ORT", "LI_ORT"},
        {"KLI", "LI_V_NR", "LI_V_NR"},      {"KLI", "LI_LFSCHNR", "LI_LFSCHNR"}, {"KFR", "FR_NAME", "FR_NAME"},
        {"KFR", "FR_PLZ", "FR_PLZ"},        {"KFR", "FR_ORT", "FR_ORT"},       {"KFR", "FR_TM", "FR_TM"},
        {"KFR", "FR_TMNR", "FR_TMNR"},      {"KA", "LIEF_DAT", "LIEF_DAT"},    {"KA", "LIEF_TIME", "LIEF_TIME"},
        {"KA", "FUHR_INFO", "FUHR_INFO"},   {"KA", "EICH_ID", "EICH_ID"},
    };
    // Some aliases differ from their fields (UEBERNAHMETYP as UNTYP, GEWICHT_EINGABE_BRUTTO as
    // EINGABE_GEWICHT_BRUTTO), so templates read these values under the alias.
    static const HeadColumn industrial[] = {
        {"KA", "UEBERNAHMETYP", "UNTYP"},
        {"VGES", "HOLZ_SORTIMENT", "HOLZ_SORTIMENT"},
        {"VGES", "EH_GEWICHT", "EH_GEWICHT"},
        {"VGES", "FUHR_BRUTTO", "FUHR_BRUTTO"},
        {"VGES", "FUHR_TARA", "FUHR_TARA"},
        {"VGES", "FUHR_NETTO", "FUHR_NETTO"},
        {"VGES", "GEWICHT_EINGABE_BRUTTO", "EINGABE_GEWICHT_BRUTTO"},
        {"VGES", "GEWICHT_EINGABE_TARA", "EINGABE_GEWICHT_TARA"},
        {"VGES", "RINDENANTEIL_IRE", "RINDENANTEIL_IRE"},
        {"VGES", "QUALITAETSWERT", "QUALITAETSWERT"},
        {"VGES", "TG_PROZENT", "TG_PROZENT"},
        {"VGES", "WG_PROZENT", "WG_PROZENT"},
        {"VGES", "EH_GES_MENGE", "EH_GES_MENGE"},
        {"VGES", "GES_MENGE", "GES_MENGE"},
        {"VGES", "EH_GES_VERR_MENGE", "EH_GES_VERR_MENGE"},
        {"VGES", "GES_VERR_MENGE", "GES_VERR_MENGE"},
    };
    QStringList sql{QStringLiteral("select WZXFILE.*,")};
    for (const HeadColumn &c : common)
        sql << firstValueLine(QLatin1String(c.node), QLatin1String(c.field), QLatin1String(c.column));
    if (family == PrintFamily::Industrial) {
        for (const HeadColumn &c : industrial)
            sql << firstValueLine(QLatin1String(c.node), QLatin1String(c.field), QLatin1String(c.column));
    }
    sql << QStringLiteral("FF_EICH_LEGENDE as EICH_LEGENDE,") << QStringLiteral("FF_RECHTS_INFO as RECHTS_INFO")
        << QStringLiteral("from WZXFILE") << QStringLiteral("where FF_ID=:FF_ID");
    return sql;
}

QStringList pfpHolzart()
{
    // The species view carries the truckload id in N_FF_ID, which is matched against the parameter
    // FF_ID.
    return {QStringLiteral("select *"), QStringLiteral("from FPHOLZART"), QStringLiteral("where N_FF_ID=:FF_ID")};
}

QStringList pfpQual()
{
    // Prozent is the row's Summe_fm divided by the sum over all rows of the same truckload and
    // species, times 100. For example, rows of 3 and 1 give 75 and 25. The sub-select has its own
    // parameter names, and the line "where FF_ID=:N_FF_ID " must keep its exact text, trailing
    // space included, because fuhrprotokollQual finds it by that text.
    return {QStringLiteral("select"),
            QStringLiteral("xFPQUAL.*,"),
            QStringLiteral("Summe_fm/(select sum(Summe_fm) from xFPQUAL where FF_ID=:N_FF_ID2 and "
                           "HOLZART=:COLINDEXHOLZART2)*100 as Prozent"),
            QStringLiteral("from xFPQUAL"),
            QStringLiteral("where FF_ID=:N_FF_ID "),
            QStringLiteral("and HOLZART=:COLINDEXHOLZART")};
}

QStringList fplist1Ordered()
{
    // By name, not by place: the printout may read only some columns.
    return {QStringLiteral("select *"), QStringLiteral("from FPLIST1"), QStringLiteral("where N_FF_ID=:FF_ID"),
            QStringLiteral("order by STNR")};
}

QStringList stkKlasse()
{
    // Sorting by STK_VON and then STK_BIS lists the classes from the lowest lower bound upward;
    // equal lower bounds are ordered by their upper bound.
    return {QStringLiteral("select *"), QStringLiteral("from STAERKEKLASSE"), QStringLiteral("order by STK_VON, STK_BIS")};
}

QStringList einstellungen() { return {QStringLiteral("select * from EINSTELLUNGEN")}; }

QStringList xmlVermessInd()
{
    // The positions come in ascending XVI_POS_ID.
    return {QStringLiteral("select *"), QStringLiteral("from XMLVERMESSIND"), QStringLiteral("where XVI_FF_ID=:FF_ID"),
            QStringLiteral("ORDER BY XVI_POS_ID ASC")};
}

QStringList wzxFile()
{
    // This is the where clause that truckloadFilter's "and FF_ID in (…)" line extends. Rows whose
    // FF_FF_ID equals their own FF_ID are left out.
    return {QStringLiteral("select WZXFILE.* from WZXFILE"), QStringLiteral("where FF_ID<>FF_FF_ID")};
}

QStringList fpHead()
{
    // There are 11 header columns, each taken as the minimum value of its field in the truckload's
    // nodes.
    static const HeadColumn columns[] = {
        {"KA", "MESS_DAT", "DATUM"},    {"KA", "MESS_TIME", "ZEIT"},      {"KA", "FUHR_ID", "FN"},
        {"KLI", "LI_NAME", "LIEFERANT"}, {"KFR", "FR_NAME", "FRACHTER"},  {"KLI", "LI_REVIER", "REVIER"},
        {"KA", "KU_UEBRNR_ID", "SORT"}, {"KA", "FUHR_INFO", "BEM"},       {"KLI", "LI_ID", "LIEFID"},
        {"KKU", "KU_NAME", "KAUFER"},   {"KLI", "LI_ABTEILUNG", "ABTEILUNG"},
    };
    QStringList sql{QStringLiteral("select ")};
    for (const HeadColumn &c : columns)
        sql << minValueLine(QLatin1String(c.node), QLatin1String(c.field), QLatin1String(c.column));
    // MEDIA sums ND_VALUE_FLOAT over every SUPRO/MEDIA entry of the truckload. When there is none,
    // SQL's sum gives NULL, not 0.
    sql << QStringLiteral("(select sum(ND_VALUE_FLOAT) from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where N_FF_ID=WZXFILE.FF_ID and N_NAME='SUPRO' and ND_NAME='MEDIA') as MEDIA,")
        << QStringLiteral("FF_RECHTS_INFO as RECHTS") << QStringLiteral("from WZXFILE")
        << QStringLiteral("where FF_ID=:FF_ID");
    return sql;
}

QStringList fplist1()
{
    return {QStringLiteral("select *"), QStringLiteral("from FPLIST1"), QStringLiteral("where N_FF_ID=:FF_ID")};
}

QStringList printFmDesign()
{
    // There is one row per ESTPRO node of every truckload, with no FF_ID filter here. STK_NAME is
    // the class whose inclusive STK_VON..STK_BIS range holds MD_GER_OR_VOL; for example, a value
    // of 25 falls in a class from 20 to 29. WL_NAME additionally requires the length range and the
    // species to match. The * adds all columns of WZXCHECK, WZXFILE and NODE.
    return {
        QStringLiteral("select "),
        QStringLiteral("(select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID') as HOLZART,"),
        QStringLiteral("(select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='Q_REG_ID') as Q,"),
        QStringLiteral("(select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') as STKLASSE,"),
        QStringLiteral("(select STK_NAME from STAERKEKLASSE where STK_VON<=(select  ND_VALUE_FLOAT from NODEDATA where "
                       "ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') and STK_BIS>=(select  ND_VALUE_FLOAT from NODEDATA "
                       "where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL')) AS STK_NAME,"),
        QStringLiteral("(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='FM_VOL_OR') as FM,"),
        QStringLiteral("(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') as LANGE,"),
        QStringLiteral("(select WL_NAME from WERKSLAENGE where WL_VON<=(select  ND_VALUE_FLOAT from NODEDATA where "
                       "ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') and WL_BIS>=(select  ND_VALUE_FLOAT from NODEDATA "
                       "where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') and WL_HOLZART=(select ND_VALUE from NODEDATA "
                       "where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID')) AS WL_NAME,"),
        QStringLiteral("*"),
        QStringLiteral("from"),
        QStringLiteral("(WZXCHECK"),
        QStringLiteral(" inner join WZXFILE on WZXFILE.FF_FC_ID=WZXCHECK.FC_ID)"),
        QStringLiteral(" inner join NODE on NODE.N_FF_ID=WZXFILE.FF_ID "),
        QStringLiteral("where N_NAME='ESTPRO'"),
    };
}

QStringList fuhrListeDesign()
{
    // chopped(1) removes the trailing comma of the last column line, so "from WZXFILE" follows a
    // valid column list.
    return {QStringLiteral("select WZXFILE.*,"),
            minValueLine(QStringLiteral("KA"), QStringLiteral("MESS_DAT"), QStringLiteral("DATUM")),
            minValueLine(QStringLiteral("KLI"), QStringLiteral("LI_LFSCHNR"), QStringLiteral("LIEFNR")).chopped(1),
            QStringLiteral("from WZXFILE"),
            QStringLiteral("where FF_ID<>FF_FF_ID")};
}

QStringList fehlerReport()
{
    // This body is shared by the three union branches. TXT and TXTNODE look up the explanatory
    // texts for the field name and the node name, and C counts identical values within each group.
    const QStringList kindBody = {
        QStringLiteral("(select EK_TEXT1 from ERKLARUNG where EK_NAME=ND_NAME) as TXT,"),
        QStringLiteral("ND_VALUE, count(1) as C,"),
        QStringLiteral("N_NAME,"),
        QStringLiteral("(select EK_TEXT1 from ERKLARUNG where EK_NAME=N_NAME) as TXTNODE"),
        QStringLiteral("from NODE"),
        QStringLiteral("inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID"),
    };
    QStringList sql;
    // Type 1 holds entries with ND_ERROR set, type 2 the entries meeting the marker condition for
    // "NV", and type 3 those for "KA". Each branch has its own parameter name (FF_ID, FF_ID2,
    // FF_ID3), so all three must be bound to the same truckload. "order by 1" groups the rows by
    // type.
    sql << QStringLiteral("select 1 as TYP, min(ND_ID) as ID, ND_NAME,") << kindBody
        << QStringLiteral("where N_FF_ID=:FF_ID") << QStringLiteral("and ND_ERROR is not null")
        << QStringLiteral("group by ND_NAME, ND_VALUE, N_NAME") << QStringLiteral("union")
        << QStringLiteral("select 2, min(ND_ID) as ID, ND_NAME,") << kindBody
        << QStringLiteral("where N_FF_ID=:FF_ID2") << QStringLiteral("and ") + views::markerValueCondition("NV")
        << QStringLiteral("group by ND_NAME, ND_VALUE, N_NAME") << QStringLiteral("union")
        << QStringLiteral("select 3, min(ND_ID) as ID, ND_NAME,") << kindBody
        << QStringLiteral("where N_FF_ID=:FF_ID3") << QStringLiteral("and ") + views::markerValueCondition("KA")
        << QStringLiteral("group by ND_NAME, ND_VALUE, N_NAME") << QString()
        << QStringLiteral("order by 1, ND_NAME, ND_VALUE");
    return sql;
}

QString detailNodeName(PrintFamily family)
{
    return family == PrintFamily::Sawmill ? QStringLiteral("ESTPRO") : QStringLiteral("VDETAIL");
}

QStringList qPos(PrintFamily family)
{
    // The sawmill family numbers its records by STK_ID, the industrial family by POS_ID.
    const QString numberField = family == PrintFamily::Sawmill ? QStringLiteral("STK_ID") : QStringLiteral("POS_ID");
    // In SQL, "=" never matches NULL, so the second alternative lets a null value find its
    // records. ND_VALUE and ND_VALUE2 are bound to the same value. For example, with null the
    // first test is unknown and "ND_VALUE is null and :ND_VALUE2 is null" is true.
    return {QStringLiteral("select "),
            QStringLiteral("(select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=N_ID and ND_NAME='%1') as NR").arg(numberField),
            QStringLiteral("from NODE"),
            QStringLiteral("inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID"),
            QStringLiteral("where N_FF_ID=:FF_ID"),
            QStringLiteral("and N_NAME=:N_NAME"),
            QStringLiteral("and ND_NAME=:ND_NAME"),
            QStringLiteral("and (ND_VALUE=:ND_VALUE or (ND_VALUE is null and :ND_VALUE2 is null))")};
}

// The ids are written in their given order; for example {12, 7, 30} gives "12,7,30". An empty list
// gives an empty string.
QString joinIds(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The text is searched line by line, so a phrase split across two lines is not found. Only the
// first hit is replaced, and the search stops there; lines without a hit come back unchanged.
QStringList replaceFirst(const QStringList &lines, const QString &what, const QString &with)
{
    QStringList out = lines;
    for (QString &line : out) {
        const qsizetype at = line.indexOf(what);
        if (at >= 0) {
            line.replace(at, what.size(), with);
            break;
        }
    }
    return out;
}

QStringList fuhrprotokollQual(const QStringList &baseQual)
{
    // This depends on pfpQual's exact line "where FF_ID=:N_FF_ID " with its trailing space. If
    // that text is changed, the query comes back without the join to QUALITAT.
    return replaceFirst(baseQual, QStringLiteral("where FF_ID=:N_FF_ID "),
                        QStringLiteral("left join QUALITAT on QUALITAT.Q_BEZ=xFPQUAL.Q where FF_ID=:N_FF_ID "));
}

QStringList evaluationQual()
{
    // The window sum over () runs inside P, after the truckload and species filter, so it totals
    // exactly those rows; for example, 3 and 1 give 75 and 25. The left join keeps quality rows
    // that have no QUALITAT entry.
    return {QStringLiteral("select P.* from ("),
            QStringLiteral("select xFPQUAL.*, Summe_fm/sum(Summe_fm) over ()*100 as Prozent"),
            QStringLiteral("from xFPQUAL"),
            QStringLiteral("where FF_ID=:N_FF_ID"),
            QStringLiteral("and HOLZART=:COLINDEXHOLZART) P"),
            QStringLiteral("left join QUALITAT on QUALITAT.Q_BEZ=P.Q")};
}

QStringList truckloadFilter(const QList<qint64> &ids)
{
    // The line starts with "and", so it must follow a where clause already in the list. The ids
    // come from joinIds, so the text in the parentheses is digits and commas.
    return {QStringLiteral("and FF_ID in (") + joinIds(ids) + QLatin1Char(')')};
}

QStringList einzelstammFm(const QList<qint64> &ids)
{
    return {QStringLiteral("select * from FM"), QStringLiteral("where FF_ID in (") + joinIds(ids) + QLatin1Char(')'),
            QStringLiteral("order by HOLZART, Q, STK_NAME, WL_NAME, N_ID")};   // the logs of a group in measured order
}

QStringList sortimentFm(const QList<qint64> &ids)
{
    // The logs are summed per species, quality, diameter class and length class of the listed
    // truckloads.
    return {QStringLiteral("select HOLZART, Q, STK_NAME, WL_NAME, sum(FM) as FM from FM"),
            QStringLiteral("where FF_ID in (") + joinIds(ids) + QLatin1Char(')'),
            QStringLiteral("group by HOLZART, Q, STK_NAME, WL_NAME")};
}

QStringList fuhrListe(const QStringList &wzxFileText)
{
    // The replacement is the DATUM line, a space, then the LIEFNR line without its comma. For
    // example, "select WZXFILE.* from WZXFILE" becomes "select WZXFILE.*, (…) as DATUM, (…) as
    // LIEFNR from WZXFILE", with the rest of the matched line kept after it.
    QString extra = QStringLiteral("select WZXFILE.*, ");
    extra += minValueLine(QStringLiteral("KA"), QStringLiteral("MESS_DAT"), QStringLiteral("DATUM")) + QLatin1Char(' ');
    extra += minValueLine(QStringLiteral("KLI"), QStringLiteral("LI_LFSCHNR"), QStringLiteral("LIEFNR")).chopped(1);
    return replaceFirst(wzxFileText, QStringLiteral("select WZXFILE.*"), extra);
}

// The query is kept on one line, so fuhrListe's replacement of "select WZXFILE.*" lands in front
// of its own "from".
QStringList fuhrListeIndBase() { return {QStringLiteral("select WZXFILE.* from WZXFILE where FF_ID<>FF_FF_ID")}; }

} // namespace wzx::PrintSql
