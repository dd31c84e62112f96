// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/MasterListForm.h"
#include "ui/widgets/RecordEditDialog.h"
#include "ui/widgets/DockedView.h"

#include <QValidator>

namespace wzx {

// The diameter classes (STAERKEKLASSE). The class set is part of the two class views, so when the
// window goes away after a class was saved or deleted, the views are built anew. Docked under
// "Konfiguration.Stärkeklassen" (the main window's "Neu" and "Löschen" act on it) or shown modally.
class TStaerkaklassen_Form : public TMasterListForm, public DockedView
{
    Q_OBJECT
public:
    explicit TStaerkaklassen_Form(QWidget *parent = nullptr);
    ~TStaerkaklassen_Form() override;

    QWidget *viewWidget() override { return this; }
    ViewCommands commands() const override
    {
        return {.newRecord = true, .deleteRecord = true, .checkMode = false, .printMenu = {}};
    }
    void newRecord() override { NewKlasse(); }
    void deleteRecord() override { DeleteKlasse(); }
    // Rebuilds the class views when a class was saved or deleted; once.
    void aboutToClose() override;

    void NewKlasse() { TMasterListForm::NewRecord(); }
    void DeleteKlasse() { TMasterListForm::DeleteRecord(); }
    void EditKlasse() { TMasterListForm::EditRecord(); }

    // True once a class was saved or deleted while the window lived.
    bool ClassesChanged() const { return m_classesChanged; }

protected:
    TRecordEditDialog *createEditDialog() override;
    // Shown on its own, the window does its closing work when it closes.
    void done(int result) override;

private:
    bool m_classesChanged = false;
    bool m_viewsRebuilt = false;
};

// A class name becomes part of column names: only ASCII letters and digits. Anything else, typed or
// pasted, is dropped.
class ClassNameValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// "Stärkeklasse": name, lower and upper diameter of one class.
class TStaerkaklassenBearb_Form : public TRecordEditDialog
{
    Q_OBJECT
public:
    explicit TStaerkaklassenBearb_Form(QWidget *parent = nullptr);
};

} // namespace wzx
