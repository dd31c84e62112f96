// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/widgets/SqlForm.h"

#include "data/MainDataModule.h"
#include "common/UserInteraction.h"
#include "data/SqlFailure.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/FormKeys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace wzx {

// Builds the text above the grid in one vertical splitter; the model belongs to the dialog, and
// the grid only shows it.
TSQL_Form::TSQL_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SQL_Form"));
    setWindowTitle(QStringLiteral("SQL"));
    resize(720, 520);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_memo = new QPlainTextEdit(splitter);
    m_memo->setObjectName(QStringLiteral("SQL_Memo"));
    m_memo->setTabChangesFocus(true);
    // The filter sits on the viewport because a plain text edit's mouse events arrive there, not
    // at the edit itself; this is what lets eventFilter see the double click.
    m_memo->viewport()->installEventFilter(this);
    m_grid = new QTableView(splitter);
    m_grid->setObjectName(QStringLiteral("TEST_Grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_query = new QSqlQueryModel(this);
    m_query->setObjectName(QStringLiteral("TEST_Query"));
    m_grid->setModel(m_query);
    splitter->addWidget(m_memo);
    splitter->addWidget(m_grid);
    // The first height goes to the text and the second to the grid, so the grid starts about twice
    // as tall.
    splitter->setSizes({153, 320});
    layout->addWidget(splitter, 1);

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("Panel1"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(6, 6, 6, 6);
    // The statement runs by the button or F5 as well as by a double click into the text.
    m_run = new QPushButton(QStringLiteral("Ausführen - F5"), buttons);
    m_run->setObjectName(QStringLiteral("Run_Btn"));
    // Without focus the button leaves the cursor in the text, and with auto-default off a Return
    // in the dialog does not press it.
    m_run->setFocusPolicy(Qt::NoFocus);
    m_run->setAutoDefault(false);
    m_run->setToolTip(QStringLiteral("Die Anweisung ausführen (F5 oder Doppelklick in den Text)"));
    connect(m_run, &QPushButton::clicked, this, [this] { RunStatement(); });
    // The shortcut belongs to the dialog, so F5 runs the statement whichever child has the focus.
    auto *runKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(runKey, &QShortcut::activated, this, [this] { RunStatement(); });
    buttonLayout->addWidget(m_run);
    buttonLayout->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Schliessen - F10"), buttons);
    m_close->setObjectName(QStringLiteral("Clo"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    buttonLayout->addWidget(m_close);
    layout->addWidget(buttons);

    installFormKeys(this);
    PrepareForm(this);
}

TSQL_Form::~TSQL_Form() = default;

void TSQL_Form::RunStatement()
{
    // Clearing first means that a missing data module, a rejected statement or a statement without
    // rows all end with an empty grid.
    m_query->clear();
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    // The user's own statement on the user's own database, run as typed.
    QSqlQuery statement(dm->database());
    // The model seeks back and forth through the result as the grid scrolls, which a forward-only
    // result would not allow.
    statement.setForwardOnly(false);
    if (!statement.exec(m_memo->toPlainText())) {
        ShowErrorMessage(sqlFailureMessage(statement.lastError()));
        return;
    }
    // The statement has already run by now, so an UPDATE or DELETE takes effect even though only
    // the message is shown.
    if (!statement.isSelect()) {
        ShowErrorMessage(QStringLiteral("Die Anweisung liefert keine Datensätze."));
        return;
    }
    // The model takes over the executed query, reading its column names and rows from it.
    m_query->setQuery(std::move(statement));
}

bool TSQL_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double click, so the text edit does not also select the word
    // under the cursor.
    if (watched == m_memo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RunStatement();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wzx
