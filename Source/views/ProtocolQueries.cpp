// SPDX-License-Identifier: GPL-3.0-or-later
// Every statement of the protocol views. The truckload lists read their head values from FUHRKOPF
// (data/TruckloadHeads.h), stored at the import. Sub-selects that still pick a head value (the import
// list's format version) name the node of the field (known from the field tables: DN for the format
// version), so each is one step on NODE(N_FF_ID, N_NAME) and NODEDATA(ND_N_ID, ND_NAME).
#include "views/ProtocolQueries.h"

#include "data/GermanCollation.h"

#include "data/DateNumber.h"
#include "reports/data/PrintQueries.h"

namespace wzx::views {

namespace {

// One value of a field of a node of the row `owner` (FF_ID for the truckload, FF_FF_ID for its file).
QString headValue(const QString &owner, const QString &node, const QString &field)
{
    return QStringLiteral("(select ND_VALUE from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where N_FF_ID=%1 and N_NAME='%2' and ND_NAME='%3')")
        .arg(owner, node, field);
}

// The same as first written: the node found by the row alone.
QString anyNodeValue(const QString &owner, const QString &field)
{
    return QStringLiteral("(select ND_VALUE from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where ND_NAME='%1' and N_FF_ID=%2)")
        .arg(field, owner);
}

QString familyLine(const ProtocolFamily &family, const QString &column = QStringLiteral("FF_TYP"))
{
    return QStringLiteral("and %1=%2").arg(column).arg(family.ffTyp);
}

QString orderLine(const ProtocolFamily &family)
{
    return QStringLiteral("ORDER BY %1 DESC").arg(family.truckloadOrderColumn);
}

// The free text of a "contains" filter: blanks at both ends removed.
QString containedText(const QString &typed) { return typed.trimmed(); }

// The same as first written: enclosed in "%" for like.
QString likePattern(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() ? t : QLatin1Char('%') + t + QLatin1Char('%');
}

} // namespace

ProtocolFamily sawmillFamily()
{
    ProtocolFamily f;
    f.ffTyp = 0;
    f.detailNode = QStringLiteral("ESTPRO");
    f.sumNode = QStringLiteral("SUPRO");
    f.measurementTable = QStringLiteral("XMLVERMESSSAGE");
    f.measurementOwner = QStringLiteral("XVS_FF_ID");
    f.measurementOrder = QStringLiteral("XVS_STK_ID");
    f.messTimeField = QStringLiteral("MESS_TIME");
    f.truckloadOrderColumn = 5;
    return f;
}

ProtocolFamily industrialFamily()
{
    ProtocolFamily f;
    f.ffTyp = 1;
    f.detailNode = QStringLiteral("VDETAIL");
    f.sumNode = QStringLiteral("VGES");
    f.measurementTable = QStringLiteral("XMLVERMESSIND");
    f.measurementOwner = QStringLiteral("XVI_FF_ID");
    f.measurementOrder = QStringLiteral("XVI_POS_ID");
    f.messTimeField = QStringLiteral("MESS_TIME_IN");
    f.truckloadOrderColumn = 4;
    return f;
}

// --- lists ----------------------------------------------------------------------------------------

QStringList kundeQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("select distinct FF_SAEGEWERK"), QStringLiteral("from WZXFILE"),
            QStringLiteral("where FF_ID<>FF_FF_ID"), familyLine(family),
            QStringLiteral("order by ") + germanCollated(QStringLiteral("1"))};
}

// The document node (DN) hangs on the file row, so only file rows are looked at: probing the nodes of
// every truckload row made the list grow with the database.
QStringList formatQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("SELECT distinct ND_VALUE"),
            QStringLiteral("FROM (NODEDATA"),
            QStringLiteral("inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID)"),
            QStringLiteral("inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID"),
            QStringLiteral("where WZXFILE.FF_ID=WZXFILE.FF_FF_ID and N_NAME='DN' and ND_NAME='VERSION_ID' and ND_VALUE<>''"),
            familyLine(family),
            QStringLiteral("order by 1")};
}

