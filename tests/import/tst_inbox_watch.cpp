// SPDX-License-Identifier: GPL-3.0-or-later
// The watched inbox as a user (or the service) runs it: the built wzx-revizi-cli "watch" in processes of
// its own, files dropped slowly, re-delivered, broken; killed at each moment of an import and started
// again; two watchers on one folder; the originals handed out and verified afterwards.
#include "ZipWriter.h"
#include "import/SampleDocument.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace wzx;
using namespace wzx::test;

namespace {

// Builds a sample document whose truckload numbers are the prefix plus a running number, as the
// expected counts below show: prefix "B" with two truckloads yields B1 and B2.
QByteArray sample(const QString &fileName, const QString &prefix, int truckloads = 1)
{
    SampleOptions options;
    options.fileName = fileName;
    options.truckloadPrefix = prefix;
    options.truckloads = truckloads;
    return makeSampleDocument(options);
}

// Writes in several chunks with the file open all the while, giving the watcher time to look between
// them: an open file must never be taken.
void writeSlowly(const QString &path, const QByteArray &bytes, int chunks = 4)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The added one keeps the step above zero and the number of writes at or below chunks; e.g.
    // 1000 bytes in 4 chunks gives a step of 251 and writes of 251, 251, 251 and 247 bytes, while
    // 3 bytes in 4 chunks gives three one-byte writes.
    const qsizetype step = bytes.size() / chunks + 1;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        file.write(bytes.mid(at, step));
        // Flushing puts each chunk on disk while the file stays open, so the watcher sees a
        // growing, still-open file between the waits.
        file.flush();
        QTest::qWait(250);
    }
    file.close();
}

// Writes everything at once; the file closes when it leaves scope, and the write's result is not
// checked.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file yields an empty array, so comparisons against expected content
    // fail instead of aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256(const QByteArray &bytes)
{
    // The hex text is lowercase, the form compared against FF_SHA256 below.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The first value of a statement run through the command line's "sql".
QString sqlValue(const QString &home, const QString &statement)
{
    // The output's first line is the column header, as the full output in truckloadCounts shows,
    // so index 1 is the first row; value() gives an empty string when no row came back.
    const CliResult r = runCli(home, {QStringLiteral("sql"), statement});
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.value(1);
}

// The candidates still lying in the inbox (not its sub-folders).
QStringList inboxFiles(const QString &inbox)
{
    // Names like "lieferung_b.xml.part" match neither pattern, and the Fehler/ and .wzx-arbeit
    // folders are not searched.
    return QDir(inbox).entryList({QStringLiteral("*.xml"), QStringLiteral("*.zip")}, QDir::Files);
}

QStringList filesBelow(const QString &folder, const QString &pattern)
{
    QStringList found;
    // Hidden files are included and sub-folders searched, so leftovers anywhere below the folder
    // count; sorting makes the list's order stable.
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

// Starts the binary named by WZX_CLI as "--home <home> watch <arguments>" without waiting; callers
// wait for start or finish themselves, and the parent deletes the process with the test object.
QProcess *startWatch(QObject *parent, const QString &home, const QStringList &arguments,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    auto *process = new QProcess(parent);
    process->setProcessEnvironment(environment);
    // With stdin on the null device the watcher can never block reading from the test's input.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(qEnvironmentVariable("WZX_CLI"),
                   QStringList{QStringLiteral("--home"), home, QStringLiteral("watch")} + arguments);
    return process;
}

// How often each truckload number of the list is stored.
QString truckloadCounts(const QString &home)
{
    // Rows with FF_ID equal to FF_FF_ID are the per-document rows counted at the hash check, so
    // this counts only the other rows per truckload; the header line is part of the returned text,
    // and every count of 1 means no truckload was stored twice.
    const CliResult r = runCli(home, {QStringLiteral("sql"),
                                      QStringLiteral("select FF_FUHRNUMMER, count(1) from WZXFILE where FF_ID<>FF_FF_ID "
                                                     "group by FF_FUHRNUMMER order by FF_FUHRNUMMER")});
    return r.out;
}

} // namespace

