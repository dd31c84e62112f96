// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/FilterLookupBox.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace wzx {

class TCCDBDateTimePicker;

// The filter bar of a protocol view's list: a date range, the customer, a free text ("contains"),
// the format version, the button "..." that runs the filter and "A" that resets it and runs it.
// The names of its controls are those of the form (Von_DTP, KUNDE_LCB, DN_Edit, ... in the import
// bar; MVon_DTP, MKUNDE_LCB, FuhrNr_Edit, ... in the truckload bar).
class ProtocolFilterBar : public QWidget
{
    Q_OBJECT
public:
    struct Names
    {
        QString dateLabel;    // "Importdatum", "Messdatum "
        QString textLabel;    // "Dateiname", "Fuhrnummer"
        QString from, to, customer, text, format, run, reset;   // object names
    };
    static Names importNames();
    static Names truckloadNames();

    ProtocolFilterBar(const Names &names, QWidget *parent = nullptr);

    QDate from() const;
    QDate to() const;
    QString customer() const { return m_customer->value(); }
    QString text() const;
    QString format() const { return m_format->value(); }

    TCCDBDateTimePicker *fromPicker() const { return m_from; }
    TCCDBDateTimePicker *toPicker() const { return m_to; }
    TFilterLookupBox *customerBox() const { return m_customer; }
    TFilterLookupBox *formatBox() const { return m_format; }
    QLineEdit *textEdit() const { return m_text; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *resetButton() const { return m_reset; }

    // 1 January 2006 to today, no customer, no text, no format.
    void reset();

signals:
    void filterRequested();   // "..."
    void resetRequested();    // "A", after the bar was reset

private:
    TCCDBDateTimePicker *m_from;
    TCCDBDateTimePicker *m_to;
    TFilterLookupBox *m_customer;
    QLineEdit *m_text;
    TFilterLookupBox *m_format;
    QPushButton *m_run;
    QPushButton *m_reset;
};

} // namespace wzx
