// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/DurchsuchenForm.h"

#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/FormKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wzx {

// Binds its grid to the run source it is given, which is not a copy. Moving through the grid
// therefore moves the caller's run list and every list below it.
TDurchsuchen_Form::TDurchsuchen_Form(TDataSource *runs, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Durchsuchen_Form"));
    setWindowTitle(QStringLiteral("Durchsuchen"));
    resize(420, 360);

    m_grid = new TCCDBGrid(this);
    m_grid->setObjectName(QStringLiteral("WZXCHECK_Grid"));
    m_grid->setFormName(QStringLiteral("Durchsuchen_Form"));
    m_grid->setColumns({TColumn::make(QStringLiteral("FC_DATUM"), QStringLiteral("Name"), 240),
                        TColumn::make(QStringLiteral("COLINDEXFC"), QStringLiteral("Fuhranzahl"), 80),
                        TColumn::make(QStringLiteral("FC_ID")).hidden(),
                        TColumn::make(QStringLiteral("FNR")).hidden()});
    m_grid->setDataSource(runs);

    // The no-runs text stays hidden until setNoRuns shows it.
    m_noRuns = new QLabel(QStringLiteral("Es wurde noch nichts importiert. „Import“ liest XML- und ZIP-Dateien ein."), this);
    m_noRuns->setWordWrap(true);
    m_noRuns->hide();

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK_Btn"));
    // "OK" is built and placed in the layout but never shown.
    m_ok->hide();
    m_clo = new QPushButton(QStringLiteral("Schliessen - F10"), this);
    m_clo->setObjectName(QStringLiteral("Clo"));
    m_clo->setAutoDefault(false);
    // Closing always goes through accept; the dialog has no other outcome.
    connect(m_clo, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_clo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_noRuns);
    layout->addLayout(buttons);
    // The form keys are installed once every child widget exists.
    installFormKeys(this);
}

// Shows or hides the no-runs text. The grid stays in the layout either way.
void TDurchsuchen_Form::setNoRuns(bool none) { m_noRuns->setVisible(none); }

} // namespace wzx
