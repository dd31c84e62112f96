// SPDX-License-Identifier: GPL-3.0-or-later
// Every printout rendered to PDF for documents imported through the import run, its text compared
// with figures computed independently from the imported measurement rows.
#include "ImportedTruckloads.h"

#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintRun.h"
#include "support/CliRun.h"
#include "data/ClassViews.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// One row of STAERKEKLASSE. The checks below treat both bounds as inclusive.
struct DiameterClassRow
{
    QString name;
    double from;
    double to;
};

// The count and summed volume of the logs that fall into one class of one quality.
struct Cell
{
    int count = 0;
    double volume = 0.0;
};

// An empty cell prints a dash. Otherwise the volume has three German decimals followed by the
// count, for example 2 logs of 0.5 fm give "0,500 2 Stk".
QString cellText(const Cell &c)
{
    return c.count == 0 ? QStringLiteral("–") : germanNumber(c.volume, 3) + QStringLiteral(" %1 Stk").arg(c.count);
}

} // namespace

// init imports the two documents into a new folder before each test and cleanup drops it, so a
// test may delete classes, drop views or change values without affecting the next one.
class TestPrintouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Receives the PDFs and the changed document written by the tests.
    QTemporaryDir m_out;
    // The row ids of truckloads 4711, 4712 and IH-0815, looked up after each import.
    qint64 m_saw = 0, m_saw2 = 0, m_ind = 0;

    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // Every render writes the same out.pdf and returns its text.
    QString render(Printout printout, qint64 current, const QList<qint64> &selection = {})
    {
        const QString pdf = m_out.filePath(QStringLiteral("out.pdf"));
        renderTo(pdf, printout, current, selection);
        return pdfText(pdf);
    }

    // Removes the old PDF first, so a failed print cannot leave the text of an earlier one.
    // pdfWriter sets ok and error, and the engine's message is only logged here; the caller
    // decides what a failure means.
    bool renderTo(const QString &pdf, Printout printout, qint64 current, const QList<qint64> &selection = {})
    {
        QFile::remove(pdf);
        bool ok = false;
        QString error;
        const ShowReport show = pdfWriter(pdf, &ok, &error);
        PrintRequest request;
        request.printout = printout;
        request.currentTruckload = current;
        request.markedTruckloads = selection;
        runPrintout(db(), request, show);
        if (!ok)
            qWarning("%s", qUtf8Printable(error));
        return ok;
    }

    // Sorted by lower and then upper bound, the order in which the printed header is expected to
    // list the class columns.
    QList<DiameterClassRow> classes() const
    {
        QList<DiameterClassRow> list;
        SqlRows q = execOrThrow(db(), QStringLiteral("select STK_NAME, STK_VON, STK_BIS from STAERKEKLASSE order by STK_VON, STK_BIS"));
        while (q.next())
            list.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
        return list;
    }

