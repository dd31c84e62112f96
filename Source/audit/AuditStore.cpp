// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/AuditStore.h"

#include "data/ListFigures.h"
#include "data/SqlRun.h"
#include "data/dataset/SqlCursor.h"

namespace wzx::audit {

namespace {

// Rules are tried in PR_FOLGE order, with PR_ID breaking ties. checkVolumes keeps the earlier rule
// when two reproduce equally many logs, so this order decides between them.
constexpr const char *kRules =
    "select PR_NAME, PR_LAENGE, PR_LAENGE_M, PR_DM_M, PR_DM_ABRUNDEN from PRUEFREGEL order by PR_FOLGE, PR_ID";
// Holds one row per measuring station of the truckload; every row of one truckload carries the
// same rule, or NULL.
constexpr const char *kInsertStation =
    "insert into PRUEFFUHRE (PF_FF_ID, PF_MESSSTELLE, PF_REGEL, PF_GEPRUEFT, PF_GETROFFEN, PF_VOL_ANGABE, PF_ABW_FM) "
    "values (:FF_ID, :MESSSTELLE, :REGEL, :GEPRUEFT, :GETROFFEN, :VOL_ANGABE, :ABW_FM)";
constexpr const char *kInsertFinding =
    "insert into PRUEFBEFUND (PB_FF_ID, PB_ART, PB_NR, PB_MESSSTELLE, PB_FELD, PB_ANGABE, PB_RECHNUNG, PB_DIFF_FM, "
    "PB_DIFF_PROZ, PB_TEXT) values (:FF_ID, :ART, :NR, :MESSSTELLE, :FELD, :ANGABE, :RECHNUNG, :DIFF_FM, :DIFF_PROZ, :TEXT)";
// These three removals, keyed by truckload, clear earlier results when write is asked to replace
// them.
constexpr const char *kRemoveStations = "delete from PRUEFFUHRE where PF_FF_ID=:FF_ID";
constexpr const char *kRemoveFindings = "delete from PRUEFBEFUND where PB_FF_ID=:FF_ID";
constexpr const char *kRemoveSums = "delete from PRUEFSUMME where PS_FF_ID=:FF_ID";
constexpr const char *kFindings =
    "select PB_ART, PB_NR, PB_MESSSTELLE, PB_FELD, PB_ANGABE, PB_RECHNUNG, PB_DIFF_FM, PB_DIFF_PROZ, PB_TEXT "
    "from PRUEFBEFUND where PB_FF_ID=:FF_ID order by PB_ID";
// Every station row of a truckload holds the same rule, so max returns it. The result is NULL when
// no rule was found or there are no rows.
constexpr const char *kRule = "select max(PF_REGEL) from PRUEFFUHRE where PF_FF_ID=:FF_ID";
// The row count tells audited from not audited; the sums give reproduced of checked logs over all
// stations.
constexpr const char *kRuleCaption =
    "select count(1), max(PF_REGEL), sum(PF_GEPRUEFT), sum(PF_GETROFFEN) from PRUEFFUHRE where PF_FF_ID=:FF_ID";

// An empty value is bound as a null QVariant so the column stays NULL; optionalOf reads NULL back
// as empty.
QVariant optional(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
std::optional<double> optionalOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The reverse of kindWord; a word it does not know is read back as a log finding.
FindingKind kindOf(const QString &word)
{
    for (FindingKind k : {FindingKind::Volume, FindingKind::NoRule, FindingKind::Log, FindingKind::Truckload}) {
        if (kindWord(k) == word)
            return k;
    }
    return FindingKind::Log;
}

// Each statement is reset before binding and again after its single step, so the prepared cursor
// can be run for the next row.
void run(SqlCursor &statement, const QVariantMap &values)
{
    statement.reset();
    statement.bindAll(values);
    statement.step();
    statement.reset();
}

} // namespace

std::vector<VolumeRule> loadVolumeRules(const QSqlDatabase &db)
{
    std::vector<VolumeRule> rules;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(kRules));
    while (rows.next()) {
        VolumeRule rule;
        rule.name = rows.value(0).toString();
        // Trimmed and upper-cased, so a table entry such as " laenge_ges " matches the names
        // lengthOf knows.
        rule.lengthField = rows.value(1).toString().trimmed().toUpper();
        rule.lengthMetres = rows.value(2).toDouble();
        rule.diameterMetres = rows.value(3).toDouble();
        // Any non-zero PR_DM_ABRUNDEN means the diameter is cut down to whole units.
        rule.diameterRoundedDown = rows.value(4).toInt() != 0;
        const bool knownLength = rule.lengthField == QLatin1String("LAENGE_GES")
                                 || rule.lengthField == QLatin1String("LAENGE_GEM_NK")
                                 || rule.lengthField == QLatin1String("LAENGE_GEM_VK");
        if (knownLength && rule.lengthMetres > 0 && rule.diameterMetres > 0)
            rules.push_back(rule);
    }
    return rules;
}

// All statements are prepared once and reused for every truckload written. The sums statement
// comes from insertAuditSums, restricted to the bound FF_ID.
AuditWriter::AuditWriter(const QSqlDatabase &db)
    : m_station(openCursor(db, QString::fromLatin1(kInsertStation))),
      m_finding(openCursor(db, QString::fromLatin1(kInsertFinding))),
      m_removeStations(openCursor(db, QString::fromLatin1(kRemoveStations))),
      m_removeFindings(openCursor(db, QString::fromLatin1(kRemoveFindings))),
      m_removeSums(openCursor(db, QString::fromLatin1(kRemoveSums))),
      m_sums(openCursor(db, insertAuditSums(QStringLiteral("PF_FF_ID=:FF_ID"))))
{}

AuditWriter::~AuditWriter() = default;

void AuditWriter::write(qint64 ffId, const TruckloadAudit &audit, bool replace)
{
    // With replace set, the earlier station rows, findings and sums go first, so the sums below
    // come from the new rows only.
    if (replace) {
        run(*m_removeStations, {{QStringLiteral("FF_ID"), ffId}});
        run(*m_removeFindings, {{QStringLiteral("FF_ID"), ffId}});
        run(*m_removeSums, {{QStringLiteral("FF_ID"), ffId}});
    }
    // An empty rule is stored as NULL, which readRule, ruleCaption and the summary lists read as
    // no rule recognised.
    const QVariant rule = audit.rule.isEmpty() ? QVariant() : QVariant(audit.rule);
    // A truckload without a log to recompute is recorded as audited all the same.
    const std::vector<StationSummary> none{StationSummary{}};
    // A default StationSummary gives one row with an empty station and zero counts. ruleCaption
    // then counts one row and shows "" rather than "noch nicht geprüft".
    for (const StationSummary &s : audit.stations.empty() ? none : audit.stations)
        run(*m_station, {{QStringLiteral("FF_ID"), ffId},
                         {QStringLiteral("MESSSTELLE"), s.station},
                         {QStringLiteral("REGEL"), rule},
                         {QStringLiteral("GEPRUEFT"), s.logsChecked},
                         {QStringLiteral("GETROFFEN"), s.logsReproduced},
                         {QStringLiteral("VOL_ANGABE"), s.volumeStated},
                         {QStringLiteral("ABW_FM"), s.deviation}});
    // The truckload's sums for the lists, from the rows just written.
    run(*m_sums, {{QStringLiteral("FF_ID"), ffId}});
    // Empty texts become NULL, and the text is cut to 255 characters before binding.
    for (const Finding &f : audit.findings)
        run(*m_finding, {{QStringLiteral("FF_ID"), ffId},
                         {QStringLiteral("ART"), kindWord(f.kind)},
                         {QStringLiteral("NR"), f.record.isEmpty() ? QVariant() : QVariant(f.record)},
                         {QStringLiteral("MESSSTELLE"), f.station.isEmpty() ? QVariant() : QVariant(f.station)},
                         {QStringLiteral("FELD"), f.field.isEmpty() ? QVariant() : QVariant(f.field)},
                         {QStringLiteral("ANGABE"), optional(f.stated)},
                         {QStringLiteral("RECHNUNG"), optional(f.recomputed)},
                         {QStringLiteral("DIFF_FM"), optional(f.difference)},
                         {QStringLiteral("DIFF_PROZ"), optional(f.percent)},
                         {QStringLiteral("TEXT"), f.text.left(255)}});
}

// Rows come in PB_ID order; each column maps back to the Finding field that write bound it from.
std::vector<Finding> readFindings(const QSqlDatabase &db, qint64 ffId)
{
    std::vector<Finding> findings;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(kFindings), {{QStringLiteral("FF_ID"), ffId}});
    while (rows.next()) {
        Finding f;
        f.kind = kindOf(rows.value(0).toString());
        f.record = rows.value(1).toString();
        f.station = rows.value(2).toString();
        f.field = rows.value(3).toString();
        f.stated = optionalOf(rows.value(4));
        f.recomputed = optionalOf(rows.value(5));
        f.difference = optionalOf(rows.value(6));
        f.percent = optionalOf(rows.value(7));
        f.text = rows.value(8).toString();
        findings.push_back(f);
    }
    return findings;
}

