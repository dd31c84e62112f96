// The main window's navigation: dispatch by tree path, docking, history, action routing, keys.
#include "shell/widgets/MainForm.h"

#include "shell/UserInteraction.h"
#include "shell/widgets/FormKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace wzx {

namespace {
// The dispatch table: which view a path docks, and for the protocol views the list mode.
struct Dispatch
{
    ViewKind kind;
    std::optional<bool> importMode; // protocol views only
};

std::optional<Dispatch> dispatchFor(const QString &path)
{
    static const QHash<QString, Dispatch> table = {
        {QStringLiteral("Import"), {ViewKind::Check, std::nullopt}},
        {QStringLiteral("Import.Alle.WZXDAT-SAEGE"), {ViewKind::Sawmill, true}},
        {QStringLiteral("Import.Alle.WZXDAT-IND"), {ViewKind::Industrial, true}},
        {QStringLiteral("Messprotokolle"), {ViewKind::Evaluation, std::nullopt}},
        {QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE"), {ViewKind::Sawmill, false}},
        {QStringLiteral("Messprotokolle.Alle.WZXDAT-IND"), {ViewKind::Industrial, false}},
        {QStringLiteral("Konfiguration.Firmeneinstellungen"), {ViewKind::CompanySettings, std::nullopt}},
        {QStringLiteral("Konfiguration.Stärkeklassen"), {ViewKind::DiameterClasses, std::nullopt}},
    };
    auto it = table.find(path);
    if (it == table.end() || !hasViewFactory(it->kind))
        return std::nullopt;
    return *it;
}

bool isProtocolView(std::optional<ViewKind> kind)
{
    return kind == ViewKind::Sawmill || kind == ViewKind::Industrial;
}

// Sets a flag for the lifetime of the object.
class FlagScope
{
public:
    explicit FlagScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }

private:
    bool &m_flag;
};
} // namespace

DockedView *TMain_Form::dockedView() const { return m_dockedWidget ? m_docked : nullptr; }

void TMain_Form::treeSelectionChanged(QTreeWidgetItem *current)
{
    if (m_navigating || m_closing || !current)
        return;
    NavigateTo(NodePath(current), -1);
}

QTreeWidgetItem *TMain_Form::findNode(const QString &path) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (NodePath(*it) == path)
            return *it;
    }
    return nullptr;
}

bool TMain_Form::selectNode(const QString &path)
{
    QTreeWidgetItem *node = findNode(path);
    if (!node)
        return false;
    if (m_tree->currentItem() != node)
        m_tree->setCurrentItem(node);
    return true;
}

void TMain_Form::NavigateTo(const QString &path, int historyPosition)
{
    std::optional<BusyScope> busy(std::in_place);
    m_history.unmarkAll();
    applyHistoryMarks();
    selectNode(path);

    const std::optional<Dispatch> dispatch = dispatchFor(path);
    if (!dispatch) {
        busy.reset();
        dispatchOtherPath(path);
        return;
    }
    dock(dispatch->kind);
    DockedView *view = dockedView();
    if (dispatch->kind == ViewKind::Check) {
        if (view && !m_importRequested)
            view->ShowImportRuns();
        m_importRequested = false;
    } else if (dispatch->importMode && view) {
        view->SetCheckMode(m_check->isChecked(), false);
        view->SetImportMode(*dispatch->importMode);
        m_importMode = *dispatch->importMode;
    }

    if (historyPosition == -1) {
        addToHistory(path);
    } else {
        m_history.markPopup(historyPosition);
        applyHistoryMarks();
        // The menu's mark follows once the current event has been handled.
        QPointer<TMain_Form> self = this;
        QTimer::singleShot(0, this, [self, historyPosition] {
            if (!self)
                return;
            self->m_history.markMenu(historyPosition);
            self->applyHistoryMarks();
        });
    }
    busy.reset();
    m_zuruck->setEnabled(m_history.backEnabled(historyPosition));
    m_vor->setEnabled(m_history.forwardEnabled(historyPosition));
    UpdateActions();
}

