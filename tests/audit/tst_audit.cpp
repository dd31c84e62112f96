// SPDX-License-Identifier: GPL-3.0-or-later
// The plausibility audit through the real import into a real database file: the rule a document's
// volumes were computed by, the logs it does not reproduce, the logs' consistency, the industrial-wood
// totals, the audit of stored truckloads (with a rule added as data), and the field checks' counters
// untouched by it.
#include "AuditDocuments.h"
#include "audit/StoredAudit.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "import/ImportRun.h"
#include "import/RecordingFeedback.h"
#include "support/TestProgramFolder.h"

#include <QTemporaryDir>
#include <QtTest>

// These declarations let industrialWood carry the two structs as QTest data columns.
Q_DECLARE_METATYPE(wzx::test::TestPosition)
Q_DECLARE_METATYPE(wzx::test::TestTotals)

using namespace wzx;
using namespace wzx::test;

namespace {

// One row of PRUEFBEFUND as the tests compare it.
struct Row
{
    QString kind, record, field;
    // Kept as QVariant, so a test can compare the numbers as doubles straight from the database.
    QVariant stated, recomputed;
};

// Reads every PRUEFBEFUND row in PB_ID order; list comparisons in the tests depend on that order.
QList<Row> findings(const QSqlDatabase &db)
{
    QList<Row> rows;
    SqlRows q = execOrThrow(db, QStringLiteral("select PB_ART, PB_NR, PB_FELD, PB_ANGABE, PB_RECHNUNG from PRUEFBEFUND "
                                               "order by PB_ID"));
    while (q.next())
        rows << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3), q.value(4)};
    return rows;
}

// Gives each finding as "kind:record:field", e.g. "Volumen:7:FM_VOL_OR". A finding with empty
// record and field, such as the one for no recognised rule, reads "Rechenregel::".
QStringList kindsAndFields(const QSqlDatabase &db)
{
    QStringList list;
    for (const Row &r : findings(db))
        list << r.kind + QLatin1Char(':') + r.record + QLatin1Char(':') + r.field;
    return list;
}

// With one truckload in the database, max() is just that truckload's rule; a null rule comes back
// as an empty string.
QString ruleOf(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select max(PF_REGEL) from PRUEFFUHRE")).toString();
}

} // namespace

class TestAudit : public QObject
{
    Q_OBJECT

    TestProgramFolder *m_folder = nullptr;
    // Temporary folder that holds every written document for the whole test case.
    QTemporaryDir m_documents;

    // Deletes the previous TestProgramFolder and opens a new one, so each call starts with an
    // empty database. A reference returned earlier must not be used after the next call.
    TMainDataModule &freshDatabase()
    {
        delete m_folder;
        m_folder = new TestProgramFolder;
        TMainDataModule *dm = m_folder->openDataModule();
        Q_ASSERT(dm);
        return *dm;
    }

    // The static counter names the files audit1.xml, audit2.xml, … across all tests, so no
    // document in the shared folder is overwritten. The name inside the document is passed
    // separately and need not match.
    bool import(TMainDataModule &dm, const QByteArray &document, bool audit = true)
    {
        static int n = 0;
        const QString name = QStringLiteral("audit%1.xml").arg(++n);
        const QString path = writeFile(m_documents.path(), name, document);
        RecordingFeedback feedback;
        ImportRun run(dm, feedback);
        // With audit false the import stores the truckload without audit results, which the tests
        // for stored truckloads and counters rely on.
        run.setAudit(audit);
        // ImportFile runs inside run(), and the result of run() is the import's success.
        return run.run([&] { run.ImportFile(path); });
    }

private slots:
    // Frees the folder left by the last freshDatabase.
    void cleanupTestCase() { delete m_folder; }

    // Six rows: each of the three length fields with the diameter as stated and rounded down. Each
    // expected rule name is built from the field and the rule's wording.
    void documentByOneRuleNamesItAndGivesNoFinding_data()
    {
        QTest::addColumn<QString>("lengthField");
        QTest::addColumn<bool>("roundedDown");
        QTest::addColumn<QString>("rule");
        for (const char *field : {"LAENGE_GES", "LAENGE_GEM_NK", "LAENGE_GEM_VK"}) {
            QTest::newRow(QByteArray(field).append(" as stated").constData())
                << field << false << QStringLiteral("%1, MD_GER_OR_VOL wie angegeben").arg(QLatin1String(field));
            QTest::newRow(QByteArray(field).append(" rounded down").constData())
                << field << true << QStringLiteral("%1, MD_GER_OR_VOL auf ganze cm abgerundet").arg(QLatin1String(field));
        }
    }

