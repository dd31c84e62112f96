// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's own menu bar and what its entries run: the check window, emptying the
// database, closing the view, the four evaluation prints and the master-data editors.
#include "evaluation/widgets/AnalyseForm.h"

#include "common/UserInteraction.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/widgets/FehlermeldungenForm.h"
#include "masterdata/widgets/FirmeneinstellungenForm.h"
#include "masterdata/widgets/QualitatForm.h"
#include "masterdata/widgets/WerkslangeForm.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/SaegeDM.h"
#include "ui/widgets/ErrorDisplay.h"
#include "views/ClassQueries.h"
#include "views/widgets/CheckForm.h"
#include "ui/widgets/QualityTab.h"
#include "masterdata/widgets/StaerkaklassenForm.h"

#include <QMenuBar>
#include <QScopeGuard>

namespace wzx {

namespace {

const QString kNothingChosen = QStringLiteral("Keine Fuhre gewählt: nichts gedruckt.");

template<typename Editor>
void showModally(QWidget *parent)
{
    Editor editor(parent);
    editor.exec();
}

} // namespace

void TAnalyse_Form::buildMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu"));
    m_menu->setNativeMenuBar(false);
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption, std::function<void()> run) {
        QAction *action = menu->addAction(caption, this, [run] { RunShowingErrors(run); });
        action->setObjectName(QLatin1String(name));
    };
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
    entry(einstellungen, "Firmeneinstellungen1", QStringLiteral("Firmeneinstellungen"),
          [this] { showModally<TFirmeneinstellungen_Form>(this); });
    entry(einstellungen, "Fehlermeldungen1", QStringLiteral("Fehlermeldungen"),
          [this] { showModally<TFehlermeldungen_Form>(this); });
    entry(einstellungen, "Strkeklasse1", QStringLiteral("Stärkeklasse"), [this] {
        // The class views are dropped and built anew when the list closes after a change: nothing may
        // read them meanwhile. The tabs then read the new class columns; no restart is needed.
        closeDetails();
        m_summary->closeSums();
        TQuery::suspendAllCursors();
        auto reopen = qScopeGuard([this] { afterClassListClosed(); });
        showModally<TStaerkaklassen_Form>(this);
    });
    entry(einstellungen, "Werkslnge1", QStringLiteral("Werkslänge"), [this] { showModally<TWerkslange_Form>(this); });
    entry(einstellungen, "Qualitt1", QStringLiteral("Qualität"), [this] { showModally<TQualitat_Form>(this); });
}

void TAnalyse_Form::afterClassListClosed()
{
    if (m_closing)
        return;
    m_summary->buildPanel();
    OpenPage();
}

void TAnalyse_Form::openCheckWindow(bool startImport)
{
    TCheck_Form::ShowModal(this, startImport);
    // What the check window imported or deleted shows at once: the party lists and the list anew.
    RefreshFilterLists();
    ApplyFilter();
}

// Docked, the main window frees the view as when another view is chosen; on its own it closes.
void TAnalyse_Form::closeView()
{
    if (host())
        host()->closeView(this);
    else
        close();
}

void TAnalyse_Form::copyListToPrintData()
{
    // The list's text as it runs (filter lines and the sort of a title click) with its bound values.
    m_printData->WZXFILE_Query().setSql(m_wzxFile->sql());
    m_printData->WZXFILE_Query().setParams(m_wzxFile->paramValues());
}

bool TAnalyse_Form::printable(bool needsClassView)
{
    if (!m_wzxFile->isActive() || m_wzxFile->isEmpty()) {
        ShowInformation(kNothingChosen);
        return false;
    }
    if (needsClassView && !classViewReadable(m_wzxFile->database())) {
        ShowErrorMessage(QStringLiteral("Dieser Ausdruck zeigt die Summen nach Stärkeklassen: die Stärkeklassen sind "
                                        "nicht definiert oder ihre Definition wurde abgelehnt (Einstellungen, Stärkeklasse)."));
        return false;
    }
    return true;
}

// The chosen truckloads; afterwards the list is read anew (its marks go) and the visible tab follows.
void TAnalyse_Form::PrintTruckloadEvaluation()
{
    if (!printable(true))
        return;
    const QList<qint64> ids = CollectSelection();
    closeDetails();
    copyListToPrintData();
    {
        auto reread = qScopeGuard([this] {
            m_wzxFile->close();
            m_wzxFileGrid->clearMarks();
            m_wzxFile->open();
            OpenPage();
        });
        m_printData->PrintFuhrprotokoll(ids, m_show);
    }
}

void TAnalyse_Form::PrintSingleLogs()
{
    if (printable(false))
        m_printData->PrintEinzelstammFM(CollectSelection(), m_show);
}

void TAnalyse_Form::PrintAssortment()
{
    if (printable(false))
        m_printData->PrintSortimentFM(CollectSelection(), m_show);
}

// Every truckload the list shows, in its order, whatever is marked.
void TAnalyse_Form::PrintImportedTruckloads()
{
    if (!m_wzxFile->isActive())
        ApplyFilter();
    copyListToPrintData();
    m_printData->PrintFuhrListe(m_show);
}

} // namespace wzx
