// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/widgets/FirmeneinstellungenForm.h"

#include "ui/widgets/SaveCancelBar.h"

#include "data/dataset/TDataSource.h"
#include "masterdata/MasterDataQueries.h"
#include "ui/widgets/DBControls.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/FormKeys.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace wzx {

namespace {
// One address field's place in the grid: the label sits in column 0 or 2 and the edit in the next
// column, spanning span columns; e.g. "Firma" at column 0 with span 3 covers columns 1 to 3, both
// halves.
struct FieldSpec
{
    const char *label;
    const char *field;
    int row;
    int column; // 0 or 2: left or right half
    int span;   // columns of the edit
};

// The address form: label, field and place; the text lengths are those of the table.
constexpr FieldSpec kFields[] = {
    {"Firma", "ES_NAME", 0, 0, 3},   {"Land", "ES_LAND", 1, 0, 1},
    {"PLZ", "ES_PLZ", 2, 0, 1},       {"Ort", "ES_ORT", 2, 2, 1},
    {"Strasse", "ES_STRASSE", 3, 0, 1}, {"Nr.", "ES_HAUSNR", 3, 2, 1},
    {"Telefon", "ES_TELEFON", 4, 0, 1}, {"Fax", "ES_FAX", 4, 2, 1},
    {"Email", "ES_EMAIL", 5, 0, 3},
};
} // namespace

// The module's shared data source; the window neither creates nor owns it.
TFirmeneinstellungen_Form::TFirmeneinstellungen_Form(QWidget *parent)
    : QDialog(parent)
    , m_ds(&EINSTELLUNGEN_DS())
{
    setObjectName(QStringLiteral("Firmeneinstellungen_Form"));
    setWindowTitle(QStringLiteral("Firmeneinstellungen"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new SaveCancelBar(this);
    m_save = bar->saveButton();
    m_cancel = bar->cancelButton();
    connect(m_save, &QToolButton::clicked, this, &TFirmeneinstellungen_Form::Speichern);
    connect(m_cancel, &QToolButton::clicked, this, &TFirmeneinstellungen_Form::Abbruch);
    layout->addWidget(bar);

    auto *form = new QWidget(this);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(1, 220);
    grid->setColumnMinimumWidth(3, 220);
    grid->setColumnStretch(4, 1); // the form keeps its width in a wide dock panel
    for (const FieldSpec &spec : kFields) {
        auto *label = new QLabel(QString::fromUtf8(spec.label), form);
        auto *edit = new TDBEdit(form);
        edit->setObjectName(QString::fromLatin1(spec.field));
        // The field name is taken from the object name just set.
        edit->setDataSource(m_ds, edit->objectName());
        label->setBuddy(edit);
        // The country field holds only a short code, so its edit is kept narrow.
        if (QString::fromLatin1(spec.field) == QLatin1String("ES_LAND"))
            edit->setMaximumWidth(60);
        grid->addWidget(label, spec.row, spec.column);
        grid->addWidget(edit, spec.row, spec.column + 1, 1, spec.span);
    }
    // Row 6, below the last field row 5, takes any extra height so the fields stay at the top.
    grid->setRowStretch(6, 1);
    layout->addWidget(form, 1);
    layout->addStretch(1);

    // The save button follows the query's state; the direct call below sets it before any state
    // change arrives.
    connect(m_ds, &TDataSource::stateChanged, this, &TFirmeneinstellungen_Form::stateChanged);
    installFormKeys(this);
    PrepareForm(this);
    stateChanged();
}

// Each edit's link is asked to commit its text, one at a time through RunShowingErrors.
TFirmeneinstellungen_Form::~TFirmeneinstellungen_Form()
{
    // Text typed but neither saved nor cancelled stays pending in the data module's query.
    for (TDBEdit *edit : findChildren<TDBEdit *>())
        RunShowingErrors([edit] { emit edit->link()->needCommit(); });
}

void TFirmeneinstellungen_Form::stateChanged()
{
    // Save is enabled only while the query is editing; with no data set it is disabled.
    m_save->setEnabled(m_ds->dataSet() && m_ds->dataSet()->isEditing());
}

void TFirmeneinstellungen_Form::Speichern()
{
    // Posting happens only in edit state; otherwise there is nothing to save.
    if (TQuery *q = m_ds->dataSet(); q && q->isEditing())
        RunShowingErrors([q] { q->post(); });
}

void TFirmeneinstellungen_Form::Abbruch()
{
    if (TQuery *q = m_ds->dataSet(); q && q->isEditing())
        q->cancel();
}

void TFirmeneinstellungen_Form::showEvent(QShowEvent *event)
{
    // Only a top-level window gets the fixed size; e.g. a size hint of 500×240 becomes 560×260.
    // Docked, it is not a window and keeps the panel's layout.
    if (isWindow())
        setFixedSize(sizeHint().expandedTo(QSize(560, 260)));
    QDialog::showEvent(event);
}

void TFirmeneinstellungen_Form::reject()
{
    // Docked, reject does nothing, so Escape cannot hide the panel.
    if (isWindow())
        QDialog::reject();
}

} // namespace wzx
