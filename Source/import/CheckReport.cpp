// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CheckReport.h"

#include "audit/Audit.h"
#include "audit/AuditStore.h"
#include "data/SqlRun.h"
#include "import/FieldTables.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace wzx {

namespace {

// The files of a run are the rows that are their own parent (FF_ID=FF_FF_ID), in ID order.
constexpr const char *kFiles =
    "select FF_ID, FF_FILENAME, FF_ERROR, FF_TYP from WZXFILE where FF_FC_ID=:FC_ID and FF_ID=FF_FF_ID order by FF_ID";
// Truckloads are the child rows of a file. The columns from FF_NICHTVORHANDEN on must stay in the
// order of kCounterNames, which readCheckReport reads from column 3 onward.
constexpr const char *kTruckloads =
    "select FF_ID, FF_FUHRNUMMER, FF_NODEERROR, FF_NICHTVORHANDEN, FF_LEERERROR, FF_GROSSEERROR, FF_INTERROR, "
    "FF_FLOATERROR, FF_DATUMERROR, FF_ZEITERROR, FF_SUMMEERROR, FF_PFLICHT_NV, FF_PFLICHT_KA, FF_WAHL_NV, FF_WAHL_KA "
    "from WZXFILE where FF_FF_ID=:FF_ID and FF_ID<>FF_FF_ID order by FF_ID";
// Values with an error or a possible marker, with the log or position number of their record.
constexpr const char *kFindings =
    "select NODE.N_NAME, NODEDATA.ND_NAME, NODEDATA.ND_VALUE, NODEDATA.ND_ERROR, NODEDATA.ND_PFLICHT, "
    "(select R.ND_VALUE from NODEDATA R where R.ND_N_ID=NODE.N_ID and R.ND_NAME in ('STK_ID', 'POS_ID') limit 1) "
    "from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
    "where NODE.N_FF_ID=:FF_ID and (NODEDATA.ND_ERROR is not null or NODEDATA.ND_VALUE like '%NV%' "
    "or NODEDATA.ND_VALUE like '%KA%') order by NODEDATA.ND_ID";
// Nodes whose N_ERROR is set; these become MissingElement findings.
constexpr const char *kMissingElements =
    "select N_NAME, N_ERROR from NODE where N_FF_ID=:FF_ID and N_ERROR is not null order by N_ID";

// Collects the findings of one WZXFILE row, whether file or truckload: missing elements first,
// then value findings in ND_ID order.
std::vector<CheckFinding> readFindings(const QSqlDatabase &db, qint64 ffId)
{
    std::vector<CheckFinding> findings;
    SqlRows nodes = execOrThrow(db, QString::fromLatin1(kMissingElements), {{QStringLiteral("FF_ID"), ffId}});
    while (nodes.next()) {
        CheckFinding f;
        f.kind = CheckFinding::Kind::MissingElement;
        f.node = nodes.value(0).toString();
        f.error = nodes.value(1).toString();
        findings.push_back(f);
    }
    // The record column comes from a subquery on the same node's STK_ID or POS_ID value; a null
    // there gives an empty record.
    SqlRows values = execOrThrow(db, QString::fromLatin1(kFindings), {{QStringLiteral("FF_ID"), ffId}});
    while (values.next()) {
        CheckFinding f;
        f.node = values.value(0).toString();
        f.field = values.value(1).toString();
        f.value = values.value(2).toString();
        f.error = values.value(3).toString();
        f.mandatory = values.value(4).toInt() != 0;
        f.record = values.value(5).toString();
        // Rows without ND_ERROR were picked only by the substring filter on NV or KA. They are
        // kept, as Marker findings, only when markerOf finds a marker in the blank-trimmed value.
        // Rows with ND_ERROR keep the kind a CheckFinding starts with.
        if (values.value(3).isNull()) {
            // markerOf takes a std::string_view, so the value is converted to UTF-8 and viewed in
            // place. utf8 must outlive that view, which it does within this block.
            const QByteArray utf8 = f.value.toUtf8();
            if (markerOf(trimBlanks(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))))
                == Marker::None)
                continue;
            f.kind = CheckFinding::Kind::Marker;
        }
        findings.push_back(f);
    }
    return findings;
}

