// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/FehlermeldungenForm.h"

#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/MasterDataQueries.h"
#include "ui/widgets/DBControls.h"

namespace wzx {

// Works on the data module's shared ERROR_Query, which is not reparented because the module owns
// it; NewRow::None offers no new row.
TFehlermeldungen_Form::TFehlermeldungen_Form(QWidget *parent)
    : TMasterListForm(QStringLiteral("Fehlermeldungen_Form"), QStringLiteral("Fehlermeldungen"), &ERROR_Query(),
                      NewRow::None, parent)
{
    grid()->setObjectName(QStringLiteral("CCDBGrid1"));
    grid()->setVersion(2);
    grid()->setColumns({TColumn::make(QStringLiteral("E_ID")).hidden(),
                        TColumn::make(QStringLiteral("E_INTERN"), QStringLiteral("Intern"), 190),
                        TColumn::make(QStringLiteral("E_ERRORSTR"), QStringLiteral("Fehler"))});
    resize(720, 460);
}

TRecordEditDialog *TFehlermeldungen_Form::createEditDialog() { return new TFehlermeldungenBearb_Form(this); }

TFehlermeldungenBearb_Form::TFehlermeldungenBearb_Form(QWidget *parent)
    : TRecordEditDialog(QStringLiteral("FehlermeldungenBearb_Form"), QStringLiteral("Fehlermeldung"),
                        OtherClose::PostsPendingEdit, parent)
{
    // The third argument makes the internal name read-only; with ClickFocus, Tab skips it.
    TDBMemo *intern = addMemo(QStringLiteral("Intern"), QStringLiteral("E_INTERN"), true);
    intern->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    intern->setMaximumHeight(60);
    TDBMemo *text = addMemo(QStringLiteral("Fehlermeldung"), QStringLiteral("E_ERRORSTR"), false);
    text->setTabChangesFocus(true);
    setSaveAlwaysEnabled(true);
    finishLayout();
    // Set after finishLayout, so height() is that of the laid-out fields; only the width is fixed
    // at 480.
    setFixedSize(480, height());
}

} // namespace wzx
