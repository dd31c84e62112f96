// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/SummaryTab.h"

#include "data/MainDataModule.h"
#include "common/UserInteraction.h"
#include "data/SqlRun.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "ui/widgets/SumLabelPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wzx {

namespace {

// "Alle" is the first entry of the species list and also what species() returns when the list has
// no current entry.
const QString kAlle = QStringLiteral("Alle");

// The number display rule of the class sums: volumes with two decimals, counts ("Stk") whole.
QString sumText(const TField &field, const QVariant &value)
{
    // A null value shows an empty cell rather than 0. A field whose name contains "Stk" is a count
    // and is shown whole; every other field is a volume with two decimals.
    if (value.isNull())
        return QString();
    if (!field.fieldName().contains(QLatin1String("Stk")))
        return TField::formatNumber(value.toDouble(), QStringLiteral("0.00"));
    return QString::number(value.toLongLong());
}

} // namespace

// MainDataModule() is dereferenced here, so a data module must already exist when the tab is
// created.
SummaryTab::SummaryTab(QWidget *parent)
    : QWidget(parent)
    , m_query(new TQuery(MainDataModule()->handle(), this))
    , m_ds(new TDataSource(m_query, this))
    , m_sammeln(new QPushButton(QStringLiteral("Sammeln"), this))
    , m_species(new QComboBox(this))
    , m_aktualisieren(new QPushButton(QStringLiteral("Aktualisieren"), this))
    , m_sumBox(new QGroupBox(this))
    , m_reason(new QLabel(this))
    , m_hint(new QLabel(this))
    // Sums over many truckloads: room for six digits before the comma.
    , m_sumLabels(std::make_unique<SumLabelPanel>(m_sumBox, QStringLiteral("000000,00")))
{
    m_query->setObjectName(QStringLiteral("PROTFUHRE_Query"));
    m_sammeln->setObjectName(QStringLiteral("Button1"));
    m_species->setObjectName(QStringLiteral("Holzart_CB"));
    m_aktualisieren->setObjectName(QStringLiteral("Aktualisieren_Btn"));
    m_sumBox->setObjectName(QStringLiteral("SumProt_GB"));
    m_reason->setObjectName(QStringLiteral("SumProtReason_Label"));
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignCenter);
    m_species->addItem(kAlle);
    m_species->setMinimumContentsLength(12);
    // Turning off auto-default keeps either button from becoming the default button that Return
    // presses inside a dialog.
    for (QPushButton *b : {m_sammeln, m_aktualisieren})
        b->setAutoDefault(false);
    m_hint->setObjectName(QStringLiteral("SumProtHint_Label"));
    m_hint->setText(QStringLiteral("Fuhren in der Liste markieren (ohne Markierung: die gewählte Fuhre), „Sammeln“ "
                                   "holt ihre Holzarten, „Aktualisieren“ summiert."));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #505050"));

    auto *speciesBox = new QGroupBox(QStringLiteral(" Holzart "), this);
    speciesBox->setObjectName(QStringLiteral("GroupBox3"));
    auto *speciesRow = new QHBoxLayout(speciesBox);
    speciesRow->addWidget(m_sammeln);
    speciesRow->addWidget(m_species);
    speciesRow->addWidget(m_aktualisieren);
    speciesRow->addSpacing(12);
    speciesRow->addWidget(m_hint, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_sumBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *sums = new QWidget(this);
    auto *sumsLayout = new QVBoxLayout(sums);
    sumsLayout->setContentsMargins(0, 0, 0, 0);
    sumsLayout->addWidget(scroll);
    auto *stackHolder = new QWidget(this);
    // The stack has two pages: the sums at index 0, which buildPanel selects by index, and the
    // reason label at index 1.
    m_stack = new QStackedLayout(stackHolder);
    m_stack->addWidget(sums);
    m_stack->addWidget(m_reason);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(speciesBox);
    layout->addWidget(stackHolder, 1);

    // The buttons only raise the tab's own signals. The owner does the collecting and summing by
    // calling fillSpecies and showSums.
    connect(m_sammeln, &QPushButton::clicked, this, &SummaryTab::sammelnClicked);
    connect(m_aktualisieren, &QPushButton::clicked, this, &SummaryTab::aktualisierenClicked);
    connect(m_species, &QComboBox::currentIndexChanged, this, &SummaryTab::speciesChosen);
    // After every open, each field of the query gets the sumText display rule before the labels
    // are filled, so the labels show the formatted numbers. After a close, the labels are filled
    // again from the closed query.
    connect(m_query, &TQuery::afterOpen, this, [this](TQuery *q) {
        for (TField *f : q->fields())
            q->defineField(f->fieldName()).setOnGetText(sumText);
        updateLabels();
    });
    connect(m_query, &TQuery::afterClose, this, &SummaryTab::updateLabels);
}

