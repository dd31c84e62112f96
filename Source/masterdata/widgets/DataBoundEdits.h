#pragma once
#include "data/dataset/TDataSource.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace wzx {

// Keeps one control in step with one field of the current row of a data source: the control shows
// the value whenever the row or its values change, and the first keystroke puts the query into edit
// state (into insert state when the query has no row at all) before the typed text becomes the value.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget *control, const QString &fieldName, std::function<void(const QString &)> show,
              QObject *parent);
    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }
    TQuery *query() const;
    QString fieldName() const { return m_fieldName; }
    // The user changed the text.
    void userEdited(const QString &text);
    // The value of the current row as the control shows it.
    QString currentText() const;
    // Declared length of the field's text, 0 when unknown.
    int fieldSize() const;

signals:
    void shown();

private:
    void refresh();

    QWidget *m_control;
    QString m_fieldName;
    std::function<void(const QString &)> m_show;
    QPointer<TDataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    bool m_writing = false;
};

// A one-line edit bound to a field.
class TDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    TDBEdit(const QString &fieldName, QWidget *parent = nullptr);
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    FieldLink *link() const { return m_link; }
    // The length allowed when the schema declares none.
    void setDefaultMaxLength(int length) { m_defaultMaxLength = length; }

private:
    FieldLink *m_link;
    int m_defaultMaxLength = 32767;
};

// A multi-line text bound to a field.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    TDBMemo(const QString &fieldName, QWidget *parent = nullptr);
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
    bool m_showing = false;
};

} // namespace wzx
