// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Eingang": the watched inbox's settings (folder, on/off, archive folder, the protocol as PDF/A beside
// each original) and its state, docked under "Konfiguration.Eingang". "Speichern" writes them to
// WZXReader.ini and starts, stops or restarts the window's watch.
#include "ui/widgets/DockedView.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wzx {

class TEingang_Form : public QWidget, public DockedView
{
    Q_OBJECT
public:
    explicit TEingang_Form(QWidget *parent = nullptr);
    QWidget *viewWidget() override { return this; }

    void Speichern();
    void load();

    QLineEdit *inboxEdit() const { return m_inbox; }
    QLineEdit *archiveEdit() const { return m_archive; }
    QCheckBox *activeBox() const { return m_active; }
    QCheckBox *pdfBox() const { return m_pdf; }
    QLabel *stateLabel() const { return m_state; }

private:
    void chooseFolder(QLineEdit *edit);
    void showState();

    QLineEdit *m_inbox;
    QCheckBox *m_active;
    QLineEdit *m_archive;
    QCheckBox *m_pdf;
    QLabel *m_state;
    QPushButton *m_save;
};

} // namespace wzx