QString kindName(CheckFinding::Kind kind)
{
    switch (kind) {
    case CheckFinding::Kind::Error: return QStringLiteral("error");
    case CheckFinding::Kind::Marker: return QStringLiteral("marker");
    case CheckFinding::Kind::MissingElement: return QStringLiteral("missing-element");
    }
    // Only reached for a value outside the three enumerators, and gives an empty string.
    return QString();
}

QJsonObject findingJson(const CheckFinding &f)
{
    QJsonObject o{{QStringLiteral("kind"), kindName(f.kind)}, {QStringLiteral("node"), f.node}};
    // Missing-element findings carry no field, value or mandatory flag. Error and record appear
    // only when non-empty.
    if (f.kind != CheckFinding::Kind::MissingElement) {
        o.insert(QStringLiteral("field"), f.field);
        o.insert(QStringLiteral("value"), f.value);
        o.insert(QStringLiteral("mandatory"), f.mandatory);
    }
    if (!f.error.isEmpty())
        o.insert(QStringLiteral("error"), f.error);
    if (!f.record.isEmpty())
        o.insert(QStringLiteral("record"), f.record);
    return o;
}

QString findingText(const CheckFinding &f)
{
    // Four spaces indent each finding under its file or truckload line. For example, node "N",
    // record "7", field "F", value "NV" and mandatory give: N Nr. 7 F = "NV" (Pflichtfeld), after
    // the indent.
    QString text = QStringLiteral("    ") + f.node;
    if (!f.record.isEmpty())
        text += QStringLiteral(" Nr. ") + f.record;
    switch (f.kind) {
    case CheckFinding::Kind::MissingElement: return text + QStringLiteral(": ") + f.error;
    case CheckFinding::Kind::Marker:
        return text + QStringLiteral(" ") + f.field + QStringLiteral(" = \"") + f.value + QStringLiteral("\" (")
               + (f.mandatory ? QStringLiteral("Pflichtfeld") : QStringLiteral("Wahlfeld")) + QStringLiteral(")");
    case CheckFinding::Kind::Error: break;
    }
    // Error findings show the field, the quoted value, then the error text after a colon.
    return text + QStringLiteral(" ") + f.field + QStringLiteral(" = \"") + f.value + QStringLiteral("\": ") + f.error;
}

// One plausibility finding: where, what kind, the field and the values.
QJsonObject plausibilityJson(const QString &file, const QString &truckload, const audit::Finding &f)
{
    QJsonObject o{{QStringLiteral("file"), file},
                  {QStringLiteral("truckload"), truckload},
                  {QStringLiteral("kind"), audit::kindWord(f.kind)},
                  {QStringLiteral("text"), f.text}};
    if (!f.record.isEmpty())
        o.insert(QStringLiteral("record"), f.record);
    if (!f.station.isEmpty())
        o.insert(QStringLiteral("station"), f.station);
    if (!f.field.isEmpty())
        o.insert(QStringLiteral("field"), f.field);
    // References to the optionals avoid copying them, and only numbers that are set become keys.
    const std::pair<const char *, const std::optional<double> &> numbers[] = {
        {"stated", f.stated}, {"recomputed", f.recomputed}, {"difference", f.difference}, {"percent", f.percent}};
    for (const auto &[name, value] : numbers) {
        if (value)
            o.insert(QLatin1String(name), *value);
    }
    return o;
}