// F is the file row, FF the stored counts of its truckloads by family and customer (DATEIFUHREN, see
// data/ListFigures.h; none for a file whose truckloads were all refused), so the list reads a few rows
// per file instead of grouping every truckload row. The family is the truckloads' one, or the file
// row's when it has none; a document that declared no family (it could not be read) is listed by both
// families. FF_FILENAME is named as a result column, so that a grid's ORDER BY FF_FILENAME is not
// ambiguous.
QStringList importDateiQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("SELECT F.FF_ID as FF_FF_ID, WZXCHECK.FC_DATUM, F.FF_FILENAME as FF_FILENAME, "
                           "coalesce(sum(FF.DF_ANZAHL), 0) as COLINDEXFUHRENANZAHL,"),
            headValue(QStringLiteral("F.FF_ID"), QStringLiteral("DN"), QStringLiteral("VERSION_ID"))
                + QStringLiteral(" as COLINDEXVERSION,"),
            QStringLiteral("FF.DF_KUNDE as COLINDEXKUNDE"),
            QStringLiteral("FROM (WZXCHECK INNER JOIN WZXFILE as F ON WZXCHECK.FC_ID = F.FF_FC_ID)"),
            QStringLiteral("LEFT JOIN DATEIFUHREN as FF ON FF.DF_FF_ID = F.FF_ID"),
            QStringLiteral("where F.FF_ID=F.FF_FF_ID"),
            QStringLiteral("and coalesce(FF.DF_TYP, F.FF_TYP, %1)=%1").arg(family.ffTyp),
            QStringLiteral("ORDER BY FC_DATUM DESC")};
}

FilterLines importFilter(const ImportFilter &filter)
{
    FilterLines f;
    f.lines << QStringLiteral("and WZXCHECK.FC_DATUM>=:VON and WZXCHECK.FC_DATUM<:BIS");
    // Dates are bound in the stored text form at midnight: the whole "to" day is inside.
    f.params.insert(QStringLiteral("VON"), filter.from);
    f.params.insert(QStringLiteral("BIS"), filter.to.addDays(1));
    if (!filter.customer.isEmpty()) {
        f.lines << QStringLiteral("and FF.DF_KUNDE=:KUNDE");
        f.params.insert(QStringLiteral("KUNDE"), filter.customer);
    }
    const QString name = containedText(filter.fileName);
    if (!name.isEmpty()) {
        f.lines << QStringLiteral("and CONTAINS_TEXT(F.FF_FILENAME, :FNAME)");
        f.params.insert(QStringLiteral("FNAME"), name);
    }
    if (!filter.format.isEmpty()) {
        f.lines << QStringLiteral("and ") + headValue(QStringLiteral("F.FF_ID"), QStringLiteral("DN"), QStringLiteral("VERSION_ID"))
                       + QStringLiteral("=:FORMAT");
        f.params.insert(QStringLiteral("FORMAT"), filter.format);
    }
    f.lines << QStringLiteral("group by F.FF_ID, WZXCHECK.FC_DATUM, F.FF_FILENAME, FF.DF_KUNDE");
    return f;
}

QStringList importFuhrQuery()
{
    return {QStringLiteral("select FF_ID, FF_FF_ID, FF_FUHRNUMMER,"),
            QStringLiteral("FK_KUNDE as COLINDEXKUNDE"),
            QStringLiteral("from WZXFILE left join FUHRKOPF on FUHRKOPF.FK_FF_ID=WZXFILE.FF_ID"),
            QStringLiteral("where FF_FF_ID=:FF_FF_ID and FF_ID<>FF_FF_ID"),
            QStringLiteral("ORDER BY FF_ID")};
}

FilterLines importFuhrFilter(const QString &customer)
{
    FilterLines f;
    if (!customer.isEmpty()) {
        f.lines << QStringLiteral("and FF_SAEGEWERK=:KUNDE");
        f.params.insert(QStringLiteral("KUNDE"), customer);
    }
    return f;
}

