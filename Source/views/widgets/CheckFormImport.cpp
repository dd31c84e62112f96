// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of an import run: the file dialog, dropped files, the locked window with the
// status panels, progress and "Abbrechen", the lists hidden and attached again, the summary; and the
// two printouts of the current truckload.
#include "views/widgets/CheckForm.h"

#include "common/SettingsFile.h"
#include "common/UserInteraction.h"
#include "data/DatabaseAccess.h"
#include "data/MainDataModule.h"
#include "import/ImportRun.h"
#include "reports/data/IndustrialPrintData.h"
#include "reports/data/SawmillPrintData.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "views/widgets/WindowImportFeedback.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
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

bool TCheck_Form::ImportChosenFile(const QString &path)
{
    return runImport([&path](ImportRun &run) { return run.run([&] { run.ImportChoice(path); }); });
}

void TCheck_Form::importPaths(const QStringList &paths)
{
    if (m_importing || paths.isEmpty())
        return;
    runImport([&paths](ImportRun &run) { return run.run([&] { run.ImportPaths(paths, false); }); });
}

bool TCheck_Form::runImport(const std::function<bool(ImportRun &)> &body)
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
    bool committed = false;
    qint64 runId = 0;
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
        std::optional<WindowLock> lock(std::in_place, window(), m_status);
        m_emptyHint->setEnabled(true);   // words only, and readable
        WindowImportFeedback feedback(this, {m_panels[0], m_panels[1], m_panels[2]}, m_prog, m_abbrechen);
        m_feedback = &feedback;
        const QMetaObject::Connection cancel =
            connect(m_abbrechen, &QPushButton::clicked, this, [&feedback] { feedback.requestCancel(); });
        ImportRun run(*dm, feedback);
        try {
            committed = body(run);
        } catch (...) {
            // The run has rolled back and reported; the window is unlocked all the same.
            committed = false;
        }
        runId = committed ? run.runId() : 0;
        disconnect(cancel);
        m_feedback = nullptr;
        m_panels[0]->clear();
        m_panels[2]->clear();

        // The lists show the new run by its number; after a failed run, or one that found no document,
        // they show what they showed.
        const bool anyFile = committed && !run.summaryText().isEmpty();
        if (anyFile)
            setRunRestriction(RunRestriction::NewRun, runId);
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
        if (anyFile) {
            run.ShowImportSummary();
            m_fileQuery->first();
        } else if (committed) {
            // Nothing to sum up, but the user is told that nothing was found to import.
            ShowInformation(noDocumentText());
        }
    }
    return committed;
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

void TCheck_Form::PrintTruckloadInfo(const QString &templateFile)
{
    TMainDataModule *dm = MainDataModule();
    if (!dm || !m_truckQuery->isActive() || m_truckQuery->isEmpty()) {
        ShowErrorMessage(QStringLiteral("Bitte zuerst eine Fuhre auswählen."));
        return;
    }
    const qint64 ffId = m_truckQuery->value(QStringLiteral("FF_ID")).toLongLong();
    BusyScope busy;
    if (m_truckQuery->value(QStringLiteral("FF_TYP")).toInt() == 1) {
        // An industrial-wood truckload has one truckload printout of its own.
        IndustrialPrintData print(dm->database());
        print.PrintTemplate(QStringLiteral("FuhrinfoInd.fr3"), ffId, previewShowReport(this));
        return;
    }
    SawmillPrintData print(dm->database());
    print.PrintTemplate(templateFile, ffId, previewShowReport(this));
}

} // namespace wzx
