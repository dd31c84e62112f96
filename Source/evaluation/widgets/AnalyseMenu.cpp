// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's own menu bar and what its entries run: the check window, emptying the
// database, closing the view, the four evaluation prints and the master-data editors.
#include "evaluation/widgets/AnalyseForm.h"

#include "common/UserInteraction.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "evaluation/widgets/SummaryTab.h"
#include "masterdata/CodeLists.h"
#include "reports/data/PrintEstimate.h"
#include "reports/data/PrintRun.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/WindowCatalog.h"

#include <QMenuBar>
#include <QScopeGuard>

namespace wzx {

void TAnalyse_Form::buildMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu"));
    m_menu->setNativeMenuBar(false);
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption, std::function<void()> run) {
        QAction *action = menu->addAction(caption, this, [run] { RunShowingErrors(run); });
        action->setObjectName(QLatin1String(name));
    };
    // The editors are other windows: the view asks for them by name.
    const auto window = [this](const QString &name) { return [this, name] { showWindowModally(name, this); }; };
    QMenu *datei = m_menu->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    entry(datei, "Checker1", QStringLiteral("Checker"), [this] { openCheckWindow(false); });
    entry(datei, "ffnen1", QStringLiteral("Öffnen"), [this] { openCheckWindow(true); });
    entry(datei, "Datenbankentleeren1", QStringLiteral("Datenbank entleeren"), [this] { EmptyDatabase(); });
    datei->addSeparator();
    entry(datei, "Schliessen1", QStringLiteral("Schliessen"), [this] { closeView(); });

    QMenu *auswertungen = m_menu->addMenu(QStringLiteral("Auswertungen"));
    auswertungen->setObjectName(QStringLiteral("Auswertungen1"));
    entry(auswertungen, "Fuhrauswertung1", QStringLiteral("Fuhrauswertung"), [this] { PrintTruckloadEvaluation(); });
    entry(auswertungen, "Einzelstamm1", QStringLiteral("Einzelstamm"), [this] { PrintSingleLogs(); });
    entry(auswertungen, "Sortiment1", QStringLiteral("Sortiment"), [this] { PrintAssortment(); });
    // The caption as the form has it, with its trailing blank (not to be seen on screen).
    entry(auswertungen, "ImportierteFuhren1", QStringLiteral("Importierte Fuhren "), [this] { PrintImportedTruckloads(); });

    QMenu *einstellungen = m_menu->addMenu(QStringLiteral("Einstellungen"));
    einstellungen->setObjectName(QStringLiteral("Einstellungen1"));
    entry(einstellungen, "Firmeneinstellungen1", QStringLiteral("Firmeneinstellungen"), window(windows::companySettings()));
    entry(einstellungen, "Fehlermeldungen1", QStringLiteral("Fehlermeldungen"), window(windows::errorTexts()));
    // A class change rebuilds the class views when the list closes; the data module's events close the
    // tabs before and read the new class columns after, with no restart.
    entry(einstellungen, "Strkeklasse1", QStringLiteral("Stärkeklasse"), window(windows::diameterClasses()));
    entry(einstellungen, "Werkslnge1", QStringLiteral("Werkslänge"), window(windows::millLengths()));
    entry(einstellungen, "Qualitt1", QStringLiteral("Qualität"), window(windows::qualities()));
    // The other code lists that validation checks against, each in the one code list editor.
    for (const masterdata::CodeListDescription &list : masterdata::codeLists()) {
        const QByteArray name = QString(list.formName).replace(QStringLiteral("_Form"), QStringLiteral("1")).toLatin1();
        entry(einstellungen, name.constData(), list.dialogCaption, window(list.caption));
    }
}

void TAnalyse_Form::beforeClassViewsChange()
{
    closeDetails();
    m_summary->closeSums();
}

void TAnalyse_Form::afterClassViewsChange()
{
    if (m_closing)
        return;
    m_summary->buildPanel();
    OpenPage();
}

void TAnalyse_Form::openCheckWindow(bool startImport)
{
    const int changesBefore = m_dataChanges;
    showWindowModally(windows::check(), this, {.startImport = startImport});
    // What the check window imported shows at once: the data module's event has read the party lists
    // and the list anew. A change that came without one (an import made outside the window's run)
    // still shows when the window closes.
    if (m_dataChanges == changesBefore)
        followDataChange();
}

// Docked, the main window frees the view as when another view is chosen; on its own it closes.
void TAnalyse_Form::closeView()
{
    if (host())
        host()->closeView(this);
    else
        close();
}

// The catalogue's rules decide; the view says why nothing is printed.
void TAnalyse_Form::printFromCatalog(Printout printout, const ShowReport &show)
{
    if (catalogEntry(printout).scope == PrintScope::AllTruckloads && !m_wzxFile->isActive())
        ApplyFilter();
    PrintRequest request;
    request.printout = printout;
    if (m_wzxFile->isActive() && !m_wzxFile->isEmpty()) {
        request.currentTruckload = m_wzxFile->value(QStringLiteral("FF_ID")).toLongLong();
        request.markedTruckloads = CollectSelection();
    }
    // The list's text as it runs (filter lines and the sort of a title click) with its bound values.
    request.truckloadList = m_wzxFile->sql();
    request.truckloadListParams = m_wzxFile->paramValues();
    request.askAbovePages = kLargePrintPages;
    try {
        runPrintout(m_wzxFile->database(), request, show ? show : m_show);
    } catch (const PrintRefused &refused) {
        if (refused.reason() == PrintRefused::Reason::NothingChosen)
            ShowInformation(refused.message({}));
        else
            ShowErrorMessage(refused.message(QStringLiteral("Einstellungen, Stärkeklasse")));
    }
}

// The chosen truckloads; once printed, the list is read anew and the visible tab follows. The grid's
// re-read keeps the marks and the current row by the list's key, so that the next print takes the
// same truckloads.
void TAnalyse_Form::PrintTruckloadEvaluation()
{
    bool printed = false;
    auto reread = qScopeGuard([&] {
        if (!printed)
            return;
        m_wzxFileGrid->reread();
        OpenPage();
    });
    printFromCatalog(Printout::Fuhrauswertung, [&](const PrintJob &job) {
        printed = true;
        closeDetails();
        m_show(job);
    });
}

void TAnalyse_Form::PrintSingleLogs() { printFromCatalog(Printout::Einzelstamm); }

void TAnalyse_Form::PrintAssortment() { printFromCatalog(Printout::Sortiment); }

// Every truckload the list shows, in its order, whatever is marked.
void TAnalyse_Form::PrintImportedTruckloads() { printFromCatalog(Printout::ImportierteFuhren); }

} // namespace wzx
