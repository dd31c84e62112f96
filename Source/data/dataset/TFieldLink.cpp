// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/TFieldLink.h"

namespace wzx {

// Tracks one field through a data source whose query may be exchanged. attach re-hooks the current
// query's beforePost to needCommit, and every lookup goes through field(), which is null unless
// the query is open and has the field. Controls that keep their own text use m_pending to hold it
// through edit state and write it once in handOver.
TFieldLink::TFieldLink(QObject *parent)
    : QObject(parent)
{}

void TFieldLink::bind(TDataSource *source, const QString &fieldName)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fieldName = fieldName;
    if (source) {
        connect(source, &TDataSource::dataSetChanged, this, &TFieldLink::attach);
        connect(source, &TDataSource::stateChanged, this, [this](TQuery::State state) {
            if (state != TQuery::State::Edit && state != TQuery::State::Insert)
                m_pending = false;   // posted or cancelled: nothing of the user's is left
        });
        connect(source, &TDataSource::recordChanged, this, &TFieldLink::changed);
    }
    attach();
}

void TFieldLink::attach()
{
    // A new query discards any pending user text, which belonged to the old one.
    m_pending = false;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_query = query();
    if (m_query)
        m_connections << connect(m_query, &TQuery::beforePost, this, [this] { emit needCommit(); });
    emit changed();
}

TField *TFieldLink::field() const
{
    TQuery *q = query();
    // The field is looked up by name each time, so it stays right after the query re-opens with
    // other columns.
    return q && q->isActive() ? q->findField(m_fieldName) : nullptr;
}

bool TFieldLink::canShow() const { return field() != nullptr; }

bool TFieldLink::isReadOnly() const
{
    const TField *f = field();
    return !f || f->readOnly();
}

QVariant TFieldLink::value() const
{
    const TField *f = field();
    return f ? query()->value(f->index()) : QVariant();
}

QString TFieldLink::text() const
{
    const TField *f = field();
    return f ? TField::editText(value(), f->kind()) : QString();
}

int TFieldLink::maxLength() const
{
    const TField *f = field();
    return f && f->kind() == TField::Kind::String ? f->size() : 0;
}

bool TFieldLink::startEdit()
{
    TQuery *q = query();
    if (!q || !q->isActive() || isReadOnly())
        return false;
    q->edit();
    return q->isEditing();
}

void TFieldLink::commit(const QString &text)
{
    const TField *f = field();
    if (!f || isReadOnly())
        return;
    commitValue(f->valueFromText(text));
}

void TFieldLink::commitValue(const QVariant &value)
{
    const TField *f = field();
    if (!f || isReadOnly())
        return;
    // An unchanged value is skipped only while the row is already being edited; otherwise the
    // write still goes through setValue.
    if (query()->value(f->index()) == value && query()->isEditing())
        return;
    query()->setValue(m_fieldName, value);
}

bool TFieldLink::userChanged()
{
    if (m_pending)
        return true;
    m_pending = true;   // before starting the edit, so that the control's text is not replaced
    if (!startEdit())
        m_pending = false;
    return m_pending;
}

bool TFieldLink::holdsUserText() const
{
    const TQuery *q = query();
    return m_pending && q && q->isEditing();
}

void TFieldLink::handOver(const QString &text)
{
    if (!m_pending)
        return;
    commit(text);   // throws for a text that does not fit the field: the post stops
    // Not reached when commit throws, so the link keeps holding the user's text.
    m_pending = false;
}

} // namespace wzx