// Pairs each counter's column name with its ErrorCounters member. The order fixes the SQL columns
// read in readCheckReport and the key order in toText.
const std::pair<const char *, int ErrorCounters::*> kCounterNames[] = {
    {"FF_NICHTVORHANDEN", &ErrorCounters::nichtVorhanden}, {"FF_LEERERROR", &ErrorCounters::leer},
    {"FF_GROSSEERROR", &ErrorCounters::grosse},           {"FF_INTERROR", &ErrorCounters::integer},
    {"FF_FLOATERROR", &ErrorCounters::floating},          {"FF_DATUMERROR", &ErrorCounters::datum},
    {"FF_ZEITERROR", &ErrorCounters::zeit},               {"FF_SUMMEERROR", &ErrorCounters::summe},
    {"FF_PFLICHT_NV", &ErrorCounters::pflichtNV},         {"FF_PFLICHT_KA", &ErrorCounters::pflichtKA},
    {"FF_WAHL_NV", &ErrorCounters::wahlNV},               {"FF_WAHL_KA", &ErrorCounters::wahlKA},
};

} // namespace

CheckReport readCheckReport(const QSqlDatabase &db, qint64 runId)
{
    CheckReport report;
    // All file rows are collected before any per-file query runs; each file's truckloads are
    // likewise collected before their own queries.
    SqlRows files = execOrThrow(db, QString::fromLatin1(kFiles), {{QStringLiteral("FC_ID"), runId}});
    while (files.next()) {
        CheckFile file;
        file.id = files.value(0).toLongLong();
        file.fileName = files.value(1).toString();
        file.error = files.value(2).toString();
        // A null FF_TYP becomes -1, meaning no recognised format family.
        file.family = files.value(3).isNull() ? -1 : files.value(3).toInt();
        report.files.push_back(file);
    }
    for (CheckFile &file : report.files) {
        file.findings = readFindings(db, file.id);
        SqlRows t = execOrThrow(db, QString::fromLatin1(kTruckloads), {{QStringLiteral("FF_ID"), file.id}});
        while (t.next()) {
            CheckTruckload truckload;
            truckload.id = t.value(0).toLongLong();
            truckload.number = t.value(1).toString();
            truckload.nodeErrors = t.value(2).toInt();
            // The counters start at column 3 of kTruckloads and follow kCounterNames, one column
            // each.
            int column = 3;
            for (const auto &[name, member] : kCounterNames)
                truckload.counters.*member = t.value(column++).toInt();
            file.truckloads.push_back(truckload);
        }
        for (CheckTruckload &truckload : file.truckloads) {
            truckload.findings = readFindings(db, truckload.id);
            // Each truckload also gets its calculation rule and plausibility findings from the
            // audit store.
            truckload.rule = audit::readRule(db, truckload.id);
            truckload.plausibility = audit::readFindings(db, truckload.id);
        }
    }
    return report;
}

bool CheckReport::hasFindings() const
{
    // True when any file has an error, no known family or findings, or when any truckload has
    // findings, node errors or counters differing from a default ErrorCounters. Plausibility
    // findings do not count here.
    for (const CheckFile &file : files) {
        if (!file.error.isEmpty() || file.family < 0 || !file.findings.empty())
            return true;
        for (const CheckTruckload &t : file.truckloads) {
            if (!t.findings.empty() || t.nodeErrors > 0 || t.counters != ErrorCounters{})
                return true;
        }
    }
    return false;
}

bool CheckReport::hasPlausibilityFindings() const
{
    // True as soon as any truckload of any file has a plausibility finding.
    for (const CheckFile &file : files) {
        for (const CheckTruckload &t : file.truckloads) {
            if (!t.plausibility.empty())
                return true;
        }
    }
    return false;
}

