// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/widgets/TruckloadTab.h"

#include <memory>

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QStackedLayout;

namespace wzx {

class TCCDBGrid;
class TDataSource;
class SumLabelPanel;
class TQuery;

// The tab "Qualität/Stärkeklassen" of the sawmill view: the species of the truckload (left), the
// qualities of the chosen species with the volume and log count of every diameter class (right), and
// below them " Summe ": the species' totals, five label pairs per column.
//
// The class columns are those of the class view xFPQUAL. They are read at every opening of the tab,
// so a change of the classes shows at the next opening; without a class view (no class defined, or a
// definition refused) the tab says why and the rest of the view works as ever.
class QualityTab : public QWidget, public TruckloadTab
{
    Q_OBJECT
public:
    explicit QualityTab(QWidget *parent = nullptr);
    ~QualityTab() override;

    void bindTo(TDataSource *truckloads) override;
    void openTab() override;
    void closeTab() override;

    TQuery *FPHOLZART_Query() const { return m_holzart; }
    TQuery *FPQUAL_Query() const { return m_qual; }
    TQuery *SFPQUAL_Query() const { return m_sum; }
    TCCDBGrid *FPHOLZART_Grid() const { return m_holzartGrid; }
    TCCDBGrid *FPQUAL_Grid() const { return m_qualGrid; }
    QGroupBox *ProtSum_GB() const { return m_sumBox; }
    // The text shown instead of the sums when the class view cannot be read; empty otherwise.
    QString unavailableReason() const;

    // The sum labels: column names and the value shown beside each.
    QStringList sumLabelNames() const;
    QString sumLabelValue(const QString &column) const;

private:
    bool prepareClassColumns();
    void showSums();

    TQuery *m_holzart;
    TQuery *m_qual;
    TQuery *m_sum;
    TDataSource *m_holzartDs;
    TDataSource *m_qualDs;
    TDataSource *m_sumDs;
    TCCDBGrid *m_holzartGrid;
    TCCDBGrid *m_qualGrid;
    QGroupBox *m_sumBox;
    QLabel *m_reason;
    QStackedLayout *m_stack;
    QStringList m_qualText;                 // the quality statement of the present class columns
    std::unique_ptr<SumLabelPanel> m_sumLabels;
};

} // namespace wzx
