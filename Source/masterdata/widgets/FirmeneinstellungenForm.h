// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/DockedView.h"

#include <QDialog>

class QToolButton;

namespace wzx {

class TDataSource;

// "Firmeneinstellungen": the company's own address, the one row of EINSTELLUNGEN in the data module's
// query. Typing starts editing (a new row on an empty table); "Speichern" posts, "Abbruch" cancels,
// the window stays open. Docked under "Konfiguration.Firmeneinstellungen" or shown modally.
class TFirmeneinstellungen_Form : public QDialog, public DockedView
{
    Q_OBJECT
public:
    explicit TFirmeneinstellungen_Form(QWidget *parent = nullptr);
    ~TFirmeneinstellungen_Form() override;
    QWidget *viewWidget() override { return this; }

    void Speichern();
    void Abbruch();
    QToolButton *saveButton() const { return m_save; }

public slots:
    void reject() override;

protected:
    // Shown on its own it has a fixed dialog border; docked it fills the dock panel.
    void showEvent(QShowEvent *event) override;

private:
    void stateChanged();

    TDataSource *m_ds;
    QToolButton *m_save;
    QToolButton *m_cancel;
};

} // namespace wzx