    // Ten logs computed by one rule: no finding, that rule named, and all ten logs checked and
    // matched ("10/10").
    void documentByOneRuleNamesItAndGivesNoFinding()
    {
        QFETCH(QString, lengthField);
        QFETCH(bool, roundedDown);
        QFETCH(QString, rule);
        TMainDataModule &dm = freshDatabase();
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("a.xml"), QStringLiteral("R1"), logsByRule(lengthField, roundedDown))));
        QCOMPARE(kindsAndFields(dm.database()), QStringList());
        QCOMPARE(ruleOf(dm.database()), rule);
        QCOMPARE(scalar(dm.database(), QStringLiteral("select PF_GEPRUEFT || '/' || PF_GETROFFEN from PRUEFFUHRE")).toString(),
                 QStringLiteral("10/10"));
    }

    // One log's stated volume changed by a factor (and a last-place step): off by one unit of the
    // rounding is no finding; 2 % and 5 % are, with both volumes.
    void deviatingLogIsTheOnlyFinding_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("add");
        QTest::addColumn<bool>("finding");
        // 0.001 is one unit in the third decimal, the precision the volumes are written with.
        QTest::newRow("one unit up") << 1.0 << 0.001 << false;
        QTest::newRow("one unit down") << 1.0 << -0.001 << false;
        QTest::newRow("2 % up") << 1.02 << 0.0 << true;
        QTest::newRow("2 % down") << 0.98 << 0.0 << true;
        QTest::newRow("5 % up") << 1.05 << 0.0 << true;
    }

    void deviatingLogIsTheOnlyFinding()
    {
        QFETCH(double, factor);
        QFETCH(double, add);
        QFETCH(bool, finding);
        TMainDataModule &dm = freshDatabase();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        // The seventh log, STK_ID "7", has MD 34.5 cm and GES 46 dm.
        TestLog &log = logs[6];
        // Recomputed from the unrounded formula, about 0.430015, so the finding's recomputed
        // volume can be compared to within 1e-9 rather than to the three-decimal text.
        const double recomputed = std::numbers::pi / 4 * std::pow(log.mdVol.toDouble() / 100, 2) * log.ges.toDouble() / 10;
        // Only the stated volume changes; e.g. 2 % up turns "0.430" into 0.4386, written as
        // "0.439".
        log.volume = QString::number(log.volume.toDouble() * factor + add, 'f', 3);
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("b.xml"), QStringLiteral("R2"), logs)));
        // The rule is still recognised because nine of the ten logs fit it.
        QCOMPARE(ruleOf(dm.database()), QStringLiteral("LAENGE_GES, MD_GER_OR_VOL wie angegeben"));
        const QList<Row> rows = findings(dm.database());
        if (!finding) {
            QCOMPARE(rows.size(), 0);
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, QStringLiteral("Volumen"));
        QCOMPARE(rows[0].record, QStringLiteral("7"));
        QCOMPARE(rows[0].field, QStringLiteral("FM_VOL_OR"));
        QCOMPARE(rows[0].stated.toDouble(), log.volume.toDouble());
        QVERIFY(std::abs(rows[0].recomputed.toDouble() - recomputed) < 1e-9);
        // The truckload's deviation is the single finding's stated minus recomputed volume, about
        // 0.439 − 0.430015 ≈ 0.0090 for the 2 % row.
        const double sum = scalar(dm.database(), QStringLiteral("select PF_ABW_FM from PRUEFFUHRE")).toDouble();
        QVERIFY(std::abs(sum - (log.volume.toDouble() - recomputed)) < 1e-9);
    }

    // Raising logs 1, 3, 5, 7 and 9 by 5 % leaves only half the logs fitting any rule. The test
    // expects one Rechenregel finding with no record or field, a text that starts with "keine
    // Rechenregel erkannt", and a null PF_REGEL.
    void noRuleReproducesAClearMajority()
    {
        TMainDataModule &dm = freshDatabase();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        for (int i = 0; i < logs.size(); i += 2)
            logs[i].volume = QString::number(logs[i].volume.toDouble() * 1.05, 'f', 3);
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("c.xml"), QStringLiteral("R3"), logs)));
        QCOMPARE(kindsAndFields(dm.database()), QStringList{QStringLiteral("Rechenregel::")});
        QVERIFY(findings(dm.database())[0].kind == QStringLiteral("Rechenregel"));
        QVERIFY(scalar(dm.database(), QStringLiteral("select PB_TEXT from PRUEFBEFUND")).toString()
                    .startsWith(QStringLiteral("keine Rechenregel erkannt")));
        QVERIFY(scalar(dm.database(), QStringLiteral("select PF_REGEL from PRUEFFUHRE")).isNull());
    }

    // Markers and missing inputs: the log is not recomputed and gives no finding.
    void markersAreNotRecomputed_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("diameter");
        QTest::newRow("volume NV") << "NV" << "30.1";
        QTest::newRow("volume KA") << "KA" << "30.1";
        // The volume "0.999" does not fit the rule, so a finding would appear if this log were
        // recomputed.
        QTest::newRow("diameter NV") << "0.999" << "NV";
        // A null diameter leaves MD_GER_OR_VOL out of the document.
        QTest::newRow("diameter missing") << "0.999" << QString();
    }

    // The fourth log gets a marker or loses its diameter. It must give no finding and must not
    // count as checked, which is why PF_GEPRUEFT is 9.
    void markersAreNotRecomputed()
    {
        QFETCH(QString, volume);
        QFETCH(QString, diameter);
        TMainDataModule &dm = freshDatabase();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        logs[3].volume = volume;
        logs[3].mdVol = diameter;
        // This log also loses RI_AZ_MD.
        logs[3].riAzMd = QString();
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("d.xml"), QStringLiteral("R4"), logs)));
        QCOMPARE(kindsAndFields(dm.database()), QStringList());
        QCOMPARE(scalar(dm.database(), QStringLiteral("select PF_GEPRUEFT from PRUEFFUHRE")).toInt(), 9);
    }

    void logConsistency_data()
    {
        QTest::addColumn<QString>("field");   // what is changed in log 3
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("consistent") << "" << "" << QStringList();
        // Log 3 states a bark deduction of 1.2 while its MD_GER_OR_VOL still equals MD_GER, and
        // the finding falls on MD_GER_OR_VOL.
        QTest::newRow("bark deduction") << "RI_AZ_MD" << "1.2" << QStringList{"Stamm:3:MD_GER_OR_VOL"};
        // NK 42 lies above VK 41.
        QTest::newRow("NK above VK") << "LAENGE_GEM_NK" << "42" << QStringList{"Stamm:3:LAENGE_GEM_NK"};
        // VK 43 lies above GES 42.
        QTest::newRow("VK above GES") << "LAENGE_GEM_VK" << "43" << QStringList{"Stamm:3:LAENGE_GEM_VK"};
        // Top diameter 40.0 lies above mid 27.7, while equality (the next row) gives no finding.
        QTest::newRow("top above mid") << "ZD_GER" << "40.0" << QStringList{"Stamm:3:ZD_GER"};
        QTest::newRow("top equal to mid") << "ZD_GER" << "27.7" << QStringList();
        // A marker in place of the deduction is not checked.
        QTest::newRow("bark deduction marker") << "RI_AZ_MD" << "NV" << QStringList();
    }

    void logConsistency()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TMainDataModule &dm = freshDatabase();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        TestLog &log = logs[2];   // MD 27.7, NK 40, VK 41, GES 42
        if (field == QLatin1String("RI_AZ_MD")) log.riAzMd = value;
        if (field == QLatin1String("LAENGE_GEM_NK")) log.nk = value;
        if (field == QLatin1String("LAENGE_GEM_VK")) log.vk = value;
        if (field == QLatin1String("ZD_GER")) log.zdGer = value;
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("e.xml"), QStringLiteral("R5"), logs)));
        QCOMPARE(kindsAndFields(dm.database()), expected);
        // The finding's text must name the field and the value with a decimal comma, e.g. "1.2" as
        // "1,2"; for "42" the replace changes nothing.
        if (!expected.isEmpty()) {
            const QString text = scalar(dm.database(), QStringLiteral("select PB_TEXT from PRUEFBEFUND")).toString();
            QVERIFY2(text.contains(field) && text.contains(QString(value).replace(QLatin1Char('.'), QLatin1Char(','))),
                     qPrintable(text));
        }
    }

    void industrialWood_data()
    {
        QTest::addColumn<QList<TestPosition>>("positions");
        QTest::addColumn<TestTotals>("totals");
        QTest::addColumn<QStringList>("expected");
        // The positions add up to 11.0 fm stated, 10.0 fm charged and 100 % shares, and 40.0 −
        // 15.5 = 24.5 is the consistent net weight.
        const QList<TestPosition> three{{"50", "5.5", "fm", "5.0", "fm"},
                                        {"30", "3.3", "fm", "3.0", "fm"},
                                        {"20", "2.2", "fm", "2.0", "fm"}};
        QTest::newRow("consistent") << three << TestTotals{"40.0", "15.5", "24.5", "11.0", "fm", "10.0", "fm"}
                                    << QStringList();
        // A net weight of 25.5 does not equal 40.0 − 15.5.
        QTest::newRow("net weight") << three << TestTotals{"40.0", "15.5", "25.5", "11.0", "fm", "10.0", "fm"}
                                    << QStringList{"Fuhre::FUHR_NETTO"};
        // The total amount of 11.5 differs from the positions' 11.0.
        QTest::newRow("total amount") << three << TestTotals{"40.0", "15.5", "24.5", "11.5", "fm", "10.0", "fm"}
                                      << QStringList{"Fuhre::GES_MENGE"};
        // The total charged amount of 9.0 differs from the positions' 10.0.
        QTest::newRow("total charged amount") << three << TestTotals{"40.0", "15.5", "24.5", "11.0", "fm", "9.0", "fm"}
                                              << QStringList{"Fuhre::GES_VERR_MENGE"};
        // The total amount of 11.5 is given in rm, not in the positions' fm, and the test expects
        // no finding for it.
        QTest::newRow("other unit is not summed") << three << TestTotals{"40.0", "15.5", "24.5", "11.5", "rm", "10.0", "FM"}
                                                  << QStringList();
        QList<TestPosition> shares = three;
        // The shares now add up to 50 + 30 + 10 = 90.
        shares[2].share = QStringLiteral("10");
        QTest::newRow("shares") << shares << TestTotals{"40.0", "15.5", "24.5", "11.0", "fm", "10.0", "fm"}
                                << QStringList{"Fuhre::AUFTLG_POS_PROZ"};
        // Without the first share, the given shares 80 + 20 still make 100, and no finding is
        // expected.
        QList<TestPosition> someShares = three;
        someShares[0].share = QString();
        someShares[1].share = QStringLiteral("80");
        QTest::newRow("shares where given") << someShares << TestTotals{"40.0", "15.5", "24.5", "11.0", "fm", "10.0", "fm"}
                                            << QStringList();
    }

    void industrialWood()
    {
        QFETCH(QList<TestPosition>, positions);
        QFETCH(TestTotals, totals);
        QFETCH(QStringList, expected);
        TMainDataModule &dm = freshDatabase();
        QVERIFY(import(dm, industrialDocument(QStringLiteral("i.xml"), QStringLiteral("I1"), positions, totals)));
        QCOMPARE(kindsAndFields(dm.database()), expected);
    }

    // The field checks' rows are the same with and without the audit.
    void countersStayAsTheyAre()
    {
        // Log 2 gets a volume the rule cannot match, and log 3 gets a top diameter above its mid
        // diameter.
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        logs[1].volume = QStringLiteral("9.999");
        logs[2].zdGer = QStringLiteral("99.9");
        const QByteArray document = sawmillDocument(QStringLiteral("f.xml"), QStringLiteral("R6"), logs);
        // One string of every WZXFILE row's field-check counters plus all NODEDATA errors.
        // coalesce keeps a null counter from turning the whole concatenation into null.
        const QString rows = QStringLiteral(
            "select group_concat(coalesce(FF_NODEERROR,'') || ',' || coalesce(FF_NICHTVORHANDEN,'') || ',' || "
            "coalesce(FF_LEERERROR,'') || ',' || coalesce(FF_GROSSEERROR,'') || ',' || coalesce(FF_FLOATERROR,'') || ',' || "
            "coalesce(FF_SUMMEERROR,'') || ',' || coalesce(FF_ERROR,''), ';') || '|' || "
            "(select group_concat(coalesce(ND_ERROR,''), ';') from NODEDATA) from WZXFILE");
        // `without` has to be read before the next freshDatabase, which deletes this database.
        TMainDataModule &plain = freshDatabase();
        QVERIFY(import(plain, document, false));
        const QString without = scalar(plain.database(), rows).toString();
        // Without the audit no finding is stored at all.
        QCOMPARE(scalar(plain.database(), QStringLiteral("select count(1) from PRUEFBEFUND")).toInt(), 0);
        TMainDataModule &audited = freshDatabase();
        QVERIFY(import(audited, document, true));
        QCOMPARE(scalar(audited.database(), rows).toString(), without);
        QCOMPARE(kindsAndFields(audited.database()), (QStringList{"Volumen:2:FM_VOL_OR", "Stamm:3:ZD_GER"}));
    }

    // Truckloads imported without the audit are audited later with the same result; a rule added as a
    // row of PRUEFREGEL is tried at the next audit.
    void storedTruckloadsAndAddedRule()
    {
        TMainDataModule &dm = freshDatabase();
        // Both imports and both audits run on this one database.
        const QSqlDatabase db = dm.database();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        // The fifth log is raised by 5 %, and R7 is stored without audit.
        logs[4].volume = QString::number(logs[4].volume.toDouble() * 1.05, 'f', 3);
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("g.xml"), QStringLiteral("R7"), logs), false));
        // Lengths stated in centimetres: no delivered rule fits.
        QList<TestLog> centimetres = logsByRule(QStringLiteral("LAENGE_GES"), false);
        for (TestLog &log : centimetres) {
            // Every length is multiplied by ten, so the stated volumes match the GES rule's volume
            // only if the lengths are read as centimetres.
            log.nk = QString::number(log.nk.toInt() * 10);
            log.vk = QString::number(log.vk.toInt() * 10);
            log.ges = QString::number(log.ges.toInt() * 10);
        }
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("h.xml"), QStringLiteral("R8"), centimetres), false));
        // With false, the list holds only truckloads that have no audit result yet; here that is
        // both imports.
        QCOMPARE(audit::truckloadsToAudit(db, false).size(), std::size_t(2));

        const audit::StoredAuditResult first = audit::auditStoredTruckloads(db, audit::truckloadsToAudit(db, false));
        QCOMPARE(first.truckloads, 2);
        // R7 gives the volume finding for log 5, and R8 gives a Rechenregel finding because no
        // rule fits it.
        QCOMPARE(kindsAndFields(db), (QStringList{"Volumen:5:FM_VOL_OR", "Rechenregel::"}));
        // Once audited, neither truckload is listed with false any more.
        QCOMPARE(audit::truckloadsToAudit(db, false).size(), std::size_t(0));

        // A rule added as data, named for lengths in cm, on LAENGE_GES, without rounding the
        // diameter down.
        execOrThrow(db, QStringLiteral("insert into PRUEFREGEL (PR_NAME, PR_LAENGE, PR_LAENGE_M, PR_DM_M, PR_DM_ABRUNDEN, PR_FOLGE) "
                                       "values ('Länge in cm', 'LAENGE_GES', 0.01, 0.01, 0, 7)"));
        // With true, both truckloads are listed again. R8 now fits the new rule, so its
        // Rechenregel finding is replaced rather than kept, and one finding remains.
        const audit::StoredAuditResult again = audit::auditStoredTruckloads(db, audit::truckloadsToAudit(db, true));
        QCOMPARE(again.truckloads, 2);
        QCOMPARE(again.findings, 1);
        QCOMPARE(kindsAndFields(db), QStringList{"Volumen:5:FM_VOL_OR"});
        // Rules in PF_FF_ID order: R7 by the delivered GES rule, then R8 by the added rule.
        QCOMPARE(scalar(db, QStringLiteral("select group_concat(PF_REGEL, '|') from (select PF_REGEL from PRUEFFUHRE "
                                           "order by PF_FF_ID)")).toString(),
                 QStringLiteral("LAENGE_GES, MD_GER_OR_VOL wie angegeben|Länge in cm"));
    }

    // Deleting a truckload takes its results with it.
    void resultsGoWithTheTruckload()
    {
        TMainDataModule &dm = freshDatabase();
        QList<TestLog> logs = logsByRule(QStringLiteral("LAENGE_GES"), false);
        // 0.5 against a recomputed volume of about 0.186 gives one finding.
        logs[0].volume = QStringLiteral("0.5");
        QVERIFY(import(dm, sawmillDocument(QStringLiteral("k.xml"), QStringLiteral("R9"), logs)));
        QCOMPARE(findings(dm.database()).size(), 1);
        // With every WZXCHECK row deleted, the test expects both the truckload results and the
        // findings to be gone.
        execOrThrow(dm.database(), QStringLiteral("delete from WZXCHECK"));
        QCOMPARE(scalar(dm.database(), QStringLiteral("select count(1) from PRUEFBEFUND")).toInt(), 0);
        QCOMPARE(scalar(dm.database(), QStringLiteral("select count(1) from PRUEFFUHRE")).toInt(), 0);
    }
};

// Runs the tests without a GUI application, since nothing here opens a widget.
QTEST_GUILESS_MAIN(TestAudit)
#include "tst_audit.moc"
