// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/QualityTab.h"

#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "views/ClassQueries.h"
#include "views/SawmillQueries.h"
#include "ui/widgets/EmptyListNote.h"
#include "ui/widgets/SumLabelPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wzx {

namespace {

// SetFloatFormat: the class view's columns declare no type, so the format follows the value: a
// volume or share with two decimals, a count (a name with "Stk", or a whole number) as it is.
QString classValueText(const TField &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double && !field.fieldName().contains(QLatin1String("Stk")))
        return TField::formatNumber(value.toDouble(), QStringLiteral("0.00"));
    return TField::defaultText(value, field.kind());
}

void SetFloatFormat(TQuery *query)
{
    for (TField *f : query->fields())
        query->defineField(f->fieldName()).setOnGetText(classValueText);
}

// Parameters of the species row for the share of a quality in its species.
void takeSpeciesRow(TQuery *target, TDataSource *species)
{
    TQuery *row = species->dataSet();
    const bool has = row && row->isActive() && !row->isEmpty();
    target->setParamValue(QStringLiteral("N_FF_ID2"), has ? row->value(QStringLiteral("N_FF_ID")) : QVariant());
    target->setParamValue(QStringLiteral("COLINDEXHOLZART2"), has ? row->value(QStringLiteral("COLINDEXHOLZART")) : QVariant());
}

} // namespace

QualityTab::QualityTab(QWidget *parent)
    : QWidget(parent)
    , m_holzart(new TQuery(MainDataModule()->handle(), this))
    , m_qual(new TQuery(MainDataModule()->handle(), this))
    , m_sum(new TQuery(MainDataModule()->handle(), this))
    , m_holzartDs(new TDataSource(m_holzart, this))
    , m_qualDs(new TDataSource(m_qual, this))
    , m_sumDs(new TDataSource(m_sum, this))
    , m_holzartGrid(new TCCDBGrid(this))
    , m_qualGrid(new TCCDBGrid(this))
    , m_sumBox(new QGroupBox(QStringLiteral(" Summe "), this))
    , m_reason(new QLabel(this))
    // One species of one truckload stays below 1000 fm and 1000 logs.
    , m_sumLabels(std::make_unique<SumLabelPanel>(m_sumBox, QStringLiteral("000,00")))
{
    m_holzart->setObjectName(QStringLiteral("FPHOLZART_Query"));
    m_qual->setObjectName(QStringLiteral("FPQUAL_Query"));
    m_sum->setObjectName(QStringLiteral("SFPQUAL_Query"));
    m_holzart->setSql(views::sawmill::fpHolzartQuery());
    // Every species row of a truckload has the same N_FF_ID.
    m_holzart->setKeyFields({QStringLiteral("N_FF_ID"), QStringLiteral("COLINDEXHOLZART")});
    m_holzart->defineField(QStringLiteral("N_FF_ID")).setVisible(false);
    m_holzart->defineField(QStringLiteral("COLINDEXHOLZART")).setDisplayLabel(QStringLiteral("Holzart"));
    m_qual->setMasterSource(m_holzartDs);
    m_sum->setMasterSource(m_holzartDs);
    connect(m_qual, &TQuery::beforeOpen, this, [this](TQuery *q) { takeSpeciesRow(q, m_holzartDs); });
    connect(m_qual, &TQuery::afterOpen, this, [](TQuery *q) { SetFloatFormat(q); });
    connect(m_sum, &TQuery::afterOpen, this, [this](TQuery *q) {
        SetFloatFormat(q);
        showSums();
    });
    connect(m_sumDs, &TDataSource::recordChanged, this, &QualityTab::showSums);
    m_qual->defineField(QStringLiteral("COLINDEXProzent")).setDisplayLabel(QStringLiteral("Prozent"));
    for (const char *hidden : {"COLINDEXID", "FF_ID", "HOLZART"})
        m_qual->defineField(QLatin1String(hidden)).setVisible(false);
    m_qual->defineField(QStringLiteral("Q")).setDisplayWidth(10);

    m_holzartGrid->setObjectName(QStringLiteral("FPHOLZART_Grid"));
    m_holzartGrid->setDataSource(m_holzartDs);
    m_holzartGrid->setColumns({TColumn::make(QStringLiteral("COLINDEXHOLZART"), QStringLiteral("Holzart"), 90),
                               TColumn::make(QStringLiteral("N_FF_ID")).hidden()});
    new EmptyListNote(m_holzartGrid, QStringLiteral("Keine Stämme."));
    m_qualGrid->setObjectName(QStringLiteral("FPQUAL_Grid"));
    // No column list: the grid shows the visible fields of the quality query in their order, so the
    // columns follow the classes.
    m_qualGrid->setDataSource(m_qualDs);
    m_sumBox->setObjectName(QStringLiteral("ProtSum_GB"));
    m_reason->setObjectName(QStringLiteral("QualStkReason_Label"));
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignCenter);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_qualGrid, 1);
    auto *sumScroll = new QScrollArea(right);
    sumScroll->setWidget(m_sumBox);
    sumScroll->setWidgetResizable(true);
    sumScroll->setFrameShape(QFrame::NoFrame);
    sumScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sumScroll->setFixedHeight(120 + 24 + 12 + sumScroll->horizontalScrollBar()->sizeHint().height());
    rightLayout->addWidget(sumScroll);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_holzartGrid);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The species column (90 pixels) and the grid's indicator; the rest for the qualities and sums.
    split->setSizes({110, 600});
    auto *sums = new QWidget(this);
    auto *sumsLayout = new QVBoxLayout(sums);
    sumsLayout->setContentsMargins(0, 0, 0, 0);
    sumsLayout->addWidget(split);
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(sums);
    m_stack->addWidget(m_reason);
}