QString readRule(const QSqlDatabase &db, qint64 ffId)
{
    // A NULL maximum, from no rule or no rows, converts to an empty string.
    return scalar(db, QString::fromLatin1(kRule), {{QStringLiteral("FF_ID"), ffId}}).toString();
}

QString ruleCaption(const QSqlDatabase &db, qint64 ffId)
{
    SqlRows row = execOrThrow(db, QString::fromLatin1(kRuleCaption), {{QStringLiteral("FF_ID"), ffId}});
    // No station row means the truckload was never written.
    if (!row.next() || row.value(0).toInt() == 0)
        return QStringLiteral("noch nicht geprüft");
    // Reproduced (column 3) is filled in before checked (column 2), giving for example "9 von 10
    // Stämmen".
    if (!row.value(1).isNull())
        return QStringLiteral("Rechenregel: %1 (%2 von %3 Stämmen)")
            .arg(row.value(1).toString())
            .arg(row.value(3).toInt())
            .arg(row.value(2).toInt());
    // If some logs were checked without a rule, none was recognised. Zero checked, as in the row
    // write adds when there is no station, gives an empty caption.
    return row.value(2).toInt() > 0 ? QStringLiteral("keine Rechenregel erkannt") : QString();
}

QStringList findingListSql()
{
    return {QStringLiteral("select PB_ID, PB_ART, PB_NR, PB_MESSSTELLE, PB_FELD, PB_ANGABE, PB_RECHNUNG, PB_DIFF_FM,"),
            QStringLiteral("PB_DIFF_PROZ, PB_TEXT"),
            QStringLiteral("from PRUEFBEFUND"),
            QStringLiteral("where PB_FF_ID=:FF_ID"),
            QStringLiteral("order by PB_ID")};
}

