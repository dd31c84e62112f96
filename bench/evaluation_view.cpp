// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view on a real receiver's database: N sawmill truckloads of 100 logs (plus a tenth as
// many industrial-wood ones) imported by the real import (bench/support/BenchDatabase, cached between
// runs). The view itself runs offscreen: filtering the list (the visible tab follows), moving to the
// next truckload with each tab visible, opening each tab, "Sammeln" and "Aktualisieren" over 1,000
// marked truckloads. Beside them the statements alone, now and as first written: the list's date
// sub-select by the truckload alone (evaluation::asWritten) and the class sums over the class views
// with a sub-select per value (tests/views/SubSelectViews.h, created as temporary views). Prints
// medians in milliseconds as table rows.
//
//   bench_evaluation_view CACHE_FOLDER [--truckloads 1000,10000] [--runs 5] [--plans yes]
#include "support/BenchDatabase.h"

#include "../tests/views/GroupedLists.h"
#include "../tests/views/SubSelectViews.h"
#include "common/ProgramPaths.h"
#include "data/ClassViews.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "evaluation/widgets/AnalyseFilterBar.h"
#include "evaluation/widgets/AnalyseForm.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/FilterLookupBox.h"
#include "support/BenchRuns.h"
#include "support/QueryPlans.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace wzx;