// The labels are cleared first, while m_sumBox and its children still exist.
SummaryTab::~SummaryTab() { m_sumLabels->clear(); }

bool SummaryTab::buildPanel()
{
    // The query is closed before its statement and columns can change.
    m_query->close();
    evaluation::SummaryPanel panel;
    try {
        // When summaryPanel throws, m_panelText is left empty, so showSums returns without opening
        // anything until a later buildPanel succeeds.
        panel = evaluation::summaryPanel(m_query->database());
    } catch (const SqlError &) {
        m_panelText.clear();
        m_sumLabels->clear();
        m_reason->setText(QStringLiteral("Die Summen nach Stärkeklassen können nicht gezeigt werden: die Stärkeklassen "
                                         "sind nicht definiert oder ihre Definition wurde abgelehnt (Einstellungen, "
                                         "Stärkeklasse)."));
        m_stack->setCurrentWidget(m_reason);
        return false;
    }
    m_stack->setCurrentIndex(0);
    m_panelText = panel.lines;
    // A bare statement is left in place until showSums sets the one over the truckloads; the query
    // stays closed.
    m_query->setSql({QStringLiteral("select")});
    // The labels are built for the new columns and then filled from the still-closed query.
    m_sumLabels->build(panel.columns);
    updateLabels();
    return true;
}

void SummaryTab::fillSpecies(const QList<qint64> &ids)
{
    // The blocker stops the combo from signalling for every clear and add, so exactly one
    // speciesChosen is emitted at the end.
    const QSignalBlocker block(m_species);
    m_species->clear();
    m_species->addItem(kAlle);
    if (!ids.isEmpty()) {
        // A failing read throws out of this method with the list holding only "Alle". With no ids,
        // only "Alle" is offered.
        SqlRows rows = execOrThrow(m_query->database(), evaluation::speciesOfTruckloads(ids).join(QLatin1Char('\n')));
        while (rows.next())
            m_species->addItem(rows.value(0).toString());
    }
    m_species->setCurrentIndex(0);
    emit speciesChosen();
}

void SummaryTab::showSums(const QList<qint64> &ids)
{
    closeSums();
    // Closing first means an empty list, or a panel that could not be built, leaves the sums
    // closed with a blank title.
    if (ids.isEmpty() || m_panelText.isEmpty())
        return;
    const views::FilterLines text = evaluation::summaryQuery(m_panelText, ids, species());
    m_query->setSql(text.lines);
    for (auto it = text.params.cbegin(); it != text.params.cend(); ++it)
        m_query->setParamValue(it.key(), it.value());
    m_query->open();
    // Example: three truckloads of every species give the title " 3 Fuhren, Holzart Alle ".
    m_sumBox->setTitle(QStringLiteral(" %1 %2, Holzart %3 ")
                           .arg(ids.size())
                           .arg(ids.size() == 1 ? QStringLiteral("Fuhre") : QStringLiteral("Fuhren"), species()));
}

void SummaryTab::closeSums()
{
    m_query->close();
    m_sumBox->setTitle(QString());
}

// The current index is -1 only while the combo is empty.
QString SummaryTab::species() const { return m_species->currentIndex() < 0 ? kAlle : m_species->currentText(); }

// The reason text is returned only while the reason page is shown.
QString SummaryTab::unavailableReason() const { return m_stack->currentWidget() == m_reason ? m_reason->text() : QString(); }

void SummaryTab::updateLabels() { m_sumLabels->fill(m_query); }

QStringList SummaryTab::sumLabelNames() const { return m_sumLabels->names(); }

QString SummaryTab::sumLabelValue(const QString &column) const { return m_sumLabels->value(column); }

} // namespace wzx
