// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/QualitatForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/MasterDataQueries.h"
#include "masterdata/MasterDataSql.h"
#include "ui/widgets/DBControls.h"
#include "ui/widgets/ErrorDisplay.h"

namespace wzx {

// The window's own quality query, from openMasterDataQuery, is also kept as m_qualitat.
TQualitat_Form::TQualitat_Form(QWidget *parent)
    : TMasterListForm(QStringLiteral("Qualitat_Form"), QStringLiteral("Qualitäten"),
                      openMasterDataQuery(QStringLiteral("QUALITAT_Query"), MasterDataSql::qualitat()),
                      NewRow::AppendAtEnd, parent)
    , m_qualitat(query())
{
    // The query comes without a parent; reparenting makes the window delete it.
    m_qualitat->setParent(this);
    grid()->setObjectName(QStringLiteral("QUALITAT_Grid"));
    grid()->setVersion(3);
    // Every column is unsortable and grid sorting is off, so rows stay in the query's order and a
    // new row appended at the end stays there.
    grid()->setColumns({TColumn::make(QStringLiteral("Q_ID")).hidden().unsortable(),
                        TColumn::make(QStringLiteral("Q_KURZEL"), QStringLiteral("Kürzel")).unsortable(),
                        TColumn::make(QStringLiteral("Q_BEZ"), QStringLiteral("Bezeichnung"), 294).unsortable()});
    grid()->setSortingEnabled(false);
}

TQualitat_Form::~TQualitat_Form() = default;

// The quality codes are reloaded before the base class finishes closing, so the next validation
// sees the list as edited.
void TQualitat_Form::done(int result)
{
    // Validation checks quality codes against the list as it is now.
    RunShowingErrors([] {
        // With no data module there is nothing to reload.
        if (TMainDataModule *dm = MainDataModule())
            dm->reloadQualityCodes();
    });
    TMasterListForm::done(result);
}

TRecordEditDialog *TQualitat_Form::createEditDialog() { return new TQualitatBearb_Form(this); }

// Unlike the error text dialog, which posts a pending edit when closed another way, this one
// refuses that close while a row is being edited.
TQualitatBearb_Form::TQualitatBearb_Form(QWidget *parent)
    : TRecordEditDialog(QStringLiteral("QualitatBearb_Form"), QStringLiteral("Qualität"),
                        OtherClose::RefusedWhileEditing, parent)
{
    addEdit(QStringLiteral("Kürzel"), QStringLiteral("Q_KURZEL"));
    addEdit(QStringLiteral("Bezichnung"), QStringLiteral("Q_BEZ"));
    finishLayout();
}

} // namespace wzx
