// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Datenbank": which database the program uses (the file in the data folder, another file, or a
// PostgreSQL server by its address), docked under "Konfiguration.Datenbank". "Verbindung testen" tries
// the address on a thread of its own (asking for a password when the server wants one, kept in memory
// only); "Speichern" writes the address to WZXReader.ini (never a password) for the next start.
#include "ui/widgets/DockedView.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wzx {

class TDatenbank_Form : public QWidget, public DockedView
{
    Q_OBJECT
public:
    explicit TDatenbank_Form(QWidget *parent = nullptr);
    QWidget *viewWidget() override { return this; }

    void Speichern();
    void VerbindungTesten();

    QLineEdit *addressEdit() const { return m_address; }
    QLabel *resultLabel() const { return m_result; }

signals:
    // The test has finished and its sentence is shown.
    void tested();

private:
    void showResult(const QString &text);

    QLabel *m_inUse;
    QLineEdit *m_address;
    QLabel *m_result;
    QPushButton *m_test;
    QPushButton *m_save;
};

} // namespace wzx
