// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's navigation: dispatch by tree path, docking, history, action routing, keys.
#include "shell/widgets/MainForm.h"

#include "common/UserInteraction.h"
#include "data/DatabaseAccess.h"
#include "reports/data/Printouts.h"
#include "ui/widgets/FormKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <utility>

namespace wzx {

namespace {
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
    {
        // The tree follows without navigating once more (which would dock the view and read its
        // list a second time).
        const bool wasNavigating = std::exchange(m_navigating, true);
        selectNode(path);
        m_navigating = wasNavigating;
    }

    const ViewRegistration *view = viewForPath(path);
    if (!view) {
        busy.reset();
        dispatchOtherPath(path);
        return;
    }
    dock(*view);
    const bool importRequested = m_importRequested;
    m_importRequested = false;
    if (DockedView *docked = dockedView())
        docked->enterPath({path, m_check->isChecked(), importRequested});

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
        // The first child is selected once the click on the inner node has been handled: the tree
        // view selects the clicked node after reporting it as current, and would leave it highlighted.
        QPointer<TMain_Form> self = this;
        QTimer::singleShot(0, this, [self, node] {
            if (self && !self->m_closing && self->m_tree->currentItem() == node)
                self->m_tree->setCurrentItem(node->child(0));
        });
        return;
    }
    CloseDockedView();
    UpdateActions();
}

void TMain_Form::dock(const ViewRegistration &registration)
{
    if (m_dockedWidget && m_dockedName == registration.name) {
        m_dockedWidget->show();
        return;
    }
    // The old view goes first: a class list that goes away rebuilds the class views, and a protocol
    // view docked next reads their columns when it is created.
    CloseDockedView();
    DockedView *view = registration.factory(m_dock);
    if (!view)
        return;
    view->setHost(this);
    m_docked = view;
    m_dockedName = registration.name;
    m_dockedWidget = view->viewWidget();
    m_dockedWidget->setWindowFlags(Qt::Widget);
    m_dock->setView(m_dockedWidget);
    view->hostActivated();
}

void TMain_Form::CloseDockedView()
{
    QWidget *widget = m_dockedWidget;
    DockedView *view = widget ? m_docked : nullptr;
    m_dockedWidget = nullptr;
    m_docked = nullptr;
    m_dockedName.clear();
    m_dock->setView(nullptr);
    if (view) {
        // Its closing work may fail (a class view that cannot be rebuilt): the user is told, the
        // program goes on and the view goes anyway.
        try {
            view->aboutToClose();
        } catch (const std::exception &error) {
            ShowErrorMessage(QString::fromUtf8(error.what()));
        }
    }
    delete widget;
}

void TMain_Form::closeView(DockedView *view)
{
    // The view's own menu entry is still running: it goes once that has returned.
    QPointer<QWidget> widget = view->viewWidget();
    QTimer::singleShot(0, this, [this, widget] {
        if (widget && widget == m_dockedWidget) {
            CloseDockedView();
            // No node stays chosen, so choosing the same node again docks the view anew.
            m_tree->setCurrentItem(nullptr);
            UpdateActions();
        }
    });
}

void TMain_Form::UpdateActions()
{
    const ViewCommands commands = dockedView() ? dockedView()->commands() : ViewCommands{};
    QMenu *printMenu = m_printPopups.value(commands.printMenu);
    // A database made by a newer version is open only for reading: nothing that writes is offered,
    // and the disabled commands say why.
    const bool readOnly = DatabaseReadOnly();
    const QString why = readOnly ? readOnlyDatabaseText() : QString();
    for (QAction *writing : {m_neu, m_del, m_import})
        writing->setToolTip(readOnly ? why : writing->property(kUsualToolTip).toString());
    if (QAction *empty = findChild<QAction *>(QStringLiteral("Datenbankentleeren1"))) {
        empty->setEnabled(!readOnly);
        empty->setToolTip(why);
    }
    m_neu->setEnabled(!readOnly && commands.newRecord);
    m_del->setEnabled(!readOnly && commands.deleteRecord);
    m_check->setEnabled(commands.checkMode);
    m_drucken->setEnabled(printMenu != nullptr);
    if (printMenu)
        m_printButton->setMenu(printMenu);
    // Without a view to import into the button is not offered as if it worked.
    m_import->setEnabled(!readOnly && importTargetView() != nullptr);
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
        m_navigationMenu->menuAction()->setEnabled(true);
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

DockedView *TMain_Form::dockImportTarget()
{
    const ViewRegistration *target = importTargetView();
    if (!target)
        return nullptr;
    const QString targetName = target->name;
    m_importRequested = true;
    selectNode(target->paths.value(0));
    m_importRequested = false;
    if (m_dockedName != targetName || !dockedView()) {
        if (const ViewRegistration *view = importTargetView())
            dock(*view);
    }
    UpdateActions();
    return m_dockedName == targetName ? dockedView() : nullptr;
}

bool TMain_Form::refusedWhileReadOnly()
{
    if (!DatabaseReadOnly())
        return false;
    ShowInformation(readOnlyDatabaseText());
    return true;
}

void TMain_Form::Import()
{
    if (refusedWhileReadOnly())
        return;
    if (DockedView *view = dockImportTarget())
        view->StartImport();
}

void TMain_Form::ImportDropped(const QStringList &paths)
{
    if (paths.isEmpty() || refusedWhileReadOnly())
        return;
    if (DockedView *view = dockImportTarget())
        view->importPaths(paths);
}

void TMain_Form::Neu()
{
    if (refusedWhileReadOnly())
        return;
    if (DockedView *view = dockedView(); view && view->commands().newRecord)
        view->newRecord();
}

void TMain_Form::Loeschen()
{
    if (refusedWhileReadOnly())
        return;
    if (DockedView *view = dockedView(); view && view->commands().deleteRecord)
        view->deleteRecord();
}

void TMain_Form::CheckToggled(bool down)
{
    if (DockedView *view = dockedView(); view && view->commands().checkMode)
        view->SetCheckMode(down, true);
}

void TMain_Form::PrintSelected()
{
    DockedView *view = dockedView();
    QMenu *menu = view ? m_printPopups.value(view->commands().printMenu) : nullptr;
    if (!menu || menu->actions().isEmpty())
        return;
    QAction *marked = menu->actions().front();
    for (QAction *entry : menu->actions()) {
        if (entry->isChecked())
            marked = entry;
    }
    printEntry(marked);
}

void TMain_Form::printEntry(QAction *entry)
{
    entry->setChecked(true);
    DockedView *view = dockedView();
    // Only the docked view's own menu prints on it.
    if (view && entry->parent() == m_printPopups.value(view->commands().printMenu))
        view->print(static_cast<Printout>(entry->data().toInt()));
}

void TMain_Form::Aktualisieren()
{
    if (DockedView *view = dockedView())
        view->refresh();
}

// "Entf" deletes like "Löschen" only while a list of the view has the focus: in a text field or a
// drop-down list the key keeps its own meaning.
bool TMain_Form::deleteKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete || event->modifiers() != Qt::NoModifier || !m_del->isEnabled())
        return false;
    auto *list = qobject_cast<QAbstractItemView *>(QApplication::focusWidget());
    if (!list || list == m_tree || !m_dockedWidget || !m_dockedWidget->isAncestorOf(list))
        return false;
    m_del->trigger();
    return true;
}

bool TMain_Form::previewKey(QKeyEvent *event)
{
    if (deleteKey(event))
        return true;
    if (DockedView *view = dockedView())
        return view->previewKey(event);
    HandleFormKey(this, event->key(), event->modifiers());
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace wzx
