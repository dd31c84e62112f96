// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/MasterListForm.h"
#include "ui/widgets/RecordEditDialog.h"

namespace wzx {

// The error texts of the validation (ERROR) in the data module's query: edited, never added or
// deleted. A saved text takes effect for the next validation.
class TFehlermeldungen_Form : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFehlermeldungen_Form(QWidget *parent = nullptr);

protected:
    TRecordEditDialog *createEditDialog() override;
};

// "Fehlermeldung": the internal name read-only, the text editable. Closing it in any way other than
// "Abbruch" saves a pending change.
class TFehlermeldungenBearb_Form : public TRecordEditDialog
{
    Q_OBJECT
public:
    explicit TFehlermeldungenBearb_Form(QWidget *parent = nullptr);
};

} // namespace wzx
