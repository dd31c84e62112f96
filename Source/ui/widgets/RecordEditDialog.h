// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QList>
#include <utility>

class QFormLayout;
class QToolButton;

namespace wzx {

class TDataSource;
class TDBEdit;
class TDBMemo;
class TQuery;

// The edit dialog of one row of a list: data-bound fields under a tool bar with "Speichern" and
// "Abbruch". "Speichern" posts a pending change and closes, "Abbruch" cancels it and closes. Any
// other way of closing either is refused while the row has unsaved changes or posts them.
class TRecordEditDialog : public QDialog
{
    Q_OBJECT
public:
    enum class OtherClose { RefusedWhileEditing, PostsPendingEdit };

    TRecordEditDialog(const QString &name, const QString &caption, OtherClose otherClose, QWidget *parent);

    // Binds the dialog's data source to the query and shows the dialog modally.
    int EditRecord(TQuery *query);
    TDataSource *DS() const { return m_ds; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

    void Speichern();
    void Abbruch();
    // "Speichern" stays enabled whatever the state of the row.
    void setSaveAlwaysEnabled(bool on);

public slots:
    void reject() override;

protected:
    // Asked before a pending row is posted; a dialog that refuses says why and keeps the row in
    // editing state. Every row is acceptable unless a dialog knows better.
    virtual bool rowAcceptable() { return true; }
    TDBEdit *addEdit(const QString &label, const QString &fieldName);
    TDBMemo *addMemo(const QString &label, const QString &fieldName, bool readOnly);
    // Once all fields are added: fixed size, centred on the owner.
    void finishLayout();

private:
    void stateChanged();
    bool editing() const;
    // rowAcceptable(), then the post; false when either refused (the row stays in editing state).
    bool postAcceptedRow();

    OtherClose m_otherClose;
    TDataSource *m_ds;
    QFormLayout *m_fields;
    // Field name and caption of each control: a field without a label of its own is named by its
    // caption in messages ("Bis", not STK_BIS).
    QList<std::pair<QString, QString>> m_captions;
    QToolButton *m_save;
    QToolButton *m_cancel;
    bool m_saveAlwaysEnabled = false;
    bool m_closingByButton = false;
};

} // namespace wzx
