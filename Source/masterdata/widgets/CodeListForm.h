// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "masterdata/CodeLists.h"
#include "ui/widgets/MasterListForm.h"
#include "ui/widgets/RecordEditDialog.h"

namespace wzx {

// The list window of one code list (species, countries, taper codes, dimension downgrade codes), made
// from its description: a new code comes at the end, deleting says where a code is used before it
// asks, and closing the window lets validation read the codes anew.
class TCodeList_Form : public TMasterListForm
{
    Q_OBJECT
public:
    TCodeList_Form(const masterdata::CodeListDescription &list, QWidget *parent = nullptr);
    ~TCodeList_Form() override;

    const masterdata::CodeListDescription &list() const { return m_list; }
    // Where the current row's codes are used, as the delete question names it.
    QStringList currentUsage() const;

protected:
    TRecordEditDialog *createEditDialog() override;
    QString deleteQuestion() override;
    void done(int result) override;

private:
    QStringList currentCodes() const;
    masterdata::CodeListDescription m_list;
};

// The edit dialog of one code: a field for each edited column.
class TCodeListBearb_Form : public TRecordEditDialog
{
    Q_OBJECT
public:
    TCodeListBearb_Form(const masterdata::CodeListDescription &list, QWidget *parent = nullptr);
};

} // namespace wzx
