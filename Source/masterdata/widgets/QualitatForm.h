// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/MasterListForm.h"
#include "ui/widgets/RecordEditDialog.h"

namespace wzx {

// The qualities (QUALITAT): the valid quality codes. A new quality comes at the end; title clicks do
// not sort. When the window closes the validation's quality codes are read anew.
class TQualitat_Form : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TQualitat_Form(QWidget *parent = nullptr);
    ~TQualitat_Form() override;

protected:
    TRecordEditDialog *createEditDialog() override;
    // Closing reads the codes anew; a failure is shown and the window closes anyway.
    void done(int result) override;

private:
    TQuery *m_qualitat;
};

// "Qualität": the edit dialog of one quality.
class TQualitatBearb_Form : public TRecordEditDialog
{
    Q_OBJECT
public:
    explicit TQualitatBearb_Form(QWidget *parent = nullptr);
};

} // namespace wzx
