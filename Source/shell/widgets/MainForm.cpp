// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's construction: layout, actions, menus, button bar and tree.
#include "shell/widgets/MainForm.h"

#include "common/UserSettings.h"
#include "shell/widgets/InboxStatus.h"

#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/FormKeys.h"
#include "shell/widgets/ImageLists.h"

#include "data/DatabaseLocation.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wzx {

namespace {
// The fixed height of the band that stacks the menu bar over the button bar. With the menu bar's
// 24 pixels and the layout's bottom margin of 1 and spacing of 0, the button bar gets 85 - 24 - 1
// = 60 pixels, which matches the buttons' minimum height of 60.
constexpr int kBandHeight = 85;
constexpr int kMenuHeight = 24;
constexpr int kTreePanelWidth = 181;
constexpr int kTreePanelMinimum = 50;

// Creates an action owned by owner, with the icon at the given image-list index. The icon is
// hidden in menus, so a shared action such as "Schliessen" shows its icon on the button bar but
// only text in the Datei menu.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, int image)
{
    auto *action = new QAction(ImageListIcon(image), caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

// The order of the steps matters. The actions come first because the Datei menu adds m_schliessen.
// The button bar needs m_printPopups and m_navPopup, which buildActions creates. NavigateTo at the
// end needs the tree, the dock panel and all actions in place.
TMain_Form::TMain_Form(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("WZX-Revizi"));
    setAcceptDrops(true);
    QCoreApplication::setApplicationName(windowTitle());

    buildActions();
    buildMenus();
    buildButtonBar();

    // The menu bar and the button bar live in one fixed-height widget set as the menu widget. They
    // therefore sit above the splitter as a single band, not in QMainWindow's tool bar areas.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("CoolBar1"));
    band->setFixedHeight(kBandHeight);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(2, 0, 2, 1);
    bandLayout->setSpacing(0);
    bandLayout->addWidget(m_menuToolbar);
    bandLayout->addWidget(m_buttonBar, 1);
    setMenuWidget(band);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(4);
    m_splitter->setChildrenCollapsible(false);

    auto *treePanel = new QWidget(m_splitter);
    treePanel->setObjectName(QStringLiteral("TreePanel"));
    // New widths are accepted only above the minimum of 50 pixels.
    treePanel->setMinimumWidth(kTreePanelMinimum + 1);
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Alle Ordner"), treePanel);
    header->setObjectName(QStringLiteral("TreeHeader"));
    header->setFixedHeight(22);
    header->setIndent(6);
    header->setStyleSheet(QStringLiteral("QLabel { background: palette(dark); color: palette(bright-text);"
                                         " font-weight: bold; }"));
    treeLayout->addWidget(header);
    buildTree();
    treeLayout->addWidget(m_tree, 1);

    // The tree panel is added first and the dock second, so index 0 is the tree. The stretch
    // factors 0 and 1 let only the dock panel grow or shrink when the window is resized.
    m_dock = new DockPanel(m_splitter);
    m_dock->setObjectName(QStringLiteral("pDock"));
    m_splitter->addWidget(treePanel);
    m_splitter->addWidget(m_dock);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
    // The watched inbox, when it is switched on: its state in the status bar.
    new InboxStatus(this);
    // The database in use when it is a server ("Server: host/dbname"); the default file needs no word.
    if (const DatabaseLocation location = chosenDatabaseLocation(); location.isServer()) {
        // A server location is shown twice: as a permanent label in the status bar and appended to
        // the window title.
        auto *where = new QLabel(location.displayText(), this);
        where->setObjectName(QStringLiteral("DatabaseLocation"));
        statusBar()->addPermanentWidget(where);
        setWindowTitle(QStringLiteral("WZX-Revizi – ") + location.displayText());
    }

    // The central area gets 662 pixels of height and the band comes on top: 662 + 85 = 747 in
    // total.
    resize(1016, 662 + kBandHeight);
    // 181 for the tree + 831 for the dock + the 4-pixel handle = the 1016-pixel width.
    m_splitter->setSizes({kTreePanelWidth, 1016 - kTreePanelWidth - 4});
    // The window is shifted by the difference between the screen's centre and its frame's centre,
    // so the frame ends up centred on the available area. Without a primary screen it stays where
    // it is. restoreSession may move it again later.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());

    // Key presses go through previewKey. That method first tries the Entf key, then the docked
    // view, and then the form's own keys.
    installFormKeys(this, [this](QKeyEvent *event) { return previewKey(event); });
    PrepareForm(this);

    // These stay off until a view is docked. The NavigateTo call below ends in UpdateActions,
    // which enables them from the view's commands and from the history.
    for (QAction *action : {m_neu, m_del, m_zuruck, m_vor, m_drucken})
        action->setEnabled(false);
    m_tree->expandAll();
    // The start path uses NodePath's dotted form. The -1 records this navigation as the first
    // history entry.
    NavigateTo(QStringLiteral("Import.Alle.WZXDAT-SAEGE"), -1);
}

// m_closing is set first so that tree changes during teardown do not start a navigation.
// CloseDockedView then runs the view's closing work before its widget is deleted.
TMain_Form::~TMain_Form()
{
    m_closing = true;
    CloseDockedView();
}

void TMain_Form::buildActions()
{
    m_import = makeAction(this, "Import_Action", QStringLiteral("Import"), 2);
    m_drucken = makeAction(this, "Drucken_Action", QStringLiteral("Drucken"), 0);
    m_neu = makeAction(this, "Neu_Action", QStringLiteral("Neu"), 6);
    m_del = makeAction(this, "Del_Action", QStringLiteral("Löschen"), 3);
    m_zuruck = makeAction(this, "Zuruck_Action", QStringLiteral("Zurück"), 5);
    m_vor = makeAction(this, "Vor_Action", QStringLiteral("Vor"), 4);
    m_check = makeAction(this, "Check_Action", QStringLiteral("Check"), 7);
    m_check->setCheckable(true);
    m_schliessen = makeAction(this, "Schliessen_Action", QStringLiteral("Schliessen"), 12);
    // Aktualisieren has no icon and appears on no bar or menu. Adding it to the window itself
    // keeps its F5 shortcut working.
    m_refresh = new QAction(QStringLiteral("Aktualisieren"), this);
    m_refresh->setObjectName(QStringLiteral("Aktualisieren_Action"));
    addAction(m_refresh);
    // This must run after every action above exists, because its table reads all nine pointers.
    describeShortcuts();

    // Each command shows its own error and the window carries on; no error travels through a signal.
    connect(m_import, &QAction::triggered, this, ShowingErrors([this] { Import(); }));
    connect(m_drucken, &QAction::triggered, this, ShowingErrors([this] { PrintSelected(); }));
    connect(m_neu, &QAction::triggered, this, ShowingErrors([this] { Neu(); }));
    connect(m_del, &QAction::triggered, this, ShowingErrors([this] { Loeschen(); }));
    connect(m_zuruck, &QAction::triggered, this, ShowingErrors([this] { Zurueck(); }));
    connect(m_vor, &QAction::triggered, this, ShowingErrors([this] { Vor(); }));
    connect(m_check, &QAction::triggered, this, [this](bool down) { RunShowingErrors([this, down] { CheckToggled(down); }); });
    // Closing goes through close(), so closeEvent saves the session as well.
    connect(m_schliessen, &QAction::triggered, this, &QWidget::close);
    connect(m_refresh, &QAction::triggered, this, ShowingErrors([this] { Aktualisieren(); }));

    // The print menus must exist before buildButtonBar hands the first one to the print button.
    buildPrintPopups();

    // The history list under the Zurück and Vor buttons. addToHistory inserts each new path at the
    // top.
    m_navPopup = new QMenu(this);
    m_navPopup->setObjectName(QStringLiteral("Nav_Popup"));
    connect(m_navPopup, &QMenu::triggered, this,
            [this](QAction *entry) { RunShowingErrors([this, entry] { PickHistoryEntry(entry); }); });
}

// One radio group per print menu of the printout catalogue; each keeps its mark while views come and go.
// Keyboard shortcuts of the tool bar's commands, and tool tips that name them. "Entf" is not a shortcut:
// it deletes only while a list has the focus (previewKey), so it never takes the key from a text field
// or a drop-down list.
void TMain_Form::describeShortcuts()
{
    // In each row, an empty key sets no shortcut and an empty keyName adds nothing to the tip.
    // "Entf" has a name but no key. For example, the Import tip becomes "Dateien, Ordner oder
    // ZIP-Archive importieren (Strg+I)".
    const struct
    {
        QAction *action;
        QKeySequence key;
        const char *keyName; // as a German keyboard labels it
        const char *tip;
    } commands[] = {
        {m_import, QKeySequence(Qt::CTRL | Qt::Key_I), "Strg+I", "Dateien, Ordner oder ZIP-Archive importieren"},
        {m_drucken, QKeySequence(Qt::CTRL | Qt::Key_P), "Strg+P", "Den markierten Bericht des Druckmenüs drucken"},
        {m_neu, QKeySequence(), "", "Einen neuen Eintrag anlegen"},
        {m_del, QKeySequence(), "Entf", "Den gewählten Eintrag löschen"},
        {m_zuruck, QKeySequence(Qt::ALT | Qt::Key_Left), "Alt+Links", "Zur vorigen Ansicht"},
        {m_vor, QKeySequence(Qt::ALT | Qt::Key_Right), "Alt+Rechts", "Zur nächsten Ansicht"},
        {m_check, QKeySequence(), "", "Die Ansicht zum Prüfen der Werte umschalten"},
        {m_schliessen, QKeySequence(), "", "Das Programm beenden"},
        {m_refresh, QKeySequence(Qt::Key_F5), "F5", "Die Listen der Ansicht neu lesen"},
    };
    for (const auto &command : commands) {
        QString tip = QString::fromUtf8(command.tip);
        if (!command.key.isEmpty()) {
            command.action->setShortcut(command.key);
            // A window shortcut fires while any widget of the main window has the focus, including
            // widgets of the docked view.
            command.action->setShortcutContext(Qt::WindowShortcut);
        }
        if (*command.keyName)
            tip += QStringLiteral(" (%1)").arg(QString::fromUtf8(command.keyName));
        command.action->setToolTip(tip);
        // Kept for UpdateActions, which puts the read-only reason in its place and this back.
        command.action->setProperty(kUsualToolTip, tip);
    }
}

void TMain_Form::buildPrintPopups()
{
    // Each catalogue becomes a menu stored under its object name, and UpdateActions and printEntry
    // look it up by that name. A duplicate name replaces the earlier entry in the hash.
    for (const PrintMenu &catalogue : printMenus()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(catalogue.objectName);
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        for (const PrintMenuItem &item : catalogue.items) {
            QAction *entry = menu->addAction(item.caption);
            entry->setObjectName(item.objectName);
            // The printout is stored as an int and read back by printEntry to pick what the view
            // prints.
            entry->setData(static_cast<int>(item.printout));
            entry->setCheckable(true);
            group->addAction(entry);
        }
        // The first entry starts marked, so PrintSelected has a report to print. An empty
        // catalogue has no entry to mark.
        if (!menu->actions().isEmpty())
            menu->actions().front()->setChecked(true);
        // Choosing an entry both moves the exclusive mark and prints at once through printEntry.
        connect(menu, &QMenu::triggered, this, [this](QAction *entry) { RunShowingErrors([this, entry] { printEntry(entry); }); });
        m_printPopups.insert(catalogue.objectName, menu);
    }
}

void TMain_Form::buildMenus()
{
    m_menuToolbar = new QMenuBar(this);
    m_menuToolbar->setObjectName(QStringLiteral("MenuToolbar"));
    // Kept inside the band instead of being moved to a platform-wide menu bar.
    m_menuToolbar->setNativeMenuBar(false);
    m_menuToolbar->setFixedHeight(kMenuHeight);

    // Access keys: Alt with the underlined letter opens a menu, the letter alone picks its entry.
    QMenu *datei = m_menuToolbar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    QAction *console = datei->addAction(QStringLiteral("SQL-&Konsole..."));
    console->setObjectName(QStringLiteral("SqlKonsole1"));
    console->setToolTip(QStringLiteral("Eine eigene Abfrage auf der Datenbank ausführen"));
    connect(console, &QAction::triggered, this, ShowingErrors([this] { OpenSqlConsole(); }));
    QAction *empty = datei->addAction(QStringLiteral("Datenbank &entleeren"));
    empty->setObjectName(QStringLiteral("Datenbankentleeren1"));
    connect(empty, &QAction::triggered, this, ShowingErrors([this] { EmptyDatabase(); }));
    // The state before the last emptying, from the backup copy emptying leaves.
    QAction *restore = datei->addAction(QStringLiteral("Sicherung wiederherstellen"));
    restore->setObjectName(QStringLiteral("Sicherungwiederherstellen1"));
    connect(restore, &QAction::triggered, this, ShowingErrors([this] { RestoreBackup(); }));
    datei->addSeparator();
    // This is the same action as the Schliessen button, so its state and behaviour are shared with
    // it.
    datei->addAction(m_schliessen);

    m_navigationMenu = m_menuToolbar->addMenu(QStringLiteral("&Navigation"));
    m_navigationMenu->setObjectName(QStringLiteral("Navigation_MI"));
    // The entries of this menu are twins that hold their popup entry in their data.
    // PickHistoryEntry maps each twin back to its position in the popup.
    connect(m_navigationMenu, &QMenu::triggered, this,
            [this](QAction *entry) { RunShowingErrors([this, entry] { PickHistoryEntry(entry); }); });
    // An empty menu opened from the menu bar leaves the bar unable to open it again; it is offered
    // once the history has an entry.
    m_navigationMenu->menuAction()->setEnabled(false);

    QMenu *hilfe = m_menuToolbar->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    QAction *manual = hilfe->addAction(QStringLiteral("Online &Benutzerhandbuch"));
    manual->setObjectName(QStringLiteral("OnlineBenutzerhandbuch1"));
    connect(manual, &QAction::triggered, this, &TMain_Form::OpenUserManual);
    QAction *info = hilfe->addAction(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    connect(info, &QAction::triggered, this, &TMain_Form::ShowAbout);
}

void TMain_Form::buildButtonBar()
{
    m_buttonBar = new QToolBar(this);
    m_buttonBar->setObjectName(QStringLiteral("ButtonBar"));
    m_buttonBar->setMovable(false);
    m_buttonBar->setFloatable(false);
    m_buttonBar->setIconSize(QSize(32, 32));
    m_buttonBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button's object name is derived from the action's, for example "Import_Action" becomes
    // "Import_Btn". With a menu, a click on the button runs the action and its arrow opens the
    // menu.
    auto add = [this](QAction *action, QMenu *menu = nullptr) {
        m_buttonBar->addAction(action);
        auto *button = qobject_cast<QToolButton *>(m_buttonBar->widgetForAction(action));
        button->setObjectName(action->objectName().replace(QStringLiteral("_Action"), QStringLiteral("_Btn")));
        button->setMinimumSize(62, 60);
        if (menu) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        return button;
    };
    add(m_import);
    // The print button starts with the first catalogue's menu. UpdateActions later swaps in the
    // menu of whichever view is docked.
    m_printButton = add(m_drucken, m_printPopups.value(printMenus().value(0).objectName));
    add(m_neu);
    add(m_del);
    m_buttonBar->addSeparator();
    // Zurück and Vor share one history popup, so either arrow offers the whole history.
    add(m_zuruck, m_navPopup);
    add(m_vor, m_navPopup);
    m_buttonBar->addSeparator();
    add(m_check);
    m_buttonBar->addSeparator();
    add(m_schliessen);
    // With this filter, a double-click on the button bar opens the SQL console (see eventFilter).
    m_buttonBar->installEventFilter(this);
}

void TMain_Form::buildTree()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Menu_Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMouseTracking(true); // hot tracking
    m_tree->setIndentation(14);
    // Long names scroll sideways instead of being cut short.
    m_tree->setTextElideMode(Qt::ElideNone);
    // The single column sizes itself to its longest text instead of stretching, so the tree gets a
    // horizontal scroll bar rather than cutting names short.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    // The selection stays visible when the tree loses the focus.
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_tree->setPalette(palette);

    const QIcon folder = TreeIcon(0);
    auto node = [&](QTreeWidgetItem *parent, const QString &text) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setIcon(0, folder);
        return item;
    };
    // Both top nodes get the same "Alle" branch, which gives paths such as
    // "Import.Alle.WZXDAT-SAEGE" and "Messprotokolle.Alle.WZXDAT-IND".
    for (const QString &top : {QStringLiteral("Import"), QStringLiteral("Messprotokolle")}) {
        QTreeWidgetItem *root = node(nullptr, top);
        QTreeWidgetItem *alle = node(root, QStringLiteral("Alle"));
        node(alle, QStringLiteral("WZXDAT-SAEGE"));
        node(alle, QStringLiteral("WZXDAT-IND"));
    }
    QTreeWidgetItem *konfiguration = node(nullptr, QStringLiteral("Konfiguration"));
    node(konfiguration, QStringLiteral("Firmeneinstellungen"));
    node(konfiguration, QStringLiteral("Stärkeklassen"));
    node(konfiguration, QStringLiteral("Eingang"));
    node(konfiguration, QStringLiteral("Datenbank"));

    // Every change of the current node navigates, unless m_navigating or m_closing is set.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treeSelectionChanged(current); });
}

// Joins the node texts from the root down with dots. For example, Import > Alle > WZXDAT-IND gives
// "Import.Alle.WZXDAT-IND"; a null node gives an empty string.
QString TMain_Form::NodePath(const QTreeWidgetItem *node)
{
    if (!node)
        return QString();
    return node->parent() ? NodePath(node->parent()) + QLatin1Char('.') + node->text(0) : node->text(0);
}

// This menu may differ from the one given at build time, because UpdateActions replaces it.
QMenu *TMain_Form::printButtonMenu() const { return m_printButton->menu(); }

// Each stored part is applied only when it is present. The path is visited only if its node still
// exists and differs from the node the constructor already chose. Visiting that same node again
// would dock the view and read its list a second time.
void TMain_Form::restoreSession()
{
    if (!UserSettings::enabled())
        return;
    const QByteArray geometry = UserSettings::mainWindowGeometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray splitter = UserSettings::mainWindowSplitter();
    if (!splitter.isEmpty())
        m_splitter->restoreState(splitter);
    const QString path = UserSettings::lastTreePath();
    if (!path.isEmpty() && findNode(path) && path != NodePath(m_tree->currentItem()))
        NavigateTo(path, -1);
}

// The tree path is written only when a node is current. With none, the earlier stored path stays.
void TMain_Form::keepSession()
{
    if (!UserSettings::enabled())
        return;
    UserSettings::setMainWindowGeometry(saveGeometry());
    UserSettings::setMainWindowSplitter(m_splitter->saveState());
    if (m_tree->currentItem())
        UserSettings::setLastTreePath(NodePath(m_tree->currentItem()));
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // The session is kept before m_closing is set and before anything is torn down, so the tree
    // still reports its current node.
    keepSession();
    // Nothing navigates while the windows are torn down.
    m_closing = true;
    QMainWindow::closeEvent(event);
}

// Each time the window becomes active, the docked view is told, just as dock() tells a newly
// docked view.
void TMain_Form::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_docked)
        m_docked->hostActivated();
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonBar && event->type() == QEvent::MouseButtonDblClick) {
        OpenSqlConsole();
        // Returning true consumes the double-click, so the button bar sees nothing of it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

DockPanel::DockPanel(QWidget *parent)
    : QWidget(parent)
{
}

// The caption is painted beneath the view, so it shows only when the view is hidden or absent, as
// in dispatchOtherPath.
void DockPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

// A null view only drops the reference and neither hides nor deletes the old widget;
// CloseDockedView deletes it. m_view is a QPointer, so it becomes null if the view is deleted
// elsewhere.
void DockPanel::setView(QWidget *view)
{
    m_view = view;
    if (view) {
        view->setParent(this);
        view->setAutoFillBackground(true); // the view covers the panel's caption
        view->move(0, 0);
        view->resize(size());
        view->show();
    }
}

void DockPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

// The view is kept at the panel's full size, so it always covers the caption while it is shown.
void DockPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->resize(size());
}

} // namespace wzx