// The head values come from FUHRKOPF, which holds a row for every truckload row (the family copied):
// the list reads it by the index on family and date, newest first, and stops after the rows shown.
QStringList fuhrenQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("select FF_ID, FF_FF_ID, FF_FUHRNUMMER,"),
            QStringLiteral("FK_LIEFDAT as COLINDEXLIEFDAT,"),
            QStringLiteral("FK_MESSDAT as COLINDEXMESSDAT,"),
            QStringLiteral("FF_SAEGEWERK, FF_FRAECHTER, FF_SUMMEFM,"),
            QStringLiteral("FK_EH as COLINDEXEH,"),
            QStringLiteral("FF_FILENAME,"),
            QStringLiteral("FK_VERSION as COLINDEXVERSION"),
            QStringLiteral("from FUHRKOPF inner join WZXFILE on WZXFILE.FF_ID=FUHRKOPF.FK_FF_ID"),
            QStringLiteral("where FF_ID<>FF_FF_ID"),
            familyLine(family, QStringLiteral("FK_TYP")),
            orderLine(family)};
}

FilterLines truckloadFilter(const TruckloadFilter &filter)
{
    FilterLines f;
    // Dates as the number yyyymmdd (the numeric value of MESS_DAT); both ends included.
    f.lines << QStringLiteral("and FK_MESS_NUM>=:VON") << QStringLiteral("and FK_MESS_NUM<=:BIS");
    f.params.insert(QStringLiteral("VON"), qlonglong(DateToNumber(filter.from)));
    f.params.insert(QStringLiteral("BIS"), qlonglong(DateToNumber(filter.to)));
    if (!filter.customer.isEmpty()) {
        f.lines << QStringLiteral("and FF_SAEGEWERK=:KUNDE");
        f.params.insert(QStringLiteral("KUNDE"), filter.customer);
    }
    const QString number = containedText(filter.number);
    if (!number.isEmpty()) {
        f.lines << QStringLiteral("and CONTAINS_TEXT(FF_FUHRNUMMER, :FNR)");
        f.params.insert(QStringLiteral("FNR"), number);
    }
    if (!filter.format.isEmpty()) {
        f.lines << QStringLiteral("and FK_VERSION=:FORMAT");
        f.params.insert(QStringLiteral("FORMAT"), filter.format);
    }
    return f;
}

// --- tabs of a truckload ----------------------------------------------------------------------------

QStringList datenQuery()
{
    return {QStringLiteral("select NODEDATA.*,"),
            QStringLiteral("(select EK_TEXT1 from ERKLARUNG where EK_NAME=ND_NAME) as COLINDEXTXT"),
            QStringLiteral("from (NODEDATA"),
            QStringLiteral("inner join NODE on NODEDATA.ND_N_ID=NODE.N_ID)"),
            QStringLiteral("inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID"),
            QStringLiteral("where FF_FF_ID=:FF_FF_ID and N_NAME=:NN1"),
            QStringLiteral("union"),
            QStringLiteral("select NODEDATA.*,"),
            QStringLiteral("(select EK_TEXT1 from ERKLARUNG where EK_NAME=ND_NAME)"),
            QStringLiteral("from NODEDATA"),
            QStringLiteral("inner join NODE on NODEDATA.ND_N_ID=NODE.N_ID"),
            QStringLiteral("where N_FF_ID=:FF_ID and N_NAME=:NN2"),
            QStringLiteral("ORDER BY ND_ID")};
}

DataTabNodes dataTabNodes(const ProtocolFamily &family, const QString &tabCaption)
{
    const QString none = QStringLiteral("xxxx");
    if (tabCaption == QStringLiteral("Allgemein"))
        return {QStringLiteral("DN"), QStringLiteral("KA")};
    if (tabCaption == QStringLiteral("Kunde"))
        return {none, QStringLiteral("KKU")};
    if (tabCaption == QStringLiteral("Lieferant"))
        return {none, QStringLiteral("KLI")};
    if (tabCaption == QStringLiteral("Frächter"))
        return {none, QStringLiteral("KFR")};
    if (tabCaption == QStringLiteral("Summenprotokoll"))
        return {none, family.sumNode};
    return {none, none};
}

