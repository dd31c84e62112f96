// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Data-bound edit controls of the editors: they show a field of the data source's current row,
// start editing with the user's first keystroke (a new row on an empty query) and hand their text
// to the field when the row is posted or the control is left.
#include "data/dataset/TFieldLink.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace wzx {

class TDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    explicit TDBEdit(const QString &fieldName, QWidget *parent = nullptr);
    void setDataSource(TDataSource *source, const QString &fieldName);
    void setDataSource(TDataSource *source) { setDataSource(source, m_fieldName); }
    TFieldLink *link() const { return m_link; }
    // The length allowed when the schema declares none.
    void setDefaultMaxLength(int length);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    TFieldLink *m_link;
    QString m_fieldName;
    int m_defaultMaxLength = 32767;
    bool m_readOnlyByField = false;
};

class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
    explicit TDBMemo(const QString &fieldName, QWidget *parent = nullptr);
    void setDataSource(TDataSource *source, const QString &fieldName);
    void setDataSource(TDataSource *source) { setDataSource(source, m_fieldName); }
    TFieldLink *link() const { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    TFieldLink *m_link;
    QString m_fieldName;
    bool m_showing = false;
    bool m_readOnlyByField = false;
};

} // namespace wzx
