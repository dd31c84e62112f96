// SPDX-License-Identifier: GPL-3.0-or-later
// "audit [--alle] [--strict] [FUHRE...]": the plausibility audit of stored truckloads (volumes by the
// calculation rules, consistency of the logs, industrial-wood totals). The results replace earlier ones
// of the same truckloads; the error numbers and counters of the import stay as they are.
#include "cli/CliCommands.h"
#include "cli/TerminalText.h"
#include "cli/TruckloadArgument.h"

#include "audit/AuditStore.h"
#include "audit/StoredAudit.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"

#include <cstdio>
#include <exception>

namespace wzx::cli {

namespace {

// Printed both for an unknown option and for --alle combined with named truckloads.
constexpr const char *kUsage = "Aufruf: audit [--alle] [--strict] [FUHRE...]\n";

QString truckloadNumber(const QSqlDatabase &db, qint64 ffId)
{
    return scalar(db, QStringLiteral("select FF_FUHRNUMMER from WZXFILE where FF_ID=:FF_ID"),
                  {{QStringLiteral("FF_ID"), ffId}})
        .toString();
}

int runAudit(const QStringList &args)
{
    bool all = false;
    bool strict = false;
    QStringList named;
    // Options may appear anywhere among the arguments; any other word starting with "--" is a
    // usage error, and everything else names a truckload.
    for (const QString &a : args) {
        if (a == QLatin1String("--alle"))
            all = true;
        else if (a == QLatin1String("--strict"))
            strict = true;
        else if (a.startsWith(QLatin1String("--"))) {
            std::fputs(kUsage, stderr);
            return ExitUsage;
        } else
            named << a;
    }
    // --alle and named truckloads exclude each other.
    if (all && !named.isEmpty()) {
        std::fputs(kUsage, stderr);
        return ExitUsage;
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    const QSqlDatabase db = dataModule.database();
    try {
        std::vector<qint64> ids;
        // Every name is resolved before anything is audited, so one unknown truckload stops the
        // command with ExitUsage and writes nothing.
        for (const QString &text : named) {
            const TruckloadChoice choice = resolveTruckload(db, text);
            if (choice.ffId == 0) {
                writeText(stderr, choice.error + QLatin1Char('\n'));
                return ExitUsage;
            }
            ids.push_back(choice.ffId);
        }
        // Without names, --alle selects every truckload and its absence selects only those not
        // audited yet.
        if (named.isEmpty())
            ids = audit::truckloadsToAudit(db, all);
        // Audits all ids in one transaction; a throw lands in the catch below and gives
        // ExitFailed.
        const audit::StoredAuditResult result = audit::auditStoredTruckloads(db, ids);
        QString text;
        // Findings are read back after the commit and grouped by truckload number; truckloads
        // without findings are skipped, and "Nr." is added only when a finding names a record.
        for (const qint64 id : ids) {
            const std::vector<audit::Finding> findings = audit::readFindings(db, id);
            if (findings.empty())
                continue;
            text += QStringLiteral("Fuhre %1:\n").arg(truckloadNumber(db, id));
            for (const audit::Finding &f : findings)
                text += QStringLiteral("  ") + (f.record.isEmpty() ? QString() : QStringLiteral("Nr. %1: ").arg(f.record))
                        + f.text + QLatin1Char('\n');
        }
        text += QStringLiteral("%1 Fuhren geprüft, %2 mit Befund, %3 Befunde.\n")
                    .arg(result.truckloads)
                    .arg(result.withFindings)
                    .arg(result.findings);
        writeText(stdout, text);
        // Without --strict, findings never change the exit code.
        return strict && result.findings > 0 ? ExitFailed : ExitOk;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return ExitFailed;
    }
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("audit"),
    .synopsis = QStringLiteral("audit [--alle] [--strict] [FUHRE...]"),
    .summary = QStringLiteral("Prüft gespeicherte Fuhren auf Plausibilität (Volumen, Stammwerte, Summen)."),
    .details = QStringLiteral("Ohne FUHRE werden die noch nicht geprüften Fuhren geprüft.\n"
                              "Optionen:\n"
                              "  --alle    alle Fuhren erneut prüfen (etwa nach einer neuen Rechenregel)\n"
                              "  --strict  Exit-Code 1, wenn es Befunde gibt\n"
                              "  FUHRE     Fuhrnummer, fuhr:N oder ff:N; nur diese Fuhren erneut prüfen\n"
                              "Exit-Codes:\n"
                              "  0  geprüft (mit --strict: ohne Befund)\n"
                              "  1  mit --strict: Befunde gefunden; oder die Prüfung schlug fehl\n"
                              "  2  falscher Aufruf oder Fuhre nicht gefunden\n"),
    .run = runAudit});

} // namespace

} // namespace wzx::cli
