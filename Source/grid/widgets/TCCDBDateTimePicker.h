// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TFieldLink.h"

#include <QDateEdit>

class QCheckBox;

namespace wzx {

// A date entry field with a drop-down month calendar (choosing a day sets the date and closes it),
// in the short German date format. Unbound it serves the filter bars; bound to a date field it
// writes the chosen date into the field (starting edit mode), and with its optional check box
// unticked it clears the field. Month and day names are German whatever the system's locale.
// A date may be typed whole, without choosing a section first ("01032024", "1.3.24", see
// parseTypedDate): the first digit replaces the shown date, Enter or leaving the field takes it.
class TCCDBDateTimePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TCCDBDateTimePicker(QWidget *parent = nullptr);

    QDate Date() const { return date(); }
    void setDateValue(const QDate &d) { setDate(d); }

    void setWantCheckBox(bool on);
    bool wantCheckBox() const { return m_checkBox != nullptr; }
    bool isChecked() const;
    void setChecked(bool on);

    void setDataSource(TDataSource *source, const QString &fieldName);
    TFieldLink *link() const { return m_link; }

    // A typed date is being entered (between the first digit and Enter or leaving the field).
    bool typing() const { return m_typing; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    void showField();
    void writeField();
    TFieldLink *m_link;
    QCheckBox *m_checkBox = nullptr;
    bool m_showing = false;
    bool m_writing = false;
    bool m_typing = false;
};

} // namespace wzx
