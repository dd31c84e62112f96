// SPDX-License-Identifier: GPL-3.0-or-later
// The check view's construction: layout, menu, status bar with the progress bar, showing and closing.
#include "views/widgets/CheckForm.h"

#include "audit/StoredAudit.h"
#include "ui/widgets/PlausibilityList.h"
#include "ui/widgets/WindowCatalog.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormKeys.h"
#include "ui/widgets/FormHelpers.h"
#include "views/widgets/DurchsuchenForm.h"
#include "views/widgets/WindowImportFeedback.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace wzx {

namespace {
// Start height of the top part (filter bar, file, truckload and node lists) in Splitter1.
constexpr int kTopHeight = 265;
constexpr int kTopMinimum = 100;      // Splitter1 accepts a size only above it
constexpr int kFileGridWidth = 145;
constexpr int kNodeGridWidth = 352;
constexpr int kNodeMinimum = 150;     // Splitter2 likewise
// Minimum widths of the three status panels; panel 1 later gets 90 more for the progress bar.
constexpr int kPanelWidths[3] = {100, 200, 50};
// Start height of the plausibility list at the bottom of Splitter1.
constexpr int kPlausibilityHeight = 110;
} // namespace

// Shown centred in place of pMain whenever pMain is hidden; it names the ways to get data into the
// lists.
QString TCheck_Form::idleHint()
{
    return QStringLiteral("Keine Daten angezeigt.\n\n„Import“ oder „Datei – Öffnen“ liest XML- und ZIP-Dateien ein "
                          "(Dateien und Ordner lassen sich auch hierher ziehen);\n„Datei – Durchsuchen“ zeigt "
                          "frühere Importe.");
}

QString TCheck_Form::importingHint()
{
    return QStringLiteral("Der Import läuft.\n\n„Abbrechen“ im Fenster „Import“ beendet ihn; die Datenbank bleibt dann, wie sie war.");
}

TCheck_Form::TCheck_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Check_Form"));
    setWindowTitle(QStringLiteral("WZX-Datencheck"));
    resize(1000, 640);
    // Order matters: buildLayout already hands m_truckDs to the plausibility list, and it creates
    // the grids that buildGrids then works on.
    buildQueries();
    buildLayout();
    buildGrids();
    // The progress window lives as long as the form; m_abbrechen only points to its button, so
    // previewKey can click it while a run lasts.
    m_progressWindow = std::make_unique<ImportProgressWindow>();
    m_abbrechen = m_progressWindow->cancelButton();
    // Starts the import once exec has the window on screen: the timer repeats but stops itself on
    // its first timeout, so each start runs StartImport once.
    m_offnenTimer = new QTimer(this);
    m_offnenTimer->setObjectName(QStringLiteral("OffnenTimer"));
    m_offnenTimer->setInterval(10);
    m_offnenTimer->setSingleShot(false);
    connect(m_offnenTimer, &QTimer::timeout, this, [this] {
        m_offnenTimer->stop();
        StartImport();
    });
    // Files and folders may be dropped on the window; dragEnterEvent and dropEvent receive them.
    setAcceptDrops(true);
    PrepareForm(this);
}

TCheck_Form::~TCheck_Form()
{
    // Stopped first, so no further audit slice is scheduled while the window is torn down.
    if (m_auditTimer)
        m_auditTimer->stop();
    // The run dialog is a child; the queries close before their data sources go.
    OpenViewQueries(false);
}

