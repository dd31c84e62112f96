// SPDX-License-Identifier: GPL-3.0-or-later
// report NAME [--truckload FUHRE ...] [--family saege|ind] --pdf OUT: a printout of the protocol
// views' print menus, written to a PDF. The truckloads (by truckload number or row id) stand for the
// current truckload (the first one given) or for the selection list of the evaluations.
#include "cli/CliCommands.h"
#include "common/CommandLine.h"

#include "data/MainDataModule.h"
#include "cli/TerminalProgress.h"
#include "cli/TruckloadArgument.h"
#include "data/SqlRun.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/Printouts.h"
#include "reports/data/PrintRun.h"

#include <QCommandLineParser>
#include <cstdio>

namespace wzx::cli {

namespace {

// Prints the message on stderr and returns the exit code, 1 unless the caller passes another.
int fail(const QString &message, int code = 1)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return code;
}

// Quotes each caption of the family's print menu and joins them with commas. For example, captions
// A and B give "A", "B" with their quote marks.
QString captions(PrintFamily family)
{
    QStringList names;
    for (const PrintMenuItem &item : family == PrintFamily::Sawmill ? sawmillPrintMenu() : industrialPrintMenu())
        names << QLatin1Char('"') + item.caption + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// The names NAME takes, for the help text (and through it the manual page and the completion).
QString printoutNamesText()
{
    return QStringLiteral("Werte für NAME:\n")
           + wrappedEntry(QStringLiteral("  Sägewerk:"), captions(PrintFamily::Sawmill), 4)
           + wrappedEntry(QStringLiteral("  Industrieholz:"), captions(PrintFamily::Industrial), 4);
}

// The family of a printout name that only one of the two menus knows; nullopt when both know it.
std::optional<PrintFamily> onlyFamilyOf(const QString &name)
{
    // A name known only to the sawmill menu gives Sawmill. A name in both menus or in neither
    // gives nullopt, which leaves the choice to the later steps of runReport.
    const bool saw = printoutByCaption(name, PrintFamily::Sawmill).has_value();
    const bool ind = printoutByCaption(name, PrintFamily::Industrial).has_value();
    if (saw != ind)
        return saw ? PrintFamily::Sawmill : PrintFamily::Industrial;
    return std::nullopt;
}

// Shared by the registration and by the message for a missing NAME or --pdf.
const QString kSynopsis = QStringLiteral("report NAME [--truckload FUHRE ...] [--family saege|ind] --pdf DATEI [--pdfa]");

int runReport(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("truckload"), QStringLiteral("Fuhre."), QStringLiteral("FUHRE")});
    parser.addOption({QStringLiteral("family"), QStringLiteral("saege oder ind."), QStringLiteral("FAMILIE")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Ziel-PDF."), QStringLiteral("DATEI")});
    parser.addOption({QStringLiteral("pdfa"), QStringLiteral("PDF/A-1b für das Archiv.")});
    // QCommandLineParser takes the first element as the program name, so "report" is put in front
    // of args.
    if (!parser.parse(QStringList{QStringLiteral("report")} + args))
        return fail(parser.errorText(), 2);
    // The positional words are joined and their spaces collapsed, so an unquoted Fuhrinfo A still
    // names "Fuhrinfo A".
    const QString name = parser.positionalArguments().join(QLatin1Char(' ')).simplified();
    const QString pdf = parser.value(QStringLiteral("pdf"));
    if (name.isEmpty() || pdf.isEmpty())
        return fail(QStringLiteral("Aufruf: ") + kSynopsis, 2);

    TMainDataModule dm;
    if (!openDatabase(dm))
        return databaseExitCode(dm);
    const QSqlDatabase db = dm.database();

    QList<qint64> ids;
    // Truckloads are resolved in the order given, and the first one that cannot be resolved stops
    // the command with exit code 2.
    for (const QString &text : parser.values(QStringLiteral("truckload"))) {
        const TruckloadChoice choice = resolveTruckload(db, text);
        if (choice.ffId == 0)
            return fail(choice.error, 2);
        ids << choice.ffId;
    }

    // Each truckload must be a truckload row; its FF_TYP tells the family.
    QList<int> families;
    for (qint64 id : ids) {
        // A missing FF_TYP counts as 0. An id whose row has FF_ID equal to FF_FF_ID returns no
        // row, so the invalid result exits with code 1.
        const QVariant type = scalar(db, QStringLiteral("select coalesce(FF_TYP, 0) from WZXFILE where FF_ID=:ID and FF_ID<>FF_FF_ID"),
                                     {{QStringLiteral("ID"), id}});
        if (!type.isValid())
            return fail(QStringLiteral("Fuhre nicht gefunden: %1").arg(id));
        families << type.toInt();
    }

    // The family is chosen in this order: --family, then a name that only one menu knows, then the
    // first truckload's FF_TYP, where 1 gives Industrial and anything else Sawmill. With no
    // truckload at all the family is Sawmill.
    std::optional<PrintFamily> family;
    const QString familyText = parser.value(QStringLiteral("family")).toLower();
    if (familyText == QLatin1String("saege"))
        family = PrintFamily::Sawmill;
    else if (familyText == QLatin1String("ind"))
        family = PrintFamily::Industrial;
    else if (!familyText.isEmpty())
        return fail(QStringLiteral("--family: saege oder ind erwartet, nicht %1").arg(familyText), 2);
    if (!family)
        family = onlyFamilyOf(name);
    if (!family)
        family = !families.isEmpty() && families.first() == 1 ? PrintFamily::Industrial : PrintFamily::Sawmill;

    // The error lists the captions of the family that was tried, so the user sees the valid names.
    const std::optional<Printout> printout = printoutByCaption(name, *family);
    if (!printout)
        return fail(QStringLiteral("Unbekannter Ausdruck: %1 (%2: %3)")
                        .arg(name, *family == PrintFamily::Sawmill ? QStringLiteral("WZXDAT-SAEGE") : QStringLiteral("WZXDAT-IND"),
                             captions(*family)), 2);
    // A printout of the current truckload needs at least one --truckload, and the first one's
    // FF_TYP must equal the chosen family's enum value.
    if (printsCurrentTruckload(*printout)) {
        if (ids.isEmpty())
            return fail(QStringLiteral("%1 druckt die aktuelle Fuhre: --truckload FUHRE angeben.").arg(name), 2);
        if (families.first() != int(*family))
            return fail(QStringLiteral("Fuhre %1 gehört nicht zur Familie %2.")
                            .arg(ids.first())
                            .arg(*family == PrintFamily::Sawmill ? QStringLiteral("WZXDAT-SAEGE") : QStringLiteral("WZXDAT-IND")));
    }

    bool written = false;
    bool ok = false;
    QString error;
    // On a terminal a line on stderr tells how far a long printout has come.
    TerminalPrintProgress progressLine;
    // pdfWriter reports its outcome through ok and error. The wrapper only records that at least
    // one job reached it.
    const ShowReport toPdf = pdfWriter(pdf, &ok, &error, parser.isSet(QStringLiteral("pdfa")), progressLine.callback());
    const ShowReport show = [&](const PrintJob &job) {
        written = true;
        toPdf(job);
    };
    try {
        PrintRequest request;
        request.printout = *printout;
        // ids.value(0) gives 0 when no truckload was given.
        request.currentTruckload = ids.value(0);
        request.markedTruckloads = ids;
        runPrintout(db, request, show);
    } catch (const PrintRefused &refused) {
        return fail(refused.commandLineMessage());
    } catch (const std::exception &e) {
        progressLine.finish();
        return fail(QString::fromUtf8(e.what()));
    }
    progressLine.finish();
    // Checked before ok, so a run that never produced a job reports "nothing printed" instead of a
    // writer error.
    if (!written)
        return fail(QStringLiteral("Keine Fuhre gewählt: nichts gedruckt."));
    if (!ok)
        return fail(error);
    std::printf("%s\n", qUtf8Printable(QStringLiteral("PDF geschrieben: %1").arg(pdf)));
    return 0;
}

// paints is true, so commandPaints answers yes for this command and main creates the GUI
// application that the header says painting needs.
const CommandRegistration registration{Command{
    .name = QStringLiteral("report"),
    .synopsis = kSynopsis,
    .summary = QStringLiteral("Druckt einen Ausdruck (\"Fuhrinfo A\", \"Fehlerreport\", ...) der Fuhren als PDF."),
    .details = QStringLiteral(
        "Optionen:\n"
        "  --truckload FUHRE  die Fuhre: ihre Fuhrnummer (FUHR_ID) oder ihre Zeilennummer (FF_ID);\n"
        "                     fuhr:NR oder ff:NR sagt, welche gemeint ist. Passt eine Zahl auf mehrere\n"
        "                     Fuhren, werden sie genannt. Mehrmals angegeben: die Auswahl der Auswertungen,\n"
        "                     die erste ist die aktuelle Fuhre.\n"
        "  --family saege|ind die Familie der Druckmenüs, wenn der Name in beiden vorkommt\n"
        "  --pdf DATEI        die PDF-Datei\n"
        "  --pdfa             als PDF/A-1b (Schriften eingebettet), für das Archiv\n"
        "Exit-Codes:\n"
        "  0  PDF geschrieben\n"
        "  1  Druck fehlgeschlagen\n"
        "  2  falscher Aufruf, unbekannter Ausdruck, Fuhre nicht gefunden oder nicht eindeutig\n")
        + printoutNamesText(),
    .run = runReport,
    .paints = true,   // needs the GUI application
}};

} // namespace

} // namespace wzx::cli
