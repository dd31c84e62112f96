// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol view's behaviour: list modes, filters, the active tab's queries, check mode, deleting
// an import and the selection for printing.
#include "views/widgets/ProtocolViewBase.h"

#include "common/UserInteraction.h"
#include "data/ContainsMatch.h"
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/OtherProgramNote.h"
#include "ui/widgets/ProgressWindow.h"
#include "views/widgets/ErrorReportTab.h"
#include "views/widgets/ProtocolFilterBar.h"
#include "ui/widgets/TruckloadTab.h"

#include <QScopeGuard>
#include <QTabWidget>

namespace wzx {

namespace {

QStringList columnValues(TQuery *query)
{
    QStringList values;
    query->fetchAll();
    for (int r = 0; r < query->fetchedCount(); ++r)
        values << query->valueAt(r, 0).toString();
    return values;
}

void setParams(TQuery *query, const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->setParamValue(it.key(), it.value());
}

} // namespace

// The check mode's tabs first, then the list mode, which opens the active tab's queries once.
void ProtocolViewBase::enterPath(const ViewEntry &entry)
{
    applyCheckMode(entry.checkDown, false);
    SetImportMode(entry.path.startsWith(QLatin1String("Import.")));
}

ViewCommands ProtocolViewBase::commands() const
{
    ViewCommands c;
    c.deleteRecord = m_importMode;
    c.checkMode = true;
    c.printMenu = m_description.printMenu;
    return c;
}

// The customer and format lists are read at the first choice of a list mode (and again, by
// reloadLookupLists, when imported data changes).
void ProtocolViewBase::fillLookupLists()
{
    if (m_lookupsFilled)
        return;
    m_kunde->open();
    m_format->open();
    const QStringList customers = columnValues(m_kunde);
    const QStringList formats = columnValues(m_format);
    for (ProtocolFilterBar *bar : {m_importBar, m_messBar}) {
        bar->customerBox()->setValues(customers);
        bar->formatBox()->setValues(formats);
        bar->restoreRemembered();
    }
    m_lookupsFilled = true;
}

void ProtocolViewBase::SetImportMode(bool import)
{
    m_importMode = import;
    m_pImport->setVisible(import);
    m_pMessprotokolle->setVisible(!import);
    fillLookupLists();
    closeTruckloadQueries();
    m_importFuhr->close();
    m_importDatei->close();
    m_fuhren->close();
    bindTruckloadQueries(import ? m_importFuhrDs : m_fuhrenDs);
    m_modeSet = true;
    if (import)
        FilterImport();
    else
        FilterMess();
    if (host())
        host()->viewCommandsChanged();
}

void ProtocolViewBase::bindTruckloadQueries(TDataSource *list)
{
    m_daten->setMasterSource(list);
    m_detProtNr->setMasterSource(list);
    m_measurement->setMasterSource(list);
    for (const auto &[sheet, tab] : std::as_const(m_truckloadTabs))
        tab->bindTo(list);
}

void ProtocolViewBase::closeTruckloadQueries()
{
    m_detProt->close();
    m_detProtNr->close();
    m_daten->close();
    m_measurement->close();
    for (const auto &[sheet, tab] : std::as_const(m_truckloadTabs))
        tab->closeTab();
}

void ProtocolViewBase::FilterImport()
{
    BusyScope busy;
    const views::FilterLines filter = views::importFilter(
        {m_importBar->from(), m_importBar->to(), m_importBar->customer(), m_importBar->text(), m_importBar->format()});
    // The tab's queries follow the list once, when it is read again.
    closeTruckloadQueries();
    m_importFuhr->close();
    m_importDatei->close();
    // On this connection (it may have been opened anew since the view was made).
    registerContainsFunction(m_importDatei->database());
    m_importDatei->setFilterSql(filter.lines);
    setParams(m_importDatei, filter.params);
    const views::FilterLines detail = views::importFuhrFilter(m_importBar->customer());
    m_importFuhr->setFilterSql(detail.lines);
    setParams(m_importFuhr, detail.params);
    m_importDatei->open();
    m_importFuhr->open();
    OpenPage();
}

void ProtocolViewBase::FilterMess()
{
    BusyScope busy;
    const views::FilterLines filter = views::truckloadFilter(
        {m_messBar->from(), m_messBar->to(), m_messBar->customer(), m_messBar->text(), m_messBar->format()});
    closeTruckloadQueries();
    m_fuhren->close();
    registerContainsFunction(m_fuhren->database());
    m_fuhren->setFilterSql(filter.lines);
    setParams(m_fuhren, filter.params);
    m_fuhren->open();
    OpenPage();
}

void ProtocolViewBase::OpenPage()
{
    closeTruckloadQueries();
    if (!m_modeSet)
        return;
    QWidget *active = m_pc->currentWidget();
    const QString name = active ? active->objectName() : QString();
    if (name == QLatin1String("Allgemein_Sheet") || name == QLatin1String("Kunde_Sheet")
        || name == QLatin1String("Lieferant_Sheet") || name == QLatin1String("Fraechter_Sheet")
        || name == QLatin1String("Summenprotokoll_Sheet")) {
        m_daten->open();
    } else if (name == QLatin1String("Detailprotokoll_Sheet")) {
        m_detProtNr->open();
        m_detProt->open();
    } else if (name == QLatin1String("DetProtShow_Sheet")) {
        m_measurement->open();
    } else {
        for (const auto &[sheet, tab] : std::as_const(m_truckloadTabs)) {
            if (sheet == active)
                tab->openTab();
        }
    }
}

void ProtocolViewBase::SetCheckMode(bool check, bool switchPage)
{
    applyCheckMode(check, switchPage);
    OpenPage();
}

// The node detail and the error report are the tabs for checking; the measurement table is the plain
// protocol's detail.
void ProtocolViewBase::applyCheckMode(bool check, bool switchPage)
{
    m_checkMode = check;
    // Hiding the active tab makes another one current: the caller opens the queries once.
    m_switchingPages = true;
    auto done = qScopeGuard([this] { m_switchingPages = false; });
    if (switchPage)
        m_pc->setCurrentWidget(page(check ? QStringLiteral("Detailprotokoll_Sheet") : QStringLiteral("DetProtShow_Sheet")));
    m_pc->setTabVisible(m_pc->indexOf(page(QStringLiteral("DetProtShow_Sheet"))), !check);
    m_pc->setTabVisible(m_pc->indexOf(page(QStringLiteral("Detailprotokoll_Sheet"))), check);
    m_pc->setTabVisible(m_pc->indexOf(page(QStringLiteral("Fehlerreport_Sheet"))), check);
    if (!m_pc->isTabVisible(m_pc->currentIndex()))
        m_pc->setCurrentIndex(0);
}

void ProtocolViewBase::reopenImportList()
{
    closeTruckloadQueries();
    m_importFuhr->close();
    ReopenDataSet(*m_importDatei);
    m_importFuhr->open();
    OpenPage();
}

void ProtocolViewBase::DeleteImportFile()
{
    if (!m_importMode || !m_importDatei->isActive() || m_importDatei->isEmpty())
        return;
    const qlonglong file = m_importDatei->value(QStringLiteral("FF_FF_ID")).toLongLong();
    if (!importFileExists(m_importDatei->database(), file)) {
        // Another program deleted it since the list was read: the list shows what is left.
        ShowInformation(QStringLiteral("Die Importdatei wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
        rereadKeepingPlace();
        return;
    }
    if (!AskBeforeDestroying(deleteImportFileQuestion(m_importDatei->database(), file)))
        return;
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    BusyScope busy;
    closeTruckloadQueries();
    m_importFuhr->close();
    // Children first in one transaction: a file of 100 truckloads goes in well under a second, one of
    // 1,000 in a few, with a progress window after the first. The data module announces the delete, and
    // this view reads its lists again like every other open view. A refused delete changes nothing: the
    // lists come back before the error is shown.
    ProgressWindow progress(this, QStringLiteral("Die Importdatei wird gelöscht ..."), false);
    try {
        dm->DeleteImportFile(file, [&](int done, int total) { progress.update(done, total); });
    } catch (...) {
        reopenImportList();
        throw;
    }
}

void ProtocolViewBase::followDataChange()
{
    // A view not yet entered reads everything at its first list mode.
    if (!m_modeSet)
        return;
    // The lists are read now: whatever another program changed before is in them.
    m_otherProgramNote->hide();
    reloadLookupLists();
    if (m_importMode) {
        reopenImportList();
    } else {
        closeTruckloadQueries();
        ReopenDataSet(*m_fuhren);
        OpenPage();
    }
}

void ProtocolViewBase::followOtherProgram(bool emptied)
{
    // An emptied database shows empty at once: nothing the user marked is left.
    if (!emptied && userWorksIn(this)) {
        m_otherProgramNote->show();
        return;
    }
    rereadKeepingPlace();
}

void ProtocolViewBase::rereadKeepingPlace()
{
    const GridPlace file = placeOf(m_importDateiGrid);
    const GridPlace fileTruckload = placeOf(m_importFuhrGrid);
    const GridPlace truckload = placeOf(m_fuhrenGrid);
    m_otherProgramNote->hide();
    followDataChange();
    // The file first: the file's truckloads follow it, then their own row comes back. A row another
    // program deleted is simply not there any more.
    if (m_importMode) {
        restorePlace(m_importDateiGrid, file);
        restorePlace(m_importFuhrGrid, fileTruckload);
    } else {
        restorePlace(m_fuhrenGrid, truckload);
    }
}

void ProtocolViewBase::reloadLookupLists()
{
    if (!m_lookupsFilled)
        return;
    QList<std::pair<QString, QString>> chosen;
    for (ProtocolFilterBar *bar : {m_importBar, m_messBar})
        chosen.append({bar->customer(), bar->format()});
    m_kunde->close();
    m_format->close();
    m_lookupsFilled = false;
    fillLookupLists();
    qsizetype i = 0;
    for (ProtocolFilterBar *bar : {m_importBar, m_messBar}) {
        const auto &[customer, format] = chosen.at(i++);
        if (!customer.isEmpty())
            bar->customerBox()->setCurrentIndex(bar->customerBox()->findText(customer));
        if (!format.isEmpty())
            bar->formatBox()->setCurrentIndex(bar->formatBox()->findText(format));
    }
}

TQuery *ProtocolViewBase::activeTruckloadList() const { return m_importFuhr->isActive() ? m_importFuhr : m_fuhren; }

TCCDBGrid *ProtocolViewBase::activeTruckloadGrid() const
{
    return m_importFuhr->isActive() ? m_importFuhrGrid : m_fuhrenGrid;
}

qint64 ProtocolViewBase::currentTruckloadId() const
{
    TQuery *list = activeTruckloadList();
    if (!list->isActive() || list->isEmpty())
        return 0;
    return list->value(QStringLiteral("FF_ID")).toLongLong();
}

QList<qint64> ProtocolViewBase::CollectSelection()
{
    TQuery *list = activeTruckloadList();
    if (!list->isActive() || list->isEmpty())
        return {};
    const QList<int> marked = activeTruckloadGrid()->markedRows();
    if (marked.isEmpty())
        return {currentTruckloadId()};
    // Read from the marked rows without moving the list, so the tabs do not follow each one.
    const int column = list->fieldByName(QStringLiteral("FF_ID")).index();
    QList<qint64> ids;
    for (int row : marked)
        ids << list->valueAt(row, column).toLongLong();
    return ids;
}

} // namespace wzx