QStringList detProtNrQuery(const ProtocolFamily &family)
{
    // The log's number counts from the truckload's first log. The smallest id is taken over the rows
    // themselves: a sub-select of min(N_ID) let the server walk the id index from the database's first
    // node up to the truckload for every row (0.8 s for a list of 100 logs at 1,000 truckloads).
    return {QStringLiteral("select N_ID,"),
            QStringLiteral("N_ID-min(N_ID) over ()+1 as ID"),
            QStringLiteral("from NODE N"),
            QStringLiteral("where N_FF_ID=:FF_ID and N_NAME='%1'").arg(family.detailNode),
            QStringLiteral("ORDER BY N_ID")};
}

QStringList detProtQuery()
{
    return {QStringLiteral("select NODEDATA.*,"),
            QStringLiteral("(select EK_TEXT1 from ERKLARUNG where EK_NAME=ND_NAME) as COLINDEXTXT"),
            QStringLiteral("from NODEDATA"),
            QStringLiteral("where ND_N_ID=:N_ID"),
            QStringLiteral("ORDER BY ND_ID")};
}

QStringList measurementQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("select *"), QStringLiteral("from ") + family.measurementTable,
            QStringLiteral("where %1=:FF_ID").arg(family.measurementOwner),
            QStringLiteral("ORDER BY %1 ASC").arg(family.measurementOrder)};
}

QStringList fehlerReportQuery() { return PrintSql::fehlerReport(); }


// --- as first written ------------------------------------------------------------------------------

namespace asWritten {

QStringList formatQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("SELECT distinct ND_VALUE"),
            QStringLiteral("FROM (NODEDATA"),
            QStringLiteral("inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID)"),
            QStringLiteral("inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID"),
            QStringLiteral("where ND_NAME='VERSION_ID' and ND_VALUE<>''"),
            familyLine(family),
            QStringLiteral("order by 1")};
}

QStringList importDateiQuery(const ProtocolFamily &family)
{
    return {QStringLiteral("SELECT FF_FF_ID, WZXCHECK.FC_DATUM, FF.FF_FILENAME, count(1) as COLINDEXFUHRENANZAHL,"),
            anyNodeValue(QStringLiteral("FF_FF_ID"), QStringLiteral("VERSION_ID")) + QStringLiteral(" as COLINDEXVERSION,"),
            QStringLiteral("FF.FF_SAEGEWERK as COLINDEXKUNDE"),
            QStringLiteral("FROM WZXCHECK INNER JOIN WZXFILE as FF ON WZXCHECK.FC_ID = FF.FF_FC_ID"),
            QStringLiteral("where FF_ID<>FF_FF_ID"),
            familyLine(family),
            QStringLiteral("ORDER BY FC_DATUM DESC")};
}

FilterLines importFilter(const ImportFilter &filter)
{
    FilterLines f;
    f.lines << QStringLiteral("and WZXCHECK.FC_DATUM>=:VON and WZXCHECK.FC_DATUM<:BIS");
    f.params.insert(QStringLiteral("VON"), filter.from);
    f.params.insert(QStringLiteral("BIS"), filter.to.addDays(1));
    if (!filter.customer.isEmpty()) {
        f.lines << QStringLiteral("and FF.FF_SAEGEWERK=:KUNDE");
        f.params.insert(QStringLiteral("KUNDE"), filter.customer);
    }
    const QString name = likePattern(filter.fileName);
    if (!name.isEmpty()) {
        f.lines << QStringLiteral("and FF.FF_FILENAME like :FNAME");
        f.params.insert(QStringLiteral("FNAME"), name);
    }
    if (!filter.format.isEmpty()) {
        f.lines << QStringLiteral("and ") + anyNodeValue(QStringLiteral("FF_FF_ID"), QStringLiteral("VERSION_ID"))
                       + QStringLiteral("=:FORMAT");
        f.params.insert(QStringLiteral("FORMAT"), filter.format);
    }
    f.lines << QStringLiteral("group by FF_FF_ID, WZXCHECK.FC_DATUM, FF.FF_FILENAME, FF.FF_SAEGEWERK");
    return f;
}

