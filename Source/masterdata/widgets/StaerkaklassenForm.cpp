// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/StaerkaklassenForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/MasterDataQueries.h"
#include "masterdata/MasterDataSql.h"
#include "ui/widgets/DBControls.h"
#include "ui/widgets/ErrorDisplay.h"

namespace wzx {

namespace {
// Compares the raw UTF-16 code unit against the three ASCII ranges only, so "ä", "ß" and every
// other non-ASCII letter or digit fall outside all three and are refused.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}
} // namespace

TStaerkaklassen_Form::TStaerkaklassen_Form(QWidget *parent)
    : TMasterListForm(QStringLiteral("Staerkaklassen_Form"), QStringLiteral("Stärkeklassen"),
                      openMasterDataQuery(QStringLiteral("STAERKEKLASSE_Query"), MasterDataSql::staerkeklasse()),
                      NewRow::InsertBeforeCurrent, parent)
{
    // The query from openMasterDataQuery is given this form as its Qt parent, so it is deleted
    // together with the window.
    query()->setParent(this);
    grid()->setObjectName(QStringLiteral("STAERKEKLASSE_Grid"));
    grid()->setColumns({TColumn::make(QStringLiteral("STK_ID")).hidden(),
                        TColumn::make(QStringLiteral("STK_NAME"), QStringLiteral("Stärkeklasse")),
                        TColumn::make(QStringLiteral("STK_VON"), QStringLiteral("Von")),
                        TColumn::make(QStringLiteral("STK_BIS"), QStringLiteral("Bis"))});
    // A saved or deleted class sets the flag that aboutToClose reads; an edit that is cancelled
    // sets nothing, and the class views are not rebuilt for it.
    connect(query(), &TQuery::afterPost, this, [this] { m_classesChanged = true; });
    connect(query(), &TQuery::afterDelete, this, [this] { m_classesChanged = true; });
}

TStaerkaklassen_Form::~TStaerkaklassen_Form() = default;

void TStaerkaklassen_Form::aboutToClose()
{
    // The views can only be dropped while no statement reads from the database.
    query()->close();
    TMainDataModule *dm = MainDataModule();
    if (!m_classesChanged || m_viewsRebuilt || !dm || !dm->isOpen())
        return;
    // The flag is set before the rebuild, so a second call returns early; if RebuildClassViews
    // throws, the flag stays set and no later call retries.
    m_viewsRebuilt = true;
    // Every open view lets go of the class views first and reads the new ones afterwards.
    dm->RebuildClassViews();
}

void TStaerkaklassen_Form::done(int result)
{
    // Only when host() is null does the form do its closing work here; RunShowingErrors shows any
    // error, and the base class still closes the dialog afterwards.
    if (!host())
        RunShowingErrors([this] { aboutToClose(); });
    TMasterListForm::done(result);
}

TRecordEditDialog *TStaerkaklassen_Form::createEditDialog() { return new TStaerkaklassenBearb_Form(this); }

// Drops every character that is not an ASCII letter or digit and keeps the cursor after the same
// kept character. For example, input "a-bc" with pos 3 (after "b") gives kept "abc" and pos 2,
// still after "b". Because the text is cleaned in place, the result is always Acceptable, even
// when nothing is left.
QValidator::State ClassNameValidator::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (isAsciiLetterOrDigit(input.at(i))) {
            kept.append(input.at(i));
            if (i < pos)
                ++keptBeforeCursor;
        }
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

TStaerkaklassenBearb_Form::TStaerkaklassenBearb_Form(QWidget *parent)
    : TRecordEditDialog(QStringLiteral("StaerkaklassenBearb_Form"), QStringLiteral("Stärkeklasse"),
                        OtherClose::RefusedWhileEditing, parent)
{
    TDBEdit *name = addEdit(QStringLiteral("Stärkekalsse"), QStringLiteral("STK_NAME"));
    name->setObjectName(QStringLiteral("DBEdit1"));
    // The validator has the edit as its parent, so it is freed together with the edit.
    name->setValidator(new ClassNameValidator(name));
    addEdit(QStringLiteral("Von"), QStringLiteral("STK_VON"))->setObjectName(QStringLiteral("DBEdit2"));
    addEdit(QStringLiteral("Bis"), QStringLiteral("STK_BIS"))->setObjectName(QStringLiteral("DBEdit3"));
    finishLayout();
}

} // namespace wzx
