// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/WerkslangeForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/MasterDataQueries.h"
#include "masterdata/MasterDataSql.h"
#include "ui/widgets/DBControls.h"

namespace wzx {

TWerkslange_Form::TWerkslange_Form(QWidget *parent)
    : TMasterListForm(QStringLiteral("Werkslange_Form"), QStringLiteral("Werkslängen"),
                      openMasterDataQuery(QStringLiteral("WERKSLAENGE_Query"), MasterDataSql::werkslaenge()),
                      NewRow::InsertBeforeCurrent, parent)
{
    // The form becomes the Qt parent of the query, which then lives exactly as long as the window.
    query()->setParent(this);
    grid()->setObjectName(QStringLiteral("WERKSLAENGE_Grid"));
    grid()->setVersion(1);
    // WL_ID is in the column list but hidden; the four visible columns follow in the order given.
    grid()->setColumns({TColumn::make(QStringLiteral("WL_ID")).hidden(),
                        TColumn::make(QStringLiteral("WL_NAME"), QStringLiteral("Werkslänge")),
                        TColumn::make(QStringLiteral("WL_HOLZART"), QStringLiteral("Holzart")),
                        TColumn::make(QStringLiteral("WL_VON"), QStringLiteral("Von")),
                        TColumn::make(QStringLiteral("WL_BIS"), QStringLiteral("Bis"))});
}

TRecordEditDialog *TWerkslange_Form::createEditDialog() { return new TWerkslangeBearb_Form(this); }

TWerkslangeBearb_Form::TWerkslangeBearb_Form(QWidget *parent)
    : TRecordEditDialog(QStringLiteral("WerkslangeBearb_Form"), QStringLiteral("Werkslänge"),
                        OtherClose::RefusedWhileEditing, parent)
{
    // The edits are added in label order: name, species, from, to. The layout keeps that order,
    // and only the tab order is changed below.
    TDBEdit *name = addEdit(QStringLiteral("Werkslänge"), QStringLiteral("WL_NAME"));
    TDBEdit *species = addEdit(QStringLiteral("Holzart"), QStringLiteral("WL_HOLZART"));
    TDBEdit *from = addEdit(QStringLiteral("Von"), QStringLiteral("WL_VON"));
    TDBEdit *to = addEdit(QStringLiteral("Bis"), QStringLiteral("WL_BIS"));
    // The range right after the name; the species last.
    setTabOrder(name, from);
    setTabOrder(from, to);
    setTabOrder(to, species);
    finishLayout();
}

} // namespace wzx
