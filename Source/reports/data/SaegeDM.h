// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

namespace wzx {

class ReportQuery;

// Report data of the sawmill evaluations: the truckload evaluation of chosen truckloads
// ("Fuhrprotokoll.fr3"), their logs singly or summed by assortment ("FM.fr3", told apart by the
// variable FMTYP) and the list of all imported truckloads ("FuhrListe.fr3"). Each printout changes
// the texts it needs and gives them back afterwards, also when the printout fails.
class TSAEGE_DM
{
public:
    explicit TSAEGE_DM(const QSqlDatabase &db);
    ~TSAEGE_DM();

    // The truckload evaluation of the listed truckloads; nothing is printed for an empty list.
    void PrintFuhrprotokoll(const QList<qint64> &ids, const ShowReport &show);
    // The logs of the listed truckloads, one row per log in species, quality, class and mill-length
    // order, or summed by these four; FMTYP becomes "Einzelstamm" or "Sortiment" either way.
    void PrintEinzelstammFM(const QList<qint64> &ids, const ShowReport &show);
    void PrintSortimentFM(const QList<qint64> &ids, const ShowReport &show);
    // Every truckload row of both families with its measuring date and delivery note number.
    void PrintFuhrListe(const ShowReport &show);

    // KLASSEn, KSn, KCn (and their sums SKSn, SKCn) from the class list and the quality row being
    // printed; FMTYP the kind of the last FM printout ("" before the first).
    std::optional<QVariant> ReportGetValue(const QString &name) const;
    ReportValueProvider provider() const;

    // The queries, by their component names. An evaluation view may give WZXFILE_Query its own
    // filtered text and parameters before printing; the list printout copies them.
    ReportQuery &WZXFILE_Query() { return *m_wzxFile; }
    ReportQuery &FPHEAD_Query() { return *m_fpHead; }
    ReportQuery &FPLIST1_Query() { return *m_fplist1; }
    ReportQuery &FPHOLZART_Query() { return *m_fpHolzart; }
    ReportQuery &FPQUAL_Query() { return *m_fpQual; }
    ReportQuery &PRINTFM_Query() { return *m_printFm; }
    ReportQuery &FUHRLISTE_Query() { return *m_fuhrListe; }
    ReportQuery &STKKLASSE_Query() { return *m_stkKlasse; }
    const QString &fmKind() const { return m_fmKind; }
    // The stored text of FPQUAL_Query, kept at creation; the base of the evaluation's quality text.
    const QStringList &baseQualText() const { return m_baseQual; }

private:
    void CloseDetails();
    void SetQualText(const QStringList &text);
    void printFm(const QString &kind, const QStringList &text, const QList<qint64> &ids, const ShowReport &show);
    // The company settings beside the printout's own datasets.
    PrintJob job(const QString &templateFile, QList<ReportQuery *> datasets);

    QSqlDatabase m_db;
    std::unique_ptr<ReportQuery> m_wzxFile, m_fpHead, m_fplist1, m_fpHolzart, m_fpQual, m_printFm, m_fuhrListe,
        m_stkKlasse, m_company;
    QStringList m_baseQual;
    QString m_fmKind;
};

// The quality query of a species row: N_FF_ID and COLINDEXHOLZART come from the species row through
// the binding; N_FF_ID2 and COLINDEXHOLZART2 are set from the same row before every run.
std::unique_ptr<ReportQuery> makeQualityQuery(const QString &name, const QSqlDatabase &db, ReportQuery &species);

} // namespace wzx
