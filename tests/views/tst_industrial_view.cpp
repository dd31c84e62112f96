// SPDX-License-Identifier: GPL-3.0-or-later
// The industrial-wood protocol view offscreen over a database that holds both families, imported by
// the real import run: each view lists only its own family, the list is ordered by delivery date but
// filtered by measuring date, what the industrial view shows differently (raw date texts, explanations
// as stored, its positions, its sum protocol, its tabs) and its printouts.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/ModalAnswer.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "shell/widgets/MainForm.h"
#include "support/ScriptedInteraction.h"
#include "views/SawmillTestData.h"
#include "views/widgets/ErrorReportTab.h"
#include "views/widgets/ProtocolFilterBar.h"
#include "views/widgets/WzxdatIndForm.h"
#include "views/widgets/WzxdatSaegeForm.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

const QString kImportPath = QStringLiteral("Import.Alle.WZXDAT-IND");
const QString kTruckloadPath = QStringLiteral("Messprotokolle.Alle.WZXDAT-IND");

// A view of either family at the truckload list.
std::unique_ptr<ProtocolViewBase> openView(bool industrial, bool import = false)
{
    std::unique_ptr<ProtocolViewBase> view;
    if (industrial)
        view = std::make_unique<TWZXDATIND_Form>();
    else
        view = std::make_unique<TWZXDATSAEGE_Form>();
    view->enterPath({(import ? QStringLiteral("Import.Alle.") : QStringLiteral("Messprotokolle.Alle."))
                         + (industrial ? QStringLiteral("WZXDAT-IND") : QStringLiteral("WZXDAT-SAEGE")),
                     false, false});
    return view;
}

// One column of an open query, every row.
QStringList column(TQuery *q, const QString &field)
{
    QStringList out;
    const int c = q->fieldByName(field).index();
    for (const QVariantList &row : allRows(*q))
        out << row.value(c).toString();
    return out;
}

QStringList shownCaptions(const TCCDBGrid *grid)
{
    QStringList out;
    for (const TColumn &c : grid->columns())
        out << (c.visible ? c.caption : QStringLiteral("(%1)").arg(c.fieldName));
    return out;
}

} // namespace

// One program folder for all cases: they read the imported rows and change none of them (the one
// explanation changed is changed alike by every case that reads it).
class TestIndustrialView : public QObject
{
    Q_OBJECT
    struct Home
    {
        TestProgramFolder folder;
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
    };
    std::unique_ptr<Home> m_home;
    QTemporaryDir m_docs;

    QSqlDatabase db() const { return m_home->dm->database(); }
    ScriptedInteraction &answers() { return m_home->answers; }

private slots:
    // A sawmill document (S1, S2) and an industrial-wood one (I1 to I3) of other customers. The
    // industrial truckloads are delivered in the order I1, I3, I2 and measured in the order I1, I2,
    // I3; I3 is delivered in January and measured in February. Positions 2 and 3 of I1 carry the
    // same faulty quality.
    void initTestCase()
    {
        m_home = std::make_unique<Home>();
        QVERIFY(m_home->dm);
        SawmillDocument s{"saege.xml", "S", {"Sägewerk Öhler"}, {"20240110", "20240111"}, {"061500"}, 3};
        SawmillDocument i{"industrie.xml", "I", {"Papierfabrik Au", "Plattenwerk Süd", "Papierfabrik Au"},
                          {"20240106", "20240121", "20240201"}, {}, 3, FormatFamily::IndustrialWood};
        const QString pathI = writeSawmillDocument(m_docs.path(), i, 3);
        QFile file(pathI);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        xml = replaceEach(xml, QStringLiteral("LIEF_DAT"), {"20240105", "20240120", "20240112"});
        xml = replaceEach(xml, QStringLiteral("LIEF_TIME"), {"063000"});
        xml = replaceEach(xml, QStringLiteral("MESS_TIME_IN"), {"071500", "081500", "091500"});
        xml = replaceEach(xml, QStringLiteral("Q_REG_ID"), {"A", "ZZ", "ZZ", "B"});
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();
        QStringList errors;
        QVERIFY2(importDocuments(*m_home->dm, {writeSawmillDocument(m_docs.path(), s, 2), pathI}, &errors),
                 qPrintable(errors.join('\n')));
    }
    void cleanupTestCase() { m_home.reset(); }

