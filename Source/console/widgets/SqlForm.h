// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace wzx {

// "SQL": a statement typed by the user, run on the application's own connection by a double click
// into the text, "Ausführen - F5" or F5, its rows shown in a plain grid below. F10 and Escape close it.
class TSQL_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TSQL_Form(QWidget *parent = nullptr);
    ~TSQL_Form() override;

    // Runs the text of SQL_Memo as it stands; a statement without rows or one the database rejects is
    // reported and leaves the grid empty.
    void RunStatement();

    QPlainTextEdit *memo() const { return m_memo; }
    QTableView *grid() const { return m_grid; }
    QSqlQueryModel *query() const { return m_query; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_memo = nullptr;
    QTableView *m_grid = nullptr;
    QSqlQueryModel *m_query = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace wzx
