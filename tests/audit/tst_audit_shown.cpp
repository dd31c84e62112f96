// SPDX-License-Identifier: GPL-3.0-or-later
// Where the plausibility audit shows: wzx-revizi-cli audit and check (a second process on the same
// database file), the printout "Prüfprotokoll" from report, the check view's marks and section, the
// error report tab's section, and the evaluation's deviation per measuring station and sawmill, which
// must equal sums computed independently from the findings.
#include "AuditDocuments.h"
#include "audit/DeviationFigures.h"
#include "ui/widgets/PlausibilityList.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "import/ImportRun.h"
#include "import/RecordingFeedback.h"
#include "import/SampleDocument.h"
#include "printouts/ImportedTruckloads.h"
#include "support/CliRun.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "views/widgets/CheckForm.h"
#include "views/widgets/ErrorReportTab.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// A complete, valid sample document (no field error) whose first log's volume is raised by 5 %, its
// protocol sum raised with it.
QByteArray sampleWithRaisedLog(const QString &fileName, const QString &prefix)
{
    // Ten records; the valid sample is needed so that only the audit can produce findings.
    SampleOptions o;
    o.fileName = fileName;
    o.truckloadPrefix = prefix;
    o.records = 10;
    QByteArray xml = makeSampleDocument(o);
    // 11 is the length of "<FM_VOL_OR>", so start points at the first log's value; only that first
    // occurrence changes.
    const int start = xml.indexOf("<FM_VOL_OR>") + 11;
    const int end = xml.indexOf("</FM_VOL_OR>", start);
    const double old = xml.mid(start, end - start).toDouble();
    // Raised by 5 % and rounded to three decimals, e.g. a stated 0.400 becomes 0.420.
    const double raised = std::round(old * 1.05 * 1000) / 1000;
    xml.replace(start, end - start, QByteArray::number(raised, 'f', 3));
    // 14 is the length of "<SUM_VERR_VOL>". The protocol sum is shifted by the same difference so
    // the field checks' sum still agrees and the document keeps no field error.
    const int sumStart = xml.indexOf("<SUM_VERR_VOL>") + 14;
    const int sumEnd = xml.indexOf("</SUM_VERR_VOL>", sumStart);
    const double sum = xml.mid(sumStart, sumEnd - sumStart).toDouble() + raised - old;
    xml.replace(sumStart, sumEnd - sumStart, QByteArray::number(sum, 'f', 3));
    return xml;
}

// The same sample unchanged, whose logs all fit the GES rule.
QByteArray plainSample(const QString &fileName, const QString &prefix)
{
    SampleOptions o;
    o.fileName = fileName;
    o.truckloadPrefix = prefix;
    o.records = 10;
    return makeSampleDocument(o);
}

} // namespace

class TestAuditShown : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Records the dialogs the code under test shows; the form test reads its informations list.
    std::unique_ptr<ScriptedInteraction> m_dialogs;
    QTemporaryDir m_docs;
    // Owned by m_folder, so it is cleared when the folder goes.
    TMainDataModule *m_dm = nullptr;

    QString document(const QString &name, const QByteArray &bytes) { return writeFile(m_docs.path(), name, bytes); }

    bool import(const QString &path, bool audit = true)
    {
        RecordingFeedback feedback;
        ImportRun run(*m_dm, feedback);
        run.setAudit(audit);
        return run.run([&] { run.ImportFile(path); });
    }

    qint64 truckload(const QString &number) { return truckloadId(m_dm->database(), number); }