    // Each view lists its own family only: truckloads, files and the lookup lists of both bars.
    void familiesApart_data()
    {
        QTest::addColumn<bool>("industrial");
        QTest::addColumn<QStringList>("truckloads");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("customers");
        QTest::addColumn<QStringList>("formats");
        QTest::newRow("industrial wood") << true << QStringList{"I2", "I3", "I1"} << QStringList{"industrie.xml", "industrie.xml"}
                                         << QStringList{"Papierfabrik Au", "Plattenwerk Süd"} << QStringList{"WZXDAT-IND 1.01"};
        QTest::newRow("sawmill") << false << QStringList{"S2", "S1"} << QStringList{"saege.xml"} << QStringList{"Sägewerk Öhler"}
                                 << QStringList{"WZXDAT-SAEGE 1.01"};
    }
    void familiesApart()
    {
        QFETCH(bool, industrial);
        QFETCH(QStringList, truckloads);
        QFETCH(QStringList, files);
        QFETCH(QStringList, customers);
        QFETCH(QStringList, formats);
        auto view = openView(industrial);
        QCOMPARE(column(view->FUHREN_Query(), "FF_FUHRNUMMER"), truckloads);
        view->SetImportMode(true);
        QCOMPARE(column(view->IMPORTDATEI_Query(), "FF_FILENAME"), files);   // one row per customer
        for (ProtocolFilterBar *bar : {view->importFilterBar(), view->truckloadFilterBar()}) {
            QStringList offered;
            for (int i = 0; i < bar->customerBox()->count(); ++i)
                offered << bar->customerBox()->itemText(i);
            QCOMPARE(offered, customers);
            QCOMPARE(bar->formatBox()->count(), formats.size());
            QCOMPARE(bar->formatBox()->itemText(0), formats.first());
        }
    }

