// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "WZX-Datencheck": the window in which an import is started and its result inspected. Five lists in
// a chain of master and detail: import runs (in the run dialog), the files of the run, the truckloads
// of a file with their error counters, the nodes of the file and the values of a node (or, with
// "Alle Datansätze", of the truckload). Docked by the main window at "Import" (its import target) or
// shown modally (ShowModal), then with its own menu and, on request, starting an import at once.
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "ui/widgets/DockedView.h"
#include "views/CheckQueries.h"
#include "views/widgets/DurchsuchenForm.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;

namespace wzx {

class PlausibilityList;
namespace audit { class StoredAuditRun; }
class TCCDBGrid;
class ImportProgressWindow;
struct ImportRequest;

class TCheck_Form : public QDialog, public DockedView
{
    Q_OBJECT
public:
    explicit TCheck_Form(QWidget *parent = nullptr);
    ~TCheck_Form() override;

    // Shown on its own, modally (the evaluation view's "Öffnen" and "Checker"); with startImport the
    // import begins as soon as the window is on screen (OffnenTimer).
    static int ShowModal(QWidget *parent, bool startImport);

    // DockedView
    QWidget *viewWidget() override { return this; }
    void enterPath(const ViewEntry &entry) override;
    ViewCommands commands() const override { return {.newRecord = true, .printMenu = {}}; }
    void newRecord() override { StartImport(); }
    void StartImport() override;
    void importPaths(const QStringList &paths) override;
    void aboutToClose() override;
    bool previewKey(QKeyEvent *event) override;

    // The run for a chosen file (the folder question follows) or for given paths (dropped files).
    bool ImportChosenFile(const QString &path);

    void ShowImportRuns();
    void SearchTruckload();
    void ApplyValueFilter();
    void LoadFilterSettings();
    void SaveFilterSettings();
    void PrintTruckloadInfo(Printout printout);
    // "Plausibilität prüfen": the audit of the stored truckloads not audited yet (or, asked, of all),
    // a slice at a time between the window's events; the lists show the results afterwards.
    void AuditStoredTruckloads();
    bool auditRunning() const;
    void OpenViewQueries(bool open);
    void AttachGrids(bool attach);

    // The file dialog of "Öffnen"; tests replace it. Answers the chosen path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    // Its queries and controls, for the main window, the tests and the evaluation view.
    TQuery *runQuery() const { return m_runQuery; }
    TQuery *fileQuery() const { return m_fileQuery; }
    TQuery *truckloadQuery() const { return m_truckQuery; }
    TQuery *nodeQuery() const { return m_nodeQuery; }
    TQuery *valueQuery() const { return m_valueQuery; }
    TCCDBGrid *fileGrid() const { return m_fileGrid; }
    TCCDBGrid *truckloadGrid() const { return m_truckGrid; }
    TCCDBGrid *nodeGrid() const { return m_nodeGrid; }
    TCCDBGrid *valueGrid() const { return m_valueGrid; }
    PlausibilityList *plausibilityList() const { return m_plausibility; }
    QCheckBox *nurFehler() const { return m_nurFehler; }
    QCheckBox *nurNvKa() const { return m_nurNvKa; }
    QCheckBox *alleDatensaetze() const { return m_alle; }
    QLineEdit *fnEdit() const { return m_fnEdit; }
    QPushButton *searchButton() const { return m_suchen; }
    QLabel *statusPanel(int panel) const;
    QStatusBar *statusBar() const { return m_status; }
    QProgressBar *progressBar() const { return m_prog; }
    QPushButton *cancelButton() const { return m_abbrechen; }
    QMenuBar *menuBar() const { return m_menu; }
    QWidget *mainPanel() const { return m_pMain; }
    TDurchsuchen_Form *runDialog() const { return m_runDialog; }
    QTimer *offnenTimer() const { return m_offnenTimer; }
    bool importRunning() const { return m_importing; }
    CheckQueries::Filters filters() const;
    // The words in place of the lists while there is nothing to show, and while a run lasts.
    static QString idleHint();
    static QString importingHint();
    // The word after a run that found no document to read (a folder without XML or ZIP files).
    static QString noDocumentText();
    QLabel *emptyHint() const { return m_emptyHint; }
    // The SQL console, opened by a double click on the status bar.
    void OpenSqlConsole();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // Escape closes the window only when it is shown on its own, never the docked view.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // CheckForm.cpp: layout, menu, status bar.
    void buildLayout();
    void buildMenu();
    void buildStatusBar();
    // CheckFormLists.cpp: queries, grids, computed fields, filters, keeping the lists in step.
    void buildQueries();
    void buildGrids();
    void filterClicked(QCheckBox *box);
    void truckloadScrolled();
    void nodeScrolled();
    void fillNodeList();
    QString nodeLogNumberText();
    void explanationHint(TCCDBGrid *grid, int column, QString &showText, bool &wantThisHint);
    void setRunRestriction(CheckQueries::RunRestriction restriction, qint64 newRun = 0);
    // CheckFormImport.cpp: the window's side of an import run.
    bool runImport(const ImportRequest &request);

    QMenuBar *m_menu = nullptr;
    QAction *m_oeffnen = nullptr;
    QAction *m_durchsuchen = nullptr;
    QAction *m_schliessenSeparator = nullptr;
    QAction *m_schliessen = nullptr;
    QAction *m_fuhrinfoA = nullptr;
    QAction *m_fuhrinfoB = nullptr;

    QWidget *m_pMain = nullptr;
    QLabel *m_emptyHint = nullptr;
    QWidget *m_pTop = nullptr;
    QSplitter *m_splitter1 = nullptr;
    QSplitter *m_splitter2 = nullptr;
    QCheckBox *m_nurFehler = nullptr;
    QCheckBox *m_nurNvKa = nullptr;
    QCheckBox *m_alle = nullptr;
    QLineEdit *m_fnEdit = nullptr;
    QPushButton *m_suchen = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_panels[3] = {};
    QProgressBar *m_prog = nullptr;
    QPushButton *m_abbrechen = nullptr;
    QTimer *m_offnenTimer = nullptr;
    QTimer *m_nodeFill = nullptr;

    TQuery *m_runQuery = nullptr;
    TQuery *m_fileQuery = nullptr;
    TQuery *m_truckQuery = nullptr;
    TQuery *m_nodeQuery = nullptr;
    TQuery *m_valueQuery = nullptr;
    TDataSource *m_runDs = nullptr;
    TDataSource *m_fileDs = nullptr;
    TDataSource *m_truckDs = nullptr;
    TDataSource *m_nodeDs = nullptr;
    TDataSource *m_valueDs = nullptr;
    TCCDBGrid *m_fileGrid = nullptr;
    TCCDBGrid *m_truckGrid = nullptr;
    TCCDBGrid *m_nodeGrid = nullptr;
    TCCDBGrid *m_valueGrid = nullptr;
    PlausibilityList *m_plausibility = nullptr;
    QTimer *m_auditTimer = nullptr;
    QAction *m_plausibilityAction = nullptr;
    std::unique_ptr<audit::StoredAuditRun> m_auditRun;
    QPointer<TDurchsuchen_Form> m_runDialog;

    CheckQueries::RunRestriction m_restriction = CheckQueries::RunRestriction::None;
    qint64 m_newRunId = 0;
    QHash<qint64, QString> m_logNumbers;   // COLINDEX_ERKLERUNG by N_ID, for the node list's reading
    bool m_followingTruckload = false;
    bool m_followingNode = false;
    bool m_importing = false;
    std::unique_ptr<ImportProgressWindow> m_progressWindow;   // on top while a run lasts
};

} // namespace wzx
