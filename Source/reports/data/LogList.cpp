// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/LogList.h"

#include "reports/data/ReportQuery.h"

namespace wzx {

namespace {
// The format writes "0" for "no downgrade" (the splinter field knows only "SP" and "0"), so "0"
// marks nothing, like an empty code.
bool hasCode(const QVariant &v)
{
    const QString code = v.toString().trimmed();
    return !v.isNull() && !code.isEmpty() && code != QLatin1String("0");
}
bool nonZero(const QVariant &v) { return !v.isNull() && v.toDouble() != 0.0; }
} // namespace

QString AbwKZ(const QVariant &abholz, const QVariant &dim, const QVariant &kruemm, const QVariant &laengeCut,
              const QVariant &mdCut, const QVariant &splitter)
{
    QString code;
    if (hasCode(abholz))
        code += QLatin1Char('A');
    if (hasCode(dim))
        code += QLatin1Char('D');
    if (hasCode(kruemm))
        code += QLatin1Char('K');
    if (nonZero(laengeCut))
        code += QLatin1Char('L');
    if (nonZero(mdCut))
        code += QLatin1Char('M');
    if (hasCode(splitter))
        code += QLatin1Char('S');
    return code;
}

std::unique_ptr<ReportQuery> makeLogListQuery(const QSqlDatabase &db, const QStringList &sql)
{
    auto query = std::make_unique<ReportQuery>(QStringLiteral("FPLIST1_Query"), QStringLiteral("frxFPLIST1"), db, sql);
    // Each column of FPLIST1 is a sub-select per log: a printout reads only the columns its template
    // names, and what AbwKZ is made of.
    query->setReadOnlyFieldsUsed({QStringLiteral("ABWERT_KZ_ABHOLZ"), QStringLiteral("ABWERT_KZ_DIM"),
                                  QStringLiteral("ABWERT_KZ_KRUEMM_E"), QStringLiteral("ABSCH_LAENGE"),
                                  QStringLiteral("ABSCH_MD"), QStringLiteral("ABWERT_KZ_SPLITTER")});
    query->addCalcField(QStringLiteral("AbwKZ"), [](const ReportQuery &q, int row) -> QVariant {
        auto v = [&](const char *field) { return q.value(row, QLatin1String(field)); };
        return AbwKZ(v("ABWERT_KZ_ABHOLZ"), v("ABWERT_KZ_DIM"), v("ABWERT_KZ_KRUEMM_E"), v("ABSCH_LAENGE"),
                     v("ABSCH_MD"), v("ABWERT_KZ_SPLITTER"));
    });
    return query;
}

} // namespace wzx
