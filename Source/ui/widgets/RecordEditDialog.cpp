// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/RecordEditDialog.h"

#include "ui/widgets/SaveCancelBar.h"

#include "data/dataset/TDataSource.h"
#include "data/dataset/TFieldLink.h"
#include "data/dataset/TQuery.h"
#include "ui/widgets/DBControls.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/FormKeys.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace wzx {

TRecordEditDialog::TRecordEditDialog(const QString &name, const QString &caption, OtherClose otherClose,
                                     QWidget *parent)
    : QDialog(parent)
    , m_otherClose(otherClose)
    , m_ds(new TDataSource(nullptr, this))
{
    setObjectName(name);
    setWindowTitle(caption);
    // The data source starts without a data set; EditRecord gives it the query.
    m_ds->setObjectName(QStringLiteral("DS"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *bar = new SaveCancelBar(this);
    m_save = bar->saveButton();
    m_cancel = bar->cancelButton();
    connect(m_save, &QToolButton::clicked, this, &TRecordEditDialog::Speichern);
    connect(m_cancel, &QToolButton::clicked, this, &TRecordEditDialog::Abbruch);
    layout->addWidget(bar);

    auto *fieldsBox = new QWidget(this);
    m_fields = new QFormLayout(fieldsBox);
    m_fields->setContentsMargins(12, 8, 12, 0);
    layout->addWidget(fieldsBox, 1);

    // Both a state change and a new data set update the enabled state of "Speichern".
    connect(m_ds, &TDataSource::stateChanged, this, &TRecordEditDialog::stateChanged);
    connect(m_ds, &TDataSource::dataSetChanged, this, &TRecordEditDialog::stateChanged);
    installFormKeys(this);
    PrepareForm(this);
    // With no data set yet, editing() is false, so "Speichern" starts disabled unless
    // setSaveAlwaysEnabled(true) comes later.
    stateChanged();
}

int TRecordEditDialog::EditRecord(TQuery *query)
{
    // A caption is given only to a field that is not there yet or whose label is still its name,
    // so a label set elsewhere is kept: STK_BIS labelled STK_BIS becomes "Bis".
    for (const auto &[fieldName, caption] : m_captions) {
        const TField *field = query->findField(fieldName);
        if (!field || field->displayLabel() == field->fieldName())
            query->defineField(fieldName).setDisplayLabel(caption);
    }
    m_ds->setDataSet(query);
    // Both buttons call accept(), so "Speichern" and "Abbruch" both return Accepted; only the
    // other ways of closing return Rejected.
    return exec();
}

void TRecordEditDialog::setSaveAlwaysEnabled(bool on)
{
    m_saveAlwaysEnabled = on;
    stateChanged();
}

bool TRecordEditDialog::editing() const { return m_ds->dataSet() && m_ds->dataSet()->isEditing(); }

void TRecordEditDialog::stateChanged() { m_save->setEnabled(m_saveAlwaysEnabled || editing()); }

void TRecordEditDialog::Speichern()
{
    // A refused row keeps the dialog open in editing state with the user's input.
    if (editing() && !postAcceptedRow())
        return;
    // The flag is set only while accept() runs, so a reject() reached meanwhile closes without the
    // pending-edit handling.
    m_closingByButton = true;
    accept();
    m_closingByButton = false;
}

void TRecordEditDialog::Abbruch()
{
    if (editing())
        m_ds->dataSet()->cancel();
    m_closingByButton = true;
    accept();
    m_closingByButton = false;
}

void TRecordEditDialog::reject()
{
    // The window's close box, Alt+F4 and Escape.
    if (!m_closingByButton && editing()) {
        // RefusedWhileEditing ignores the close and the dialog stays open; PostsPendingEdit tries
        // the post and stays open if it is refused or fails.
        if (m_otherClose == OtherClose::RefusedWhileEditing)
            return;
        if (!postAcceptedRow())
            return;
    }
    // Only reached when no row is pending or the post succeeded.
    QDialog::reject();
}

bool TRecordEditDialog::postAcceptedRow()
{
    bool accepted = false;
    // True only when RunShowingErrors returns true and rowAcceptable() accepted the row; a refused
    // row is not posted and gives false.
    return RunShowingErrors([this, &accepted] {
               // The controls hand their texts to the row first, so that the check sees what was typed
               // (a text that does not fit its field stops here, as it would stop the post).
               for (TDBEdit *edit : findChildren<TDBEdit *>())
                   emit edit->link()->needCommit();
               for (TDBMemo *memo : findChildren<TDBMemo *>())
                   emit memo->link()->needCommit();
               accepted = rowAcceptable();
               if (accepted)
                   m_ds->dataSet()->post();
           })
        && accepted;
}

TDBEdit *TRecordEditDialog::addEdit(const QString &label, const QString &fieldName)
{
    auto *edit = new TDBEdit(this);
    edit->setObjectName(fieldName);
    edit->setDataSource(m_ds, fieldName);
    m_fields->addRow(label, edit);
    // Kept in the order added, for EditRecord to label the fields of the query.
    m_captions.append({fieldName, label});
    return edit;
}

TDBMemo *TRecordEditDialog::addMemo(const QString &label, const QString &fieldName, bool readOnly)
{
    auto *memo = new TDBMemo(this);
    memo->setObjectName(fieldName);
    memo->setDataSource(m_ds, fieldName);
    memo->setReadOnly(readOnly);
    m_fields->addRow(label, memo);
    m_captions.append({fieldName, label});
    return memo;
}

void TRecordEditDialog::finishLayout()
{
    adjustSize();
    // At least 360 pixels wide, as high as the contents need, and not resizable.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    // Puts the dialog's centre on the owner window's centre: with that centre at (800,500) and a
    // 360×200 dialog, rect().center() is (179,99), so the dialog moves to (621,401).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

} // namespace wzx