void TCheck_Form::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildMenu must run before setMenuBar, which needs m_menu already set.
    buildMenu();
    layout->setMenuBar(m_menu);

    m_pMain = new QWidget(this);
    m_pMain->setObjectName(QStringLiteral("pMain"));
    auto *mainLayout = new QVBoxLayout(m_pMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter1 = new QSplitter(Qt::Vertical, m_pMain);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    // No pane may collapse to nothing; with the minimum sizes below, each list keeps some room.
    m_splitter1->setChildrenCollapsible(false);
    mainLayout->addWidget(m_splitter1);

    m_pTop = new QWidget(m_splitter1);
    m_pTop->setObjectName(QStringLiteral("pTop"));
    // One pixel over kTopMinimum, because the splitter accepts a size only above that value.
    m_pTop->setMinimumHeight(kTopMinimum + 1);
    auto *topLayout = new QVBoxLayout(m_pTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    auto *panel1 = new QWidget(m_pTop);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *barLayout = new QHBoxLayout(panel1);
    barLayout->setContentsMargins(4, 0, 2, 0);
    barLayout->setSpacing(10);
    m_nurFehler = new QCheckBox(QStringLiteral("Nur Fehler"), panel1);
    m_nurFehler->setObjectName(QStringLiteral("NurFehler_MI"));
    m_nurNvKa = new QCheckBox(QStringLiteral("Nur NV, KA"), panel1);
    m_nurNvKa->setObjectName(QStringLiteral("NurNVKA_MI"));
    m_alle = new QCheckBox(QStringLiteral("Alle Datansätze"), panel1);
    m_alle->setObjectName(QStringLiteral("AlleDatanstze_MI"));
    // One slot for all three boxes; filterClicked gets the clicked box and decides from it.
    for (QCheckBox *box : {m_nurFehler, m_nurNvKa, m_alle}) {
        barLayout->addWidget(box);
        // Clicks only: setting the boxes from the settings file runs nothing.
        connect(box, &QCheckBox::clicked, this, ShowingErrors([this, box] { filterClicked(box); }));
    }
    barLayout->addStretch(1);
    auto *fnLabel = new QLabel(QStringLiteral("Fuhrnummer: "), panel1);
    m_fnEdit = new QLineEdit(panel1);
    m_fnEdit->setObjectName(QStringLiteral("FN_Edit"));
    m_fnEdit->setFixedWidth(120);
    fnLabel->setBuddy(m_fnEdit);
    m_suchen = new QPushButton(QStringLiteral("Suchen"), panel1);
    m_suchen->setObjectName(QStringLiteral("Suchen_Btn"));
    // Without autoDefault the button does not become the dialog's default, so Return elsewhere
    // does not press Suchen.
    m_suchen->setAutoDefault(false);
    connect(m_suchen, &QPushButton::clicked, this, ShowingErrors([this] { SearchTruckload(); }));
    connect(m_fnEdit, &QLineEdit::returnPressed, this, ShowingErrors([this] { SearchTruckload(); }));
    barLayout->addWidget(fnLabel);
    barLayout->addWidget(m_fnEdit);
    barLayout->addWidget(m_suchen);
    topLayout->addWidget(panel1);

    auto *lists = new QWidget(m_pTop);
    auto *listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(0);
    m_fileGrid = new TCCDBGrid(lists);
    m_fileGrid->setFixedWidth(kFileGridWidth);
    listsLayout->addWidget(m_fileGrid);
    m_splitter2 = new QSplitter(Qt::Horizontal, lists);
    m_splitter2->setObjectName(QStringLiteral("Splitter2"));
    m_splitter2->setChildrenCollapsible(false);
    m_truckGrid = new TCCDBGrid(m_splitter2);
    m_nodeGrid = new TCCDBGrid(m_splitter2);
    m_nodeGrid->setMinimumWidth(kNodeMinimum + 1);
    // Only the truckload grid grows with the window; the node grid keeps its width.
    m_splitter2->setStretchFactor(0, 1);
    m_splitter2->setStretchFactor(1, 0);
    // Start widths from the 1000-pixel start width: 1000 − 145 − 352 = 503 for the truckloads, 352
    // for the nodes.
    m_splitter2->setSizes({1000 - kFileGridWidth - kNodeGridWidth, kNodeGridWidth});
    listsLayout->addWidget(m_splitter2, 1);
    topLayout->addWidget(lists, 1);

    // Splitter1 holds three panes in this order: the top part, the value grid and the plausibility
    // list.
    m_valueGrid = new TCCDBGrid(m_splitter1);
    // The plausibility findings of the current truckload, below its values.
    m_plausibility = new PlausibilityList(m_splitter1);
    m_plausibility->bindTo(m_truckDs);
    // Only the value grid takes extra height; the top (265) and the plausibility list (110) keep
    // their start sizes.
    m_splitter1->setStretchFactor(0, 0);
    m_splitter1->setStretchFactor(1, 1);
    m_splitter1->setStretchFactor(2, 0);
    m_splitter1->setSizes({kTopHeight, 400, kPlausibilityHeight});
    layout->addWidget(m_pMain, 1);
    // Hidden until data is shown; the hint label added next takes its place.
    m_pMain->hide();
    // What shows while pMain is hidden: how to get data on screen.
    m_emptyHint = new QLabel(idleHint(), this);
    m_emptyHint->setObjectName(QStringLiteral("EmptyHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    layout->addWidget(m_emptyHint, 1);
    // Installed only after m_emptyHint exists, since the filter sets its visibility; the hide
    // above passes unseen, and the hint starts visible by default.
    m_pMain->installEventFilter(this);
    buildStatusBar();
    layout->addWidget(m_status);
}

void TCheck_Form::buildMenu()
{
    // Not native, so the menu stays inside this window even where the platform would move it to a
    // global menu bar.
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_menu->setNativeMenuBar(false);
    QMenu *datei = m_menu->addMenu(QStringLiteral("Datei"));
    m_oeffnen = datei->addAction(QStringLiteral("Öffnen"), this, ShowingErrors([this] { StartImport(); }));
    m_oeffnen->setObjectName(QStringLiteral("ffnen1"));
    m_durchsuchen = datei->addAction(QStringLiteral("Durchsuchen"), this, ShowingErrors([this] { ShowImportRuns(); }));
    m_durchsuchen->setObjectName(QStringLiteral("Durchsuchen1"));
    m_plausibilityAction = datei->addAction(QStringLiteral("Plausibilität prüfen"), this, ShowingErrors([this] { AuditStoredTruckloads(); }));
    m_plausibilityAction->setObjectName(QStringLiteral("Plausibilitaet1"));
    m_schliessenSeparator = datei->addSeparator();
    // Goes through close, so done decides whether the window really closes.
    m_schliessen = datei->addAction(QStringLiteral("Schliessen"), this, [this] { close(); });
    m_schliessen->setObjectName(QStringLiteral("Schliessen1"));
    QMenu *auswertungen = m_menu->addMenu(QStringLiteral("Auswertungen"));
    m_fuhrinfoA = auswertungen->addAction(QStringLiteral("Fuhrinfo A"), this,
                                          ShowingErrors([this] { PrintTruckloadInfo(Printout::FuhrinfoA); }));
    m_fuhrinfoA->setObjectName(QStringLiteral("FuhrinfoA1"));
    m_fuhrinfoB = auswertungen->addAction(QStringLiteral("Fuhrinfo B"), this,
                                          ShowingErrors([this] { PrintTruckloadInfo(Printout::FuhrinfoB); }));
    m_fuhrinfoB->setObjectName(QStringLiteral("FuhrinfoB1"));
}

void TCheck_Form::buildStatusBar()
{
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setSizeGripEnabled(false);
    // Three sunken labels; only panel 2 stretches (factor 1), taking the rest of the bar.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_status);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        // Sunken panels, so that the status bar shows as one also while its panels are empty.
        m_panels[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // Font height plus 6 keeps an empty panel as high as one with text.
        m_panels[i]->setMinimumHeight(m_panels[i]->fontMetrics().height() + 6);
        if (i == 1) {
            // Panel 1 carries the progress bar; "Abbrechen" is on the small window on top while a run
            // lasts (ImportProgressWindow), since this window is disabled meanwhile.
            auto *row = new QHBoxLayout(m_panels[i]);
            row->setContentsMargins(0, 2, 2, 2);
            row->setSpacing(4);
            m_prog = new QProgressBar(m_panels[i]);
            m_prog->setObjectName(QStringLiteral("Prog"));
            m_prog->setTextVisible(false);
            m_prog->hide();
            row->addWidget(m_prog, 1);
            // 200 + 90 = 290 pixels, room for the progress bar.
            m_panels[i]->setMinimumWidth(kPanelWidths[i] + 90);
        }
        m_status->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    // The bar and each panel feed the double click that eventFilter turns into the SQL console.
    m_status->installEventFilter(this);
    for (QLabel *panel : m_panels)
        panel->installEventFilter(this);
}

// Panels 0 to 2 only; any other index, such as 3 or −1, yields nullptr.
QLabel *TCheck_Form::statusPanel(int panel) const { return panel >= 0 && panel < 3 ? m_panels[panel] : nullptr; }

void TCheck_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring from minimized, comes from the window system and keeps
    // what is on screen.
    if (event->spontaneous())
        return;
    // Each showing starts with the stored filters, every list closed and nothing on screen.
    if (!m_importing && !m_pMain->isVisible() && !m_runQuery->isActive()) {
        // Filters are reloaded before ApplyValueFilter uses them; the lists are closed last.
        LoadFilterSettings();
        ApplyValueFilter();
        OpenViewQueries(false);
    }
}

int TCheck_Form::ShowModal(QWidget *parent, bool startImport)
{
    // The form lives on the stack and is destroyed when exec returns.
    TCheck_Form form(parent);
    installFormKeys(&form, [&form](QKeyEvent *event) { return form.previewKey(event); });
    if (startImport)
        form.m_offnenTimer->start();
    return form.exec();
}

void TCheck_Form::enterPath(const ViewEntry &entry)
{
    // Docked, the main window's own "Schliessen" closes the program; the view's menu keeps the rest.
    m_schliessenSeparator->setVisible(false);
    m_schliessen->setVisible(false);
    // A requested import starts elsewhere; otherwise the run dialog opens so that a stored run can
    // be chosen.
    if (!entry.importRequested)
        ShowImportRuns();
}

void TCheck_Form::aboutToClose()
{
    // The QPointer is null once the run dialog is gone, so only a live dialog is rejected.
    if (m_runDialog)
        m_runDialog->reject();
    OpenViewQueries(false);
}

void TCheck_Form::reject()
{
    if (isWindow())
        QDialog::reject();
}

void TCheck_Form::done(int result)
{
    if (m_importing)
        return;   // a run in progress keeps the window
    // Without a host, done itself closes the run dialog and the queries before the dialog ends.
    if (!host())
        aboutToClose();
    QDialog::done(result);
}

bool TCheck_Form::previewKey(QKeyEvent *event)
{
    if (m_importing) {
        // Only "Abbrechen" is offered while a run lasts; Escape asks for it too.
        if (event->key() == Qt::Key_Escape && m_abbrechen)
            m_abbrechen->click();
        // Every key is swallowed during a run, whether or not it was Escape.
        return true;
    }
    return DockedView::previewKey(event);
}

bool TCheck_Form::eventFilter(QObject *watched, QEvent *event)
{
    // The hint mirrors pMain: visible exactly while pMain is hidden within this window.
    if (watched == m_pMain && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        m_emptyHint->setVisible(!m_pMain->isVisibleTo(this));
    // A double click on the bar or on one of its direct child widgets opens the console, except
    // during a run, and is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && !m_importing
        && (watched == m_status || (watched->isWidgetType() && static_cast<QWidget *>(watched)->parentWidget() == m_status))) {
        OpenSqlConsole();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCheck_Form::OpenSqlConsole() { showWindowModally(windows::sqlConsole(), this); }

} // namespace wzx
