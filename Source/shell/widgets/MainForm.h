// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "shell/NavigationHistory.h"
#include "ui/widgets/DockedView.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace wzx {

class DockPanel;

// The message when no browser could open the help page: where the page lies.
QString helpNotOpenedMessage(const QString &page);

// The property of a tool bar command holding its usual tool tip (with its key).
inline constexpr char kUsualToolTip[] = "wzxUsualToolTip";

// The main window: navigation tree on the left, the dock panel with the one docked view on the right,
// menu and button bar on top, and the history of visited tree paths.
class TMain_Form : public QMainWindow, public ViewHost
{
    Q_OBJECT
public:
    explicit TMain_Form(QWidget *parent = nullptr);
    ~TMain_Form() override;

    // Shows the view of a tree path; historyPosition -1 for a navigation not taken from the history.
    void NavigateTo(const QString &path, int historyPosition);
    // Frees the docked view, if any.
    void CloseDockedView();
    void UpdateActions();
    // The user's last session (UserSettings): the window's size and position, the tree's width and
    // the last tree path. Restored once at start; kept when the window closes.
    void restoreSession();
    void keepSession();

    static QString NodePath(const QTreeWidgetItem *node);

    DockedView *dockedView() const;
    // The registered name of the docked view; empty with none.
    QString dockedViewName() const { return dockedView() ? m_dockedName : QString(); }
    const NavigationHistory &history() const { return m_history; }
    QTreeWidget *tree() const { return m_tree; }
    QMenu *navPopup() const { return m_navPopup; }
    QMenu *navigationMenu() const { return m_navigationMenu; }
    // A print menu of the printout catalogue by its component name ("Druck_Popup", "DruckInd_Popup").
    QMenu *printPopup(const QString &objectName) const { return m_printPopups.value(objectName); }
    QMenu *printButtonMenu() const;
    DockPanel *dockPanel() const { return m_dock; }
    QSplitter *splitter() const { return m_splitter; }

    // Actions of the tool bar and the menus.
    void Import();
    // Files, folders or archives dropped onto the window: imported by the import target as one run.
    void ImportDropped(const QStringList &paths);
    void Neu();
    void Loeschen();
    void CheckToggled(bool down);
    void PrintSelected();
    void Zurueck();
    void Vor();
    void PickHistoryEntry(QAction *entry);
    void OpenSqlConsole();
    // F5: the docked view reads its lists again.
    void Aktualisieren();
    void ShowAbout();
    void OpenUserManual();
    void EmptyDatabase();
    // While the database is open only for reading: says so and returns true (the command does nothing).
    bool refusedWhileReadOnly();
    void RestoreBackup();

    // ViewHost
    void viewCommandsChanged() override { UpdateActions(); }
    void selectPath(const QString &path) override { selectNode(path); }
    void closeView(DockedView *view) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    DockedView *dockImportTarget();
    void buildActions();
    void describeShortcuts();
    void buildMenus();
    void buildButtonBar();
    void buildTree();
    void treeSelectionChanged(QTreeWidgetItem *current);
    bool selectNode(const QString &path);
    QTreeWidgetItem *findNode(const QString &path) const;
    void buildPrintPopups();
    void dock(const ViewRegistration &view);
    void dispatchOtherPath(const QString &path);
    void addToHistory(const QString &path);
    void applyHistoryMarks();
    void printEntry(QAction *entry);
    bool previewKey(QKeyEvent *event);
    bool deleteKey(QKeyEvent *event);

    NavigationHistory m_history;
    QPointer<QWidget> m_dockedWidget;
    DockedView *m_docked = nullptr;
    QString m_dockedName;
    bool m_navigating = false;
    bool m_importRequested = false;
    bool m_closing = false;

    QMenuBar *m_menuToolbar = nullptr;
    QToolBar *m_buttonBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QSplitter *m_splitter = nullptr;
    DockPanel *m_dock = nullptr;
    QMenu *m_navPopup = nullptr;
    QMenu *m_navigationMenu = nullptr;
    QHash<QString, QMenu *> m_printPopups;
    QToolButton *m_printButton = nullptr;

    QAction *m_import = nullptr;
    QAction *m_drucken = nullptr;
    QAction *m_neu = nullptr;
    QAction *m_del = nullptr;
    QAction *m_zuruck = nullptr;
    QAction *m_vor = nullptr;
    QAction *m_check = nullptr;
    QAction *m_schliessen = nullptr;
    QAction *m_refresh = nullptr;
};

// The right-hand area that holds the docked view at its full size and shows a caption beneath it.
class DockPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DockPanel(QWidget *parent = nullptr);
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setView(QWidget *view);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_caption;
    QPointer<QWidget> m_view;
};

} // namespace wzx
