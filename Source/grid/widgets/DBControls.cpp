/*
 * Each control pairs a Qt text widget with a TFieldLink. The link's changed signal refreshes the
 * shown text, and its needCommit signal makes the control hand its current text to the link.
 * Leaving the control hands the text over as well. While the link holds the user's own text,
 * refreshes are skipped so that typing is not overwritten. Errors raised while handing over on
 * focus loss are shown as messages instead of leaving the focus event handler.
 */
#include "grid/widgets/DBControls.h"

#include "shell/UserInteraction.h"

namespace wzx {

namespace {
// The exception is caught here so that it does not escape a Qt event handler; the user sees its
// what() text.
void handOverOnLeave(TFieldLink *link, const QString &text)
{
    try {
        link->handOver(text);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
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
    // textEdited fires only for user input. After a keystroke, showField runs only when
    // userChanged() returns false, which may put the field's text back into the control.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_link->userChanged())
            showField();
    });
    showField();
}

void TDBEdit::setDataSource(TDataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }

void TDBEdit::showField()
{
    if (m_link->holdsUserText())
        return;   // the user's own text stays until it is handed over
    setEnabled(m_link->canShow());
    setReadOnly(m_link->isReadOnly());
    // A link maximum of 0 or less sets no limit from the field; 32767 is QLineEdit's own default
    // maximum.
    setMaxLength(m_link->maxLength() > 0 ? m_link->maxLength() : 32767);
    // The text is compared first so that an unchanged text, and its cursor, are left alone.
    if (text() != m_link->text())
        setText(m_link->text());
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    handOverOnLeave(m_link, text());
    QLineEdit::focusOutEvent(event);
}

// --- memo ----------------------------------------------------------------------------------------

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new TFieldLink(this))
{
    connect(m_link, &TFieldLink::changed, this, &TDBMemo::showField);
    connect(m_link, &TFieldLink::needCommit, this, [this] { m_link->handOver(toPlainText()); });
    // Unlike textEdited, textChanged also fires for setPlainText. m_showing keeps showField's own
    // update from calling showField again.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing && !m_link->userChanged())
            showField();
    });
    showField();
}

void TDBMemo::setDataSource(TDataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }

void TDBMemo::showField()
{
    if (m_link->holdsUserText())
        return;
    setEnabled(m_link->canShow());
    setReadOnly(m_link->isReadOnly());
    if (toPlainText() != m_link->text()) {
        m_showing = true;
        setPlainText(m_link->text());
        m_showing = false;
    }
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    // The text is handed over before the base class processes the focus loss.
    handOverOnLeave(m_link, toPlainText());
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace wzx