QJsonObject CheckReport::toJson() const
{
    QJsonArray fileArray;
    QJsonArray plausibility;
    for (const CheckFile &file : files) {
        // An unknown family (-1) is written as JSON null.
        QJsonObject f{{QStringLiteral("file"), file.fileName},
                      {QStringLiteral("family"), file.family < 0 ? QJsonValue() : QJsonValue(familyName(FormatFamily(file.family)))}};
        if (!file.error.isEmpty())
            f.insert(QStringLiteral("error"), file.error);
        QJsonArray documentFindings;
        for (const CheckFinding &finding : file.findings)
            documentFindings.append(findingJson(finding));
        f.insert(QStringLiteral("findings"), documentFindings);
        QJsonArray truckloads;
        for (const CheckTruckload &t : file.truckloads) {
            // FF_NODEERROR comes first, then every counter, zero values included.
            QJsonObject counters{{QStringLiteral("FF_NODEERROR"), t.nodeErrors}};
            for (const auto &[name, member] : kCounterNames)
                counters.insert(QLatin1String(name), t.counters.*member);
            QJsonArray findings;
            for (const CheckFinding &finding : t.findings)
                findings.append(findingJson(finding));
            QJsonObject truckload{{QStringLiteral("truckload"), t.number},
                                  {QStringLiteral("counters"), counters},
                                  {QStringLiteral("findings"), findings}};
            if (!t.rule.isEmpty())
                truckload.insert(QStringLiteral("rule"), t.rule);
            truckloads.append(truckload);
            // Plausibility findings go into one flat top-level array, not into the truckload
            // objects; each carries its file name and truckload number.
            for (const audit::Finding &p : t.plausibility)
                plausibility.append(plausibilityJson(file.fileName, t.number, p));
        }
        f.insert(QStringLiteral("truckloads"), truckloads);
        fileArray.append(f);
    }
    // "faulty" follows hasFindings, so a report with only plausibility findings is not faulty.
    QJsonObject result{{QStringLiteral("files"), fileArray},
                       {QStringLiteral("faulty"), hasFindings()},
                       {QStringLiteral("plausibility"), plausibility}};
    // notChecked appears only when non-empty.
    if (!notChecked.isEmpty())
        result.insert(QStringLiteral("notChecked"), QJsonArray::fromStringList(notChecked));
    return result;
}

QString CheckReport::toText() const
{
    QString text;
    for (const CheckFile &file : files) {
        text += QStringLiteral("Datei ") + file.fileName;
        // A file with a family names it; one with neither family nor error says no WZXDAT format
        // was recognised; with an error, the error line follows instead.
        if (file.family >= 0)
            text += QStringLiteral(" (") + familyName(FormatFamily(file.family)) + QStringLiteral(")");
        else if (file.error.isEmpty())
            text += QStringLiteral(" (kein WZXDAT-Format erkannt)");
        text += QLatin1Char('\n');
        if (!file.error.isEmpty())
            text += QStringLiteral("  Fehler: ") + file.error + QLatin1Char('\n');
        for (const CheckFinding &f : file.findings)
            text += findingText(f) + QLatin1Char('\n');
        for (const CheckTruckload &t : file.truckloads) {
            // One line per truckload, with FF_NODEERROR and every counter as name=value, zeros
            // included.
            text += QStringLiteral("  Fuhre ") + t.number + QStringLiteral(": FF_NODEERROR=") + QString::number(t.nodeErrors);
            for (const auto &[name, member] : kCounterNames)
                text += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('=') + QString::number(t.counters.*member);
            text += QLatin1Char('\n');
            for (const CheckFinding &f : t.findings)
                text += findingText(f) + QLatin1Char('\n');
            if (!t.rule.isEmpty())
                text += QStringLiteral("    Plausibilität: Rechenregel \"%1\"\n").arg(t.rule);
            for (const audit::Finding &p : t.plausibility)
                text += QStringLiteral("    Plausibilität ") + audit::kindWord(p.kind)
                        + (p.record.isEmpty() ? QString() : QStringLiteral(" Nr. ") + p.record) + QStringLiteral(": ")
                        + p.text + QLatin1Char('\n');
        }
    }
    if (!notChecked.isEmpty()) {
        text += QStringLiteral("Nicht geprüft:\n");
        for (const QString &reason : notChecked)
            text += QStringLiteral("  ") + QString(reason).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) + QLatin1Char('\n');
    }
    return text;
}

} // namespace wzx