private slots:
    void init()
    {
        const QString failed = makeImportedFolder(m_folder, {QStringLiteral("printouts/WZX_SAEGE_4711.xml"),
                                                             QStringLiteral("printouts/WZX_IND_0815.xml")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_saw = truckloadId(db(), QStringLiteral("4711"));
        m_saw2 = truckloadId(db(), QStringLiteral("4712"));
        m_ind = truckloadId(db(), QStringLiteral("IH-0815"));
        // All three numbers must be found in the imported documents.
        QVERIFY(m_saw && m_saw2 && m_ind);
    }
    void cleanup() { m_folder.reset(); }

    // The head, the parties and every quality row and species sum of the class table, compared with
    // counts and volumes summed here from the imported log rows; with the delivered ten classes and
    // with four, where the table has exactly four class columns.
    void fuhrinfoClassTable_data()
    {
        QTest::addColumn<int>("printout");
        QTest::addColumn<bool>("fourClasses");
        QTest::newRow("Fuhrinfo A, ten classes") << int(Printout::FuhrinfoA) << false;
        QTest::newRow("Fuhrinfo B, ten classes") << int(Printout::FuhrinfoB) << false;
        QTest::newRow("Fuhrinfo A, four classes") << int(Printout::FuhrinfoA) << true;
        QTest::newRow("Fuhrauswertung, four classes") << int(Printout::Fuhrauswertung) << true;
    }
    void fuhrinfoClassTable()
    {
        QFETCH(int, printout);
        QFETCH(bool, fourClasses);
        // The four classes are inserted out of order (s2 first), so the header order must come
        // from the bounds. RebuildViews regenerates the class views so the table gets exactly four
        // columns.
        if (fourClasses) {
            execOrThrow(db(), QStringLiteral("delete from STAERKEKLASSE"));
            execOrThrow(db(), QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values "
                                             "('s2', 20, 29.99), ('s1', 10, 19.99), ('s3', 30, 39.99), ('s4', 40, 99)"));
            QVERIFY(RebuildViews(db()));
        }
        const QList<DiameterClassRow> cls = classes();
        const QString text = render(Printout(printout), m_saw, {m_saw});
        QVERIFY(!text.isEmpty());

        // The head and party texts are required only of the Fuhrinfo printouts; for Fuhrauswertung
        // the condition is always true.
        for (const char *part : {"Fuhre 4711", "Sägewerk Mustermann GmbH", "Forstbetrieb Waldheim", "Spedition Holzmann KG",
                                 "Lieferschein: WB-4711", "Seite 1 von"})
            QVERIFY2(Printout(printout) == Printout::Fuhrauswertung || text.contains(QString::fromUtf8(part)), part);

        // Independent figures from the measurement table of the import.
        QMap<QString, QMap<QString, QVector<Cell>>> table;   // species -> quality -> class cells
        QMap<QString, QMap<QString, Cell>> totals;           // species -> quality -> all logs
        SqlRows logs = execOrThrow(db(), QStringLiteral("select XVS_HA_ID, XVS_Q_FAKT_ID, XVS_MD_GER_OR_VOL, XVS_FM_VOL_OR "
                                                          "from XMLVERMESSSAGE where XVS_FF_ID=:F"),
                                     {{QStringLiteral("F"), m_saw}});
        int logCount = 0;
        while (logs.next()) {
            ++logCount;
            const QString species = logs.value(0).toString(), quality = logs.value(1).toString();
            const double d = logs.value(2).toDouble(), v = logs.value(3).toDouble();
            auto &cells = table[species][quality];
            cells.resize(cls.size());
            // A log counts in every class whose inclusive range holds its diameter. A diameter
            // between two ranges, such as 29.995 with s2 ending at 29.99 and s3 starting at 30,
            // counts only in the totals.
            for (int k = 0; k < cls.size(); ++k) {
                if (d >= cls[k].from && d <= cls[k].to) {
                    ++cells[k].count;
                    cells[k].volume += v;
                }
            }
            ++totals[species][quality].count;
            totals[species][quality].volume += v;
        }
        // Truckload 4711 of the imported document has 18 logs.
        QCOMPARE(logCount, 18);

        // With the four classes this reads "Qualität Stück fm Anteil Kl. s1 Kl. s2 Kl. s3 Kl. s4".
        QString header = QStringLiteral("Qualität Stück fm Anteil");
        for (const DiameterClassRow &c : cls)
            header += QStringLiteral(" Kl. ") + c.name;
        // QMap iterates species and qualities in key order, so firstKey() is the alphabetically
        // first quality of the species.
        for (auto s = table.cbegin(); s != table.cend(); ++s) {
            double speciesVolume = 0;
            int speciesCount = 0;
            QVector<Cell> sums(cls.size());
            for (auto q = totals[s.key()].cbegin(); q != totals[s.key()].cend(); ++q) {
                speciesVolume += q->volume;
                speciesCount += q->count;
            }
            // The header of the species' table is followed by its first quality row: no further class.
            QVERIFY2(text.contains(QStringLiteral("Holzart ") + s.key() + QLatin1Char(' ') + header + QLatin1Char(' ')
                                   + s->firstKey() + QLatin1Char(' ')),
                     qPrintable(s.key()));
            for (auto q = s->cbegin(); q != s->cend(); ++q) {
                const Cell &total = totals[s.key()][q.key()];
                // The share is the quality's volume over the species' volume, with one decimal.
                // For example, 1,2 fm of 4,8 fm gives "25,0 %".
                QString row = QStringLiteral("%1 %2 %3 %4 %").arg(q.key()).arg(total.count).arg(germanNumber(total.volume, 3),
                                                                     germanNumber(total.volume / speciesVolume * 100, 1));
                for (int k = 0; k < cls.size(); ++k) {
                    row += QLatin1Char(' ') + cellText(q.value()[k]);
                    sums[k].count += q.value()[k].count;
                    sums[k].volume += q.value()[k].volume;
                }
                QVERIFY2(text.contains(row), qPrintable(row));
            }
            // The species' sum row always shows a share of 100,0 % and the class sums collected
            // above.
            QString sumRow = QStringLiteral("Summe %1 %2 %3 100,0 %").arg(s.key()).arg(speciesCount).arg(germanNumber(speciesVolume, 3));
            for (const Cell &c : sums)
                sumRow += QLatin1Char(' ') + cellText(c);
            QVERIFY2(text.contains(sumRow), qPrintable(sumRow));
        }
        double allVolume = 0;
        for (const auto &species : totals)
            for (const Cell &c : species)
                allVolume += c.volume;
        QVERIFY(text.contains(QStringLiteral("Gesamt alle Holzarten: %1 Stämme, %2 fm").arg(logCount).arg(germanNumber(allVolume, 3))));
        // Only Fuhrinfo B prints this footer of log count and volume.
        if (Printout(printout) == Printout::FuhrinfoB)
            QVERIFY(text.contains(QStringLiteral("Stämme: 18 Summe 5,395")));
    }

    // Each faulty or marked value once, with the numbers of the logs or positions that carry it.
    void errorReports_data()
    {
        // Each row lists texts the report must contain. The kind-and-field lines are also checked
        // for appearing only once.
        QTest::addColumn<int>("printout");
        QTest::addColumn<QString>("truckload");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sawmill") << int(Printout::Fehlerreport) << "4711"
                                 << QStringList{"Fehler Q_EINGABE_ID", "Z9 2 3,17", "NV MD_X", "NV 1 5", "KA FUHR_INFO",
                                                "Einträge: 3"};
        QTest::newRow("sawmill, second truckload") << int(Printout::Fehlerreport) << "4712"
                                                   << QStringList{"NV LI_V_NR", "Einträge: 1"};
        QTest::newRow("industrial wood") << int(Printout::FehlerreportInd) << "IH-0815"
                                         << QStringList{"NV AUFTLG_POS_PROZ", "NV 1 3", "KA WG_PROZENT", "Einträge: 2"};
    }
    void errorReports()
    {
        QFETCH(int, printout);
        QFETCH(QString, truckload);
        QFETCH(QStringList, lines);
        const QString text = render(Printout(printout), truckloadId(db(), truckload));
        QVERIFY(text.contains(QStringLiteral("Fehlerreport")));
        QVERIFY(text.contains(QStringLiteral("Fuhre ") + truckload));
        for (const QString &line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in: ") + text));
        // Each value once: the kind and the field name of a row appear exactly once.
        for (const QString &line : lines) {
            // Only lines of the form kind plus field name are counted. The appended space keeps a
            // longer field name from matching, so "NV LI_V_NR " does not count "NV LI_V_NR2".
            if (QRegularExpression(QStringLiteral("^(Fehler|NV|KA) [A-Z_]+$")).match(line).hasMatch())
                QCOMPARE(text.count(line + QLatin1Char(' ')), 1);
        }
    }

    // A truckload without faulty or marked values says so; one with them does not.
    void errorReportOfACleanTruckload()
    {
        const QString clean = QStringLiteral("Die Fuhre enthält keine fehlerhaften oder gekennzeichneten Werte.");
        // Truckload 4712 starts with one NV entry, so the message must be absent.
        QVERIFY(!render(Printout::Fehlerreport, m_saw2).contains(clean));
        // Replaces every NV value on the nodes of 4712 with an ordinary value, so nothing faulty
        // or marked remains.
        execOrThrow(db(), QStringLiteral("update NODEDATA set ND_VALUE='V-9' where ND_VALUE='NV' and ND_N_ID in "
                                         "(select N_ID from NODE where N_FF_ID=:F)"),
                    {{QStringLiteral("F"), m_saw2}});
        const QString text = render(Printout::Fehlerreport, m_saw2);
        QVERIFY2(text.contains(clean), qPrintable(text));
        // Without entries, the count line is not printed either.
        QVERIFY(!text.contains(QStringLiteral("Einträge:")));
    }

    // A long list of log numbers is cut to 253 characters and "...": sixty logs with the same
    // faulty input quality, numbered from 1001 on.
    void errorReportCutsLongPositions()
    {
        QFile source(TestProgramFolder::dataFile(QStringLiteral("printouts/WZX_SAEGE_4711.xml")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(source.readAll());
        // Removes the second DS block up to and including its "</DS>" (5 characters), leaving the
        // first truckload only.
        const qsizetype secondDs = xml.indexOf(QStringLiteral("<DS>"), xml.indexOf(QStringLiteral("</DS>")));
        xml.remove(secondDs, xml.indexOf(QStringLiteral("</DS>"), secondDs) + 5 - secondDs);
        // The first ESTPRO block, up to the end of its "</ESTPRO>" (9 characters), becomes the
        // template log, and logsEnd marks the end of the last one.
        const qsizetype firstLog = xml.indexOf(QStringLiteral("<ESTPRO>"));
        const qsizetype logsEnd = xml.lastIndexOf(QStringLiteral("</ESTPRO>")) + 9;
        QString log = xml.mid(firstLog, xml.indexOf(QStringLiteral("</ESTPRO>")) + 9 - firstLog);
        // Every copy gets the faulty input quality Z9, so all sixty logs share one error row.
        log.replace(QRegularExpression(QStringLiteral("<Q_EINGABE_ID>[^<]*<")), QStringLiteral("<Q_EINGABE_ID>Z9<"));
        QString logs;
        QStringList numbers;
        // The sixty copies take the numbers 1001 to 1060.
        for (int nr = 1001; nr <= 1060; ++nr) {
            logs += QString(log).replace(QRegularExpression(QStringLiteral("<STK_ID>[^<]*<")), QStringLiteral("<STK_ID>%1<").arg(nr));
            numbers << QString::number(nr);
        }
        // Replaces all original logs, from the first ESTPRO block to the end of the last, with the
        // copies.
        xml.replace(firstLog, logsEnd - firstLog, logs);
        // The new file name and truckload number 9000 let the document import as another truckload
        // beside 4711.
        xml.replace(QStringLiteral("WZX_SAEGE_4711.xml"), QStringLiteral("WZX_SAEGE_9000.xml"))
            .replace(QStringLiteral("<FUHR_ID>4711<"), QStringLiteral("<FUHR_ID>9000<"));
        const QString path = m_out.filePath(QStringLiteral("WZX_SAEGE_9000.xml"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(xml.toUtf8());
        copy.close();
        QVERIFY(importDocuments(*m_folder->dataModule(), {path}));

        // Each number plus its comma is 5 characters, so 253 characters hold 1001 to 1050 followed
        // by "105" of 1051, then "...".
        const QString expected = numbers.join(QLatin1Char(',')).left(253) + QStringLiteral("...");
        QString text = render(Printout::Fehlerreport, truckloadId(db(), QStringLiteral("9000")));
        // Spaces are removed so that the PDF's word and column spacing does not matter. The
        // expected row runs kind, field, description, value Z9, count 60, then the cut list.
        text.remove(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("FehlerQ_EINGABE_IDEingegebeneQualitätZ960") + expected), qPrintable(text));
    }

    // The logs of the chosen truckloads, single or summed; FMTYP names the kind.
    void fmPrintouts()
    {
        // The volume of both sawmill truckloads together, which both FM printouts must show as
        // their total.
        const double total = scalar(db(), QStringLiteral("select sum(XVS_FM_VOL_OR) from XMLVERMESSSAGE where XVS_FF_ID in (:A, :B)"),
                                    {{QStringLiteral("A"), m_saw}, {QStringLiteral("B"), m_saw2}}).toDouble();
        const QString single = render(Printout::Einzelstamm, m_saw, {m_saw, m_saw2});
        QVERIFY(single.contains(QStringLiteral("Einzelstammliste")));
        QVERIFY(!single.contains(QStringLiteral("Sortimentsliste")));
        // 26 logs means the 18 logs of 4711 plus the 8 of 4712.
        QVERIFY2(single.contains(QStringLiteral("Gesamt (26 Stämme) ") + germanNumber(total, 3)), qPrintable(single));
        const QString assortment = render(Printout::Sortiment, m_saw, {m_saw, m_saw2});
        QVERIFY(assortment.contains(QStringLiteral("Sortimentsliste")));
        QVERIFY(!assortment.contains(QStringLiteral("Einzelstammliste")));
        QVERIFY(assortment.contains(QStringLiteral("Sortimente) ") + germanNumber(total, 3)));
        // Only the chosen truckload when one is chosen.
        const QString one = render(Printout::Einzelstamm, m_saw2, {m_saw2});
        QVERIFY(one.contains(QStringLiteral("Gesamt (8 Stämme)")));
    }

    void truckloadEvaluationAndLists()
    {
        const QString evaluation = render(Printout::Fuhrauswertung, m_saw, {m_saw, m_saw2});
        QVERIFY(evaluation.contains(QStringLiteral("Fuhre 4711")));
        QVERIFY(evaluation.contains(QStringLiteral("Fuhre 4712")));
        QVERIFY(evaluation.contains(QStringLiteral("Waldbauernvereinigung Oberland")));
        QVERIFY2(evaluation.contains(QStringLiteral("Ausgewertet: 2 Fuhren mit 26 Stämmen, zusammen 7,988 fm")), qPrintable(evaluation));
        // Both list printouts show all three imported truckloads, whichever truckload is current.
        for (Printout list : {Printout::ImportierteFuhren, Printout::ImportierteFuhrenInd}) {
            const QString text = render(list, m_saw);
            for (const char *number : {"IH-0815", "4711", "4712", "Gesamt: 3 Fuhren"})
                QVERIFY2(text.contains(QLatin1String(number)), number);
        }
    }

    void industrialFuhrinfo()
    {
        const QString text = render(Printout::FuhrinfoInd, m_ind);
        for (const char *part : {"Fuhre IH-0815", "Spanplattenwerk Beispiel AG", "Forstbetriebsgemeinschaft Talgrund",
                                 "Transporte Berger GmbH", "24.800 kg", "1 FI IH IH IL 60 14,20 t 14,20 t"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        const double sum = scalar(db(), QStringLiteral("select sum(XVI_POS_MENGE) from XMLVERMESSIND where XVI_FF_ID=:F"),
                                  {{QStringLiteral("F"), m_ind}}).toDouble();
        // The quantity sum of the three industrial positions, printed with two decimals.
        QVERIFY(text.contains(QStringLiteral("Positionen: 3 Summe ") + germanNumber(sum, 2)));
    }

    // The example printouts of docs/examples, written there when WZX_WRITE_EXAMPLES names the folder.
    void examples()
    {
        // Without the variable, the examples go to the temporary folder, so they are still
        // rendered and checked but not kept.
        const QString folder = qEnvironmentVariable("WZX_WRITE_EXAMPLES");
        const QString target = folder.isEmpty() ? m_out.path() : folder;
        const struct { const char *file; Printout printout; qint64 ff; } examples[] = {
            {"Fuhrinfo_A_4711.pdf", Printout::FuhrinfoA, m_saw},
            {"Fuhrinfo_B_4711.pdf", Printout::FuhrinfoB, m_saw},
            {"Fehlerreport_4711.pdf", Printout::Fehlerreport, m_saw},
            {"Fuhrinfo_Industrieholz_IH-0815.pdf", Printout::FuhrinfoInd, m_ind},
            {"Fehlerreport_Industrieholz_IH-0815.pdf", Printout::FehlerreportInd, m_ind},
        };
        for (const auto &e : examples)
            QVERIFY(renderTo(QDir(target).filePath(QLatin1String(e.file)), e.printout, e.ff, {e.ff}));
    }

    // The command line: a printout to PDF, and a missing template named with its path.
    void commandLine()
    {
        // The command-line checks require WZX_CLI to be set.
        QVERIFY(!qEnvironmentVariable("WZX_CLI").isEmpty());
        // The folder's database is closed before the command-line run uses the folder.
        m_folder->closeDataModule();
        const QString pdf = m_out.filePath(QStringLiteral("cli.pdf"));
        auto report = [&](const QString &name, const QString &truckload) {
            return runCli(m_folder->path(), {QStringLiteral("report"), name, QStringLiteral("--truckload"), truckload,
                                             QStringLiteral("--pdf"), pdf});
        };
        QCOMPARE(report(QStringLiteral("Fuhrinfo A"), QString::number(m_saw)).exitCode, 0);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Fuhre 4711")));

        // Without the industrial template, "Fuhrinfo" for the industrial truckload must fail and
        // name the full path of the file it looked for.
        QVERIFY(QFile::remove(m_folder->path() + QStringLiteral("FuhrinfoInd.fr3")));
        const CliResult missing = report(QStringLiteral("Fuhrinfo"), QString::number(m_ind));
        QVERIFY(missing.exitCode != 0);
        QVERIFY2(missing.err.contains(QStringLiteral("Vorlage nicht gefunden: ") + m_folder->path()
                                      + QStringLiteral("FuhrinfoInd.fr3")),
                 qPrintable(missing.err));

        // A truckload argument that is not a number is refused with exit code 2.
        QCOMPARE(report(QStringLiteral("Fuhrinfo A"), QStringLiteral("1; drop table WZXFILE")).exitCode, 2);
    }

    // Without the class views the printouts with class sums refuse in German, naming the diameter
    // classes and the database's own words, and exit 1 without a PDF; the others still print.
    void commandLineWithoutClassViews_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Fuhrinfo A") << "Fuhrinfo A" << 1;
        QTest::newRow("Fuhrinfo B") << "Fuhrinfo B" << 1;
        QTest::newRow("Fuhrauswertung") << "Fuhrauswertung" << 1;
        QTest::newRow("Einzelstamm") << "Einzelstamm" << 0;
        QTest::newRow("Fehlerreport") << "Fehlerreport" << 0;
    }
    void commandLineWithoutClassViews()
    {
        QFETCH(QString, printout);
        QFETCH(int, exitCode);
        // Dropping both class views leaves the printouts with class sums without their data.
        execOrThrow(db(), QStringLiteral("drop view xFPQUAL"));
        execOrThrow(db(), QStringLiteral("drop view xFP_HA_Q"));
        m_folder->closeDataModule();
        const QString pdf = m_out.filePath(QStringLiteral("noclasses.pdf"));
        QFile::remove(pdf);
        const CliResult run = runCli(m_folder->path(), {QStringLiteral("report"), printout, QStringLiteral("--truckload"),
                                                        QString::number(m_saw), QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.exitCode, exitCode);
        // A PDF exists exactly when the run succeeds.
        QCOMPARE(QFile::exists(pdf), exitCode == 0);
        if (exitCode != 0) {
            QVERIFY2(run.err.contains(QStringLiteral("\"%1\" zeigt die Summen nach Stärkeklassen").arg(printout)),
                     qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("Sichten der Stärkeklassen (xFP_HA_Q, xFPQUAL) fehlen")), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("Meldung der Datenbank: ")) && run.err.contains(QStringLiteral("xFPQUAL")),
                     qPrintable(run.err));
        }
    }

    // --truckload takes the truckload number the user sees (FUHR_ID) as well as the row id FF_ID, and
    // names the candidates when a number could mean either.
    void commandLineTruckloadNumbers_data()
    {
        // "SAW" and "AMBIGUOUS" are replaced by the row id of 4711 before the run, because that id
        // is known only after the import.
        QTest::addColumn<QString>("truckload");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("truckload number") << "4711" << 0 << "";
        QTest::newRow("truckload number, said so") << "fuhr:4711" << 0 << "";
        QTest::newRow("row id, said so") << "ff:SAW" << 0 << "";
        QTest::newRow("row id") << "SAW" << 0 << "";
        QTest::newRow("unknown number") << "99999" << 2 << "Fuhre nicht gefunden: 99999";
        QTest::newRow("row id that is also a truckload number")
            << "AMBIGUOUS" << 2 << "ist eine Zeilennummer (FF_ID) und eine Fuhrnummer. Mit --truckload ff:SAW";
    }
    void commandLineTruckloadNumbers()
    {
        QFETCH(QString, truckload);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        m_folder->closeDataModule();
        const QString saw = QString::number(m_saw);
        const bool ambiguous = truckload == QLatin1String("AMBIGUOUS");
        truckload.replace(QStringLiteral("SAW"), saw).replace(QStringLiteral("AMBIGUOUS"), saw);
        message.replace(QStringLiteral("SAW"), saw);
        // Another truckload whose number is the row id of the first.
        const QString setNumber = QStringLiteral("update NODEDATA set ND_VALUE='%1' where ND_NAME='FUHR_ID' and ND_VALUE='%2'");
        if (ambiguous)
            QCOMPARE(runCli(m_folder->path(), {QStringLiteral("sql"), setNumber.arg(saw, QStringLiteral("IH-0815"))}).exitCode, 0);
        const QString pdf = m_out.filePath(QStringLiteral("number.pdf"));
        QFile::remove(pdf);
        const CliResult run = runCli(m_folder->path(), {QStringLiteral("report"), QStringLiteral("Fuhrinfo A"),
                                                        QStringLiteral("--truckload"), truckload, QStringLiteral("--pdf"), pdf});
        if (ambiguous)
            QCOMPARE(runCli(m_folder->path(), {QStringLiteral("sql"), setNumber.arg(QStringLiteral("IH-0815"), saw)}).exitCode, 0);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY(pdfText(pdf).contains(QStringLiteral("Fuhre 4711")));
        } else {
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QVERIFY(!QFile::exists(pdf));
        }
        // The message names both candidates: FF_ID of 4711 with its number, and the truckload now
        // numbered with that id.
        if (ambiguous)
            QVERIFY2(run.err.contains(QStringLiteral("FF_ID %1 (Fuhrnummer 4711)").arg(saw))
                         && run.err.contains(QStringLiteral("(Fuhrnummer %1)").arg(saw)),
                     qPrintable(run.err));
    }
};

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
