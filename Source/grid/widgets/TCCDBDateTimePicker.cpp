// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/widgets/TCCDBDateTimePicker.h"

#include "common/UserInteraction.h"

#include "grid/TypedDate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace wzx {

// The picker starts on today's date.
TCCDBDateTimePicker::TCCDBDateTimePicker(QWidget *parent)
    : QDateEdit(QDate::currentDate(), parent)
    , m_link(new TFieldLink(this))
{
    const QLocale german(QLocale::German, QLocale::Germany);
    setLocale(german);
    setCalendarPopup(true);
    // The month calendar is a window of its own: it does not take the field's locale by itself.
    calendarWidget()->setLocale(german);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connect(m_link, &TFieldLink::changed, this, &TCCDBDateTimePicker::showField);
    // dateChanged caused by showField's setDate is ignored through m_showing. An unbound picker
    // never writes.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_showing && m_link->dataSource())
            writeField();
    });
}

void TCCDBDateTimePicker::setWantCheckBox(bool on)
{
    // Asking for the state the picker already has does nothing.
    if (on == wantCheckBox())
        return;
    if (on) {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setChecked(true);
        m_checkBox->setFocusPolicy(Qt::NoFocus);
        // The left margin of 18 leaves room for the 16-pixel box, which resizeEvent places at x =
        // 3.
        lineEdit()->setTextMargins(18, 0, 0, 0);
        // Unticking disables the text and, when bound, writes a null value to the field; ticking
        // writes the shown date.
        connect(m_checkBox, &QCheckBox::toggled, this, [this](bool checked) {
            lineEdit()->setEnabled(checked);
            if (!m_showing && m_link->dataSource())
                writeField();
        });
        m_checkBox->show();
    } else {
        delete m_checkBox;
        m_checkBox = nullptr;
        lineEdit()->setTextMargins(0, 0, 0, 0);
    }
}

// Without a check box the picker counts as checked, so a bound date is always written.
bool TCCDBDateTimePicker::isChecked() const { return !m_checkBox || m_checkBox->isChecked(); }

void TCCDBDateTimePicker::setChecked(bool on)
{
    if (m_checkBox)
        m_checkBox->setChecked(on);
}

void TCCDBDateTimePicker::resizeEvent(QResizeEvent *event)
{
    QDateEdit::resizeEvent(event);
    if (m_checkBox)
        m_checkBox->setGeometry(3, (height() - 16) / 2, 16, 16);
}

void TCCDBDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys held with Ctrl or Alt are never treated as typed date characters and go to the normal
    // QDateEdit handling.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool dateCharacter = plain && text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.'));
    if (dateCharacter) {
        // The first character replaces the whole shown date; the rest is typed freely, without the
        // field's jumps between day, month and year.
        if (!m_typing) {
            m_typing = true;
            // Selecting everything makes the first typed character replace the whole shown date.
            lineEdit()->selectAll();
        }
        // Calling QAbstractSpinBox directly bypasses QDateEdit's own per-section key handling.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    // Enter is detected before the base class runs, and typing mode ends only afterwards, so the
    // base class still interprets the text the typed way.
    const bool finish = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QDateEdit::keyPressEvent(event);
    if (finish)
        m_typing = false;
}

void TCCDBDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    // The base class takes the text while still in typing mode; only then does typing end.
    m_typing = false;
}

QValidator::State TCCDBDateTimePicker::validate(QString &input, int &pos) const
{
    // Outside typing mode the normal dd.MM.yyyy validation applies.
    if (!m_typing)
        return QDateEdit::validate(input, pos);
    // A date counts only inside the minimum and maximum. For example, "1.3" is Acceptable at once
    // as 1 March of this year, while "1" is Intermediate.
    if (const QDate d = parseTypedDate(input, QDate::currentDate()); d.isValid() && d >= minimumDate() && d <= maximumDate())
        return QValidator::Acceptable;
    return mayBecomeTypedDate(input) ? QValidator::Intermediate : QValidator::Invalid;
}

QDateTime TCCDBDateTimePicker::dateTimeFromText(const QString &text) const
{
    if (m_typing) {
        // A typed date becomes midnight of that day; text that does not parse falls back to the
        // normal format.
        if (const QDate d = parseTypedDate(text, QDate::currentDate()); d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return QDateEdit::dateTimeFromText(text);
}

void TCCDBDateTimePicker::setDataSource(TDataSource *source, const QString &fieldName)
{
    m_link->bind(source, fieldName);
}

void TCCDBDateTimePicker::showField()
{
    // While writeField commits, the link's changed signal would show the field again; that is
    // skipped.
    if (m_writing)
        return;
    m_showing = true;
    setEnabled(m_link->canShow());
    const QVariant v = m_link->value();
    if (m_checkBox)
        m_checkBox->setChecked(!v.isNull());
    if (!v.isNull()) {
        // For string values, the first ten characters are read as an ISO yyyy-MM-dd date; an
        // invalid result leaves the shown date unchanged.
        const QDate d = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                                                         : v.toDate();
        if (d.isValid())
            setDate(d);
    }
    m_showing = false;
}

void TCCDBDateTimePicker::writeField()
{
    // The time part is ignored: a date is written at midnight.
    const QVariant value = isChecked() ? QVariant(QDateTime(date(), QTime(0, 0))) : QVariant();
    m_writing = true;
    try {
        // The value is committed only when startEdit returns true. An exception is shown as a
        // message, and m_writing is reset either way.
        if (m_link->startEdit())
            m_link->commitValue(value);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    m_writing = false;
}

} // namespace wzx
