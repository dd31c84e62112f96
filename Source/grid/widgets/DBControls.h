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
    void setDataSource(TDataSource *source, const QString &fieldName);
    TFieldLink *link() const { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    TFieldLink *m_link;
};

class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
    void setDataSource(TDataSource *source, const QString &fieldName);
    TFieldLink *link() const { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    TFieldLink *m_link;
    bool m_showing = false;
};

} // namespace wzx
