// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/MasterListForm.h"
#include "ui/widgets/RecordEditDialog.h"

namespace wzx {

// The mill lengths (WERKSLAENGE): length classes per species. A new mill length is inserted before
// the current row.
class TWerkslange_Form : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TWerkslange_Form(QWidget *parent = nullptr);

protected:
    TRecordEditDialog *createEditDialog() override;
};

// "Werkslänge": the edit dialog of one mill length.
class TWerkslangeBearb_Form : public TRecordEditDialog
{
    Q_OBJECT
public:
    explicit TWerkslangeBearb_Form(QWidget *parent = nullptr);
};

} // namespace wzx
