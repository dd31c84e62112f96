// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/AnalyseColumns.h"

#include "data/dataset/TQuery.h"
#include "reports/data/LogList.h"

#include <QApplication>
#include <QFontMetrics>

namespace wzx {

namespace {

// One row of a column table, turned into a TColumn by columnsOf.
struct ColumnText
{
    const char *field;
    const char *caption;   // null: no title of its own
    int width;             // -1: from the field
    bool shown;
};

// A fixed width never cuts its own title: where the title needs more room, the column gets it.
QList<TColumn> columnsOf(std::initializer_list<ColumnText> texts)
{
    // Titles are measured in the font the application uses for header views, so the widths match
    // the titles as they are drawn.
    const QFontMetrics title(QApplication::font("QHeaderView"));
    QList<TColumn> columns;
    for (const ColumnText &t : texts) {
        // A null caption becomes an empty title; its measured width is 0, so a fixed width then
        // stays as given unless it is below 16.
        const QString caption = t.caption ? QString::fromUtf8(t.caption) : QString();
        // -1 is passed on unchanged, so the column sizes itself from the field; otherwise the
        // larger value wins, so a width of 55 whose title measures 50 becomes 66 (50 + 16 pixels
        // of margin).
        const int width = t.width < 0 ? t.width : qMax(t.width, title.horizontalAdvance(caption) + 16);
        TColumn c = TColumn::make(QLatin1String(t.field), caption, width);
        // Hidden columns stay in the list, so their fields remain defined and can be shown again.
        if (!t.shown)
            c.hidden();
        columns << c;
    }
    return columns;
}

} // namespace

QList<TColumn> truckloadListColumns()
{
    // The entries give the grid's order; PF_MESSSTELLE, ABW_FM and ABW_PROZ are the audit columns
    // that listBase adds beside WZXFILE's own.
    return columnsOf({
        {"FF_ID", "Nr.", -1, false},
        {"FF_FC_ID", nullptr, -1, false},
        {"FF_FUHRNUMMER", "Fuhrnummer", 97, true},
        {"FF_SAEGEWERK", "Sägewerk", 163, true},
        {"FF_UBERNAHME", "Übernahmestelle", 121, true},
        {"FF_FRAECHTER", "Frächter", 179, true},
        {"FF_LIEFERANT", "Lieferant", 155, true},
        {"FF_SUMMEANZAHL", "Summe Stück", -1, true},
        {"FF_SUMMELAENGE", "Länge", -1, false},
        {"FF_SUMMEDIA", "Durchschnittsmedia", -1, true},
        {"FF_SUMMEFM", "Summe fm", -1, true},
        {"PF_MESSSTELLE", "Messstelle", 70, true},
        {"ABW_FM", "Abw. fm", 60, true},
        {"ABW_PROZ", "Abw. %", 55, true},
        {"FF_FILENAME", "Datei", 317, true},
        {"FF_ERROR", "Fehler", -1, false},
        {"FF_NODEERROR", "Node", -1, false},
        {"FF_NICHTVORHANDEN", "Nicht vorhanden", -1, false},
        {"FF_LEERERROR", "Leer", -1, false},
        {"FF_GROSSEERROR", "Grösse", -1, false},
        {"FF_INTERROR", "Integer", -1, false},
        {"FF_FLOATERROR", "Float", -1, false},
        {"FF_DATUMERROR", "Datum", -1, false},
        {"FF_ZEITERROR", "Zeit", -1, false},
        {"FF_SUMMEERROR", "Summe", -1, false},
        {"FF_FF_ID", nullptr, -1, false},
    });
}

QList<TColumn> logListColumns()
{
    // Every field here except AbwKZ is read from FPLIST1; AbwKZ is the field that
    // prepareLogListQuery adds as a calculated one.
    QList<TColumn> columns = columnsOf({
        {"N_FF_ID", nullptr, -1, false},
        {"STNR", "Stammnummer", -1, true},
        {"COLINDEXHOLZART", "Holzart", 46, true},
        {"COLINDEXQ", "eing. Qualität", 75, true},
        {"QGER", "gem. Qualität", 68, true},
        {"QFAKT", "fakt. Qualität", 70, true},
        {"COLINDEXL", "gem. LG", 51, true},
        {"LGER", "ger. LG", 51, true},
        {"MDXGEM", "gem. MD-X", -1, true},
        {"MDYGEM", "gem. MD-Y", -1, true},
        {"MDGER", "ger. MD", -1, true},
        {"ZDXGEM", "gem. MD-Zopf-X", -1, true},
        {"ZDYGEM", "gem. MD-Zopf-Y", -1, true},
        {"ZDGER", "ger. MD-Zopf", -1, true},
        {"COLINDEXKUB", "Menge", -1, true},
        {"COLINDEXABHOLZ", "Abh.", -1, true},
        {"KRUE", "Krü.", -1, true},
        {"AbwKZ", "Abw. KZ", -1, true},
        {"MESSSTELLE_ID", "Messstelle Nr.", -1, true},
        {"HA_EAN_CODE", "Holzart EAN", 55, true},
        {"LAENGE_GEM_VK", "gem. LG vor Kappung", 69, true},
        {"MD_GER_OR_VOL", "gerechn. MD", 51, true},
        {"ZD_GER_OR", "gerechn. MD-Zopf", -1, true},
        {"RI_VER_KZ", "Rinden Vermessung", 63, true},
        {"RI_AZ_MD", "Rinden Abzugswert", 55, true},
        {"RI_AZ_ZD", "Rinden Abzugswert Zopf.", -1, true},
        {"PFEILH_WERT", "Pfeilhöhe Wert", -1, true},
        {"ABWERT_KZ_ABHOLZ", "Abwertung Kennzeichen Abholzigkeit", 120, true},
        {"ABWERT_KZ_DIM", "Abwertung Kennzeichen Dim.", 120, true},
        {"ABWERT_KZ_KRUEMM_E", "Abwertung Kennzeichen Einfach", 120, true},
        {"ABSCH_LAENGE", "Abschlag Länge", -1, true},
        {"ABSCH_MD", "Abschlag Mittendurchmesser", -1, true},
        {"ABSCH_ZD", "Abschlag Zopfdurchmesser", -1, true},
        {"ABWERT_KZ_SPLITTER", "Kennzeichnung Splitter", 120, true},
    });
    // AbwKZ is computed for each record and is not a column of the statement, so it is marked
    // unsortable.
    for (TColumn &c : columns) {
        if (c.fieldName == QLatin1String("AbwKZ"))
            c.unsortable();
    }
    return columns;
}

void prepareLogListQuery(TQuery *query)
{
    // A string field of size 6 added to the query, filled for each record by the handler below.
    query->addCalcField(QStringLiteral("AbwKZ"), TField::Kind::String, 6);
    // The query is the connection's context, so the handler ends with the query; it gets the query
    // whose current record is being calculated.
    QObject::connect(query, &TQuery::calcFields, query, [](TQuery *q) {
        auto v = [q](const char *field) { return q->value(QLatin1String(field)); };
        // Every input is read from the current record, so these fields must be among the query's
        // result columns.
        q->setValue(QStringLiteral("AbwKZ"), AbwKZ(v("ABWERT_KZ_ABHOLZ"), v("ABWERT_KZ_DIM"), v("ABWERT_KZ_KRUEMM_E"),
                                                    v("ABSCH_LAENGE"), v("ABSCH_MD"), v("ABWERT_KZ_SPLITTER")));
    });
    // Each call builds the column list again; every field named there, the calculated AbwKZ
    // included, is defined read-only.
    for (const TColumn &c : logListColumns())
        query->defineField(c.fieldName).setReadOnly(true);
}

} // namespace wzx
