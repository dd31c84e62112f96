// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/PlausibilityList.h"

#include "audit/AuditStore.h"
#include "data/MainDataModule.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wzx {

// The query runs on the main data module's handle. Query, data source, grid and label are all
// children of this widget.
PlausibilityList::PlausibilityList(QWidget *parent)
    : QWidget(parent)
    , m_query(new TQuery(MainDataModule()->handle(), this))
    , m_ds(new TDataSource(m_query, this))
    , m_grid(new TCCDBGrid(this))
    , m_rule(new QLabel(this))
{
    setObjectName(QStringLiteral("Plausibilitaet"));
    m_query->setObjectName(QStringLiteral("PRUEFBEFUND_Query"));
    m_query->setSql(audit::findingListSql());
    // FF_ID is typed as a 64-bit integer, matching the toLongLong read in showRule.
    m_query->setParamType(QStringLiteral("FF_ID"), QMetaType::LongLong);
    // The caption line follows the query: it is rebuilt after each open and emptied on each close.
    connect(m_query, &TQuery::afterOpen, this, [this] { showRule(); });
    connect(m_query, &TQuery::afterClose, this, [this] { m_rule->clear(); });

    m_rule->setObjectName(QStringLiteral("Rechenregel_Label"));
    // The caption can be selected with the mouse, so its text can be copied.
    m_rule->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_rule->setContentsMargins(4, 2, 4, 2);
    m_grid->setObjectName(QStringLiteral("PRUEFBEFUND_Grid"));
    m_grid->setFormName(QStringLiteral("Plausibilitaet"));
    m_grid->setDataSource(m_ds);
    m_grid->setWantStatusBar(false);
    // The columns appear in this order; PB_ID is part of the grid but hidden.
    m_grid->setColumns({TColumn::make(QStringLiteral("PB_ART"), QStringLiteral("Art"), 80),
                        TColumn::make(QStringLiteral("PB_NR"), QStringLiteral("Nr."), 45),
                        TColumn::make(QStringLiteral("PB_MESSSTELLE"), QStringLiteral("Messstelle"), 70),
                        TColumn::make(QStringLiteral("PB_FELD"), QStringLiteral("Feld"), 120),
                        TColumn::make(QStringLiteral("PB_ANGABE"), QStringLiteral("Angabe"), 65),
                        TColumn::make(QStringLiteral("PB_RECHNUNG"), QStringLiteral("Rechnung"), 65),
                        TColumn::make(QStringLiteral("PB_DIFF_FM"), QStringLiteral("Abw. fm"), 65),
                        TColumn::make(QStringLiteral("PB_DIFF_PROZ"), QStringLiteral("Abw. %"), 55),
                        TColumn::make(QStringLiteral("PB_TEXT"), QStringLiteral("Befund"), 420),
                        TColumn::make(QStringLiteral("PB_ID")).hidden()});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The rule line sits above the grid, and the grid takes all the extra height.
    layout->addWidget(m_rule);
    layout->addWidget(m_grid, 1);
}

// Makes truckloads the master source of the query; opening and closing are left to openList and
// closeList.
void PlausibilityList::bindTo(TDataSource *truckloads) { m_query->setMasterSource(truckloads); }

void PlausibilityList::openList() { m_query->open(); }

void PlausibilityList::closeList() { m_query->close(); }

void PlausibilityList::showRule()
{
    const QVariant ffId = m_query->paramValue(QStringLiteral("FF_ID"));
    // Without an FF_ID value the line shows only the heading.
    if (ffId.isNull()) {
        m_rule->setText(QStringLiteral("Plausibilität"));
        return;
    }
    // The caption is read from the database on each open of the list.
    const QString caption = audit::ruleCaption(m_query->database(), ffId.toLongLong());
    const QString findings = m_query->isEmpty() ? QStringLiteral("keine Befunde") : QString();
    QStringList parts{QStringLiteral("Plausibilität")};
    // Empty parts are dropped. Example: caption "A" and an empty list give "Plausibilität – A –
    // keine Befunde", while an empty caption and a filled list give "Plausibilität".
    for (const QString &part : {caption, findings}) {
        if (!part.isEmpty())
            parts << part;
    }
    m_rule->setText(parts.join(QStringLiteral(" – ")));
}

} // namespace wzx
