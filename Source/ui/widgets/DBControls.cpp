// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/DBControls.h"

#include "common/UserInteraction.h"

namespace wzx {

namespace {
// The text is handed over when the user leaves the control within its window. Focus lost to another
// window (an error message about this very text, a menu) hands nothing over: the message would be
// reported a second time behind the first.
void handOverOnLeave(TFieldLink *link, const QString &text, Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    try {
        link->handOver(text);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}
// Read-only while the field is; a control its window made read-only stays so.
template<typename Control>
void followFieldReadOnly(Control *control, bool fieldReadOnly, bool &setByField)
{
    if (fieldReadOnly && !control->isReadOnly()) {
        control->setReadOnly(true);
        setByField = true;
    } else if (!fieldReadOnly && setByField) {
        control->setReadOnly(false);
        setByField = false;
    }
}
} // namespace

// --- single-line edit ----------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new TFieldLink(this))
{
    connect(m_link, &TFieldLink::changed, this, &TDBEdit::showField);
    connect(m_link, &TFieldLink::needCommit, this, [this] { m_link->handOver(text()); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_link->userChanged())
            showField();
    });
    showField();
}

TDBEdit::TDBEdit(const QString &fieldName, QWidget *parent)
    : TDBEdit(parent)
{
    m_fieldName = fieldName;
}

void TDBEdit::setDataSource(TDataSource *source, const QString &fieldName)
{
    m_fieldName = fieldName;
    m_link->bind(source, fieldName);
}

void TDBEdit::setDefaultMaxLength(int length)
{
    m_defaultMaxLength = length > 0 ? length : 32767;
    showField();
}

void TDBEdit::showField()
{
    if (m_link->holdsUserText())
        return;   // the user's own text stays until it is handed over
    setEnabled(m_link->canShow());
    followFieldReadOnly(this, m_link->isReadOnly(), m_readOnlyByField);
    setMaxLength(m_link->maxLength() > 0 ? m_link->maxLength() : m_defaultMaxLength);
    if (text() != m_link->text())
        setText(m_link->text());
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    handOverOnLeave(m_link, text(), event->reason());
    QLineEdit::focusOutEvent(event);
}

// --- memo ----------------------------------------------------------------------------------------

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new TFieldLink(this))
{
    connect(m_link, &TFieldLink::changed, this, &TDBMemo::showField);
    connect(m_link, &TFieldLink::needCommit, this, [this] { m_link->handOver(toPlainText()); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing && !m_link->userChanged())
            showField();
    });
    showField();
}

TDBMemo::TDBMemo(const QString &fieldName, QWidget *parent)
    : TDBMemo(parent)
{
    m_fieldName = fieldName;
}

void TDBMemo::setDataSource(TDataSource *source, const QString &fieldName)
{
    m_fieldName = fieldName;
    m_link->bind(source, fieldName);
}

void TDBMemo::showField()
{
    if (m_link->holdsUserText())
        return;
    setEnabled(m_link->canShow());
    followFieldReadOnly(this, m_link->isReadOnly(), m_readOnlyByField);
    if (toPlainText() != m_link->text()) {
        m_showing = true;
        setPlainText(m_link->text());
        m_showing = false;
    }
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    handOverOnLeave(m_link, toPlainText(), event->reason());
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace wzx