class TestInboxWatch : public QObject
{
    Q_OBJECT
private slots:
    // One watcher runs across slow, partial, zipped, broken and repeated deliveries, then is
    // stopped by SIGTERM, and the archive it left is read back and checked.
    void deliveriesImportThemselves()
    {
        TestProgramFolder program;
        QTemporaryDir scratch;
        const QString inbox = scratch.filePath(QStringLiteral("Eingang"));
        QVERIFY(QDir().mkpath(inbox));
        // A 0.1 interval keeps the watcher polling often, so it does look between the chunks
        // written below.
        QProcess *watch = startWatch(this, program.path(), {QStringLiteral("--intervall"), QStringLiteral("0.1"), inbox});
        QVERIFY(watch->waitForStarted());

        const QByteArray a = sample(QStringLiteral("lieferung_a.xml"), QStringLiteral("A"));
        const QByteArray b = sample(QStringLiteral("lieferung_b.xml"), QStringLiteral("B"), 2);
        const QByteArray c = sample(QStringLiteral("lieferung_c.xml"), QStringLiteral("C"));
        // d1 and d2 reach the inbox only inside paket.zip, and their truckloads D1 and E1 must
        // still be imported.
        const QByteArray d1 = sample(QStringLiteral("d1.xml"), QStringLiteral("D"));
        const QByteArray d2 = sample(QStringLiteral("d2.xml"), QStringLiteral("E"));
        const QString zipPath = scratch.filePath(QStringLiteral("paket.zip"));
        QVERIFY(writeZip(zipPath, {{QStringLiteral("d1.xml"), d1}, {QStringLiteral("unter/d2.xml"), d2}}));
        // The ZIP is built in scratch, then copied into the inbox in six slow chunks, so a growing
        // archive is also seen there.
        const QByteArray zip = readFile(zipPath);

        writeSlowly(inbox + QStringLiteral("/lieferung_a.xml"), a);
        // A name of a writer that is not done is left until it is renamed.
        writeSlowly(inbox + QStringLiteral("/lieferung_b.xml.part"), b);
        writeSlowly(inbox + QStringLiteral("/paket.zip"), zip, 6);
        writeSlowly(inbox + QStringLiteral("/lieferung_c.xml"), c);
        // Truncated XML that the import must reject.
        writeFile(inbox + QStringLiteral("/kaputt.xml"), "<DN><DS>nicht zu Ende");
        QTest::qWait(500);
        // The only names matching the filter are lieferung_a, paket.zip, lieferung_c and kaputt;
        // any of them may already be gone.
        QVERIFY(inboxFiles(inbox).size() <= 4);
        // The .part file must be untouched although it was complete for a while.
        QVERIFY(QFile::exists(inbox + QStringLiteral("/lieferung_b.xml.part")));
        // Only after the rename does it become a candidate.
        QVERIFY(QFile::rename(inbox + QStringLiteral("/lieferung_b.xml.part"), inbox + QStringLiteral("/lieferung_b.xml")));

        QTRY_VERIFY_WITH_TIMEOUT(inboxFiles(inbox).isEmpty(), 60000);
        // Six truckloads: A1, B1 and B2, C1, and D1 and E1 out of the ZIP, each once.
        QTRY_COMPARE_WITH_TIMEOUT(truckloadCounts(program.path()),
                                  QStringLiteral("FF_FUHRNUMMER;count(1)\nA1;1\nB1;1\nB2;1\nC1;1\nD1;1\nE1;1\n"), 30000);
        // Each document's hash is stored with its file row.
        QCOMPARE(sqlValue(program.path(), QStringLiteral("select count(1) from WZXFILE where FF_ID=FF_FF_ID and FF_SHA256 is not null")),
                 QStringLiteral("5"));
        // The five hashed rows counted above match the five documents a, b, c, d1 and d2.
        QCOMPARE(sqlValue(program.path(), QStringLiteral("select FF_SHA256 from WZXFILE where FF_FILENAME='lieferung_a.xml'")),
                 sha256(a));
        // A document from a ZIP records its path inside the archive, sub-folder included.
        QCOMPARE(sqlValue(program.path(), QStringLiteral("select FF_ARCHIV_TEIL from WZXFILE where FF_FILENAME='d2.xml'")),
                 QStringLiteral("unter/d2.xml"));
        // The originals lie in Archiv/JJJJ/MM/, unchanged; the ZIP whole.
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy/MM/"));
        // The month is taken from the test's own clock, and the archive path appends it to the
        // program folder.
        const QString archive = program.path() + QStringLiteral("Archiv/") + month;
        QCOMPARE(readFile(archive + QStringLiteral("lieferung_a.xml")), a);
        QCOMPARE(readFile(archive + QStringLiteral("paket.zip")), zip);
        // The broken one is in Fehler/, its reasons beside it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(inbox + QStringLiteral("/Fehler/kaputt.xml.fehler.txt")), 10000);
        // The reason file names the rejected document.
        QVERIFY(QString::fromUtf8(readFile(inbox + QStringLiteral("/Fehler/kaputt.xml.fehler.txt")))
                    .contains(QStringLiteral("Die Datei kaputt.xml wurde nicht importiert.")));
        // A rejected file is not put into the archive.
        QVERIFY(!QFile::exists(archive + QStringLiteral("kaputt.xml")));

        // The same file again, under another name: recognised by its hash, archived with a note.
        const QString runs = sqlValue(program.path(), QStringLiteral("select count(1) from WZXCHECK"));
        // Written in two chunks under a new name but with the bytes of a; the WZXCHECK count just
        // taken must not grow.
        writeSlowly(inbox + QStringLiteral("/nochmal_a.xml"), a, 2);
        // The duplicate is archived beside a note rather than imported.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(archive + QStringLiteral("nochmal_a.xml.hinweis.txt")), 30000);
        QVERIFY(QString::fromUtf8(readFile(archive + QStringLiteral("nochmal_a.xml.hinweis.txt")))
                    .contains(QStringLiteral("bereits importiert am ")));
        QCOMPARE(readFile(archive + QStringLiteral("nochmal_a.xml")), a);
        // No new run was recorded for the duplicate.
        QCOMPARE(sqlValue(program.path(), QStringLiteral("select count(1) from WZXCHECK")), runs);
        // The truckload counts are unchanged, so nothing was imported twice.
        QCOMPARE(truckloadCounts(program.path()),
                 QStringLiteral("FF_FUHRNUMMER;count(1)\nA1;1\nB1;1\nB2;1\nC1;1\nD1;1\nE1;1\n"));

        // SIGTERM ends it.
        ::kill(static_cast<pid_t>(watch->processId()), SIGTERM);
        QVERIFY(watch->waitForFinished(20000));
        // A process ended by an unhandled SIGTERM would report CrashExit; NormalExit with code 0
        // shows the watcher handled the signal and stopped in order.
        QCOMPARE(watch->exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch->exitCode(), 0);
        // No document is left in the work folder after the stop.
        QVERIFY(filesBelow(inbox + QStringLiteral("/.wzx-arbeit"), QStringLiteral("*.xml")).isEmpty());

        // The originals back, byte for byte, also a document that came inside the ZIP.
        const QString out = scratch.filePath(QStringLiteral("zurueck.xml"));
        // The original command writes the stored document of the given truckload to --out.
        CliResult r = runCli(program.path(), {QStringLiteral("original"), QStringLiteral("--truckload"), QStringLiteral("fuhr:A1"),
                                              QStringLiteral("--out"), out});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(out), a);
        // E1 came from d2 inside paket.zip, and the returned bytes must be d2 alone, not the ZIP.
        r = runCli(program.path(), {QStringLiteral("original"), QStringLiteral("--truckload"), QStringLiteral("fuhr:E1"),
                                    QStringLiteral("--out"), out});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(out), d2);

        // The archive checks out; one changed byte does not.
        r = runCli(program.path(), {QStringLiteral("archive"), QStringLiteral("verify")});
        // The unchanged archive verifies with exit code 0.
        QCOMPARE(r.exitCode, 0);
        QByteArray changed = a;
        // The middle byte becomes 'x', or 'y' if it already was 'x', so the content always
        // differs; for 1001 bytes index 500 is changed.
        changed[changed.size() / 2] = changed[changed.size() / 2] == 'x' ? 'y' : 'x';
        // Overwrites the archived copy, not the document in the database.
        writeFile(archive + QStringLiteral("lieferung_a.xml"), changed);
        r = runCli(program.path(), {QStringLiteral("archive"), QStringLiteral("verify")});
        QCOMPARE(r.exitCode, 1);
        // The report names the file by its month-relative path.
        QVERIFY(r.out.contains(QStringLiteral("verändert: ") + month + QStringLiteral("lieferung_a.xml")));
        r = runCli(program.path(), {QStringLiteral("original"), QStringLiteral("--truckload"), QStringLiteral("fuhr:A1"),
                                    QStringLiteral("--out"), out});
        // Handing out an original that no longer matches fails with exit code 1.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("verändert")));
        // A missing archive file is reported as "fehlt:" with its path.
        QFile::remove(archive + QStringLiteral("paket.zip"));
        r = runCli(program.path(), {QStringLiteral("archive"), QStringLiteral("verify")});
        QVERIFY(r.out.contains(QStringLiteral("fehlt: ") + month + QStringLiteral("paket.zip")));
    }

    // Each row names the point at which the first watcher halts; the names reach it through
    // WZX_WATCH_HALT.
    void killedAtAnyMoment_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("claimed") << QStringLiteral("beansprucht");
        QTest::newRow("reading") << QStringLiteral("lesen");
        QTest::newRow("before the commit") << QStringLiteral("vor-commit");
        QTest::newRow("between commit and move") << QStringLiteral("nach-commit");
    }

    // A kill at any moment of an import, then a restart: every file imported exactly once, none lost.
    void killedAtAnyMoment()
    {
        QFETCH(QString, moment);
        TestProgramFolder program;
        QTemporaryDir scratch;
        const QString inbox = scratch.filePath(QStringLiteral("Eingang"));
        QVERIFY(QDir().mkpath(inbox));
        // Three candidates: eins gives K1, zwei gives L1 and L2, and drei.zip holds drei.xml with
        // M1.
        writeFile(inbox + QStringLiteral("/eins.xml"), sample(QStringLiteral("eins.xml"), QStringLiteral("K")));
        writeFile(inbox + QStringLiteral("/zwei.xml"), sample(QStringLiteral("zwei.xml"), QStringLiteral("L"), 2));
        const QString zipPath = scratch.filePath(QStringLiteral("drei.zip"));
        QVERIFY(writeZip(zipPath, {{QStringLiteral("drei.xml"), sample(QStringLiteral("drei.xml"), QStringLiteral("M"))}}));
        // The ZIP is made in scratch and copied in whole, so the inbox never holds a partial
        // archive.
        QVERIFY(QFile::copy(zipPath, inbox + QStringLiteral("/drei.zip")));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString marker = scratch.filePath(QStringLiteral("erreicht"));
        environment.insert(QStringLiteral("WZX_WATCH_HALT"), moment);
        // The watcher writes the moment's name into this marker file when it reaches it; the test
        // waits for that before killing.
        environment.insert(QStringLiteral("WZX_WATCH_HALT_MARKER"), marker);
        QProcess *first = startWatch(this, program.path(), {QStringLiteral("--once"), QStringLiteral("--intervall"),
                                                            QStringLiteral("0.1"), inbox}, environment);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 60000);
        QCOMPARE(QString::fromUtf8(readFile(marker)), moment);
        // kill() ends the process without a chance to clean up, leaving whatever it had half done.
        first->kill();
        QVERIFY(first->waitForFinished(10000));

        // The second watcher runs without the halt variables, and --once lets it finish on its
        // own.
        QProcess *second = startWatch(this, program.path(), {QStringLiteral("--once"), QStringLiteral("--intervall"),
                                                             QStringLiteral("0.1"), inbox});
        QVERIFY(second->waitForFinished(120000));
        QCOMPARE(second->exitCode(), 0);
        // Each truckload stored exactly once, whatever the halt point was.
        QCOMPARE(truckloadCounts(program.path()), QStringLiteral("FF_FUHRNUMMER;count(1)\nK1;1\nL1;1\nL2;1\nM1;1\n"));
        QVERIFY(inboxFiles(inbox).isEmpty());
        // Nothing of any kind remains in the work folder.
        QVERIFY(filesBelow(inbox + QStringLiteral("/.wzx-arbeit"), QStringLiteral("*")).isEmpty());
        const QString archive = program.path() + QStringLiteral("Archiv/");
        QStringList archived;
        // Only base names are compared, since the archive's sub-folders depend on the date.
        for (const QString &path : filesBelow(archive, QStringLiteral("*")))
            archived << QFileInfo(path).fileName();
        QVERIFY2(archived.contains(QStringLiteral("eins.xml")) && archived.contains(QStringLiteral("zwei.xml"))
                     && archived.contains(QStringLiteral("drei.zip")),
                 qPrintable(archived.join(QLatin1Char(' '))));
        // The recovered archive verifies with exit code 0.
        QCOMPARE(runCli(program.path(), {QStringLiteral("archive"), QStringLiteral("verify")}).exitCode, 0);
    }

    // Printouts for the archive: the watcher's protocol of each truckload beside its original, and
    // "report --pdfa", are PDF/A-1b with every font embedded (poppler's pdfinfo and pdffonts).
    void archivalProtocols()
    {
        TestProgramFolder program;
        QTemporaryDir scratch;
        const QString inbox = scratch.filePath(QStringLiteral("Eingang"));
        QVERIFY(QDir().mkpath(inbox));
        writeFile(inbox + QStringLiteral("/protokoll.xml"), sample(QStringLiteral("protokoll.xml"), QStringLiteral("P")));
        // runCli waits for this --once run to finish, so the protocol PDF exists once it returns.
        const CliResult watched = runCli(program.path(), {QStringLiteral("watch"), QStringLiteral("--once"), QStringLiteral("--pdf"),
                                                          QStringLiteral("--intervall"), QStringLiteral("0.1"), inbox});
        QCOMPARE(watched.exitCode, 0);
        const QString archive = program.path() + QStringLiteral("Archiv/") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/"));
        // The protocol is named after the original plus ".Fuhre-" and the truckload number.
        const QString besideOriginal = archive + QStringLiteral("protokoll.xml.Fuhre-P1.pdf");
        QVERIFY2(QFile::exists(besideOriginal), qPrintable(watched.out + watched.err));

        const QString reported = scratch.filePath(QStringLiteral("bericht.pdf"));
        const CliResult report = runCli(program.path(), {QStringLiteral("report"), QStringLiteral("Fuhrinfo A"), QStringLiteral("--truckload"),
                                                         QStringLiteral("fuhr:P1"), QStringLiteral("--pdf"), reported, QStringLiteral("--pdfa")});
        QCOMPARE(report.exitCode, 0);

        for (const QString &pdf : {besideOriginal, reported}) {
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
            // The test needs pdfinfo on the path and fails with this message without it.
            QVERIFY2(info.waitForFinished(30000) && info.exitCode() == 0, "pdfinfo (poppler-utils) is needed");
            // -meta prints the document's XMP metadata, where the PDF/A identification lives.
            const QString meta = QString::fromUtf8(info.readAllStandardOutput());
            // The identification, as an element or as an attribute of the XMP description.
            QVERIFY2(meta.contains(QStringLiteral("pdfaid:part=\"1\"")) || meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")),
                     qPrintable(meta));
            // Conformance level B must be declared in one of the two forms as well.
            QVERIFY2(meta.contains(QStringLiteral("pdfaid:conformance=\"B\""))
                         || meta.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")),
                     qPrintable(meta));
            QProcess fonts;
            fonts.start(QStringLiteral("pdffonts"), {pdf});
            QVERIFY(fonts.waitForFinished(30000) && fonts.exitCode() == 0);
            const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // pdffonts prints a header and a rule first, so more than two lines means at least one
            // font.
            QVERIFY2(lines.size() > 2, "the protocol has text");
            // name type encoding emb sub uni object ID: "emb" is the fourth column from the end.
            for (const QString &line : lines.mid(2)) {
                const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // The columns are counted from the end because font type names can contain spaces;
                // the object ID is two numbers, so "emb" is at size-5, e.g. "Foo TrueType WinAnsi
                // yes yes no 12 0".
                QVERIFY2(columns.size() >= 7 && columns.at(columns.size() - 5) == QLatin1String("yes"), qPrintable(line));
            }
        }
        // Without --pdfa a plain PDF, as before.
        QCOMPARE(runCli(program.path(), {QStringLiteral("report"), QStringLiteral("Fuhrinfo A"), QStringLiteral("--truckload"),
                                         QStringLiteral("fuhr:P1"), QStringLiteral("--pdf"), reported}).exitCode, 0);
        // The same report without --pdfa is written over the PDF/A file and must carry no PDF/A
        // identification.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), reported});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(!QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("pdfaid:part")));
    }

    // Two watchers on one folder (two workstations on one database): no file is imported twice.
    void twoWatchersOneFolder()
    {
        TestProgramFolder program;
        QTemporaryDir scratch;
        const QString inbox = scratch.filePath(QStringLiteral("Eingang"));
        QVERIFY(QDir().mkpath(inbox));
        QString expected = QStringLiteral("FF_FUHRNUMMER;count(1)\n");
        // The prefix W3- gives the truckload W3-1, and the expected text is built in the same
        // loop; single digits keep the query's sort order equal to the loop's.
        for (int i = 1; i <= 8; ++i) {
            const QString name = QStringLiteral("doc%1.xml").arg(i);
            writeFile(inbox + QLatin1Char('/') + name, sample(name, QStringLiteral("W%1-").arg(i)));
            expected += QStringLiteral("W%1-1;1\n").arg(i);
        }
        // Both are started back to back, so they compete for the same eight files from the start.
        QProcess *one = startWatch(this, program.path(), {QStringLiteral("--once"), QStringLiteral("--intervall"), QStringLiteral("0.1"), inbox});
        QProcess *two = startWatch(this, program.path(), {QStringLiteral("--once"), QStringLiteral("--intervall"), QStringLiteral("0.1"), inbox});
        QVERIFY(one->waitForFinished(120000));
        QVERIFY(two->waitForFinished(120000));
        QCOMPARE(one->exitCode(), 0);
        QCOMPARE(two->exitCode(), 0);
        // Each of the eight truckloads once shows neither watcher imported a file the other had
        // taken.
        QCOMPARE(truckloadCounts(program.path()), expected);
        QVERIFY(inboxFiles(inbox).isEmpty());
    }
};

// A GUI-less main is enough, since the tests only run processes and read files.
QTEST_GUILESS_MAIN(TestInboxWatch)
#include "tst_inbox_watch.moc"
