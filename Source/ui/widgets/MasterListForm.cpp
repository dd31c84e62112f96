// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MasterListForm.h"

#include "data/DatabaseAccess.h"
#include "data/dataset/TDataSource.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/RecordEditDialog.h"
#include "common/UserInteraction.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/FormKeys.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace wzx {

// m_ds gets this as parent and lives as long as the form; m_grid and m_layout are only set in the
// body.
TMasterListForm::TMasterListForm(const QString &name, const QString &caption, TQuery *query, NewRow newRow,
                                 QWidget *parent)
    : QDialog(parent)
    , m_query(query)
    , m_newRow(newRow)
    , m_ds(new TDataSource(query, this))
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(520, 420);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_grid = new TCCDBGrid(this);
    m_grid->setDataSource(m_ds);
    // A double click edits even on lists without new and delete rows, because EditRecord does not
    // look at m_newRow.
    connect(m_grid, &TCCDBGrid::dblClick, this, &TMasterListForm::EditRecord);
    m_layout->addWidget(m_grid, 1);

    // Lists with NewRow::None get no buttons and no context menu of their own.
    if (newRow != NewRow::None) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel1"));
        auto *buttons = new QHBoxLayout(panel);
        buttons->setContentsMargins(6, 6, 6, 6);
        auto add = [&](const char *objectName, const QString &text, void (TMasterListForm::*slot)()) {
            auto *button = new QPushButton(text, panel);
            // The object names "Ins" and "Del" are the names that F4 and F8 press through
            // PressNamedButton.
            button->setObjectName(QString::fromLatin1(objectName));
            // Neither auto-default nor focusable: Enter is left to the form keys, and a click
            // leaves the focus in the grid.
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QPushButton::clicked, this, slot);
            buttons->addWidget(button);
        };
        add("Ins", QStringLiteral("Neu - F4"), &TMasterListForm::NewRecord);
        add("Del", QStringLiteral("Löschen - F8"), &TMasterListForm::DeleteRecord);
        // A database open only for reading offers no changes, and says why.
        if (DatabaseReadOnly()) {
            // Disabled buttons are also out of reach of F4 and F8, because PressNamedButton clicks
            // only enabled ones.
            for (QPushButton *button : panel->findChildren<QPushButton *>()) {
                button->setEnabled(false);
                button->setToolTip(readOnlyDatabaseText());
            }
        }
        buttons->addStretch(1);
        m_layout->addWidget(panel);
        // Only the viewport is filtered, so the header keeps whatever menu the grid gives it.
        m_grid->view()->viewport()->installEventFilter(this);
    }
    installFormKeys(this);
    PrepareForm(this);
}

// While the database is open only for reading, a change is refused with the reason.
static bool refusedWhileReadOnly()
{
    if (!DatabaseReadOnly())
        return false;
    ShowInformation(readOnlyDatabaseText());
    return true;
}

void TMasterListForm::NewRecord()
{
    // The read-only check comes last, so its message appears only for a list that could otherwise
    // take the row.
    if (m_newRow == NewRow::None || !m_query->isActive() || refusedWhileReadOnly())
        return;
    // The dialog opens only when the append or insert ran without error and left the query editing
    // the new row.
    const bool started = RunShowingErrors([this] {
        if (m_newRow == NewRow::AppendAtEnd)
            m_query->append();
        else
            m_query->insert();
    });
    if (started && m_query->isEditing())
        EditRecord();
}

void TMasterListForm::DeleteRecord()
{
    if (m_newRow == NewRow::None || !m_query->isActive() || m_query->isEmpty() || refusedWhileReadOnly())
        return;
    QString question;
    // deleteQuestion may read the database. When that fails, the user is not asked and nothing is
    // deleted.
    if (!RunShowingErrors([this, &question] { question = deleteQuestion(); }))
        return;
    if (AskBeforeDestroying(question))
        RunShowingErrors([this] { m_query->deleteCurrent(); });
}

void TMasterListForm::EditRecord()
{
    // An empty list still opens the dialog while a row is being edited, as after NewRecord on an
    // empty query.
    if (!m_query->isActive() || (m_query->isEmpty() && !m_query->isEditing()) || refusedWhileReadOnly())
        return;
    // The dialog is destroyed when EditRecord returns, after its modal run.
    std::unique_ptr<TRecordEditDialog> dialog(createEditDialog());
    dialog->EditRecord(m_query);
}

void TMasterListForm::reject()
{
    // While docked the form is not a window, so Escape does not close it.
    if (isWindow())
        QDialog::reject();
}

bool TMasterListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && watched == m_grid->view()->viewport()) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // columnAt gives -1 outside the columns; the menu then carries no grid entries.
        showContextMenu(menuEvent->globalPos(), m_grid->view()->columnAt(menuEvent->pos().x()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMasterListForm::showContextMenu(const QPoint &globalPos, int column)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Neu\tF4"), this, &TMasterListForm::NewRecord);
    QAction *remove = menu.addAction(QStringLiteral("Löschen\tF8"), this, &TMasterListForm::DeleteRecord);
    // "Neu" stays enabled even on an inactive query; NewRecord refuses by itself in that case.
    remove->setEnabled(m_query->isActive() && !m_query->isEmpty());
    QAction *edit = menu.addAction(QStringLiteral("Bearbeiten"), this, &TMasterListForm::EditRecord);
    edit->setEnabled(remove->isEnabled());
    // The grid's own entries (marks, columns, export) follow.
    if (column >= 0) {
        menu.addSeparator();
        // The grid's actions are added to this menu, not moved; they keep their own menu as owner.
        menu.addActions(m_grid->contextMenu(column)->actions());
    }
    menu.exec(globalPos);
}

} // namespace wzx
