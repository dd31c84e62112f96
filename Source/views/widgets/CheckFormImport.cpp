// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of an import run: the file dialog, dropped files, the locked window with the
// status panels, progress and "Abbrechen", the lists hidden and attached again, the summary; and the
// two printouts of the current truckload.
#include "views/widgets/CheckForm.h"

#include "common/SettingsFile.h"
#include "common/UserInteraction.h"
#include "data/DatabaseAccess.h"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "import/ImportThread.h"
#include "reports/data/PrintRun.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "views/widgets/WindowImportFeedback.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <optional>

namespace wzx {

using namespace CheckQueries;

namespace {
TCheck_Form::FileChooser &fileChooser()
{
    static TCheck_Form::FileChooser chooser;
    return chooser;
}

QString chooseImportFile(QWidget *parent)
{
    if (fileChooser())
        return fileChooser()(parent);
    QFileDialog dialog(parent, QStringLiteral("Öffnen"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("XML und ZIP (*.xml *.zip)"), QStringLiteral("XML-Datei (*.xml)"),
                           QStringLiteral("ZIP-Datei (*.zip)")});
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The local files and folders of a drag, in the order given.
QStringList droppedPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}
} // namespace

void TCheck_Form::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

QString TCheck_Form::noDocumentText()
{
    return QStringLiteral("Es wurde keine XML-Datei gefunden; es wurde nichts importiert.");
}

void TCheck_Form::StartImport()
{
    if (m_importing)
        return;
    const QString path = chooseImportFile(this);
    if (path.isEmpty())
        return;
    ImportChosenFile(path);
}

bool TCheck_Form::ImportChosenFile(const QString &path) { return runImport(ImportRequest::choice(path)); }

void TCheck_Form::importPaths(const QStringList &paths)
{
    if (m_importing || paths.isEmpty())
        return;
    runImport(ImportRequest::ofPaths(paths));
}

bool TCheck_Form::runImport(const ImportRequest &request)
{
    TMainDataModule *dm = MainDataModule();
    if (!dm || m_importing)
        return false;
    if (DatabaseReadOnly()) {
        // A database of a newer version is open only for reading: nothing is imported, and the user
        // learns why (dropped files and "Öffnen" come here as well as the main window's "Import").
        ShowInformation(readOnlyDatabaseText());
        return false;
    }
    const bool listsWereOpen = m_runQuery->isActive();
    const bool panelWasVisible = m_pMain->isVisible();
    ImportOutcome outcome;
    {
        BusyScope busy;
        m_importing = true;
        // The value filter "Alle Datansätze" is switched off by every import.
        m_alle->setChecked(false);
        SaveFilterSettings();
        ApplyValueFilter();
        AttachGrids(false);
        m_emptyHint->setText(importingHint());
        m_pMain->hide();
        m_emptyHint->show();
        m_menu->hide();
        OpenViewQueries(false);
        std::optional<WindowLock> lock(std::in_place, window());
        WindowImportFeedback feedback(this, {m_panels[0], m_panels[1], m_panels[2]}, m_prog);
        {
            // The run writes on a thread and a connection of its own; this thread keeps painting and
            // answers its questions until it has finished.
            ImportThread thread(chosenDatabaseLocation().text(), ImportLists::from(*dm), request, feedback);
            connect(&thread, &ImportThread::statusChanged, this, [this, &feedback](const QString &text, int panel) {
                feedback.setStatus(text, panel);
                if (panel == 2)
                    m_progressWindow->setDocument(text);
            });
            connect(&thread, &ImportThread::progressChanged, this, [this, &feedback](int position, int maximum, bool visible) {
                feedback.setProgress(position, maximum, visible);
                m_progressWindow->setProgress(position, maximum, visible);
            });
            connect(&thread, &ImportThread::runProgressChanged, this,
                    [this](int document, int documents, int truckload, int truckloads) {
                        m_progressWindow->setRunProgress({document, documents, truckload, truckloads});
                    });
            const QMetaObject::Connection cancel = connect(m_progressWindow.get(), &ImportProgressWindow::cancelRequested, this,
                                                           [this, &thread] {
                                                               m_abbrechen->setEnabled(false);
                                                               thread.requestCancel();
                                                           });
            QEventLoop untilFinished;
            connect(&thread, &QThread::finished, &untilFinished, &QEventLoop::quit);
            m_progressWindow->showOver(window());
            thread.start();
            untilFinished.exec();
            thread.wait();
            disconnect(cancel);
            m_progressWindow->hide();
            // The summary comes when the progress and "Abbrechen" are gone.
            feedback.setProgress(0, 0, false);
            outcome = thread.outcome();
        }
        m_panels[0]->clear();
        m_panels[2]->clear();

        // The lists show the new run by its number; after a failed run, or one that found no document,
        // they show what they showed.
        const bool anyFile = outcome.committed && !outcome.summary.isEmpty();
        if (anyFile)
            setRunRestriction(RunRestriction::NewRun, outcome.runId);
        if (anyFile || listsWereOpen)
            OpenViewQueries(true);
        AttachGrids(true);
        m_emptyHint->setText(idleHint());
        m_pMain->setVisible(anyFile || panelWasVisible);
        m_emptyHint->setVisible(!m_pMain->isVisibleTo(this));
        m_menu->show();
        m_importing = false;
        // The window is whole again before the summary is read (the summary's box is modal anyway).
        lock.reset();
        // Every other open view reads the new truckloads (this one has shown its run above).
        if (anyFile)
            dm->announceDataChange({DataChange::Kind::ImportCommitted, outcome.runId});
        if (anyFile) {
            feedback.showSummary(outcome.summary);
            m_fileQuery->first();
        } else if (outcome.committed && outcome.alreadyImported == 0) {
            // Nothing to sum up, but the user is told that nothing was found to import (a file imported
            // before has had its own message).
            ShowInformation(noDocumentText());
        }
    }
    return outcome.committed;
}

void TCheck_Form::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_importing && !droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TCheck_Form::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (m_importing || paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The run starts once the drop is over, so the file manager is not kept waiting.
    QMetaObject::invokeMethod(this, [this, paths] { importPaths(paths); }, Qt::QueuedConnection);
}

void TCheck_Form::PrintTruckloadInfo(Printout printout)
{
    TMainDataModule *dm = MainDataModule();
    if (!dm || !m_truckQuery->isActive() || m_truckQuery->isEmpty()) {
        ShowErrorMessage(QStringLiteral("Bitte zuerst eine Fuhre auswählen."));
        return;
    }
    PrintRequest request;
    // An industrial-wood truckload has one truckload printout of its own.
    request.printout = m_truckQuery->value(QStringLiteral("FF_TYP")).toInt() == 1 ? Printout::FuhrinfoInd : printout;
    request.currentTruckload = m_truckQuery->value(QStringLiteral("FF_ID")).toLongLong();
    BusyScope busy;
    try {
        runPrintout(dm->database(), request, previewShowReport(this));
    } catch (const PrintRefused &refused) {
        ShowErrorMessage(refused.message(QStringLiteral("Konfiguration, Stärkeklassen")));
    }
}

} // namespace wzx
