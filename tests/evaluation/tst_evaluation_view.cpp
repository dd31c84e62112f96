// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view offscreen over several import runs of both families, imported by the real
// import: docking and its captions, the filter bar, a truckload with two measuring dates, the
// selection behind every action with and without marks, the queries of the visible tab, the summed
// protocol against the measurement rows, the prints of its menu, a change of the diameter classes
// and emptying the database.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/TruckloadHeads.h"
#include "data/dataset/TQuery.h"
#include "evaluation/widgets/AnalyseFilterBar.h"
#include "evaluation/widgets/AnalyseForm.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "evaluation/EvaluationChartData.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "common/UserSettings.h"
#include "support/SessionMemory.h"
#include "evaluation/QuickPeriods.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/ModalAnswer.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/SaegeDM.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/Report.h"
#include "shell/widgets/MainForm.h"
#include "support/MessageBoxAnswers.h"
#include "support/ScriptedInteraction.h"
#include "ui/widgets/MessageDialogs.h"
#include "views/SawmillTestData.h"
#include "ui/widgets/FilterLookupBox.h"
#include "ui/widgets/QualityTab.h"
#include "views/widgets/CheckForm.h"
#include "masterdata/widgets/StaerkaklassenForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

const QString kMustermann = QStringLiteral("Sägewerk Mustermann GmbH");

QDate day(int offset) { return QDate::currentDate().addDays(offset); }

// The truckload numbers the list shows, sorted.
QStringList listed(TAnalyse_Form &view)
{
    TQuery *q = view.WZXFILE_Query();
    QStringList numbers;
    if (!q->isActive())
        return numbers;
    q->fetchAll();
    const int c = q->fieldByName(QStringLiteral("FF_FUHRNUMMER")).index();
    for (int r = 0; r < q->fetchedCount(); ++r)
        numbers << q->valueAt(r, c).toString();
    numbers.sort();
    return numbers;
}

void filterBy(TAnalyse_Form &view, const QDate &from, const QDate &to, const QStringList &parties = {})
{
    view.filterBar()->fromPicker()->setDate(from);
    view.filterBar()->toPicker()->setDate(to);
    const QList<TFilterLookupBox *> &boxes = view.filterBar()->partyBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setCurrentIndex(boxes[i]->findText(parties.value(i)));
    view.filterBar()->filterButton()->click();
}

int rowOf(TAnalyse_Form &view, const QString &number)
{
    return view.WZXFILE_Query()->findRow(QStringLiteral("FF_FUHRNUMMER"), number);
}

void mark(TAnalyse_Form &view, const QStringList &numbers)
{
    for (const QString &n : numbers)
        view.WZXFILE_Grid()->setRowMarked(rowOf(view, n), true);
    view.WZXFILE_Grid()->marksChanged();
}

QAction *menuEntry(TAnalyse_Form &view, const char *name) { return view.MainMenu()->findChild<QAction *>(QLatin1String(name)); }

void showTab(TAnalyse_Form &view, const char *sheet) { view.PC()->setCurrentWidget(view.page(QLatin1String(sheet))); }