namespace {

int g_runs = 5;
bool g_plans = false;   // --plans yes: print the list's query plans instead of timing

double medianMs(const std::function<void()> &work, const std::function<void()> &before = {})
{
    return bench::medianMs(g_runs, work, before);
}

constexpr auto row = &bench::printRow;

// As the view runs its list: open (the first chunk) and the row count.
long long runAsView(const QSqlDatabase &db, const QStringList &sql, const views::FilterLines &filter)
{
    TQuery q(db);
    q.setSql(sql);
    q.setFilterSql(filter.lines);
    for (auto it = filter.params.cbegin(); it != filter.params.cend(); ++it)
        q.setParamValue(it.key(), it.value());
    q.open();
    return q.recordCount();
}

long long readAll(const QSqlDatabase &db, const views::FilterLines &text)
{
    SqlRows rows = execOrThrow(db, text.lines.join(QLatin1Char('\n')), text.params);
    long long n = 0;
    while (rows.next())
        ++n;
    return n;
}

void createReferenceViews(const QSqlDatabase &db)
{
    const QList<DiameterClass> classes = loadDiameterClasses(db);
    const auto temp = [](QString sql) { return sql.replace(QStringLiteral("create view"), QStringLiteral("create temp view"), Qt::CaseInsensitive); };
    execOrThrow(db, temp(test::subSelectLogView(QStringLiteral("refFP_HA_Q"), classes)));
    execOrThrow(db, temp(test::subSelectQualityView(QStringLiteral("refFPQUAL"), QStringLiteral("refFP_HA_Q"), classes)));
}

void measureStatements(const QSqlDatabase &db, int n, const QList<qint64> &ids)
{
    const evaluation::ListFilter all{QDate(2000, 1, 1), QDate::currentDate(), {}};
    const QString sawmill = scalar(db, QStringLiteral("select max(FF_SAEGEWERK) from WZXFILE where FF_ID<>FF_FF_ID")).toString();
    const evaluation::ListFilter party{all.from, all.to, {sawmill}};
    for (const auto &[what, filter] : {std::pair{"list statement, date range", all}, std::pair{"list statement, date range and sawmill", party}}) {
        if (g_plans) {
            const views::FilterLines lines = evaluation::listFilter(filter);
            bench::printListPlans(db, what, evaluation::listBase(), lines.lines, lines.params);
            continue;
        }
        long long count = 0;
        const double now = medianMs([&] { count = runAsView(db, evaluation::listBase(), evaluation::listFilter(filter)); });
        const double written = medianMs([&] { runAsView(db, evaluation::listBase(), evaluation::asWritten::listFilter(filter)); });
        row(what, n, written, now, count);
    }
    // The list as it summed the audit's rows of every truckload (before schema 7), in the column "as
    // written".
    if (g_plans) {
        const views::FilterLines lines = evaluation::listFilter(all);
        bench::printListPlans(db, "list statement, date range, audit sums grouped", test::grouped::evaluationListBase(),
                              lines.lines, lines.params);
        return;
    }
    {
        long long count = 0;
        const double now = medianMs([&] { count = runAsView(db, evaluation::listBase(), evaluation::listFilter(all)); });
        const double grouped = medianMs([&] { runAsView(db, test::grouped::evaluationListBase(), evaluation::listFilter(all)); });
        row("list statement, date range, against the audit's sums grouped", n, grouped, now, count);
    }
    const evaluation::SummaryPanel panel = evaluation::summaryPanel(db);
    QStringList reference = panel.lines;
    reference.last() = QStringLiteral("from refFPQUAL");
    for (const qsizetype count : {qsizetype(50), qsizetype(1000)}) {
        const QList<qint64> chosen = ids.mid(0, count);
        const QByteArray what = "summary statement over " + QByteArray::number(count) + " truckloads, Alle";
        long long rows = 0;
        const double now = medianMs([&] { rows = readAll(db, evaluation::summaryQuery(panel.lines, chosen, QStringLiteral("Alle"))); });
        const double written = medianMs([&] { readAll(db, evaluation::summaryQuery(reference, chosen, QStringLiteral("Alle"))); });
        row(what.constData(), n, written, now, rows);
    }
}

void measureView(int n, const QList<qint64> &ids)
{
    TAnalyse_Form view;
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    AnalyseFilterBar *bar = view.filterBar();
    bar->fromPicker()->setDate(QDate(2000, 1, 1));
    bar->toPicker()->setDate(QDate::currentDate());
    TQuery *list = view.WZXFILE_Query();
    const auto filter = [&] { bar->filterButton()->click(); };
    // (Each figure is taken before the row count is read.)
    double ms = medianMs(filter);
    row("\"...\": the list by date range (with the detail tab)", n, -1, ms, list->recordCount());
    TFilterLookupBox *sawmills = bar->partyBoxes().first();
    sawmills->setCurrentIndex(sawmills->count() - 1);
    ms = medianMs(filter);
    row("\"...\": the list by date range and sawmill", n, -1, ms, list->recordCount());
    sawmills->clearChoice();
    filter();

    for (const char *sheet : {"ProtokollDet_Sheet", "ProtokollSum_Sheet", "ProtFuhre_Sheet"}) {
        QWidget *page = view.page(QLatin1String(sheet));
        const QString caption = view.PC()->tabText(view.PC()->indexOf(page));
        const QByteArray open = "open the tab \"" + caption.toUtf8() + "\"";
        ms = medianMs([&] { view.PC()->setCurrentWidget(page); },
                      [&] { view.PC()->setCurrentWidget(view.page(QStringLiteral("Grafik_Sheet"))); });
        row(open.constData(), n, -1, ms, list->recordCount());
        view.PC()->setCurrentWidget(page);
        int at = list->currentRow();
        const QByteArray move = "next truckload with \"" + caption.toUtf8() + "\" visible";
        row(move.constData(), n, -1, medianMs([&] { list->setCurrentRow(++at); }), 1);
    }

    // 1,000 truckloads marked in the list, "Summenprotokoll" visible.
    view.PC()->setCurrentWidget(view.page(QStringLiteral("ProtFuhre_Sheet")));
    const int marks = std::min<int>(1000, ids.size());
    list->setCurrentRow(marks - 1);   // the rows to mark are read
    list->first();
    for (int r = 0; r < marks; ++r)
        view.WZXFILE_Grid()->setRowMarked(r, true);
    view.WZXFILE_Grid()->marksChanged();
    ms = medianMs([&] { view.Sammeln(); });
    row("\"Sammeln\" over 1,000 marked truckloads", n, -1, ms, view.summaryTab()->Holzart_CB()->count() - 1);
    ms = medianMs([&] { view.RefreshSummary(); });
    row("\"Aktualisieren\" over 1,000 marked truckloads, Alle", n, -1, ms, view.CollectSelection().size());
    view.summaryTab()->Holzart_CB()->setCurrentIndex(1);
    ms = medianMs([&] { view.RefreshSummary(); });
    row("\"Aktualisieren\" over 1,000 marked truckloads, one species", n, -1, ms, view.CollectSelection().size());
    view.aboutToClose();
}

int measure(const QString &cache, int n)
{
    const QString folder = bench::provideSawmillDatabase(cache, n, 100);
    if (folder.isEmpty())
        return 1;
    ProgramPaths::setProgramFolder(folder);
    {
        TMainDataModule dm;
        if (!dm.open())
            return 1;
        const QSqlDatabase db = dm.database();
        createReferenceViews(db);
        QList<qint64> ids;
        SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0 order by FF_ID"));
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        measureStatements(db, n, ids);
        if (!g_plans)
            measureView(n, ids);
    }
    ProgramPaths::setProgramFolder(QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<bench::BenchArguments> read =
        bench::readBenchArguments(args, "bench_evaluation_view CACHE_FOLDER [--truckloads 1000,10000] [--runs 5] [--plans yes]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    g_plans = read->options.value(QStringLiteral("plans")) == QLatin1String("yes");
    return bench::measureSizes(*read, "| step | truckloads | as written ms | now ms | rows |\n|---|---|---|---|---|\n",
                               [](const QString &cache, int n) { return measure(cache, n); });
}
