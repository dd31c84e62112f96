// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/AuditStore.h"

#include "data/SqlRun.h"
#include "data/dataset/SqliteStatement.h"

namespace wzx::audit {

namespace {

constexpr const char *kRules =
    "select PR_NAME, PR_LAENGE, PR_LAENGE_M, PR_DM_M, PR_DM_ABRUNDEN from PRUEFREGEL order by PR_FOLGE, PR_ID";
constexpr const char *kInsertStation =
    "insert into PRUEFFUHRE (PF_FF_ID, PF_MESSSTELLE, PF_REGEL, PF_GEPRUEFT, PF_GETROFFEN, PF_VOL_ANGABE, PF_ABW_FM) "
    "values (:FF_ID, :MESSSTELLE, :REGEL, :GEPRUEFT, :GETROFFEN, :VOL_ANGABE, :ABW_FM)";
constexpr const char *kInsertFinding =
    "insert into PRUEFBEFUND (PB_FF_ID, PB_ART, PB_NR, PB_MESSSTELLE, PB_FELD, PB_ANGABE, PB_RECHNUNG, PB_DIFF_FM, "
    "PB_DIFF_PROZ, PB_TEXT) values (:FF_ID, :ART, :NR, :MESSSTELLE, :FELD, :ANGABE, :RECHNUNG, :DIFF_FM, :DIFF_PROZ, :TEXT)";
constexpr const char *kRemoveStations = "delete from PRUEFFUHRE where PF_FF_ID=:FF_ID";
constexpr const char *kRemoveFindings = "delete from PRUEFBEFUND where PB_FF_ID=:FF_ID";
constexpr const char *kFindings =
    "select PB_ART, PB_NR, PB_MESSSTELLE, PB_FELD, PB_ANGABE, PB_RECHNUNG, PB_DIFF_FM, PB_DIFF_PROZ, PB_TEXT "
    "from PRUEFBEFUND where PB_FF_ID=:FF_ID order by PB_ID";
constexpr const char *kRule = "select max(PF_REGEL) from PRUEFFUHRE where PF_FF_ID=:FF_ID";

QVariant optional(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
std::optional<double> optionalOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

FindingKind kindOf(const QString &word)
{
    for (FindingKind k : {FindingKind::Volume, FindingKind::NoRule, FindingKind::Log, FindingKind::Truckload}) {
        if (kindWord(k) == word)
            return k;
    }
    return FindingKind::Log;
}

void run(SqliteStatement &statement, const QVariantMap &values)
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
        rule.lengthField = rows.value(1).toString().trimmed().toUpper();
        rule.lengthMetres = rows.value(2).toDouble();
        rule.diameterMetres = rows.value(3).toDouble();
        rule.diameterRoundedDown = rows.value(4).toInt() != 0;
        const bool knownLength = rule.lengthField == QLatin1String("LAENGE_GES")
                                 || rule.lengthField == QLatin1String("LAENGE_GEM_NK")
                                 || rule.lengthField == QLatin1String("LAENGE_GEM_VK");
        if (knownLength && rule.lengthMetres > 0 && rule.diameterMetres > 0)
            rules.push_back(rule);
    }
    return rules;
}

AuditWriter::AuditWriter(const QSqlDatabase &db)
    : m_station(std::make_unique<SqliteStatement>(db, QString::fromLatin1(kInsertStation))),
      m_finding(std::make_unique<SqliteStatement>(db, QString::fromLatin1(kInsertFinding))),
      m_removeStations(std::make_unique<SqliteStatement>(db, QString::fromLatin1(kRemoveStations))),
      m_removeFindings(std::make_unique<SqliteStatement>(db, QString::fromLatin1(kRemoveFindings)))
{}

AuditWriter::~AuditWriter() = default;

void AuditWriter::write(qint64 ffId, const TruckloadAudit &audit, bool replace)
{
    if (replace) {
        run(*m_removeStations, {{QStringLiteral("FF_ID"), ffId}});
        run(*m_removeFindings, {{QStringLiteral("FF_ID"), ffId}});
    }
    const QVariant rule = audit.rule.isEmpty() ? QVariant() : QVariant(audit.rule);
    // A truckload without a log to recompute is recorded as audited all the same.
    const std::vector<StationSummary> none{StationSummary{}};
    for (const StationSummary &s : audit.stations.empty() ? none : audit.stations)
        run(*m_station, {{QStringLiteral("FF_ID"), ffId},
                         {QStringLiteral("MESSSTELLE"), s.station},
                         {QStringLiteral("REGEL"), rule},
                         {QStringLiteral("GEPRUEFT"), s.logsChecked},
                         {QStringLiteral("GETROFFEN"), s.logsReproduced},
                         {QStringLiteral("VOL_ANGABE"), s.volumeStated},
                         {QStringLiteral("ABW_FM"), s.deviation}});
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
    return scalar(db, QString::fromLatin1(kRule), {{QStringLiteral("FF_ID"), ffId}}).toString();
}

} // namespace wzx::audit