QStringList truckloadSummarySql(const QString &idList)
{
    // idList is pasted into the text twice, so it must hold only whole numbers joined by commas.
    // The left join keeps truckloads without station rows; they get "noch nicht geprüft" and
    // zeros. ABW_PROZ is NULL without a stated volume; 0.1 fm on 5.0 fm stated gives 2.0. Rows
    // whose FF_ID equals their FF_FF_ID are left out.
    return {QStringLiteral("select WZXFILE.FF_ID, FF_FUHRNUMMER, FF_SAEGEWERK, FF_LIEFERANT, FF_TYP,"),
            QStringLiteral("case when P.FF is null then 'noch nicht geprüft' when P.REGEL is not null then P.REGEL"),
            QStringLiteral("  when P.GEPRUEFT > 0 then 'keine Rechenregel erkannt' else 'keine Stämme nachgerechnet' end as REGELTEXT,"),
            QStringLiteral("coalesce(P.GEPRUEFT, 0) as GEPRUEFT, coalesce(P.GETROFFEN, 0) as GETROFFEN,"),
            QStringLiteral("coalesce(P.VOL_ANGABE, 0) as VOL_ANGABE, coalesce(P.ABW_FM, 0) as ABW_FM,"),
            QStringLiteral("case when P.VOL_ANGABE > 0 then 100.0 * P.ABW_FM / P.VOL_ANGABE end as ABW_PROZ,"),
            QStringLiteral("(select count(1) from PRUEFBEFUND where PB_FF_ID=WZXFILE.FF_ID) as BEFUNDE"),
            QStringLiteral("from WZXFILE"),
            QStringLiteral("left join (select PF_FF_ID as FF, max(PF_REGEL) as REGEL, sum(PF_GEPRUEFT) as GEPRUEFT,"),
            QStringLiteral("  sum(PF_GETROFFEN) as GETROFFEN, sum(PF_VOL_ANGABE) as VOL_ANGABE, sum(PF_ABW_FM) as ABW_FM"),
            QStringLiteral("  from PRUEFFUHRE where PF_FF_ID in (%1) group by PF_FF_ID) P on P.FF=WZXFILE.FF_ID").arg(idList),
            QStringLiteral("where WZXFILE.FF_ID in (%1) and WZXFILE.FF_ID<>WZXFILE.FF_FF_ID").arg(idList),
            QStringLiteral("order by WZXFILE.FF_ID")};
}

