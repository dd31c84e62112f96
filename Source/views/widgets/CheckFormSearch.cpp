// SPDX-License-Identifier: GPL-3.0-or-later
// The check view's ways to data: the run dialog (ShowImportRuns) and the truckload search.
#include "views/widgets/CheckForm.h"

#include "common/UserInteraction.h"
#include "data/MainDataModule.h"
#include "grid/widgets/TCCDBGrid.h"
#include "views/widgets/DurchsuchenForm.h"

#include <QLineEdit>
#include <QTableView>

namespace wzx {

using namespace CheckQueries;

void TCheck_Form::ShowImportRuns()
{
    if (m_importing)
        return;
    OpenViewQueries(false);
    setRunRestriction(RunRestriction::All);
    OpenViewQueries(true);
    // Without any run the window keeps its words in place of empty lists.
    m_pMain->setVisible(!m_runQuery->isEmpty());
    if (!m_runDialog) {
        m_runDialog = new TDurchsuchen_Form(m_runDs, this);
        connect(m_runDialog, &QDialog::finished, this, [this] {
            if (m_runDialog)
                m_runDialog->grid()->clearMarks();
        });
    }
    m_runDialog->setNoRuns(m_runQuery->isEmpty());
    // Modal, but without a nested event loop: the main window's start-up (and a picture of it) goes on
    // while the dialog is open.
    m_runDialog->open();
}

void TCheck_Form::SearchTruckload()
{
    if (m_importing)
        return;
    const QString number = m_fnEdit->text();
    TQuery search(MainDataModule()->handle());
    search.setSql(searchTruckload());
    search.setParamValue(QStringLiteral("FN"), number);
    search.open();
    if (search.isEmpty()) {
        ShowErrorMessage(QStringLiteral("Fuhrnummer: ") + number + QStringLiteral(" wurde nicht gefunden!"));
        return;
    }
    const QVariant runId = search.value(QStringLiteral("FF_FC_ID"));
    const QVariant fileId = search.value(QStringLiteral("FF_FF_ID"));
    const QVariant truckNumber = search.value(QStringLiteral("FF_FUHRNUMMER"));
    const QVariant truckId = search.value(QStringLiteral("FF_ID"));
    search.close();
    // A list that holds no run or only the new one cannot show a truckload of another run: it is
    // widened to all runs first.
    if (!m_runQuery->isActive() || m_restriction != RunRestriction::All) {
        OpenViewQueries(false);
        setRunRestriction(RunRestriction::All);
        OpenViewQueries(true);
    }
    m_pMain->show();
    m_runQuery->locate(QStringLiteral("FC_ID"), runId);
    m_fileQuery->locate(QStringLiteral("FF_FF_ID"), fileId);
    // The truckload found, not merely the first of the file with the same number.
    if (!m_truckQuery->locate(QStringLiteral("FF_ID"), truckId))
        m_truckQuery->locate(QStringLiteral("FF_FUHRNUMMER"), truckNumber);
}

} // namespace wzx