void TMain_Form::dispatchOtherPath(const QString &path)
{
    m_dock->setCaption(path);
    if (m_dockedWidget)
        m_dockedWidget->hide();
    QTreeWidgetItem *node = findNode(path);
    if (node && node->childCount() > 0) {
        m_tree->setCurrentItem(node->child(0));
        return;
    }
    CloseDockedView();
    UpdateActions();
}

void TMain_Form::dock(ViewKind kind)
{
    if (m_dockedWidget && m_dockedKind == kind) {
        m_dockedWidget->show();
        return;
    }
    // The old view goes first: a class list that goes away rebuilds the class views, and a protocol
    // view docked next reads their columns when it is created.
    CloseDockedView();
    DockedView *view = createView(kind, m_dock);
    if (!view)
        return;
    m_docked = view;
    m_dockedKind = kind;
    m_dockedWidget = view->viewWidget();
    m_importMode = false;
    m_dockedWidget->setWindowFlags(Qt::Widget);
    m_dock->setView(m_dockedWidget);
    view->hostActivated();
}

void TMain_Form::CloseDockedView()
{
    QWidget *widget = m_dockedWidget;
    m_dockedWidget = nullptr;
    m_docked = nullptr;
    m_dockedKind.reset();
    m_importMode = false;
    m_dock->setView(nullptr);
    delete widget;
}

void TMain_Form::UpdateActions()
{
    const std::optional<ViewKind> kind = dockedView() ? m_dockedKind : std::nullopt;
    m_neu->setEnabled(kind == ViewKind::DiameterClasses || kind == ViewKind::Check);
    m_del->setEnabled(kind == ViewKind::DiameterClasses || (isProtocolView(kind) && m_importMode));
    m_check->setEnabled(isProtocolView(kind));
    m_drucken->setEnabled(isProtocolView(kind));
    if (kind == ViewKind::Sawmill)
        m_printButton->setMenu(m_druckPopup);
    else if (kind == ViewKind::Industrial)
        m_printButton->setMenu(m_druckIndPopup);
}

void TMain_Form::addToHistory(const QString &path)
{
    if (m_history.add(path)) {
        auto *entry = new QAction(path, m_navPopup);
        entry->setCheckable(true);
        auto *twin = new QAction(path, m_navigationMenu);
        twin->setCheckable(true);
        twin->setData(QVariant::fromValue<QObject *>(entry));
        m_navPopup->insertAction(m_navPopup->actions().value(0), entry);
        m_navigationMenu->insertAction(m_navigationMenu->actions().value(0), twin);
    }
    applyHistoryMarks();
}

void TMain_Form::applyHistoryMarks()
{
    const QList<QAction *> popup = m_navPopup->actions();
    const QList<QAction *> menu = m_navigationMenu->actions();
    for (int i = 0; i < popup.size(); ++i)
        popup.at(i)->setChecked(i == m_history.popupMarked());
    for (int i = 0; i < menu.size(); ++i)
        menu.at(i)->setChecked(i == m_history.menuMarked());
}

void TMain_Form::PickHistoryEntry(QAction *entry)
{
    const QList<QAction *> popup = m_navPopup->actions();
    const bool inMenu = entry->parent() == m_navigationMenu;
    auto *popupEntry = inMenu ? qobject_cast<QAction *>(entry->data().value<QObject *>()) : entry;
    const int position = static_cast<int>(popup.indexOf(popupEntry));
    if (position < 0)
        return;
    const bool wasMarked = inMenu ? m_history.menuMarked() == position : m_history.popupMarked() == position;
    if (wasMarked) {
        applyHistoryMarks(); // the click toggled the check mark; put it back
        return;
    }
    FlagScope navigating(m_navigating);
    NavigateTo(popupEntry->text().remove(QLatin1Char('&')), position);
}