QString germanVolume(double value) { return QString::number(value, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Every value of one column of a print's dataset, in its row order.
QVariantList column(const PrintJob &job, const QString &dataset, const QString &field)
{
    QVariantList values;
    ReportQuery *rows = job.dataset(dataset);
    if (!rows)
        return values;
    rows->open();
    for (rows->first(); !rows->eof(); rows->next())
        values << rows->value(field);
    return values;
}

} // namespace

class TestEvaluationView : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> m_folder;
    QTemporaryDir m_docs;
    TMainDataModule *m_dm = nullptr;
    std::unique_ptr<ScriptedInteraction> m_answers;

    QSqlDatabase db() const { return m_dm->database(); }
    qint64 id(const QString &number) const { return truckloadId(db(), number); }

private slots:
    // Four runs: a sawmill document of two truckloads (4711 on 2 March 2026, 4712 on 3 March), an
    // industrial-wood one (IH-0815, 4 March), a run of one document of each family (F-1001 of 2024,
    // I-1), and sawmill truckloads R1 to R4 measured three days ago, two days ago, today and tomorrow,
    // some of whose logs have a species code with a quote.
    void init()
    {
        // The windows the view asks for by name (check window, editors).
        registerBuiltInViews();
        m_folder = std::make_unique<TestProgramFolder>();
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        m_answers = std::make_unique<ScriptedInteraction>();
        const auto file = [](const char *path) { return TestProgramFolder::dataFile(QLatin1String(path)); };
        QStringList errors;
        QVERIFY2(importDocuments(*m_dm, {file("printouts/WZX_SAEGE_4711.xml")}, &errors), qPrintable(errors.join('\n')));
        QVERIFY(importDocuments(*m_dm, {file("printouts/WZX_IND_0815.xml")}));
        QVERIFY(importDocuments(*m_dm, {file("import/golden/saege_complete/saege_complete.xml"),
                                        file("import/golden/ind_complete/Ind_Complete.xml")}));
        const auto date = [](int offset) { return day(offset).toString(QStringLiteral("yyyyMMdd")); };
        SawmillDocument recent{"recent.xml", "R", {"Sägewerk Öhler", "Holz Maier"}, {date(-3), date(-2), date(0), date(1)},
                               {"080000"}, 4};
        const QString path = writeSawmillDocument(m_docs.path(), recent, 4);
        QFile doc(path);
        QVERIFY(doc.open(QIODevice::ReadOnly));
        QByteArray xml = doc.readAll();
        doc.close();
        xml = replaceEach(xml, QStringLiteral("HA_ID"), {"FI", "F'I", "TA", "F'I", "KI", "FI"});
        QVERIFY(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
        doc.write(xml);
        doc.close();
        QVERIFY(importDocuments(*m_dm, {path}));
        QCOMPARE(scalar(db(), "select count(1) from WZXCHECK").toInt(), 4);
    }
    void cleanup()
    {
        m_answers.reset();
        m_folder.reset();
    }

    // At "Messprotokolle" the main window docks the view with its menu, columns and tabs; a fresh
    // view lists the truckloads measured from the day before yesterday to today; "Schliessen" frees it.
    void dockedAtMessprotokolle()
    {
        registerBuiltInViews();
        TMain_Form form;
        form.show();
        form.NavigateTo(QStringLiteral("Messprotokolle"), -1);
        QCOMPARE(form.dockedViewName(), QStringLiteral("Analyser"));
        auto *view = qobject_cast<TAnalyse_Form *>(form.dockedView()->viewWidget());
        QVERIFY(view);
        QCOMPARE(view->filterBar()->fromPicker()->date(), day(-2));
        QCOMPARE(view->filterBar()->toPicker()->date(), day(0));
        QCOMPARE(listed(*view), QStringList({"R2", "R3"}));

        QStringList menus;
        for (QAction *menu : view->MainMenu()->actions()) {
            QStringList entries;
            for (QAction *entry : menu->menu()->actions()) {
                if (!entry->isSeparator())
                    entries << entry->text();
            }
            menus << menu->text() + QStringLiteral(": ") + entries.join(QStringLiteral(" | "));
        }
        QCOMPARE(menus, QStringList({"Datei: Checker | Öffnen | Datenbank entleeren | Schliessen",
                                     "Auswertungen: Fuhrauswertung | Einzelstamm | Sortiment | Importierte Fuhren ",
                                     "Einstellungen: Firmeneinstellungen | Fehlermeldungen | Stärkeklasse | Werkslänge | Qualität | Holzart | Land | "
                                     "Abholzigkeit | Abwertung Dimension"}));
        QStringList shown;
        for (const TColumn &c : view->WZXFILE_Grid()->columns()) {
            if (c.visible)
                shown << c.caption;
        }
        QCOMPARE(shown, QStringList({"Fuhrnummer", "Sägewerk", "Übernahmestelle", "Frächter", "Lieferant", "Summe Stück",
                                     "Durchschnittsmedia", "Summe fm", "Messstelle", "Abw. fm", "Abw. %", "Datei"}));
        QCOMPARE(view->WZXFILE_Grid()->version(), 14);
        QCOMPARE(view->FPLIST1_Grid()->version(), 14);
        QStringList tabs;
        for (int i = 0; i < view->PC()->count(); ++i)
            tabs << view->PC()->tabText(i);
        QCOMPARE(tabs, QStringList({"Protokoll detailliert", "Protokoll summiert", "Summenprotokoll", "Grafik"}));
        // The party lists offer the values of the truckload rows only, none chosen, below an empty
        // entry that clears the choice.
        TFilterLookupBox *sawmills = view->filterBar()->partyBoxes().first();
        QStringList offered;
        for (int i = 0; i < sawmills->count(); ++i)
            offered << sawmills->itemText(i);
        offered.sort();
        QCOMPARE(sawmills->itemText(0), QString());
        QCOMPARE(offered, QStringList({"", "Holz Maier", "Platte AG", "Spanplattenwerk Beispiel AG", "Säge Huber", kMustermann,
                                       "Sägewerk Öhler"}));
        QCOMPARE(sawmills->currentIndex(), -1);
        QVERIFY(!sawmills->isEditable());

        menuEntry(*view, "Schliessen1")->trigger();
        QTRY_VERIFY(!form.dockedView());
        // Choosing the node again docks a new view.
        form.selectPath(QStringLiteral("Messprotokolle"));
        QCOMPARE(form.dockedViewName(), QStringLiteral("Analyser"));
        QVERIFY(m_answers->errors.isEmpty());
    }

    void filter_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("parties");
        QTest::addColumn<QStringList>("expected");
        const QDate y2024(2024, 1, 1), march(2026, 3, 31);
        QTest::newRow("both days included") << QDate(2026, 3, 2) << QDate(2026, 3, 3) << QStringList() << QStringList({"4711", "4712"});
        QTest::newRow("both families") << QDate(2026, 3, 3) << QDate(2026, 3, 4) << QStringList() << QStringList({"4712", "IH-0815"});
        QTest::newRow("every run") << y2024 << march << QStringList() << QStringList({"4711", "4712", "F-1001", "I-1", "IH-0815"});
        QTest::newRow("sawmill") << y2024 << march << QStringList({kMustermann}) << QStringList({"4711", "4712"});
        QTest::newRow("take-over point") << y2024 << march << QStringList({"", "Waage 1"}) << QStringList({"IH-0815"});
        QTest::newRow("carrier and supplier") << y2024 << march
                                              << QStringList({"", "", "Spedition Holzmann KG", "Forstbetrieb Waldheim"})
                                              << QStringList({"4711"});
        QTest::newRow("nothing in the range") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList() << QStringList();
    }
    void filter()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, parties);
        QFETCH(QStringList, expected);
        TAnalyse_Form view;
        view.show();
        filterBy(view, from, to, parties);
        QCOMPARE(listed(view), expected);
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // Delete in a party list clears its choice; "..." then lists without that filter.
    void deleteKeyClearsParty()
    {
        TAnalyse_Form view;
        view.show();
        filterBy(view, QDate(2024, 1, 1), QDate(2026, 3, 31), {kMustermann});
        QCOMPARE(listed(view), QStringList({"4711", "4712"}));
        TFilterLookupBox *sawmills = view.filterBar()->partyBoxes().first();
        QTest::keyClick(sawmills, Qt::Key_Delete);
        QCOMPARE(sawmills->currentIndex(), -1);
        QCOMPARE(listed(view), QStringList({"4711", "4712"}));   // the filter runs only on "..."
        view.filterBar()->filterButton()->click();
        QCOMPARE(listed(view), QStringList({"4711", "4712", "F-1001", "I-1", "IH-0815"}));
    }

    // A truckload whose measuring date was stored twice is still listed, by its earlier date (the
    // second value stored is the earlier one here, so the first row found is not enough).
    void twoMeasuringDates()
    {
        execOrThrow(db(), "insert into NODEDATA (ND_N_ID, ND_NAME, ND_VALUE, ND_VALUE_FLOAT) "
                          "select ND_N_ID, ND_NAME, '20260301', 20260301 from NODEDATA inner join NODE on N_ID=ND_N_ID "
                          "where N_FF_ID=:F and N_NAME='KA' and ND_NAME='MESS_DAT'",
                    {{"F", id("4711")}});
        // The head values are stored when a truckload is imported; one imported with both dates
        // has them picked from both.
        fillAllTruckloadHeads(db());
        TAnalyse_Form view;
        view.show();
        filterBy(view, QDate(2026, 3, 1), QDate(2026, 3, 1));
        QCOMPARE(listed(view), QStringList({"4711"}));
        filterBy(view, QDate(2026, 3, 2), QDate(2026, 3, 3));
        QCOMPARE(listed(view), QStringList({"4712"}));
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // Without marks every selection-based action takes the current truckload, with marks exactly the
    // marked ones; "Importierte Fuhren " takes the whole list in its sorted order. "Fuhrauswertung"
    // reads the list anew keeping marks and current row; the filter reads it anew without marks. Each print is prepared by the report engine.
    void selectionActions_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no marks: the current truckload") << QStringList() << QStringList({"4712"});
        QTest::newRow("marks, in marking order") << QStringList({"F-1001", "4711"}) << QStringList({"F-1001", "4711"});
    }
    void selectionActions()
    {
        QFETCH(QStringList, marked);
        QFETCH(QStringList, expected);
        TAnalyse_Form view;
        view.show();
        QList<PrintJob> jobs;
        QStringList failures;
        QList<QVariantList> rows;
        QList<std::optional<QVariant>> fmKinds;
        view.setShowReport([&](const PrintJob &job) {
            jobs << job;
            if (job.templateFile == QLatin1String("FM.fr3"))
                fmKinds << job.provider(QStringLiteral("FMTYP"));
            if (job.templateFile == QLatin1String("Fuhrprotokoll.fr3"))
                rows << column(job, QStringLiteral("frxWZXFILE"), QStringLiteral("FF_ID"));
            else if (job.templateFile == QLatin1String("FM.fr3"))
                rows << column(job, QStringLiteral("frxPRINTFM"), QStringLiteral("FM"));
            else
                rows << column(job, QStringLiteral("frxFUHRLISTE"), QStringLiteral("FF_FUHRNUMMER"));
            reports::Report report;
            if (!prepareReport(report, job) || report.prepared().pageCount() == 0)
                failures << job.templateFile + QStringLiteral(": ") + report.errorText();
        });
        filterBy(view, QDate(2024, 1, 1), QDate(2026, 3, 31));
        QVERIFY(view.WZXFILE_Query()->setCurrentRow(rowOf(view, "4712")));
        mark(view, marked);
        QList<qint64> ids;
        for (const QString &n : expected)
            ids << id(n);
        QCOMPARE(view.CollectSelection(), ids);
        QCOMPARE(view.SelectionIdList(), evaluation::selectionIdList(ids));

        // "Sammeln": the species of exactly these truckloads.
        showTab(view, "ProtFuhre_Sheet");
        view.summaryTab()->sammelnButton()->click();
        QStringList species;
        for (int i = 1; i < view.summaryTab()->Holzart_CB()->count(); ++i)
            species << view.summaryTab()->Holzart_CB()->itemText(i);
        QStringList logSpecies;
        for (qint64 truckload : ids) {
            SqlRows s = execOrThrow(db(), "select distinct XVS_HA_ID from XMLVERMESSSAGE where XVS_FF_ID=:F", {{"F", truckload}});
            while (s.next())
                if (!logSpecies.contains(s.value(0).toString()))
                    logSpecies << s.value(0).toString();
        }
        logSpecies.sort();
        QCOMPARE(species, logSpecies);
        QCOMPARE(view.summaryTab()->Holzart_CB()->currentText(), QStringLiteral("Alle"));

        // The list sorted by a title click, descending by truckload number.
        const int numberColumn = view.WZXFILE_Grid()->columnOfField(QStringLiteral("FF_FUHRNUMMER"));
        view.WZXFILE_Grid()->clickTitle(numberColumn);
        view.WZXFILE_Grid()->clickTitle(numberColumn);
        QCOMPARE(view.CollectSelection(), ids);   // marks and the current row survive the grid's re-read
        QStringList listOrder;
        for (int r = 0; r < view.WZXFILE_Query()->recordCount(); ++r)
            listOrder << view.WZXFILE_Query()->displayTextAt(r, view.WZXFILE_Query()->fieldByName("FF_FUHRNUMMER").index());
        QCOMPARE(listOrder, QStringList({"IH-0815", "I-1", "F-1001", "4712", "4711"}));

        for (const char *entry : {"Einzelstamm1", "Sortiment1", "ImportierteFuhren1", "Fuhrauswertung1"})
            menuEntry(view, entry)->trigger();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
        QCOMPARE(jobs.size(), 4);
        QCOMPARE(jobs[0].templateFile, QStringLiteral("FM.fr3"));
        QCOMPARE(jobs[1].templateFile, QStringLiteral("FM.fr3"));
        QCOMPARE(jobs[2].templateFile, QStringLiteral("FuhrListe.fr3"));
        QCOMPARE(jobs[3].templateFile, QStringLiteral("Fuhrprotokoll.fr3"));
        // Einzelstamm: one row per log of the chosen truckloads; Sortiment: the same volume summed.
        QString in = evaluation::selectionIdList(ids);
        const int logs = scalar(db(), "select count(1) from XMLVERMESSSAGE where XVS_FF_ID in (" + in + ")").toInt();
        const double volume = scalar(db(), "select sum(XVS_FM_VOL_OR) from XMLVERMESSSAGE where XVS_FF_ID in (" + in + ")").toDouble();
        QCOMPARE(rows[0].size(), logs);
        double summed = 0;
        for (const QVariant &fm : rows[1])
            summed += fm.toDouble();
        QVERIFY(qAbs(summed - volume) < 1e-6);
        QCOMPARE(rows[2], QVariantList({"IH-0815", "I-1", "F-1001", "4712", "4711"}));
        QVariantList printed = rows[3];
        QVariantList wanted;
        for (qint64 i : ids)
            wanted << i;
        std::sort(printed.begin(), printed.end(), [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
        std::sort(wanted.begin(), wanted.end(), [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
        QCOMPARE(printed, wanted);
        QCOMPARE(fmKinds, (QList<std::optional<QVariant>>{QVariant(QStringLiteral("Einzelstamm")),
                                                          QVariant(QStringLiteral("Sortiment"))}));

        // After "Fuhrauswertung" the list was read anew keeping its marks and current row: the second
        // "Einzelstamm" prints the same truckloads as the first.
        QCOMPARE(view.CollectSelection(), ids);
        menuEntry(view, "Einzelstamm1")->trigger();
        QCOMPARE(jobs.size(), 5);
        QCOMPARE(rows[4], rows[0]);
        mark(view, {"4711"});
        view.filterBar()->filterButton()->click();
        QVERIFY(view.WZXFILE_Grid()->markedRows().isEmpty());
    }

    // "Sammeln" with an empty list leaves "Alle" alone; the prints of chosen truckloads say that
    // nothing is printed; "Aktualisieren" on another tab only closes the sums.
    void nothingToCollect()
    {
        TAnalyse_Form view;
        view.show();
        int shown = 0;
        view.setShowReport([&](const PrintJob &) { ++shown; });
        filterBy(view, QDate(2024, 1, 1), QDate(2026, 3, 31));
        showTab(view, "ProtFuhre_Sheet");
        view.summaryTab()->aktualisierenButton()->click();
        QVERIFY(view.summaryTab()->PROTFUHRE_Query()->isActive());
        showTab(view, "ProtokollDet_Sheet");
        view.RefreshSummary();
        QVERIFY(!view.summaryTab()->PROTFUHRE_Query()->isActive());

        filterBy(view, QDate(2025, 1, 1), QDate(2025, 1, 2));
        showTab(view, "ProtFuhre_Sheet");
        view.summaryTab()->Holzart_CB()->addItem(QStringLiteral("FI"));
        view.summaryTab()->sammelnButton()->click();
        QCOMPARE(view.summaryTab()->Holzart_CB()->count(), 1);
        QCOMPARE(view.summaryTab()->Holzart_CB()->currentText(), QStringLiteral("Alle"));
        view.summaryTab()->aktualisierenButton()->click();
        QVERIFY(!view.summaryTab()->PROTFUHRE_Query()->isActive());
        for (const char *entry : {"Fuhrauswertung1", "Einzelstamm1", "Sortiment1"})
            menuEntry(view, entry)->trigger();
        QCOMPARE(shown, 0);
        QCOMPARE(m_answers->informations, QStringList(3, QStringLiteral("Keine Fuhre gewählt: nichts gedruckt.")));
        menuEntry(view, "ImportierteFuhren1")->trigger();
        QCOMPARE(shown, 1);
        QVERIFY(m_answers->errors.isEmpty());
    }

    // Only the visible tab's queries run: the logs of the current truckload (as many as its
    // measurement rows), or its species with their quality rows.
    void visibleTabRunsAlone()
    {
        TAnalyse_Form view;
        view.show();
        filterBy(view, QDate(2024, 1, 1), QDate(2026, 3, 31));
        TQuery *species = view.qualityTab()->FPHOLZART_Query();
        for (const char *number : {"4711", "F-1001", "4712"}) {
            QVERIFY(view.WZXFILE_Query()->setCurrentRow(rowOf(view, number)));
            QVERIFY(view.FPLIST1_Query()->isActive());
            QVERIFY(!species->isActive());
            QVERIFY(!view.SpeciesFlag());
            QCOMPARE(view.FPLIST1_Query()->recordCount(),
                     scalar(db(), "select count(1) from XMLVERMESSSAGE where XVS_FF_ID=:F", {{"F", id(number)}}).toInt());
        }
        view.FPLIST1_Query()->fetchAll();
        QVERIFY(view.FPLIST1_Grid()->columnOfField(QStringLiteral("AbwKZ")) >= 0);
        showTab(view, "ProtokollSum_Sheet");
        QVERIFY(!view.FPLIST1_Query()->isActive());
        QVERIFY(view.SpeciesFlag());
        QCOMPARE(species->recordCount(), 2);   // 4712: FI and TA
        QVERIFY(view.qualityTab()->FPQUAL_Query()->isActive());
        showTab(view, "ProtFuhre_Sheet");
        QVERIFY(!view.FPLIST1_Query()->isActive());
        QVERIFY(!view.SpeciesFlag());
        QVERIFY(!view.summaryTab()->PROTFUHRE_Query()->isActive());
        QVERIFY(m_answers->errors.isEmpty());
    }

    // The summed protocol of marked truckloads against sums computed from their measurement rows,
    // for every species and for one (a code with a quote among them).
    void summedProtocol_data()
    {
        QTest::addColumn<QString>("species");
        QTest::newRow("Alle") << "Alle";
        QTest::newRow("FI") << "FI";
        QTest::newRow("a code with a quote") << "F'I";
    }
    void summedProtocol()
    {
        QFETCH(QString, species);
        TAnalyse_Form view;
        view.show();
        filterBy(view, day(-3), day(1));
        const QStringList numbers{"R1", "R3", "R4"};
        mark(view, numbers);
        showTab(view, "ProtFuhre_Sheet");
        SummaryTab *tab = view.summaryTab();
        tab->sammelnButton()->click();
        const int index = tab->Holzart_CB()->findText(species);
        QVERIFY(index >= 0);
        tab->Holzart_CB()->setCurrentIndex(index);
        tab->aktualisierenButton()->click();
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));

        QList<std::tuple<QString, double, double>> classes;
        SqlRows k = execOrThrow(db(), "select STK_NAME, STK_VON, STK_BIS from STAERKEKLASSE order by STK_VON, STK_BIS");
        while (k.next())
            classes << std::tuple{k.value(0).toString(), k.value(1).toDouble(), k.value(2).toDouble()};
        double total = 0;
        int count = 0;
        QMap<QString, std::pair<double, int>> perClass;
        for (const QString &n : numbers) {
            SqlRows logs = execOrThrow(db(), "select XVS_MD_GER_OR_VOL, XVS_FM_VOL_OR, XVS_HA_ID from XMLVERMESSSAGE where XVS_FF_ID=:F",
                                       {{"F", id(n)}});
            while (logs.next()) {
                if (species != QLatin1String("Alle") && logs.value(2).toString() != species)
                    continue;
                const double d = logs.value(0).toDouble();
                const double fm = logs.value(1).toDouble();
                total += fm;
                ++count;
                for (const auto &[name, from, to] : classes) {
                    if (d >= from && d <= to) {
                        perClass[name].first += fm;
                        ++perClass[name].second;
                    }
                }
            }
        }
        QVERIFY(count > 0);
        QCOMPARE(tab->sumLabelValue(QStringLiteral("Summe_fm")), germanVolume(total));
        QCOMPARE(tab->sumLabelValue(QStringLiteral("Summe_Stk")), QString::number(count));
        for (const auto &[name, from, to] : classes) {
            QCOMPARE(tab->sumLabelValue(QStringLiteral("fm_") + name), perClass.contains(name) ? germanVolume(perClass[name].first) : QString());
            QCOMPARE(tab->sumLabelValue(QStringLiteral("Stk_") + name), QString::number(perClass.value(name).second));
        }
        QCOMPARE(tab->SumProt_GB()->title(), QStringLiteral(" 3 Fuhren, Holzart %1 ").arg(species));

        // The charts of the same marks and species draw the same numbers.
        showTab(view, "Grafik_Sheet");
        QTRY_VERIFY(view.chartsTab()->chartData().totalCount > 0);
        const EvaluationChartData &chart = view.chartsTab()->chartData();
        QCOMPARE(chart.totalCount, qint64(count));
        QVERIFY(qAbs(chart.totalVolume - total) < 1e-6);
        QCOMPARE(chart.classes.size(), qsizetype(classes.size()));
        for (qsizetype i = 0; i < chart.classes.size(); ++i) {
            const std::pair<double, int> sums = perClass.value(chart.classes[i]);
            QVERIFY2(qAbs(chart.classVolumeSum(i) - sums.first) < 1e-6, qPrintable(chart.classes[i]));
            QCOMPARE(chart.classCountSum(i), qint64(sums.second));
        }
    }

    // While "Grafik" is visible it follows a new filter, the marks and the species chosen after
    // "Sammeln"; a filter without truckloads says so instead of drawing empty axes.
    void chartsFollowFilterAndSpecies()
    {
        TAnalyse_Form view;
        view.show();
        const auto logs = [this](const QStringList &numbers, const QString &species) {
            QList<qint64> ids;
            for (const QString &n : numbers)
                ids << id(n);
            const QString sql = "select count(1) from XMLVERMESSSAGE where XVS_FF_ID in (" + evaluation::selectionIdList(ids) + ")";
            if (species == QLatin1String("Alle"))
                return scalar(db(), sql).toLongLong();
            return scalar(db(), sql + " and XVS_HA_ID=:H", {{"H", species}}).toLongLong();
        };
        showTab(view, "Grafik_Sheet");
        filterBy(view, day(-3), day(-3));
        QTRY_COMPARE(view.chartsTab()->chartData().totalCount, logs({"R1"}, "Alle"));

        const QStringList marked{"R1", "R3", "R4"};
        filterBy(view, day(-3), day(1));
        mark(view, marked);
        QTRY_COMPARE(view.chartsTab()->chartData().totalCount, logs(marked, "Alle"));
        view.Sammeln();
        QComboBox *species = view.summaryTab()->Holzart_CB();
        species->setCurrentIndex(species->findText(QStringLiteral("F'I")));
        QVERIFY(logs(marked, "F'I") > 0);
        QTRY_COMPARE(view.chartsTab()->chartData().totalCount, logs(marked, "F'I"));

        filterBy(view, day(5), day(6));
        QTRY_COMPARE(view.chartsTab()->emptyText(), QStringLiteral("Keine Fuhre in der Liste."));
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // In the main window at its first size the totals of " Summe " in "Protokoll summiert" are in
    // sight, not behind the sideways scroll bar of the ten standard classes, and the charts keep the
    // height at which their axes stay readable (the tab scrolls instead).
    void readableAtFirstSize()
    {
        registerBuiltInViews();
        TMain_Form form;
        form.show();
        form.NavigateTo(QStringLiteral("Messprotokolle"), -1);
        auto *view = qobject_cast<TAnalyse_Form *>(form.dockedView()->viewWidget());
        QVERIFY(view);
        filterBy(*view, QDate(2026, 3, 2), QDate(2026, 3, 2));
        showTab(*view, "ProtokollSum_Sheet");
        QCoreApplication::processEvents();   // the layout settles as on screen
        for (const char *name : {"Summe_fm_Value", "Summe_Stk_Value"}) {
            auto *total = view->qualityTab()->ProtSum_GB()->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(total);
            QVERIFY(!total->text().isEmpty());
            QWidget *viewport = view->qualityTab()->ProtSum_GB()->parentWidget();
            const QRect shown(total->mapTo(viewport, QPoint(0, 0)), total->size());
            QVERIFY2(viewport->rect().contains(shown), name);
        }
        showTab(*view, "Grafik_Sheet");
        QTRY_VERIFY(view->chartsTab()->chartData().totalCount > 0);
        const QList<QChartView *> charts = view->chartsTab()->findChildren<QChartView *>();
        QCOMPARE(charts.size(), 6);
        // Room for five axis labels of the default font one above the other.
        for (QChartView *chart : charts)
            QVERIFY2(chart->chart()->plotArea().height() >= 5 * chart->fontMetrics().height(), qPrintable(chart->chart()->title()));
    }

    // A class saved in "Stärkeklasse" of the menu rebuilds the class views when the list closes; the
    // open tab and the summed protocol read the new columns at once, and nothing fails meanwhile.
    void classesChangedFromTheMenu()
    {
        TAnalyse_Form view;
        view.show();
        filterBy(view, QDate(2026, 3, 2), QDate(2026, 3, 3));
        showTab(view, "ProtokollSum_Sheet");
        QVERIFY(view.qualityTab()->FPQUAL_Query()->isActive());
        whenModalShows<TStaerkaklassen_Form>([](TStaerkaklassen_Form *list) {
            TQuery *q = list->query();
            q->append();
            q->setValue(QStringLiteral("STK_NAME"), QStringLiteral("K9"));
            q->setValue(QStringLiteral("STK_VON"), 200);
            q->setValue(QStringLiteral("STK_BIS"), 300);
            q->post();
            list->accept();
        });
        menuEntry(view, "Strkeklasse1")->trigger();
        QVERIFY(view.qualityTab()->FPQUAL_Query()->isActive());
        QVERIFY(view.qualityTab()->FPQUAL_Query()->findField(QStringLiteral("fm_K9")));
        QVERIFY(view.summaryTab()->sumLabelNames().contains(QStringLiteral("Stk_K9")));
        showTab(view, "ProtFuhre_Sheet");
        view.summaryTab()->aktualisierenButton()->click();
        QCOMPARE(view.summaryTab()->sumLabelValue(QStringLiteral("Stk_K9")), QStringLiteral("0"));
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
        QVERIFY(m_answers->informations.isEmpty());
    }

    // The quick choices are whole calendar months and the year, also across the turn of a year.
    void quickPeriods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<QDate>>("ends");   // this month, last month, this year
        QTest::newRow("January") << QDate(2024, 1, 15)
                                 << QList<QDate>{{2024, 1, 1}, {2024, 1, 31}, {2023, 12, 1}, {2023, 12, 31}, {2024, 1, 1}, {2024, 12, 31}};
        QTest::newRow("leap March") << QDate(2024, 3, 31)
                                    << QList<QDate>{{2024, 3, 1}, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}, {2024, 1, 1}, {2024, 12, 31}};
    }
    void quickPeriods()
    {
        QFETCH(QDate, today);
        QFETCH(QList<QDate>, ends);
        QList<QDate> got;
        QStringList captions;
        for (const evaluation::QuickPeriod &period : evaluation::quickPeriods(today)) {
            got << period.from << period.to;
            captions << period.caption;
        }
        QCOMPARE(got, ends);
        QCOMPARE(captions, QStringList({"Dieser Monat", "Letzter Monat", "Dieses Jahr"}));
    }

    // The period and the parties last filtered by come back for the user; a quick choice sets the
    // period and filters at once.
    void periodComesBackAndIsChosenQuickly()
    {
        test::SessionMemory session;
        {
            TAnalyse_Form view;
            view.show();
            filterBy(view, day(-3), day(1), {QStringLiteral("Holz Maier")});
        }
        TAnalyse_Form view;
        view.show();
        QCOMPARE(view.filterBar()->fromPicker()->date(), day(-3));
        QCOMPARE(view.filterBar()->toPicker()->date(), day(1));
        QCOMPARE(view.filterBar()->partyBoxes().first()->value(), QStringLiteral("Holz Maier"));

        QMenu *periods = view.filterBar()->periodButton()->menu();
        periods->actions().at(1)->trigger();
        const QDate monthStart(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        QCOMPARE(view.filterBar()->fromPicker()->date(), monthStart.addMonths(-1));
        QCOMPARE(view.filterBar()->toPicker()->date(), monthStart.addDays(-1));
        QVERIFY(view.WZXFILE_Query()->isActive());
        QVERIFY(m_answers->errors.isEmpty());
    }

    // Each entry of "Einstellungen" opens its editor as a modal window of its own.
    void editorsOfTheMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("Firmeneinstellungen") << "Firmeneinstellungen1" << "wzx::TFirmeneinstellungen_Form";
        QTest::newRow("Fehlermeldungen") << "Fehlermeldungen1" << "wzx::TFehlermeldungen_Form";
        QTest::newRow("Stärkeklasse") << "Strkeklasse1" << "wzx::TStaerkaklassen_Form";
        QTest::newRow("Werkslänge") << "Werkslnge1" << "wzx::TWerkslange_Form";
        QTest::newRow("Qualität") << "Qualitt1" << "wzx::TQualitat_Form";
        QTest::newRow("Holzart") << "Holzart1" << "wzx::TCodeList_Form";
        QTest::newRow("Land") << "Land1" << "wzx::TCodeList_Form";
        QTest::newRow("Abholzigkeit") << "Abholz1" << "wzx::TCodeList_Form";
        QTest::newRow("Abwertung Dimension") << "Abwertdim1" << "wzx::TCodeList_Form";
    }
    void editorsOfTheMenu()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        TAnalyse_Form view;
        view.show();
        QString shown;
        whenModalShows<QDialog>([&](QDialog *dialog) {
            shown = QLatin1String(dialog->metaObject()->className());
            dialog->reject();
        });
        menuEntry(view, entry.toLatin1().constData())->trigger();
        QCOMPARE(shown, window);
        QVERIFY(m_answers->errors.isEmpty());
    }

    // What is imported while the check window is open shows when it closes: the party lists and the
    // list are read anew.
    void checkerReadsTheListsAgain()
    {
        TAnalyse_Form view;
        view.show();
        filterBy(view, day(-3), day(1));
        QCOMPARE(listed(view), QStringList({"R1", "R2", "R3", "R4"}));
        const QString path = writeSawmillDocument(m_docs.path(), {"neu.xml", "N", {"Neue Säge"}, {day(0).toString("yyyyMMdd")}, {"090000"}, 2}, 1);
        bool imported = false;
        whenModalShows<TCheck_Form>([&](TCheck_Form *check) {
            imported = importDocuments(*m_dm, {path});
            static_cast<QDialog *>(check)->reject();
        });
        menuEntry(view, "Checker1")->trigger();
        QVERIFY(imported);
        QCOMPARE(listed(view), QStringList({"N1", "R1", "R2", "R3", "R4"}));
        QVERIFY(view.filterBar()->partyBoxes().first()->findText(QStringLiteral("Neue Säge")) >= 0);
        QVERIFY(m_answers->errors.isEmpty());
    }

    // "Datenbank entleeren" asks first; "Nein" keeps everything, "Ja" leaves the backup and empty lists.
    void emptyDatabase_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Nein") << false;
        QTest::newRow("Ja") << true;
    }
    void emptyDatabase()
    {
        QFETCH(bool, yes);
        m_answers.reset();
        DialogInteraction dialogs;
        ScopedUserInteraction installed(&dialogs);
        TAnalyse_Form view;
        view.show();
        filterBy(view, QDate(2024, 1, 1), QDate(2026, 3, 31));
        // The question, then (after "Ja") where the backup copy is.
        std::optional<MessageBoxAnswers> boxes(std::in_place, [yes](const QString &text) {
            return text.endsWith(QStringLiteral("Sind Sie sicher?")) ? (yes ? QStringLiteral("Ja") : QStringLiteral("Nein"))
                                                                    : QStringLiteral("OK");
        });
        menuEntry(view, "Datenbankentleeren1")->trigger();
        const QStringList texts = boxes->texts();
        const QString defaultAnswer = boxes->seen.value(0).defaultButton;
        boxes.reset();
        QCOMPARE(texts.value(0), QStringLiteral("Das Entleeren löscht 9 Fuhren aus 5 Importdateien; Stammdaten, Codelisten "
                                                "und Einstellungen bleiben. Vorher wird eine Sicherungskopie angelegt.\n"
                                                "Sind Sie sicher?"));
        QCOMPARE(defaultAnswer, QStringLiteral("Nein"));
        QCOMPARE(texts.size(), yes ? 2 : 1);
        if (yes)
            QVERIFY2(texts.at(1).contains(m_folder->databasePath() + QLatin1Char('_')) && texts.at(1).contains("Sicherung wiederherstellen"),
                     qPrintable(texts.at(1)));
        const int truckloads = scalar(db(), "select count(1) from WZXFILE where FF_ID<>FF_FF_ID").toInt();
        QCOMPARE(truckloads, yes ? 0 : 9);
        QCOMPARE(QFile::exists(m_folder->databasePath() + QLatin1Char('_')), yes);
        QCOMPARE(listed(view), yes ? QStringList() : QStringList({"4711", "4712", "F-1001", "I-1", "IH-0815"}));
        QVERIFY(view.WZXFILE_Query()->isActive());
        QCOMPARE(view.filterBar()->partyBoxes().first()->count(), yes ? 0 : 7);
        QVERIFY(view.FPLIST1_Query()->isActive());
    }
};

QTEST_MAIN(TestEvaluationView)
#include "tst_evaluation_view.moc"
