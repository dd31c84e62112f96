#include "grid/widgets/DBControls.h"

#include "shell/UserInteraction.h"

namespace wzx {

// --- single-line edit ----------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new TFieldLink(this))
{
    connect(m_link, &TFieldLink::changed, this, &TDBEdit::showField);
    connect(m_link, &TFieldLink::needCommit, this, &TDBEdit::commitText);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &) {
        if (m_modified)
            return;
        m_modified = true;   // before starting the edit, so that the typed text is not replaced
        if (!m_link->startEdit()) {
            m_modified = false;
            showField();
        }
    });
    showField();
}

void TDBEdit::setDataSource(TDataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }

void TDBEdit::showField()
{
    TQuery *q = m_link->query();
    if (m_modified && q && q->isEditing())
        return;   // the user's own text stays until it is handed over
    m_modified = false;
    setEnabled(m_link->canShow());
    setReadOnly(m_link->isReadOnly());
    setMaxLength(m_link->maxLength() > 0 ? m_link->maxLength() : 32767);
    if (text() != m_link->text())
        setText(m_link->text());
}

void TDBEdit::commitText()
{
    if (!m_modified)
        return;
    m_link->commit(text());   // throws for a text that does not fit the field: the post stops
    m_modified = false;
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    try {
        commitText();
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    QLineEdit::focusOutEvent(event);
}

// --- memo ----------------------------------------------------------------------------------------

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new TFieldLink(this))
{
    connect(m_link, &TFieldLink::changed, this, &TDBMemo::showField);
    connect(m_link, &TFieldLink::needCommit, this, &TDBMemo::commitText);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || m_modified)
            return;
        m_modified = true;
        if (!m_link->startEdit()) {
            m_modified = false;
            showField();
        }
    });
    showField();
}

void TDBMemo::setDataSource(TDataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }

void TDBMemo::showField()
{
    TQuery *q = m_link->query();
    if (m_modified && q && q->isEditing())
        return;
    m_modified = false;
    setEnabled(m_link->canShow());
    setReadOnly(m_link->isReadOnly());
    if (toPlainText() != m_link->text()) {
        m_showing = true;
        setPlainText(m_link->text());
        m_showing = false;
    }
}

void TDBMemo::commitText()
{
    if (!m_modified)
        return;
    m_link->commit(toPlainText());
    m_modified = false;
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    try {
        commitText();
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace wzx