void TMain_Form::Zurueck()
{
    FlagScope navigating(m_navigating);
    const int target = m_history.backTarget();
    if (target >= 0)
        NavigateTo(m_history.path(target), target);
}

void TMain_Form::Vor()
{
    FlagScope navigating(m_navigating);
    const int target = m_history.forwardTarget();
    if (target >= 0)
        NavigateTo(m_history.path(target), target);
}

void TMain_Form::Import()
{
    m_importRequested = true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->text(0) == QLatin1String("Import")) {
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
            break;
        }
    }
    m_importRequested = false;
    if (m_dockedKind != ViewKind::Check || !dockedView())
        dock(ViewKind::Check);
    UpdateActions();
    if (m_dockedKind == ViewKind::Check && dockedView())
        dockedView()->StartImport();
}

void TMain_Form::Neu()
{
    DockedView *view = dockedView();
    if (!view)
        return;
    if (m_dockedKind == ViewKind::DiameterClasses) {
        view->NewRecord();
    } else if (m_dockedKind == ViewKind::Check) {
        selectNode(QStringLiteral("Import"));
        if (DockedView *check = dockedView(); check && m_dockedKind == ViewKind::Check)
            check->StartImport();
    }
}

void TMain_Form::Loeschen()
{
    DockedView *view = dockedView();
    if (!view)
        return;
    if (m_dockedKind == ViewKind::DiameterClasses)
        view->DeleteRecord();
    else if (isProtocolView(m_dockedKind))
        view->DeleteImportFile();
}

void TMain_Form::CheckToggled(bool down)
{
    if (DockedView *view = dockedView(); view && isProtocolView(m_dockedKind))
        view->SetCheckMode(down, true);
}

void TMain_Form::PrintSelected()
{
    QActionGroup *group = m_dockedKind == ViewKind::Sawmill      ? m_druckGroup
                          : m_dockedKind == ViewKind::Industrial ? m_druckIndGroup
                                                                 : nullptr;
    if (!group || !dockedView())
        return;
    if (!group->checkedAction())
        group->actions().front()->setChecked(true);
    printEntry(group->checkedAction());
}

void TMain_Form::printEntry(QAction *entry)
{
    entry->setChecked(true);
    DockedView *view = dockedView();
    if (!view)
        return;
    const QString name = entry->objectName();
    if (m_dockedKind == ViewKind::Sawmill && entry->parent() == m_druckPopup) {
        if (name == QLatin1String("FuhrinfoA"))
            view->PrintTemplate(QStringLiteral("FuhrinfoA.fr3"));
        else if (name == QLatin1String("FuhrinfoB"))
            view->PrintTemplate(QStringLiteral("FuhrinfoB.fr3"));
        else if (name == QLatin1String("Fuhrauswertung"))
            view->PrintFuhrauswertung();
        else if (name == QLatin1String("Einzelstamm"))
            view->PrintEinzelstamm();
        else if (name == QLatin1String("Sortiment"))
            view->PrintSortiment();
        else if (name == QLatin1String("ImportierteFuhren"))
            view->PrintImportierteFuhren();
        else if (name == QLatin1String("Fehlerreport"))
            view->PrintTemplate(QStringLiteral("FehlerreportSaege.fr3"));
    } else if (m_dockedKind == ViewKind::Industrial && entry->parent() == m_druckIndPopup) {
        if (name == QLatin1String("FuhrinfoInd"))
            view->PrintTemplate(QStringLiteral("FuhrinfoInd.fr3"));
        else if (name == QLatin1String("ImportierteFuhrenInd"))
            view->PrintImportierteFuhren();
        else if (name == QLatin1String("FehlerreportInd"))
            view->PrintTemplate(QStringLiteral("FehlerreportInd.fr3"));
    }
}

bool TMain_Form::previewKey(QKeyEvent *event)
{
    if (DockedView *view = dockedView())
        return view->previewKey(event);
    HandleFormKey(this, event->key(), event->modifiers());
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace wzx
