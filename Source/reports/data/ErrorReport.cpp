// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/ErrorReport.h"

#include "data/SqlRun.h"
#include "reports/data/ReportQuery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace wzx {

QString joinRecordNumbers(const QVariantList &numbers)
{
    QString text;
    for (const QVariant &n : numbers) {
        // A separator is written only after non-empty text. [3, null, 4] gives "3,,4", but [null,
        // 3] gives "3", with no leading comma.
        if (!text.isEmpty())
            text += QLatin1Char(',');
        if (!n.isNull())
            text += QString::number(n.toDouble(), 'g', 15);
    }
    return text;
}

QString limitPositionText(const QString &text)
{
    // Texts of 256 characters or more become 253 characters plus "...", which is 256 in all. A
    // text of 255 characters stays unchanged.
    QString cut = text.left(256);
    if (cut.size() == 256)
        cut = cut.left(253) + QStringLiteral("...");
    return cut;
}

QString errorReportPosition(const QSqlDatabase &db, PrintFamily family, const ErrorReportRow &row)
{
    // The node name is compared to the family's detail node without regard to case; any other node
    // returns its explanation as it is.
    if (row.nodeName.compare(PrintSql::detailNodeName(family), Qt::CaseInsensitive) != 0)
        return row.txtNode.toString();
    SqlRows pos = execOrThrow(db, PrintSql::qPos(family).join(QLatin1Char('\n')),
                              {{QStringLiteral("FF_ID"), row.ffId},
                               {QStringLiteral("N_NAME"), row.nodeName},
                               {QStringLiteral("ND_NAME"), row.ndName},
                               {QStringLiteral("ND_VALUE"), row.ndValue},
                               {QStringLiteral("ND_VALUE2"), row.ndValue}});
    QVariantList numbers;
    // The first column of each result row is collected in the order the statement returns the
    // rows.
    while (pos.next())
        numbers << pos.value(0);
    return limitPositionText(joinRecordNumbers(numbers));
}

std::unique_ptr<ReportQuery> makeFehlerReportQuery(PrintFamily family, const QSqlDatabase &db)
{
    // ND_VALUE compares without regard to case (column collation), as the original engine did; the
    // marker kinds follow the views' marker rule, with case.
    auto query = std::make_unique<ReportQuery>(QStringLiteral("FEHLERREPORT_Query"), QStringLiteral("frxFEHLERREPORT"), db, PrintSql::fehlerReport());
    // Before each open, FF_ID becomes either a qint64 or a null QVariant, and the same value is
    // copied to FF_ID2 and FF_ID3, so all three names carry one truckload.
    query->setBeforeOpen([](ReportQuery &q) {
        const QVariant ffId = q.param(QStringLiteral("FF_ID")).isNull()
                                  ? QVariant()
                                  : QVariant(q.param(QStringLiteral("FF_ID")).toLongLong());
        q.setParam(QStringLiteral("FF_ID"), ffId);
        q.setParam(QStringLiteral("FF_ID2"), ffId);
        q.setParam(QStringLiteral("FF_ID3"), ffId);
    });
    // Explanations are shown on one line.
    query->setFieldText(QStringLiteral("TXT"), [](const QVariant &v) {
        // A null value stays null. Each CR LF pair becomes one space, while a lone LF is kept.
        return v.isNull() ? v : QVariant(v.toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    });
    // db and family are captured by value, so POS can still run its per-row query after this
    // factory has returned. FF_ID is read from the parameter that beforeOpen has normalised.
    query->addCalcField(QStringLiteral("POS"), [db, family](const ReportQuery &q, int row) -> QVariant {
        return errorReportPosition(db, family,
                                   {q.param(QStringLiteral("FF_ID")), q.value(row, QStringLiteral("N_NAME")).toString(),
                                    q.value(row, QStringLiteral("TXTNODE")), q.value(row, QStringLiteral("ND_NAME")),
                                    q.value(row, QStringLiteral("ND_VALUE"))});
    });
    return query;
}

} // namespace wzx
