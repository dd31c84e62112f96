/*
 * Binds text controls to one field of a data source's current row. FieldLink listens to the
 * source's record, data-set and state signals and passes the field's text to its control through
 * the show callback. Text the user enters comes back through userEdited, which puts the query into
 * edit or insert state and writes the value. While that write is running, m_writing turns away the
 * refresh it triggers, so the control's text is not replaced under the typing. TDBEdit and TDBMemo
 * each hold a FieldLink as a child and differ only in how they show text.
 */
#include "masterdata/widgets/DataBoundEdits.h"

#include "data/dataset/TDataSource.h"

namespace wzx {

FieldLink::FieldLink(QWidget *control, const QString &fieldName, std::function<void(const QString &)> show,
                     QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_fieldName(fieldName)
    , m_show(std::move(show))
{
}

void FieldLink::setDataSource(TDataSource *source)
{
    // The old source's connections are dropped first, so a link never follows two sources; the
    // closing refresh shows the new source's value, or empty text for none.
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &TDataSource::recordChanged, this, &FieldLink::refresh)
                      << connect(source, &TDataSource::dataSetChanged, this, &FieldLink::refresh)
                      << connect(source, &TDataSource::stateChanged, this, &FieldLink::refresh);
    }
    refresh();
}

TQuery *FieldLink::query() const { return m_source ? m_source->dataSet() : nullptr; }

QString FieldLink::currentText() const
{
    TQuery *q = query();
    // An empty query that is not editing has no row to show; an empty query that is editing is
    // showing its new appended row.
    if (!q || !q->isActive() || (q->isEmpty() && !q->isEditing()))
        return QString();
    const TField *field = q->findField(m_fieldName);
    if (!field)
        return QString();
    return TField::editText(q->value(m_fieldName), field->kind());
}

int FieldLink::fieldSize() const
{
    TQuery *q = query();
    const TField *field = q ? q->findField(m_fieldName) : nullptr;
    // 0 when there is no source or the field is unknown.
    return field ? field->size() : 0;
}

void FieldLink::refresh()
{
    if (m_writing)
        return;
    m_show(currentText());
    emit shown();
}

void FieldLink::userEdited(const QString &text)
{
    TQuery *q = query();
    if (!q || !q->isActive())
        return;
    m_writing = true;
    try {
        // The first keystroke on an empty query appends a row; otherwise it edits the current one.
        if (!q->isEditing()) {
            if (q->isEmpty())
                q->append();
            else
                q->edit();
        }
        const TField *field = q->findField(m_fieldName);
        // An unknown field takes the raw text.
        q->setValue(m_fieldName, field ? field->valueFromText(text) : QVariant(text));
    } catch (...) {
        // The flag is reset before rethrowing, so a failed write does not suppress later
        // refreshes.
        m_writing = false;
        throw;
    }
    m_writing = false;
}

TDBEdit::TDBEdit(const QString &fieldName, QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this, fieldName, [this](const QString &text) { setText(text); }, this))
{
    setObjectName(fieldName);
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::userEdited);
    connect(m_link, &FieldLink::shown, this, [this] {
        const int size = m_link->fieldSize();
        // E.g. a field declared with 40 characters allows 40; a size of 0 falls back to
        // m_defaultMaxLength (32767 unless set).
        setMaxLength(size > 0 ? size : m_defaultMaxLength);
    });
}

TDBMemo::TDBMemo(const QString &fieldName, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this, fieldName,
                           [this](const QString &text) {
                               // Unchanged text is left alone, because setPlainText replaces the
                               // document and would move the cursor while the user types.
                               if (toPlainText() == text)
                                   return;
                               // m_showing makes the textChanged handler below ignore this
                               // programmatic change, so showing a value never writes it back.
                               m_showing = true;
                               setPlainText(text);
                               m_showing = false;
                           },
                           this))
{
    setObjectName(fieldName);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A read-only memo never writes, even though its text changes when it is shown.
        if (!m_showing && !isReadOnly())
            m_link->userEdited(toPlainText());
    });
}

} // namespace wzx
