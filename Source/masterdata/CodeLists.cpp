// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/CodeLists.h"

#include "data/MainDataModule.h"
#include "data/SqlRun.h"

#include <stdexcept>

namespace wzx::masterdata {

namespace {
// Codes compare without regard to case, as validation compares them.
CodeUse measured(const QString &table, const QString &truckload, const QString &column, const QString &place)
{
    // Counting distinct truckload ids gives the number of truckloads that use the code, not the
    // number of rows. COLLATE NOCASE in SQLite folds only ASCII letters, so "fi" matches "FI" but
    // letters such as umlauts must match in case.
    return {QStringLiteral("select count(distinct %1) from %2 where %3=:CODE COLLATE NOCASE").arg(truckload, table, column),
            place};
}

// A head value of a truckload: the node by its name, its value by field name (index NODEDATA_N_NAME).
CodeUse headValue(const QString &node, const QString &field, const QString &place)
{
    // Node and field names are put into the SQL text as written; only the fixed names in makeLists
    // are passed. Counting distinct N_FF_ID gives truckloads, not nodes.
    return {QStringLiteral("select count(distinct N.N_FF_ID) from NODE N inner join NODEDATA D on D.ND_N_ID=N.N_ID "
                           "where N.N_NAME='%1' and D.ND_NAME='%2' and D.ND_VALUE=:CODE COLLATE NOCASE")
                .arg(node, field),
            place};
}

QList<CodeListDescription> makeLists()
{
    // Both sawmill uses in the lists count truckloads by this column of XMLVERMESSSAGE.
    const QString stk = QStringLiteral("XVS_FF_ID");
    // Each list gives its table and captions, its columns with a caption and a width (the id
    // column has no caption and -1), and its code usages. Each usage is an SQL query with a :CODE
    // parameter plus the text naming where the code is used.
    return {
        {QStringLiteral("HOLZART"), QStringLiteral("Holzarten"), QStringLiteral("Holzart_Form"), QStringLiteral("HOLZART_Grid"),
         QStringLiteral("HolzartBearb_Form"), QStringLiteral("Holzart"), QStringLiteral("Holzart"),
         {{QStringLiteral("HA_ID"), {}, -1},
          {QStringLiteral("HA_KUERZEL"), QStringLiteral("Kürzel"), 60},
          {QStringLiteral("HA_BEZ"), QStringLiteral("Bezeichnung"), 250},
          {QStringLiteral("HA_GRUPPE"), QStringLiteral("Gruppe"), 120}},
         {QStringLiteral("HA_KUERZEL")},
         {measured(QStringLiteral("XMLVERMESSSAGE"), stk, QStringLiteral("XVS_HA_ID"), QStringLiteral("Sägewerksfuhren mit Stämmen dieser Holzart")),
          measured(QStringLiteral("XMLVERMESSIND"), QStringLiteral("XVI_FF_ID"), QStringLiteral("XVI_HA_ID"),
                   QStringLiteral("Industrieholzfuhren mit Positionen dieser Holzart")),
          {QStringLiteral("select count(1) from WERKSLAENGE where WL_HOLZART=:CODE COLLATE NOCASE"), QStringLiteral("Werkslängen")}}},
        {QStringLiteral("LAND"), QStringLiteral("Länder"), QStringLiteral("Land_Form"), QStringLiteral("LAND_Grid"),
         QStringLiteral("LandBearb_Form"), QStringLiteral("Land"), QStringLiteral("Land"),
         {{QStringLiteral("LAND_ID"), {}, -1},
          {QStringLiteral("LAND_ISO2"), QStringLiteral("ISO 2"), 50},
          {QStringLiteral("LAND_ISO3"), QStringLiteral("ISO 3"), 50},
          {QStringLiteral("LAND_NAME"), QStringLiteral("Name"), 250}},
         {QStringLiteral("LAND_ISO2"), QStringLiteral("LAND_ISO3")},
         {headValue(QStringLiteral("KKU"), QStringLiteral("KU_LAND"), QStringLiteral("Fuhren mit einem Kunden aus diesem Land")),
          headValue(QStringLiteral("KLI"), QStringLiteral("LI_LAND"), QStringLiteral("Fuhren mit einem Lieferanten aus diesem Land")),
          headValue(QStringLiteral("KFR"), QStringLiteral("FR_LAND"), QStringLiteral("Fuhren mit einem Frächter aus diesem Land"))}},
        {QStringLiteral("ABHOLZ"), QStringLiteral("Abholzigkeit"), QStringLiteral("Abholz_Form"), QStringLiteral("ABHOLZ_Grid"),
         QStringLiteral("AbholzBearb_Form"), QStringLiteral("Abholzigkeit"), QStringLiteral("Abwertungskennzeichen"),
         {{QStringLiteral("ABHOLZ_ID"), {}, -1},
          {QStringLiteral("ABHOLZ_KUERZEL"), QStringLiteral("Kürzel"), 60},
          {QStringLiteral("ABHOLZ_BEZ"), QStringLiteral("Bezeichnung"), 300}},
         {QStringLiteral("ABHOLZ_KUERZEL")},
         {measured(QStringLiteral("XMLVERMESSSAGE"), stk, QStringLiteral("XVS_ABWERT_KZ_ABHOLZ"),
                   QStringLiteral("Fuhren mit Stämmen, die nach Abholzigkeit abgewertet sind")),
          measured(QStringLiteral("XMLVERMESSSAGE"), stk, QStringLiteral("XVS_ABWERT_KZ_KRUEMM_E"),
                   QStringLiteral("Fuhren mit Stämmen, die nach Krümmung abgewertet sind"))}},
        {QStringLiteral("ABWERTDIM"), QStringLiteral("Abwertung Dimension"), QStringLiteral("Abwertdim_Form"),
         QStringLiteral("ABWERTDIM_Grid"), QStringLiteral("AbwertdimBearb_Form"), QStringLiteral("Abwertung Dimension"),
         QStringLiteral("Abwertungskennzeichen"),
         {{QStringLiteral("ABWERTDIM_ID"), {}, -1},
          {QStringLiteral("ABWERTDIM_KUERZEL"), QStringLiteral("Kürzel"), 60},
          {QStringLiteral("ABWERTDIM_BEZ"), QStringLiteral("Bezeichnung"), 300}},
         {QStringLiteral("ABWERTDIM_KUERZEL")},
         {measured(QStringLiteral("XMLVERMESSSAGE"), stk, QStringLiteral("XVS_ABWERT_KZ_DIM"),
                   QStringLiteral("Fuhren mit Stämmen, die nach Dimension abgewertet sind"))}},
    };
}
} // namespace

const QList<CodeListDescription> &codeLists()
{
    // The local static is built once, on the first call, and the same list is returned from then
    // on.
    static const QList<CodeListDescription> lists = makeLists();
    return lists;
}

const CodeListDescription &codeList(const QString &table)
{
    for (const CodeListDescription &list : codeLists()) {
        if (list.table == table)
            return list;
    }
    // Only the four tables named in makeLists (HOLZART, LAND, ABHOLZ, ABWERTDIM) are found; any
    // other name throws instead of returning a reference.
    throw std::out_of_range("no code list " + table.toStdString());
}

QStringList codeUsage(const QSqlDatabase &db, const CodeListDescription &list, const QStringList &codes)
{
    QStringList lines;
    for (const QString &code : codes) {
        // Blank codes are skipped, so an empty row never runs a query.
        if (code.trimmed().isEmpty())
            continue;
        for (const CodeUse &use : list.uses) {
            // One query runs per code and usage: two codes of the Holzarten list run six. Only a
            // count above 0 adds a line, such as "„FI“: 3 Werkslängen".
            const qlonglong count = scalar(db, use.sql, {{QStringLiteral("CODE"), code}}).toLongLong();
            if (count > 0)
                lines << QStringLiteral("„%1“: %2 %3").arg(code).arg(count).arg(use.place);
        }
    }
    return lines;
}

void reloadCodeLists(TMainDataModule &dataModule)
{
    // All four code caches are reloaded, whichever list was changed.
    dataModule.reloadCountryCodes();
    dataModule.reloadSpeciesCodes();
    dataModule.reloadTaperCodes();
    dataModule.reloadDowngradeDimCodes();
}

QString deleteQuestion(const CodeListDescription &list, const QStringList &codes, const QStringList &usage)
{
    // With no usage, the short question is shown and the codes are not named.
    if (usage.isEmpty())
        return QStringLiteral("Sind Sie sicher?");
    QStringList shown;
    for (const QString &code : codes) {
        if (!code.trimmed().isEmpty())
            shown << QStringLiteral("„%1“").arg(code);
    }
    // Non-blank codes are joined with " / ", and each usage line stands on its own line between
    // blank lines.
    return QStringLiteral("%1 %2 wird verwendet:\n\n%3\n\nDie Werte bleiben gespeichert, gelten nach dem Löschen aber "
                          "bei der nächsten Prüfung als unbekannt. Trotzdem löschen?")
        .arg(list.codeCaption, shown.join(QStringLiteral(" / ")), usage.join(QLatin1Char('\n')));
}

} // namespace wzx::masterdata