    // Newest delivery first, whatever the measuring dates; the date range applies to the measuring
    // date, both ends included.
    void orderByDeliveryFilterByMeasuring_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("default range") << QDate(2006, 1, 1) << QDate::currentDate() << QStringList{"I2", "I3", "I1"};
        QTest::newRow("January: I3 delivered, not measured") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << QStringList{"I2", "I1"};
        QTest::newRow("one measuring day") << QDate(2024, 1, 21) << QDate(2024, 1, 21) << QStringList{"I2"};
        QTest::newRow("February: measured, delivered before") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QStringList{"I3"};
        QTest::newRow("delivery days only") << QDate(2024, 1, 12) << QDate(2024, 1, 12) << QStringList{};
    }
    void orderByDeliveryFilterByMeasuring()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, listed);
        auto view = openView(true);
        ProtocolFilterBar *bar = view->truckloadFilterBar();
        bar->fromPicker()->setDate(from);
        bar->toPicker()->setDate(to);
        bar->runButton()->click();
        QCOMPARE(column(view->FUHREN_Query(), "FF_FUHRNUMMER"), listed);
        const int delivered = view->FUHREN_Grid()->columnOfField(QStringLiteral("COLINDEXLIEFDAT"));
        QCOMPARE(view->FUHREN_Grid()->column(delivered).sortUpOrDown, int(SortDescending));
    }

    // Where the families' views show the same data differently: the date texts as stored (the
    // measuring date with the time of entry) and the explanations with their line breaks in the
    // industrial view, converted and on one line in the sawmill view; no "Summe", which the
    // industrial-wood import never fills.
    void familyDifferences_data()
    {
        QTest::addColumn<bool>("industrial");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("industrial wood") << true << "20240120 063000" << "20240121 081500" << "Tag der\r\nLieferung"
                                         << QStringList{"Fuhrnummer", "Lieferdatum", "Messdatum", "Kunde", "Frächter", "Datei",
                                                        "Format/Version"};
        QTest::newRow("sawmill") << false << "31.01.2024 07:30" << "11.01.2024 06:15" << "Tag der Lieferung"
                                 << QStringList{"Fuhrnummer", "Lieferdatum", "Messdatum", "Kunde", "Frächter", "Summe", "Datei",
                                                "Format/Version"};
    }
    void familyDifferences()
    {
        QFETCH(bool, industrial);
        QFETCH(QString, delivered);
        QFETCH(QString, measured);
        QFETCH(QString, explanation);
        QFETCH(QStringList, captions);
        execOrThrow(db(), "update ERKLARUNG set EK_TEXT1='Tag der'||char(13,10)||'Lieferung' where EK_NAME='LIEF_DAT'");
        auto view = openView(industrial);
        TCCDBGrid *list = view->FUHREN_Grid();
        QStringList visible = shownCaptions(list);
        visible.removeIf([](const QString &c) { return c.startsWith(QLatin1Char('(')); });
        QCOMPARE(visible, captions);
        QCOMPARE(list->cellText(0, list->columnOfField(QStringLiteral("COLINDEXLIEFDAT"))), delivered);
        QCOMPARE(list->cellText(0, list->columnOfField(QStringLiteral("COLINDEXMESSDAT"))), measured);
        TQuery *daten = view->DATEN_Query();
        QVERIFY(daten->locate(QStringLiteral("ND_NAME"), QStringLiteral("LIEF_DAT")));
        TCCDBGrid *grid = view->dataGrid(QStringLiteral("Allgemein_Grid"));
        QCOMPARE(grid->cellText(daten->currentRow(), grid->columnOfField(QStringLiteral("COLINDEXTXT"))), explanation);
    }

    // Eight tabs; the positions as a table with the family's captions and as numbered nodes; the sum
    // protocol of VGES; the error report lists the positions that carry a faulty value.
    void tabsOfATruckload()
    {
        TWZXDATIND_Form view;
        view.enterPath({kTruckloadPath, false, false});
        QCOMPARE(view.objectName(), QStringLiteral("WZXDATIND_Form"));
        QStringList tabs;
        for (int i = 0; i < view.PC()->count(); ++i)
            tabs << view.PC()->widget(i)->objectName() + QLatin1Char(' ') + view.PC()->tabText(i);
        QCOMPARE(tabs, QStringList({"Allgemein_Sheet Allgemein", "Kunde_Sheet Kunde", "Lieferant_Sheet Lieferant",
                                    "Fraechter_Sheet Frächter", "DetProtShow_Sheet Detailprotokoll",
                                    "Detailprotokoll_Sheet Detailprotokoll", "Summenprotokoll_Sheet Summenprotokoll",
                                    "Fehlerreport_Sheet Fehlerreport"}));
        QCOMPARE(view.FUHREN_Grid()->columns().last().caption, QStringLiteral("EH"));
        QVERIFY(view.activeTruckloadList()->locate(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("I1")));
        const qint64 truckload = view.currentTruckloadId();

        view.PC()->setCurrentWidget(view.page(QStringLiteral("Summenprotokoll_Sheet")));
        const QStringList sums = column(view.DATEN_Query(), "ND_NAME");
        QVERIFY(sums.contains("GES_VERR_MENGE") && sums.contains("TG_PROZENT"));
        QCOMPARE(sums.size(), scalar(db(), "select count(1) from NODEDATA inner join NODE on N_ID=ND_N_ID "
                                           "where N_FF_ID=:F and N_NAME='VGES'", {{"F", truckload}}).toInt());

        view.PC()->setCurrentWidget(view.page(QStringLiteral("DetProtShow_Sheet")));
        QCOMPARE(view.measurementQuery()->objectName(), QStringLiteral("XMLVERMESSIND_Query"));
        QCOMPARE(column(view.measurementQuery(), "XVI_POS_ID"), QStringList({"1", "2", "3"}));
        QCOMPARE(shownCaptions(view.measurementGrid()),
                 QStringList({"Pos.Nr.", "HA", "HA EAN", "Q Reg", "Q Fakt", "Frakt", "Auft.", "Menge", "Menge EH",
                              "Verr. Menge.", "Verr. Menge. EH", "(XVI_ID)", "(XVI_FF_ID)"}));

        view.SetCheckMode(true, true);
        QCOMPARE(column(view.DETPROTNR_Query(), "ID"), QStringList({"1", "2", "3"}));
        QVERIFY(column(view.DETPROT_Query(), "ND_NAME").contains("POS_MENGE"));
        view.PC()->setCurrentWidget(view.page(QStringLiteral("Fehlerreport_Sheet")));
        TQuery *report = view.errorReportTab()->FEHLERREPORT_Query();
        QVERIFY(report->locate(QStringLiteral("ND_VALUE"), QStringLiteral("ZZ")));
        QCOMPARE(report->value(QStringLiteral("POS")).toString(), QStringLiteral("2,3"));
    }

    // The print menu "DruckInd_Popup" of the main window: every entry shows a preview with pages.
    void printMenuThroughTheMainWindow()
    {
        registerBuiltInViews();
        TMain_Form form;
        form.NavigateTo(kImportPath, -1);
        QCOMPARE(form.dockedViewName(), QStringLiteral("WZXDAT-IND"));
        auto *view = qobject_cast<TWZXDATIND_Form *>(form.dockedView()->viewWidget());
        QVERIFY(view && view->ImportMode());
        QVERIFY(form.findChild<QAction *>(QStringLiteral("Del_Action"))->isEnabled());
        form.NavigateTo(kTruckloadPath, -1);
        QCOMPARE(form.dockedView()->viewWidget(), view);
        QVERIFY(!view->ImportMode());
        auto *menu = form.findChild<QMenu *>(QStringLiteral("DruckInd_Popup"));
        QVERIFY(menu);
        const auto pagesShown = [](QAction *entry) {
            int pages = 0;
            whenModalShows<TReportPreview_Form>([&pages](TReportPreview_Form *preview) {
                pages = preview->pageCount();
                preview->reject();
            });
            entry->trigger();
            return pages;
        };
        const QStringList captions{"Fuhrinfo", "Importierte Fuhren", "Fehlerreport", "Prüfprotokoll"};
        QCOMPARE(menu->actions().size(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(menu->actions().at(i)->text(), captions.at(i));
            QVERIFY2(pagesShown(menu->actions().at(i)) > 0, qPrintable(captions.at(i)));
        }
        QVERIFY2(answers().errors.isEmpty(), qPrintable(answers().errors.join('\n')));
    }

    // "Fuhrinfo" and "Fehlerreport" print the current truckload of the active list, "Importierte
    // Fuhren" every truckload of both families; with no truckload nothing is printed and the user is
    // told so.
    void printedTruckloads_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<int>("printout");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("Fuhrinfo, truckload list") << false << int(Printout::FuhrinfoInd) << "frxPRINTWZXFILE" << QStringList{"I3"};
        QTest::newRow("Fehlerreport, file's truckloads") << true << int(Printout::FehlerreportInd) << "frxPRINTWZXFILE"
                                                         << QStringList{"I3"};
        QTest::newRow("Importierte Fuhren") << false << int(Printout::ImportierteFuhrenInd) << "frxFUHRLISTE"
                                            << QStringList{"I1", "I2", "I3", "S1", "S2"};
    }
    void printedTruckloads()
    {
        QFETCH(bool, import);
        QFETCH(int, printout);
        QFETCH(QString, dataset);
        QFETCH(QStringList, printed);
        answers().informations.clear();
        auto view = openView(true, import);
        if (import)
            QVERIFY(view->IMPORTDATEI_Query()->locate(QStringLiteral("COLINDEXKUNDE"), QStringLiteral("Papierfabrik Au")));
        QVERIFY(view->activeTruckloadList()->locate(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("I3")));
        QStringList numbers;
        QString templateFile;
        view->setShowReport([&](const PrintJob &job) {
            templateFile = job.templateFile;
            ReportQuery *rows = job.dataset(dataset);
            QVERIFY(rows);
            rows->open();
            for (rows->first(); !rows->eof(); rows->next())
                numbers << rows->value(QStringLiteral("FF_FUHRNUMMER")).toString();
        });
        view->print(Printout(printout));
        numbers.sort();
        QCOMPARE(numbers, printed);
        QCOMPARE(templateFile, templateFileOf(Printout(printout)));

        view->truckloadFilterBar()->toPicker()->setDate(QDate(2006, 1, 1));
        view->importFilterBar()->toPicker()->setDate(QDate(2006, 1, 1));
        (import ? view->importFilterBar() : view->truckloadFilterBar())->runButton()->click();
        templateFile.clear();
        view->print(Printout(printout));
        QCOMPARE(answers().informations.isEmpty(), !printsCurrentTruckload(Printout(printout)));
        QCOMPARE(templateFile.isEmpty(), printsCurrentTruckload(Printout(printout)));
    }
};

QTEST_MAIN(TestIndustrialView)
#include "tst_industrial_view.moc"