QStringList importFuhrQuery()
{
    return {QStringLiteral("select FF_ID, FF_FF_ID, FF_FUHRNUMMER,"),
            anyNodeValue(QStringLiteral("FF_ID"), QStringLiteral("KU_NAME")) + QStringLiteral(" as COLINDEXKUNDE"),
            QStringLiteral("from WZXFILE"),
            QStringLiteral("where FF_FF_ID=:FF_FF_ID and FF_ID<>FF_FF_ID")};
}

QStringList fuhrenQuery(const ProtocolFamily &family)
{
    const QString ff = QStringLiteral("FF_ID");
    return {QStringLiteral("select FF_ID, FF_FF_ID, FF_FUHRNUMMER,"),
            anyNodeValue(ff, QStringLiteral("LIEF_DAT")) + QStringLiteral("||' '||") + anyNodeValue(ff, QStringLiteral("LIEF_TIME"))
                + QStringLiteral(" as COLINDEXLIEFDAT,"),
            anyNodeValue(ff, QStringLiteral("MESS_DAT")) + QStringLiteral("||' '||") + anyNodeValue(ff, family.messTimeField)
                + QStringLiteral(" as COLINDEXMESSDAT,"),
            QStringLiteral("FF_SAEGEWERK, FF_FRAECHTER, FF_SUMMEFM,"),
            anyNodeValue(ff, QStringLiteral("EH_LAENGE")) + QStringLiteral(" as COLINDEXEH,"),
            QStringLiteral("FF_FILENAME,"),
            anyNodeValue(QStringLiteral("FF_FF_ID"), QStringLiteral("VERSION_ID")) + QStringLiteral(" as COLINDEXVERSION"),
            QStringLiteral("from WZXFILE"),
            QStringLiteral("where FF_ID<>FF_FF_ID"),
            familyLine(family),
            orderLine(family)};
}

FilterLines truckloadFilter(const TruckloadFilter &filter)
{
    const QString messDat = QStringLiteral("(select ND_VALUE_FLOAT from NODE inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
                                           "where NODE.N_FF_ID=WZXFILE.FF_ID and ND_NAME='MESS_DAT')");
    FilterLines f;
    f.lines << QStringLiteral("and ") + messDat + QStringLiteral(">=%1").arg(DateToNumber(filter.from))
            << QStringLiteral("and ") + messDat + QStringLiteral("<=%1").arg(DateToNumber(filter.to));
    if (!filter.customer.isEmpty()) {
        f.lines << QStringLiteral("and FF_SAEGEWERK=:KUNDE");
        f.params.insert(QStringLiteral("KUNDE"), filter.customer);
    }
    const QString number = likePattern(filter.number);
    if (!number.isEmpty()) {
        f.lines << QStringLiteral("and FF_FUHRNUMMER like :FNR");
        f.params.insert(QStringLiteral("FNR"), number);
    }
    if (!filter.format.isEmpty()) {
        f.lines << QStringLiteral("and ") + anyNodeValue(QStringLiteral("FF_FF_ID"), QStringLiteral("VERSION_ID"))
                       + QStringLiteral("=:FORMAT");
        f.params.insert(QStringLiteral("FORMAT"), filter.format);
    }
    return f;
}

QString deleteImportFile() { return QStringLiteral("delete from WZXFILE where FF_FF_ID=:FF_FF_ID"); }

} // namespace asWritten

} // namespace wzx::views
