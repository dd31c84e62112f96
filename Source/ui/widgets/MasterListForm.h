// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace wzx {

class TCCDBGrid;
class TDataSource;
class TQuery;
class TRecordEditDialog;

// A list window of master data: a grid over a query, a double click edits the current row in the
// window's edit dialog. Lists that offer new and delete rows have the push buttons "Neu - F4" (Ins)
// and "Löschen - F8" (Del), the same two entries on top of the grid's context menu, and the keys.
class TMasterListForm : public QDialog
{
    Q_OBJECT
public:
    enum class NewRow { None, AppendAtEnd, InsertBeforeCurrent };

    TQuery *query() const { return m_query; }
    TCCDBGrid *grid() const { return m_grid; }

    // New row: append at the end or insert before the current row, then edit it.
    void NewRecord();
    // Delete row: nothing on an empty list; otherwise the delete question and on "Ja" delete.
    void DeleteRecord();
    // Edit row: the edit dialog on the current row, modal, freed when it closes.
    void EditRecord();

public slots:
    // Escape closes the window when it is shown on its own, never while it is docked.
    void reject() override;

protected:
    TMasterListForm(const QString &name, const QString &caption, TQuery *query, NewRow newRow, QWidget *parent);
    // The window's edit dialog, created for each edit.
    virtual TRecordEditDialog *createEditDialog() = 0;
    // The question before the current row is deleted ("Nein" is the default answer). A list whose rows
    // have a name says which row goes; one that must look up where a code is used may read the database.
    virtual QString deleteQuestion() { return QStringLiteral("Sind Sie sicher?"); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVBoxLayout *mainLayout() const { return m_layout; }

private:
    void showContextMenu(const QPoint &globalPos, int column);

    TQuery *m_query;
    NewRow m_newRow;
    TDataSource *m_ds;
    TCCDBGrid *m_grid;
    QVBoxLayout *m_layout;
};

} // namespace wzx