namespace {
// The deviation sums of truckloads whose rule was recognised, grouped by one column.
QStringList deviationSql(const QString &idList, const QString &group, const QString &from)
{
    // NULL names group with empty ones, and count distinct counts each truckload once across its
    // station rows. Only rows with a recognised rule count, and the result is sorted by name.
    return {QStringLiteral("select coalesce(%1, ''), count(distinct PF_FF_ID), sum(PF_GEPRUEFT),").arg(group),
            QStringLiteral("sum(PF_VOL_ANGABE), sum(PF_ABW_FM)"),
            from,
            QStringLiteral("where PF_FF_ID in (%1) and PF_REGEL is not null").arg(idList),
            QStringLiteral("group by coalesce(%1, '')").arg(group),
            QStringLiteral("order by 1")};
}
} // namespace

QStringList deviationByStationSql(const QString &idList)
{
    return deviationSql(idList, QStringLiteral("PF_MESSSTELLE"), QStringLiteral("from PRUEFFUHRE"));
}

QStringList deviationBySawmillSql(const QString &idList)
{
    // The sawmill is a column of WZXFILE, so each station row is joined to its truckload before
    // grouping.
    return deviationSql(idList, QStringLiteral("FF_SAEGEWERK"),
                        QStringLiteral("from PRUEFFUHRE inner join WZXFILE on WZXFILE.FF_ID=PRUEFFUHRE.PF_FF_ID"));
}

QString truckloadDeviationColumns()
{
    // These columns read the PRUEFSUMME row joined as AUDIT by truckloadDeviationJoin, renamed to
    // the names the summary statement uses.
    return QStringLiteral("AUDIT.PS_MESSSTELLE as PF_MESSSTELLE, AUDIT.PS_ABW_FM as ABW_FM, AUDIT.PS_ABW_PROZ as ABW_PROZ");
}

// The sums stored by the writer (data/ListFigures.h), one row per truckload by its key. Written without
// "where": the printouts restrict a list's text at its first "where".
QString truckloadDeviationJoin() { return QStringLiteral("left join PRUEFSUMME AUDIT on AUDIT.PS_FF_ID=WZXFILE.FF_ID"); }

} // namespace wzx::audit
