// SPDX-License-Identifier: GPL-3.0-or-later
// "template-pdf TEMPLATE PDF [NAME=SQL | NAME@MASTER=SQL ...]": prepares a report template with
// datasets given as SQL text and writes it to a PDF file, without a window. For trying templates
// and for scripts; the printouts of the views have their own commands.
#include "cli/CliCommands.h"
#include "common/ProgramPaths.h"

#include "data/MainDataModule.h"
#include "reports/engine/Report.h"
#include "reports/data/ReportQuery.h"

#include <cstdio>

namespace wzx::cli {

namespace {

int runTemplatePdf(const QStringList &args)
{
    // The template and PDF paths are required. Every later argument is one dataset.
    if (args.size() < 2) {
        std::fprintf(stderr, "Aufruf: template-pdf VORLAGE PDF [NAME=SQL | NAME@MASTER=SQL ...]\n");
        return 2;
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    reports::Report report;
    report.setBaseFolder(ProgramFolder());
    QHash<QString, QString> masters;
    for (const QString &arg : args.mid(2)) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a missing '=' (indexOf gives -1) and an empty name ("=select 1"
        // gives 0).
        if (eq <= 0) {
            std::fprintf(stderr, "Datensatz ohne SQL: %s\n", qUtf8Printable(arg));
            return 2;
        }
        QString name = arg.left(eq);
        const qsizetype at = name.indexOf(QLatin1Char('@'));
        // With at > 0, "pos@head=select ..." adds dataset "pos" and notes "head" as its master. A
        // leading '@' (at 0) leaves the '@' in the dataset name.
        if (at > 0) {
            masters.insert(name.left(at), name.mid(at + 1));
            name = name.left(at);
        }
        // The SQL is everything after the first '=', so the statement itself may contain '='
        // without being cut.
        report.addDataset(std::make_shared<ReportQuery>(name, dataModule.database(), arg.mid(eq + 1)));
    }
    // Masters are linked only after every dataset is added, so a master may come after its detail
    // on the command line. The first unknown master name ends the command with 2.
    for (auto it = masters.cbegin(); it != masters.cend(); ++it) {
        reports::ReportDataset *master = report.dataset(it.value());
        if (!master) {
            std::fprintf(stderr, "Datensatz %s ist nicht verfügbar\n", qUtf8Printable(it.value()));
            return 2;
        }
        report.dataset(it.key())->setMaster(master);
    }
    // On failure the report's own error text goes to stderr, and the exit code is 1 rather than
    // the 2 used for a wrong call.
    if (!reports::renderTemplateToPdf(report, args.at(0), args.at(1))) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
        return 1;
    }
    // Only the page count goes to stdout, so a script can read it directly.
    std::printf("%d\n", report.prepared().pageCount());
    return 0;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("template-pdf"),
    .synopsis = QStringLiteral("template-pdf VORLAGE PDF [NAME=SQL | NAME@MASTER=SQL ...]"),
    .summary = QStringLiteral("Bereitet eine Berichtsvorlage mit SQL-Datensätzen auf und schreibt sie als PDF; gibt die "
                              "Seitenzahl aus."),
    .details = QStringLiteral("  NAME=SQL         ein Datensatz der Vorlage mit seiner Abfrage\n"
                              "  NAME@MASTER=SQL  ein Detail-Datensatz; :PARAMETER aus der Zeile von MASTER\n"
                              "Exit-Codes:\n"
                              "  0  PDF geschrieben\n"
                              "  1  Vorlage oder PDF fehlerhaft\n"
                              "  2  falscher Aufruf\n"),
    .run = runTemplatePdf,
    .paints = true});

} // namespace

} // namespace wzx::cli
