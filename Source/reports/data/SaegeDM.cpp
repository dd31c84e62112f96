// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/SaegeDM.h"

#include "reports/data/LogList.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"

#include <QScopeGuard>

namespace wzx {

std::unique_ptr<ReportQuery> makeQualityQuery(const QString &name, const QSqlDatabase &db, ReportQuery &species)
{
    // The quality query is a detail of the species query. Its hook runs before every open and
    // copies the species row into both pairs of parameters.
    auto query = std::make_unique<ReportQuery>(name, QStringLiteral("frxFPQUAL"), db, PrintSql::pfpQual());
    query->setMaster(&species);
    query->setBeforeOpen([](ReportQuery &q) {
        const reports::ReportDataset *s = q.master();
        // Without a master the hook leaves the parameters unchanged.
        if (!s)
            return;
        const QVariant ffId = s->value(QStringLiteral("N_FF_ID"));
        // The species is bound as a parameter like every value from the data.
        q.setParam(QStringLiteral("N_FF_ID"), ffId.isNull() ? ffId : QVariant(ffId.toLongLong()));
        q.setParam(QStringLiteral("N_FF_ID2"), ffId.isNull() ? ffId : QVariant(ffId.toLongLong()));
        q.setParam(QStringLiteral("COLINDEXHOLZART"), s->value(QStringLiteral("COLINDEXHOLZART")));
        q.setParam(QStringLiteral("COLINDEXHOLZART2"), s->value(QStringLiteral("COLINDEXHOLZART")));
    });
    return query;
}

TSAEGE_DM::TSAEGE_DM(const QSqlDatabase &db)
    : m_db(db)
    , m_wzxFile(std::make_unique<ReportQuery>(QStringLiteral("WZXFILE_Query"), QStringLiteral("frxWZXFILE"), db, PrintSql::wzxFile()))
    , m_fpHead(std::make_unique<ReportQuery>(QStringLiteral("FPHEAD_Query"), QStringLiteral("frxFPHEAD"), db, PrintSql::fpHead()))
    , m_fplist1(makeLogListQuery(db, PrintSql::fplist1()))
    , m_fpHolzart(std::make_unique<ReportQuery>(QStringLiteral("FPHOLZART_Query"), QStringLiteral("frxFPHOLZART"), db, PrintSql::pfpHolzart()))
    , m_printFm(std::make_unique<ReportQuery>(QStringLiteral("PRINTFM_Query"), QStringLiteral("frxPRINTFM"), db, PrintSql::printFmDesign()))
    , m_fuhrListe(std::make_unique<ReportQuery>(QStringLiteral("FUHRLISTE_Query"), QStringLiteral("frxFUHRLISTE"), db, PrintSql::fuhrListeDesign()))
    , m_stkKlasse(std::make_unique<ReportQuery>(QStringLiteral("STKKLASSE_Query"), QStringLiteral("STKKLASSE"), db, PrintSql::stkKlasse()))
    , m_company(std::make_unique<ReportQuery>(QStringLiteral("EINSTELLUNGEN_Query"), QStringLiteral("frxEINSTELLUNGEN"), db, PrintSql::einstellungen()))
{
    // Created after the initializer list because the species query must exist to become its
    // master.
    m_fpQual = makeQualityQuery(QStringLiteral("FPQUAL_Query"), db, *m_fpHolzart);
    m_fpHead->setMaster(m_wzxFile.get());
    m_fplist1->setMaster(m_wzxFile.get());
    m_fpHolzart->setMaster(m_wzxFile.get());
    // A snapshot of the quality text as first built, before any printout replaces it.
    m_baseQual = m_fpQual->sql();
    // The details are opened again for every truckload (and the qualities for every species) of an
    // evaluation; each printout closes them afterwards.
    for (ReportQuery *detail : {m_fpHead.get(), m_fplist1.get(), m_fpHolzart.get(), m_fpQual.get()})
        detail->setReuseStatement(true);
}

TSAEGE_DM::~TSAEGE_DM() = default;

void TSAEGE_DM::CloseDetails()
{
    m_fplist1->close();
    m_fpHolzart->close();
    m_fpQual->close();
}

void TSAEGE_DM::SetQualText(const QStringList &text)
{
    m_fpQual->close();
    m_fpQual->setSql(text);
}

PrintJob TSAEGE_DM::job(const QString &templateFile, QList<ReportQuery *> datasets)
{
    // The company settings are opened on every job and appended after the printout's own datasets.
    m_company->open();
    datasets.append(m_company.get());
    return PrintJob{.templateFile = templateFile, .datasets = std::move(datasets), .provider = provider()};
}

void TSAEGE_DM::PrintFuhrprotokoll(const QList<qint64> &ids, const ShowReport &show)
{
    if (ids.isEmpty())
        return;
    // The quality text and the list filter are saved here. The guard restores both, after closing
    // the class list, the details and the head, even when show throws.
    const QStringList keptQual = m_fpQual->sql();
    const QStringList keptFilter = m_wzxFile->filter();
    auto restore = qScopeGuard([&] {
        m_stkKlasse->close();
        CloseDetails();
        m_fpHead->close();
        m_wzxFile->setFilter(keptFilter);
        SetQualText(keptQual);
    });
    // The base text with the join of QUALITAT (fuhrprotokollQual), in one pass over the class view.
    const QStringList qualText = PrintSql::evaluationQual();
    CloseDetails();
    // The list's own text stays as it is; the chosen truckloads are a filter line of their own.
    m_wzxFile->setFilter(keptFilter + PrintSql::truckloadFilter(ids));
    SetQualText(qualText);
    m_wzxFile->open();
    // The class list is not among the job's datasets. It is opened for ReportGetValue, which reads
    // it through ReportClassValue.
    m_stkKlasse->open();
    m_stkKlasse->last();
    show(job(QStringLiteral("Fuhrprotokoll.fr3"),
             {m_wzxFile.get(),
              m_fpHead.get(),
              m_fplist1.get(),
              m_fpHolzart.get(),
              m_fpQual.get()}));
}

void TSAEGE_DM::printFm(const QString &kind, const QStringList &text, const QList<qint64> &ids, const ShowReport &show)
{
    const QStringList kept = m_printFm->sql();
    // setSql closes the query, so restoring the text after show also closes the printed query.
    auto restore = qScopeGuard([&] { m_printFm->setSql(kept); });
    // The kind is recorded before the empty-list return, so FMTYP changes even when nothing is
    // printed.
    m_fmKind = kind;
    if (ids.isEmpty())
        return;
    m_printFm->setSql(text);
    m_printFm->open();
    show(job(QStringLiteral("FM.fr3"), {m_printFm.get()}));
}

void TSAEGE_DM::PrintEinzelstammFM(const QList<qint64> &ids, const ShowReport &show)
{
    printFm(QStringLiteral("Einzelstamm"), PrintSql::einzelstammFm(ids), ids, show);
}

void TSAEGE_DM::PrintSortimentFM(const QList<qint64> &ids, const ShowReport &show)
{
    printFm(QStringLiteral("Sortiment"), PrintSql::sortimentFm(ids), ids, show);
}

void TSAEGE_DM::PrintFuhrListe(const ShowReport &show)
{
    m_fuhrListe->close();
    // The list text is built from the base text of WZXFILE_Query and takes its parameters. Its
    // filter lines are not passed on.
    m_fuhrListe->setSql(PrintSql::fuhrListe(m_wzxFile->sql()));
    m_fuhrListe->setParams(m_wzxFile->params());
    // The guard closes the list after show returns or throws.
    auto closeAfter = qScopeGuard([&] { m_fuhrListe->close(); });
    m_fuhrListe->open();
    show(job(QStringLiteral("FuhrListe.fr3"), {m_fuhrListe.get()}));
}

std::optional<QVariant> TSAEGE_DM::ReportGetValue(const QString &name) const
{
    // Class values are looked up before FMTYP. Names that neither lookup knows give nullopt.
    if (auto v = ReportClassValue(name, *m_stkKlasse, *m_fpQual))
        return v;
    if (name == QLatin1String("FMTYP"))
        return QVariant(m_fmKind);
    return std::nullopt;
}

ReportValueProvider TSAEGE_DM::provider() const
{
    // The provider captures this, so it must not be called after the data module is destroyed.
    return [this](const QString &name) { return ReportGetValue(name); };
}

} // namespace wzx
