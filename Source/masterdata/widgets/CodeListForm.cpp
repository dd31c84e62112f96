// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/CodeListForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/MasterDataQueries.h"
#include "ui/widgets/ErrorDisplay.h"

namespace wzx {

// The table's own query, named "<table>_Query" (e.g. "HOLZART_Query"), holds "select * from
// <table>".
TCodeList_Form::TCodeList_Form(const masterdata::CodeListDescription &list, QWidget *parent)
    : TMasterListForm(list.formName, list.caption,
                      openMasterDataQuery(list.table + QStringLiteral("_Query"), QStringLiteral("select * from ") + list.table),
                      NewRow::AppendAtEnd, parent)
    , m_list(list)
{
    // openMasterDataQuery returns the query without a parent; reparenting makes the window delete
    // it.
    query()->setParent(this);
    grid()->setObjectName(list.gridName);
    grid()->setVersion(1);
    QList<TColumn> columns;
    for (const masterdata::CodeListColumn &column : list.columns) {
        TColumn c = TColumn::make(column.field, column.caption, column.width);
        // An empty caption marks the key column: it is hidden here, and the edit dialog leaves it
        // out.
        if (column.caption.isEmpty())
            c.hidden();
        columns << c;
    }
    grid()->setColumns(columns);
}

TCodeList_Form::~TCodeList_Form() = default;

// One value per code column, in the order of codeFields; for LAND that is the row's ISO2 and then
// its ISO3 code.
QStringList TCodeList_Form::currentCodes() const
{
    QStringList codes;
    for (const QString &field : m_list.codeFields)
        codes << query()->value(field).toString();
    return codes;
}

QStringList TCodeList_Form::currentUsage() const
{
    // With no current row there is nothing to look up, and the delete question gets an empty usage
    // list.
    if (!query()->isActive() || query()->isEmpty())
        return {};
    return masterdata::codeUsage(query()->database(), m_list, currentCodes());
}

QString TCodeList_Form::deleteQuestion()
{
    return masterdata::deleteQuestion(m_list, currentCodes(), currentUsage());
}

// The lists are reloaded before the base class finishes closing the window.
void TCodeList_Form::done(int result)
{
    // Validation checks codes against the lists as they are now.
    RunShowingErrors([] {
        if (TMainDataModule *dm = MainDataModule())
            masterdata::reloadCodeLists(*dm);
    });
    TMasterListForm::done(result);
}

TRecordEditDialog *TCodeList_Form::createEditDialog() { return new TCodeListBearb_Form(m_list, this); }

// Only captioned columns get an edit, so the key is never edited in the dialog.
TCodeListBearb_Form::TCodeListBearb_Form(const masterdata::CodeListDescription &list, QWidget *parent)
    : TRecordEditDialog(list.dialogName, list.dialogCaption, OtherClose::RefusedWhileEditing, parent)
{
    for (const masterdata::CodeListColumn &column : list.columns) {
        if (!column.caption.isEmpty())
            addEdit(column.caption, column.field);
    }
    finishLayout();
}

} // namespace wzx