private slots:
    // Runs before every test function and data row, giving each one a fresh program folder and
    // database.
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        m_dialogs = std::make_unique<ScriptedInteraction>();
    }

    // The dialogs are dropped before the folder that owns the data module.
    void cleanup()
    {
        m_dialogs.reset();
        m_folder.reset();
        m_dm = nullptr;
    }

    // "audit" audits what was stored without the audit; "--strict" and "--alle" as the help says.
    void auditCommand()
    {
        // Stored without the audit, so the CLI, a second process on the same database, has a
        // truckload to audit.
        QVERIFY(import(document(QStringLiteral("a.xml"), sampleWithRaisedLog(QStringLiteral("a.xml"), QStringLiteral("A"))), false));
        QCOMPARE(scalar(m_dm->database(), QStringLiteral("select count(1) from PRUEFFUHRE")).toInt(), 0);
        CliResult r = runCli(m_folder->path(), {QStringLiteral("audit")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Fuhre A1:")) && r.out.contains(QStringLiteral("Nr. 1: FM_VOL_OR")), qPrintable(r.out));
        // The summary line counts one truckload, one truckload with a finding and one finding.
        QVERIFY2(r.out.endsWith(QStringLiteral("1 Fuhren geprüft, 1 mit Befund, 1 Befunde.\n")), qPrintable(r.out));
        // A second "audit" finds nothing left to audit, because A1 now has results.
        r = runCli(m_folder->path(), {QStringLiteral("audit"), QStringLiteral("--strict")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("0 Fuhren geprüft")), qPrintable(r.out));
        // --alle audits A1 again, and with --strict its finding makes the exit code 1.
        r = runCli(m_folder->path(), {QStringLiteral("audit"), QStringLiteral("--alle"), QStringLiteral("--strict")});
        QCOMPARE(r.exitCode, 1);
        // An unknown truckload and an unknown option both give exit code 2.
        r = runCli(m_folder->path(), {QStringLiteral("audit"), QStringLiteral("fuhr:NICHTDA")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(runCli(m_folder->path(), {QStringLiteral("audit"), QStringLiteral("--falsch")}).exitCode, 2);
    }

    // check lists the findings (JSON: under "plausibility"); they decide the exit code only with --strict.
    void checkCommand_data()
    {
        QTest::addColumn<bool>("raised");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("plausible") << false << false << 0;
        QTest::newRow("plausible, strict") << false << true << 0;
        QTest::newRow("raised log") << true << false << 0;
        // Only a finding together with --strict gives exit code 1.
        QTest::newRow("raised log, strict") << true << true << 1;
    }

    void checkCommand()
    {
        QFETCH(bool, raised);
        QFETCH(bool, strict);
        QFETCH(int, exitCode);
        // check reads the document file directly; it was never imported into this database.
        const QString path = document(QStringLiteral("c.xml"), raised ? sampleWithRaisedLog(QStringLiteral("c.xml"), QStringLiteral("C"))
                                                                      : plainSample(QStringLiteral("c.xml"), QStringLiteral("C")));
        QStringList args{QStringLiteral("check"), QStringLiteral("--json")};
        if (strict)
            args << QStringLiteral("--strict");
        const CliResult r = runCli(m_folder->path(), args << path);
        QCOMPARE(r.exitCode, exitCode);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        const QJsonArray list = json.value(QStringLiteral("plausibility")).toArray();
        QCOMPARE(list.size(), raised ? 1 : 0);
        // The rule is read from files[0].truckloads[0] in the JSON output.
        const QJsonObject truckload = json[QStringLiteral("files")][0][QStringLiteral("truckloads")][0].toObject();
        QCOMPARE(truckload.value(QStringLiteral("rule")).toString(), QStringLiteral("LAENGE_GES, MD_GER_OR_VOL wie angegeben"));
        if (raised) {
            const QJsonObject f = list[0].toObject();
            QCOMPARE(f.value(QStringLiteral("kind")).toString(), QStringLiteral("Volumen"));
            QCOMPARE(f.value(QStringLiteral("record")).toString(), QStringLiteral("1"));
            QCOMPARE(f.value(QStringLiteral("truckload")).toString(), QStringLiteral("C1"));
            QVERIFY(f.value(QStringLiteral("stated")).toDouble() > f.value(QStringLiteral("recomputed")).toDouble());
            // About 5 %, within 0.5, because the raised volume was rounded to three decimals.
            QVERIFY(std::abs(f.value(QStringLiteral("percent")).toDouble() - 5.0) < 0.5);
        }
        // The text form names the rule and the finding.
        const CliResult text = runCli(m_folder->path(), {QStringLiteral("check"), path});
        QVERIFY2(text.out.contains(QStringLiteral("Plausibilität: Rechenregel")), qPrintable(text.out));
        QCOMPARE(text.out.contains(QStringLiteral("Plausibilität Volumen Nr. 1: FM_VOL_OR")), raised);
    }

    void pruefprotokollFromReport()
    {
        // Imported with the audit, so the printout has a result and a finding to show.
        QVERIFY(import(document(QStringLiteral("p.xml"), sampleWithRaisedLog(QStringLiteral("p.xml"), QStringLiteral("P")))));
        const QString pdf = m_docs.filePath(QStringLiteral("pruef.pdf"));
        const CliResult r = runCli(m_folder->path(), {QStringLiteral("report"), QStringLiteral("Prüfprotokoll"),
                                                      QStringLiteral("--truckload"), QStringLiteral("P1"),
                                                      QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        // Ten logs recomputed and nine matched, because only the first log was raised.
        for (const QString &expected : {QStringLiteral("Prüfprotokoll"), QStringLiteral("Fuhre P1"),
                                        QStringLiteral("LAENGE_GES, MD_GER_OR_VOL wie angegeben"),
                                        QStringLiteral("Stämme nachgerechnet: 10, davon nach der Rechenregel getroffen: 9"),
                                        QStringLiteral("Volumen"), QStringLiteral("FM_VOL_OR")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        // The single finding's deviation must appear in the PDF with three decimals in German
        // format, followed by " fm =".
        const double deviation = scalar(m_dm->database(), QStringLiteral("select PB_DIFF_FM from PRUEFBEFUND")).toDouble();
        QVERIFY2(text.contains(germanNumber(deviation, 3) + QStringLiteral(" fm =")), qPrintable(text));
    }

    // The check view marks the truckload with findings, shows them below its values, and audits
    // stored truckloads from its menu.
    void checkViewMarksAndLists()
    {
        QVERIFY(import(document(QStringLiteral("v.xml"), plainSample(QStringLiteral("v.xml"), QStringLiteral("V")))));
        // V1 is audited at import and W1 is not, so the menu command has exactly one truckload to
        // audit.
        QVERIFY(import(document(QStringLiteral("w.xml"), sampleWithRaisedLog(QStringLiteral("w.xml"), QStringLiteral("W"))), false));
        TCheck_Form form;
        form.show();
        // Rejects a run dialog if showing the runs opened one, so the form stays usable.
        form.ShowImportRuns();
        if (form.runDialog())
            form.runDialog()->reject();
        QAction *command = form.menuBar()->findChild<QAction *>(QStringLiteral("Plausibilitaet1"));
        QVERIFY(command);
        // The audit runs in the background, and QTRY_VERIFY waits until it is done.
        command->trigger();
        QTRY_VERIFY(!form.auditRunning());
        // The message counts only W1, because V1 already had results.
        QCOMPARE(m_dialogs->informations.value(0),
                 QStringLiteral("1 Fuhren auf Plausibilität geprüft, 1 mit Befund, 1 Befunde."));

        form.runQuery()->last();   // the second run: W1, audited from the menu
        QVERIFY(!form.truckloadQuery()->isEmpty());
        QCOMPARE(form.truckloadQuery()->value(QStringLiteral("FF_FUHRNUMMER")).toString(), QStringLiteral("W1"));
        // PLAUS 1 marks the truckload that has findings.
        QCOMPARE(form.truckloadQuery()->value(QStringLiteral("PLAUS")).toInt(), 1);
        TQuery *findings = form.plausibilityList()->PRUEFBEFUND_Query();
        // The findings list refreshes after the current row changes, so it is polled.
        QTRY_VERIFY(findings->isActive() && !findings->isEmpty());
        QCOMPARE(findings->value(QStringLiteral("PB_NR")).toString(), QStringLiteral("1"));
        // The rule label reports 9 of the 10 logs matched.
        QVERIFY(form.plausibilityList()->ruleLabel()->text().contains(QStringLiteral("9 von 10 Stämmen")));

        form.runQuery()->first();   // V1: plausible
        // V1 carries no mark, an empty list, and a label ending in "keine Befunde".
        QCOMPARE(form.truckloadQuery()->value(QStringLiteral("PLAUS")).toInt(), 0);
        QTRY_VERIFY(findings->isActive() && findings->isEmpty());
        QVERIFY(form.plausibilityList()->ruleLabel()->text().endsWith(QStringLiteral("keine Befunde")));
    }

    // The protocol views' error report tab has the section "Plausibilität" for the same truckload.
    void errorReportSection()
    {
        QVERIFY(import(document(QStringLiteral("e.xml"), sampleWithRaisedLog(QStringLiteral("e.xml"), QStringLiteral("E")))));
        TQuery list(MainDataModule()->handle());
        // Lists the WZXFILE rows whose FF_ID differs from FF_FF_ID; here that is the imported
        // truckload.
        list.setSql({QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID order by FF_ID")});
        TDataSource source(&list);
        ErrorReportTab tab(PrintFamily::Sawmill);
        // The tab is bound before the list opens. openTab activates the findings query and
        // closeTab deactivates it again.
        tab.bindTo(&source);
        list.open();
        tab.openTab();
        TQuery *findings = tab.plausibilityList()->PRUEFBEFUND_Query();
        QVERIFY(findings->isActive());
        QCOMPARE(findings->value(QStringLiteral("PB_ART")).toString(), QStringLiteral("Volumen"));
        QCOMPARE(findings->value(QStringLiteral("PB_FELD")).toString(), QStringLiteral("FM_VOL_OR"));
        tab.closeTab();
        QVERIFY(!findings->isActive());
    }

    // The deviation per station and per sawmill equals the findings' sums; truckloads without a rule
    // do not count.
    void deviationMatchesTheFindings()
    {
        // Two stations in one truckload, a second sawmill, and a truckload without a rule.
        QList<TestLog> mixed = logsByRule(QStringLiteral("LAENGE_GES"), false, 20);
        // Logs 1–10 go to station 7 and logs 11–20 to station 8.
        for (int i = 0; i < mixed.size(); ++i)
            mixed[i].station = i < 10 ? QStringLiteral("7") : QStringLiteral("8");
        // Log 3 at station 7 is raised 4 %, and log 15 at station 8 is lowered 3 %, which gives
        // opposite signs per station.
        mixed[2].volume = QString::number(mixed[2].volume.toDouble() * 1.04, 'f', 3);
        mixed[14].volume = QString::number(mixed[14].volume.toDouble() * 0.97, 'f', 3);
        QVERIFY(import(document(QStringLiteral("d1.xml"), sawmillDocument(QStringLiteral("d1.xml"), QStringLiteral("D1"), mixed))));
        // The second sawmill's truckload fits the rounded-down NK rule, with its first log raised
        // 10 %; its customer name is swapped to make it a different sawmill.
        QList<TestLog> other = logsByRule(QStringLiteral("LAENGE_GEM_NK"), true);
        other[0].volume = QString::number(other[0].volume.toDouble() * 1.1, 'f', 3);
        QByteArray second = sawmillDocument(QStringLiteral("d2.xml"), QStringLiteral("D2"), other);
        second.replace("Säge Nord", "Säge Süd");
        QVERIFY(import(document(QStringLiteral("d2.xml"), second)));
        // Every second log is raised 20 %, so no rule is recognised and D3 must not count.
        QList<TestLog> noRule = logsByRule(QStringLiteral("LAENGE_GES"), false);
        for (int i = 0; i < noRule.size(); i += 2)
            noRule[i].volume = QString::number(noRule[i].volume.toDouble() * 1.2, 'f', 3);
        QVERIFY(import(document(QStringLiteral("d3.xml"), sawmillDocument(QStringLiteral("d3.xml"), QStringLiteral("D3"), noRule))));
        const QList<qint64> ids{truckload(QStringLiteral("D1")), truckload(QStringLiteral("D2")), truckload(QStringLiteral("D3"))};

        EvaluationChartsTab tab;
        // The date range is wide enough to include all three truckloads.
        tab.showTruckloads(ids, QString(), QDate(2000, 1, 1), QDate(2100, 1, 1));
        const audit::DeviationFigures &figures = tab.deviationFigures();
        const QSqlDatabase db = m_dm->database();
        // Independently: the volume findings by station, and the stated volumes of the measurement rows.
        QStringList stations;
        for (const audit::DeviationFigure &f : figures.stations) {
            stations << f.name;
            // Each station's deviation must equal the sum of its volume findings' PB_DIFF_FM.
            const double findings = scalar(db, QStringLiteral("select coalesce(sum(PB_DIFF_FM), 0) from PRUEFBEFUND where PB_ART='Volumen' and PB_MESSSTELLE=:S"),
                                           {{QStringLiteral("S"), f.name}}).toDouble();
            QVERIFY2(std::abs(f.deviation - findings) < 1e-9, qPrintable(f.name));
            // The stated volume is summed over D1 and D2 only, leaving out D3, which has no rule.
            const double stated = scalar(db, QStringLiteral("select sum(XVS_FM_VOL_OR) from XMLVERMESSSAGE where XVS_MESSSTELLE_ID=:S "
                                                            "and XVS_FF_ID in (:A, :B)"),
                                         {{QStringLiteral("S"), f.name}, {QStringLiteral("A"), ids[0]}, {QStringLiteral("B"), ids[1]}}).toDouble();
            QVERIFY2(std::abs(f.volumeStated - stated) < 1e-9, qPrintable(f.name));
        }
        // Station "1" comes from D2's default station.
        QCOMPARE(stations, (QStringList{"1", "7", "8"}));
        // Each of the two sawmills has one truckload, since D3 is left out.
        QCOMPARE(figures.sawmills.size(), 2);
        for (const audit::DeviationFigure &f : figures.sawmills) {
            const double findings = scalar(db, QStringLiteral("select coalesce(sum(PB_DIFF_FM), 0) from PRUEFBEFUND inner join WZXFILE "
                                                              "on FF_ID=PB_FF_ID where PB_ART='Volumen' and FF_SAEGEWERK=:S"),
                                           {{QStringLiteral("S"), f.name}}).toDouble();
            QVERIFY2(std::abs(f.deviation - findings) < 1e-9, qPrintable(f.name));
            QCOMPARE(f.truckloads, 1);
        }
        // Station 7 holds the raised log, so its deviation is positive; station 8 holds the
        // lowered log, so its deviation is negative.
        QVERIFY(figures.stations[1].deviation > 0);
        QVERIFY(figures.stations[2].deviation < 0);
        QCOMPARE(tab.charts().size(), 6);
    }
};

QTEST_MAIN(TestAuditShown)
#include "tst_audit_shown.moc"
