// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QComboBox>
#include <QDate>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace wzx {

class TCCDBDateTimePicker;

// A lookup list of a filter bar: it shows one of its values or none. Releasing the Delete key clears
// the choice (the list is not filtered by it any more) without running the filter.
class TFilterLookupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFilterLookupBox(QWidget *parent = nullptr);
    // The values offered; the box then shows none.
    void setValues(const QStringList &values);
    // The chosen value; empty when none is shown.
    QString value() const;
    void clearChoice() { setCurrentIndex(-1); }
    // Width of the drop-down list in pixels.
    void setDropDownWidth(int width);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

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
