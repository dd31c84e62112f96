// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/PrintRun.h"

#include "reports/data/IndustrialPrintData.h"
#include "reports/data/PrintEstimate.h"
#include "reports/data/SaegeDM.h"
#include "reports/data/SawmillPrintData.h"
#include "common/UserInteraction.h"
#include "views/ClassQueries.h"

namespace wzx {

namespace {

// Any reason other than NothingChosen gets the class-view text.
QString refusalText(PrintRefused::Reason reason)
{
    return reason == PrintRefused::Reason::NothingChosen
               ? QStringLiteral("Keine Fuhre gewählt: nichts gedruckt.")
               : QStringLiteral("Dieser Ausdruck zeigt die Summen nach Stärkeklassen: die Stärkeklassen sind "
                                "nicht definiert oder ihre Definition wurde abgelehnt");
}

} // namespace

// what() carries the refusal text converted with toStdString (UTF-8). The detail and the printout
// are kept apart for message() and commandLineMessage().
PrintRefused::PrintRefused(Reason reason, Printout printout, const QString &detail)
    : std::runtime_error(refusalText(reason).toStdString())
    , m_reason(reason)
    , m_printout(printout)
    , m_detail(detail)
{}

QString PrintRefused::message(const QString &whereClassesAreDefined) const
{
    if (m_reason == Reason::NothingChosen)
        return refusalText(m_reason);
    // Example: a class-view refusal with "Konfiguration, Stärkeklassen" ends in "…abgelehnt
    // (Konfiguration, Stärkeklassen).".
    return refusalText(m_reason) + QStringLiteral(" (") + whereClassesAreDefined + QStringLiteral(").");
}

QString PrintRefused::commandLineMessage() const
{
    if (m_reason == Reason::NothingChosen)
        return refusalText(m_reason);
    // The printout is named by its catalogue caption in quotes.
    QString text = QStringLiteral("\"%1\" zeigt die Summen nach Stärkeklassen, aber die Sichten der Stärkeklassen "
                                  "(xFP_HA_Q, xFPQUAL) fehlen oder sind nicht lesbar: die Stärkeklassen sind nicht "
                                  "definiert oder ihre Definition wurde abgelehnt. Stärkeklassen im Programm unter "
                                  "Konfiguration, Stärkeklassen festlegen; beim Schliessen der Liste werden die "
                                  "Sichten neu angelegt.")
                       .arg(catalogEntry(m_printout).caption);
    // The engine's words as the dataset layer words them ("Meldung der Datenbank: no such table: …").
    if (!m_detail.isEmpty())
        text += QLatin1Char('\n') + m_detail;
    return text;
}

PrintData::PrintData(QSqlDatabase db, ShowReport show)
    : m_db(std::move(db))
    , m_show(std::move(show))
{}

PrintData::~PrintData() = default;

SawmillPrintData &PrintData::sawmill()
{
    // The data is created on the first call and kept for this PrintData's lifetime, so later calls
    // share it and its queries on m_db.
    if (!m_sawmill)
        m_sawmill = std::make_unique<SawmillPrintData>(m_db);
    return *m_sawmill;
}

IndustrialPrintData &PrintData::industrial()
{
    if (!m_industrial)
        m_industrial = std::make_unique<IndustrialPrintData>(m_db);
    return *m_industrial;
}

// This goes through sawmill(), so it creates the sawmill data when it does not exist yet.
TSAEGE_DM &PrintData::evaluation() { return sawmill().saegeDM(); }

// Example: with current truckload 42 and no marks, a marked-scope printout prints {42}. With marks
// {5, 9} it prints {5, 9}. With current 0 and no marks the result is empty. An all-truckloads
// printout always gets an empty list.
QList<qint64> truckloadsOf(const PrintRequest &request)
{
    switch (catalogEntry(request.printout).scope) {
    case PrintScope::CurrentTruckload:
        return request.currentTruckload != 0 ? QList<qint64>{request.currentTruckload} : QList<qint64>{};
    case PrintScope::MarkedTruckloads:
        if (!request.markedTruckloads.isEmpty())
            return request.markedTruckloads;
        return request.currentTruckload != 0 ? QList<qint64>{request.currentTruckload} : QList<qint64>{};
    case PrintScope::AllTruckloads: break;
    }
    return {};
}

bool runPrintout(const QSqlDatabase &db, const PrintRequest &request, const ShowReport &show)
{
    const PrintoutEntry &entry = catalogEntry(request.printout);
    // The all-truckloads scope is exempt because truckloadsOf returns an empty list for it.
    if (entry.scope != PrintScope::AllTruckloads && truckloadsOf(request).isEmpty())
        throw PrintRefused(PrintRefused::Reason::NothingChosen, entry.printout, {});
    // Without the class views the printouts with the class sums say why instead of showing the
    // database's words in the middle of a half-made printout.
    if (entry.needsClassViews) {
        if (const QString problem = classViewProblem(db); !problem.isEmpty())
            throw PrintRefused(PrintRefused::Reason::ClassViewsMissing, entry.printout, problem);
    }
    // A long print says what it will print before it starts; counted from indexes only.
    const PrintEstimate estimate = estimatePrintout(db, request);
    // With askAbovePages 0 no question is asked. Example: a limit of 500 and an estimate of 6,900
    // pages asks, and "Nein" returns false before any query is prepared.
    if (request.askAbovePages > 0 && estimate.pages > request.askAbovePages
        && !AskQuestion(largePrintQuestion(request.printout, estimate)))
        return false;
    // The build functions receive the marked list already resolved; for the current scope it is
    // the current truckload alone.
    PrintRequest resolved = request;
    resolved.markedTruckloads = truckloadsOf(request);
    // The lambda captures entry, estimate and show by reference. This holds because build runs to
    // its end inside this call. The job's own template name is replaced by the catalogue's.
    PrintData data(db, [&](const PrintJob &job) {
        PrintJob fromCatalog = job;
        fromCatalog.templateFile = entry.templateFile;
        fromCatalog.summary = estimate.text();
        fromCatalog.expectedPages = estimate.pages;
        show(fromCatalog);
    });
    // Errors of the database or the engine raised while building pass through unchanged.
    entry.build(data, resolved);
    return true;
}

} // namespace wzx
