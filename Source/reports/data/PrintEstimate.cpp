// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/PrintEstimate.h"

#include "data/SqlRun.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/PrintRun.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace wzx {

namespace {

// The pages of a printout as the templates lay them out: a fixed part, a part per truckload and the
// lines of its logs or positions. Taken from the templates' prints of truckloads of 10 and 100 logs
// (tests/printouts/tst_print_estimate.cpp holds the estimate to the real count).
struct PageModel
{
    double fixed;
    double perTruckload;
    double perRecord;      // pages per log or position; 0: the printout does not list them
    double perListRow;     // pages per truckload row of a list printout
};

PageModel pageModel(Printout printout)
{
    switch (printout) {
    case Printout::Fuhrauswertung: return {0.0, 1.0, 0.02, 0.0};
    case Printout::Einzelstamm: return {1.0, 0.0, 0.02, 0.0};
    case Printout::Sortiment: return {1.0, 0.0, 0.0, 0.0};
    case Printout::ImportierteFuhren:
    case Printout::ImportierteFuhrenInd: return {1.0, 0.0, 0.0, 0.025};
    case Printout::Pruefprotokoll:
    case Printout::PruefprotokollInd: return {0.5, 0.1, 0.0, 0.0};
    case Printout::FuhrinfoB:
    case Printout::FuhrinfoInd: return {0.0, 1.0, 0.02, 0.0};
    case Printout::FuhrinfoA:
    case Printout::Fehlerreport:
    case Printout::FehlerreportInd: return {0.0, 1.0, 0.0, 0.0};
    }
    return {1.0, 0.0, 0.0, 0.0};
}

// Logs (sawmill) or positions (industrial wood) of the truckload rows, counted from the index on
// the measurement rows' truckload.
qint64 recordsOf(const QSqlDatabase &db, PrintFamily family, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return 0;
    const QString table = family == PrintFamily::Industrial ? QStringLiteral("XMLVERMESSIND") : QStringLiteral("XMLVERMESSSAGE");
    const QString column = family == PrintFamily::Industrial ? QStringLiteral("XVI_FF_ID") : QStringLiteral("XVS_FF_ID");
    return scalar(db, QStringLiteral("select count(1) from %1 where %2 in (%3)").arg(table, column, PrintSql::joinIds(ids)))
        .toLongLong();
}

// The rows of the list a list printout follows: the caller's list as it runs, else every truckload row
// of the family.
int listRows(const QSqlDatabase &db, const PrintRequest &request, PrintFamily family)
{
    if (!request.truckloadList.isEmpty())
        return scalar(db, QStringLiteral("select count(1) from (") + request.truckloadList.join(QLatin1Char('\n'))
                              + QStringLiteral(")"),
                      request.truckloadListParams)
            .toInt();
    return scalar(db, QStringLiteral("select count(1) from FUHRKOPF where FK_TYP=:T"),
                  {{QStringLiteral("T"), family == PrintFamily::Industrial ? 1 : 0}})
        .toInt();
}

// Rounded as one says it: exact below 100, to tens below 1,000, to hundreds above.
int roughly(int pages)
{
    const int step = pages < 100 ? 1 : pages < 1000 ? 10 : 100;
    return std::max(1, int(std::lround(double(pages) / step)) * step);
}

} // namespace

QString PrintEstimate::text() const
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QString what;
    if (marked)
        what = truckloads == 1 ? QStringLiteral("1 markierte Fuhre")
                               : QStringLiteral("%1 markierte Fuhren").arg(german.toString(truckloads));
    else
        what = truckloads == 1 ? QStringLiteral("1 Fuhre") : QStringLiteral("%1 Fuhren").arg(german.toString(truckloads));
    const int shown = roughly(pages);
    return what + (shown == 1 ? QStringLiteral(", etwa 1 Seite")
                              : QStringLiteral(", etwa %1 Seiten").arg(german.toString(shown)));
}

PrintEstimate estimatePrintout(const QSqlDatabase &db, const PrintRequest &request)
{
    const PrintoutEntry &entry = catalogEntry(request.printout);
    const PageModel model = pageModel(request.printout);
    PrintEstimate estimate;
    double pages = model.fixed;
    if (entry.scope == PrintScope::AllTruckloads) {
        estimate.truckloads = listRows(db, request, entry.family);
        pages += model.perListRow * estimate.truckloads;
    } else {
        const QList<qint64> ids = truckloadsOf(request);
        estimate.truckloads = int(ids.size());
        estimate.marked = entry.scope == PrintScope::MarkedTruckloads && !request.markedTruckloads.isEmpty();
        if (model.perRecord > 0)
            estimate.records = recordsOf(db, entry.family, ids);
        pages += model.perTruckload * estimate.truckloads + model.perRecord * double(estimate.records);
    }
    estimate.pages = std::max(1, int(std::ceil(pages)));
    return estimate;
}

QString largePrintQuestion(Printout printout, const PrintEstimate &estimate)
{
    return QStringLiteral("\"%1\": %2.\n\nDie Vorbereitung dauert eine Weile; in der Vorschau kann sie mit "
                          "\"Abbrechen\" beendet werden. Jetzt drucken?")
        .arg(catalogEntry(printout).caption, estimate.text());
}

} // namespace wzx