QualityTab::~QualityTab() { m_sumLabels->clear(); }

void QualityTab::bindTo(TDataSource *truckloads) { m_holzart->setMasterSource(truckloads); }

QString QualityTab::unavailableReason() const { return m_stack->currentWidget() == m_reason ? m_reason->text() : QString(); }

// Reads the class columns of xFPQUAL and, when they changed, gives the quality and sum queries
// their texts and the sum box its labels. False when the class view cannot be read.
bool QualityTab::prepareClassColumns()
{
    QStringList qualText;
    SumQueryText sumText;
    try {
        qualText = BuildQualQuery(m_qual->database());
        sumText = BuildSumQuery(m_sum->database());
    } catch (const SqlError &) {
        m_qualText.clear();
        m_qual->close();
        m_sum->close();
        m_sumLabels->clear();
        m_reason->setText(QStringLiteral("Die Summen nach Qualität und Stärkeklasse können nicht gezeigt werden: "
                                         "die Stärkeklassen sind nicht definiert oder ihre Definition wurde "
                                         "abgelehnt (Konfiguration, Stärkeklassen)."));
        m_stack->setCurrentWidget(m_reason);
        return false;
    }
    m_stack->setCurrentIndex(0);
    if (qualText == m_qualText)
        return true;
    m_qualText = qualText;
    m_qual->setSql(qualText);
    m_qual->setParamType(QStringLiteral("N_FF_ID"), QMetaType::LongLong);
    m_qual->setParamType(QStringLiteral("N_FF_ID2"), QMetaType::LongLong);
    m_sum->setSql(sumText.lines);
    m_sum->setParamType(QStringLiteral("N_FF_ID"), QMetaType::LongLong);
    m_sumLabels->build(sumText.columns);
    showSums();
    return true;
}

void QualityTab::openTab()
{
    if (!prepareClassColumns())
        return;
    m_holzart->open();
    m_qual->open();
    m_sum->open();
}

void QualityTab::closeTab()
{
    m_sum->close();
    m_qual->close();
    m_holzart->close();
}

void QualityTab::showSums() { m_sumLabels->fill(m_sum); }

QStringList QualityTab::sumLabelNames() const { return m_sumLabels->names(); }

QString QualityTab::sumLabelValue(const QString &column) const { return m_sumLabels->value(column); }

} // namespace wzx
