// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace wzx {

class TDataSource;
class SumLabelPanel;
class TQuery;

// The evaluation view's tab "Summenprotokoll": " Holzart " with "Sammeln", the species list
// Holzart_CB ("Alle" and the species of the chosen truckloads) and "Aktualisieren"; below it the
// class sums over the chosen truckloads (PROTFUHRE_Query), five label pairs per column.
//
// The sum columns are those of the class view xFPQUAL; buildPanel reads them again (at creation and
// after the classes were edited). Without a class view the tab says why.
class SummaryTab : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryTab(QWidget *parent = nullptr);
    ~SummaryTab() override;

    // BuildSummaryPanel: the statement and the labels from the present columns of xFPQUAL. False
    // (and the reason shown) when the class view cannot be read.
    bool buildPanel();
    // "Alle" and the species of the truckloads, "Alle" chosen.
    void fillSpecies(const QList<qint64> &ids);
    // Sums over the truckloads (of the chosen species); an empty list leaves the sums closed.
    void showSums(const QList<qint64> &ids);
    void closeSums();
    // The chosen entry of Holzart_CB ("Alle" for every species).
    QString species() const;

    TQuery *PROTFUHRE_Query() const { return m_query; }
    QPushButton *sammelnButton() const { return m_sammeln; }
    QPushButton *aktualisierenButton() const { return m_aktualisieren; }
    QComboBox *Holzart_CB() const { return m_species; }
    QGroupBox *SumProt_GB() const { return m_sumBox; }
    QString unavailableReason() const;
    QStringList sumLabelNames() const;
    QString sumLabelValue(const QString &column) const;

signals:
    void sammelnClicked();
    void aktualisierenClicked();
    void speciesChosen();

private:
    void updateLabels();

    TQuery *m_query;
    TDataSource *m_ds;
    QPushButton *m_sammeln;
    QComboBox *m_species;
    QPushButton *m_aktualisieren;
    QGroupBox *m_sumBox;
    QLabel *m_reason;
    QLabel *m_hint;
    QStackedLayout *m_stack;
    QStringList m_panelText;   // the summary statement as buildPanel left it
    std::unique_ptr<SumLabelPanel> m_sumLabels;
};

} // namespace wzx
