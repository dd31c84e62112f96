// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TDataSource.h"

#include <QObject>
#include <QPointer>

namespace wzx {

// The tie between one data-bound control and a field of a data source: the control shows text(),
// calls startEdit() at the user's first change and hands its text over in commit(), which the
// link also asks for (needCommit) before the row is posted. changed() tells the control to show
// the field again (another row, cancel, re-open).
class TFieldLink : public QObject
{
    Q_OBJECT
public:
    explicit TFieldLink(QObject *parent = nullptr);

    void bind(TDataSource *source, const QString &fieldName);
    TDataSource *dataSource() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    TQuery *query() const { return m_source ? m_source->dataSet() : nullptr; }
    TField *field() const;

    bool canShow() const;                      // the query is open and has the field
    bool isReadOnly() const;
    QVariant value() const;
    QString text() const;                      // the field's value for editing
    int maxLength() const;                     // the text size of the field; 0 unlimited

    // Puts the query into edit state (insert on an empty query); false when that is not possible.
    bool startEdit();
    // Writes a text or value into the field; throws SqlError for a text that does not fit the type.
    void commit(const QString &text);
    void commitValue(const QVariant &value);

    // For controls that hand their text over later: the user's first change starts editing (false
    // when the field cannot be edited); while the row is edited the control keeps its own text;
    // handOver writes it once.
    bool userChanged();
    bool holdsUserText() const;
    void handOver(const QString &text);

signals:
    void changed();
    void needCommit();

private:
    void attach();

    QPointer<TDataSource> m_source;
    QString m_fieldName;
    QPointer<TQuery> m_query;
    QList<QMetaObject::Connection> m_connections;
    bool m_pending = false;
};

} // namespace wzx
