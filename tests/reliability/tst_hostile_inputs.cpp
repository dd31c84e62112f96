// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and broken inputs, as a user or an attacker hands them to "import" and "check": each with
// the exit code, the message and the state it must leave (the database, Temp/, the scratch folder).
#include "import/SampleDocument.h"
#include "import/ZipWriter.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wzx;
using namespace wzx::test;

namespace {

// A generated document with the given file name and number of truckloads; all other options keep
// their defaults.
QByteArray sample(const QString &name, int truckloads = 1)
{
    SampleOptions options;
    options.fileName = name;
    options.truckloads = truckloads;
    return makeSampleDocument(options);
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The sql output starts with a header line, so the value is the second line:
// "FF_FILENAME\nMüller.xml\n" gives "Müller.xml", and no row gives "", which toInt() turns into 0.
QString sqlValue(const QString &home, const QString &sql) { return runCli(home, {"sql", sql}).out.section('\n', 1, 1); }

// Builds the input of a case in dir and returns the path to hand over; "" when it cannot be built here.
QString makeInput(const QString &kind, const QString &dir, const QString &home)
{
    if (kind == "fifo") {
        const QString path = dir + "/pipe.xml";
        // An empty string when the system refuses the FIFO; importAndCheck turns that into a skip.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    if (kind == "device link") {
        const QString path = dir + "/zero.xml";
        // A link named .xml pointing at /dev/zero, a device whose reading never reaches an end.
        return QFile::link("/dev/zero", path) ? path : QString();
    }
    if (kind == "fifo archive") {
        const QString path = dir + "/pipe.zip";
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    if (kind == "folder with a fifo") {
        ::mkfifo(QFile::encodeName(dir + "/a_pipe.xml").constData(), 0600);
        QDir().mkpath(dir + "/c_folder.xml");
        writeFile(dir + "/b_good.xml", sample("b_good.xml"));
        return dir;
    }
    if (kind == "not a zip") {
        writeFile(dir + "/junk.zip", "this is no archive\n");
        return dir + "/junk.zip";
    }
    if (kind == "truncated zip") {
        // Five truckloads make the archive, and cut.zip keeps only the first half of its bytes.
        writeZip(dir + "/full.zip", {{"t.xml", sample("t.xml", 5)}});
        QFile f(dir + "/full.zip");
        f.open(QIODevice::ReadOnly);
        writeFile(dir + "/cut.zip", f.read(f.size() / 2));
        return dir + "/cut.zip";
    }
    if (kind == "zip bomb" || kind == "large document") {
        // The limit of this program folder: 1 MiB per document.
        writeFile(home + "WZXReader.ini", "[EINSTELLUNGEN]\nMAXDATEIMB=1\n");
        QByteArray big = sample("big.xml");
        // 2 << 20 is 2,097,152 spaces, 2 MiB, inserted after the first line, the XML declaration;
        // whitespace before the root element keeps the document well-formed while putting it over
        // the 1 MiB limit, which the message reports as "2,0 MiB".
        big.insert(big.indexOf('\n') + 1, QByteArray(2 << 20, ' '));
        if (kind == "large document") {
            writeFile(dir + "/big.xml", big);
            return dir + "/big.xml";
        }
        // small.xml is within the limit and big.xml is not; the row expects no file rows at all,
        // so the whole archive is refused, not just the large entry.
        writeZip(dir + "/bomb.zip", {{"small.xml", sample("small.xml")}, {"big.xml", big}});
        return dir + "/bomb.zip";
    }
    if (kind == "archive without xml") {
        writeZip(dir + "/readme.zip", {{"readme.txt", "nothing to import\n"}});
        return dir + "/readme.zip";
    }
    if (kind == "broken xml") {
        writeFile(dir + "/broken.xml", "<?xml version=\"1.0\"?>\n<WZXDAT>\n  <DN></KA>\n</WZXDAT>\n");
        return dir + "/broken.xml";
    }
    // An unknown kind also gives "", so the case is skipped.
    return QString();
}

} // namespace

class TestHostileInputs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    void importAndCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("importExit");
        QTest::addColumn<int>("checkExit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("fileRows");      // file rows the import leaves
        QTest::addColumn<int>("truckloads");    // truckloads the import leaves
        // Refused inputs end the import with 1 and the check with 2, the code under which the
        // check lists them as not checked.
        QTest::newRow("FIFO named .xml") << "fifo" << 1 << 2 << "ist eine benannte Pipe (FIFO) und wird nicht importiert."
                                         << 0 << 0;
        QTest::newRow("link to /dev/zero") << "device link" << 1 << 2 << "ist ein Gerät und wird nicht importiert." << 0 << 0;
        QTest::newRow("FIFO named .zip") << "fifo archive" << 1 << 2 << "ist eine benannte Pipe (FIFO)" << 0 << 0;
        QTest::newRow("folder with a FIFO and a folder named .xml")
            << "folder with a fifo" << 1 << 2 << "ist ein Ordner und wird nicht importiert." << 1 << 1;
        QTest::newRow("not a ZIP archive") << "not a zip" << 1 << 2 << "kann nicht geöffnet werden: keine ZIP-Datei (Not a zip archive)"
                                           << 0 << 0;
        QTest::newRow("truncated ZIP archive") << "truncated zip" << 1 << 2 << "cut.zip kann nicht geöffnet werden: " << 0 << 0;
        QTest::newRow("ZIP bomb") << "zip bomb" << 1 << 2 << "der Eintrag \"big.xml\" ist mit 2,0 MiB größer als die Grenze von 1,0 MiB"
                                  << 0 << 0;
        QTest::newRow("document above the limit") << "large document" << 1 << 2 << "größer als die Grenze von 1,0 MiB"
                                                  << 0 << 0;
        QTest::newRow("archive without XML") << "archive without xml" << 1 << 2 << "enthält keine XML-Datei." << 0 << 0;
        // Unlike the refused inputs, broken XML leaves one file row, with no truckloads, and the
        // check ends with 1, so it is not expected among the inputs listed as not checked.
        QTest::newRow("not well-formed XML") << "broken xml" << 1 << 1
                                             << "wurde nicht importiert: Zeile 3, Spalte 9: Start- und End-Tag passen nicht zusammen.\n"
                                             << 1 << 0;
    }
    void importAndCheck()
    {
        QFETCH(QString, kind);
        QFETCH(int, importExit);
        QFETCH(int, checkExit);
        QFETCH(QString, message);
        QFETCH(int, fileRows);
        QFETCH(int, truckloads);
        TestProgramFolder folder;
        QTemporaryDir inputs;
        // The program folder is handed over as home so that the size limit cases can write their
        // settings file into it.
        const QString input = makeInput(kind, inputs.path(), folder.path());
        if (input.isEmpty())
            QSKIP("the input cannot be made on this system");

        const CliResult imported = runCli(folder.path(), {"import", "--duplicates", "skip", input});
        QCOMPARE(imported.exitCode, importExit);
        QVERIFY2(imported.err.contains(message), qPrintable(imported.err));
        // Rows whose FF_ID equals FF_FF_ID are counted as file rows and all others as truckloads,
        // matching the fileRows and truckloads columns.
        QCOMPARE(sqlValue(folder.path(), "select count(1) from WZXFILE where FF_ID=FF_FF_ID").toInt(), fileRows);
        QCOMPARE(sqlValue(folder.path(), "select count(1) from WZXFILE where FF_ID<>FF_FF_ID").toInt(), truckloads);
        // A run of refused inputs only is not recorded: no empty run in the check view.
        QCOMPARE(sqlValue(folder.path(), "select count(1) from WZXCHECK").toInt(), fileRows > 0 ? 1 : 0);
        // A refused or failed extraction leaves nothing in Temp/ (a successful one stays, also without XML).
        if (kind.contains("zip") || kind == "fifo archive")
            QCOMPARE(QDir(folder.path() + "Temp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // The check names what it could not check, in the text and in JSON, and leaves no scratch folder.
        QTemporaryDir scratch;
        // TMPDIR points both checks at a fresh folder, so any scratch folder they leave is visible
        // below; the old value is restored after the second run.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(scratch.path()));
        const CliResult checked = runCli(folder.path(), {"check", input});
        const CliResult json = runCli(folder.path(), {"check", "--json", input});
        qputenv("TMPDIR", oldTmp);
        QCOMPARE(checked.exitCode, checkExit);
        QCOMPARE(json.exitCode, checkExit);
        // Only inputs the check could not check (code 2) must appear under "Nicht geprüft:" in the
        // text and as "notChecked" in the JSON.
        if (checkExit == 2) {
            QVERIFY2(checked.out.contains("Nicht geprüft:\n") && checked.out.contains(message), qPrintable(checked.out));
            QVERIFY2(json.out.contains("\"notChecked\""), qPrintable(json.out));
        }
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A declared encoding is converted; bytes that are not UTF-8 where UTF-8 is meant, and characters XML
    // does not allow, refuse the document (error 19 with the position): nothing is stored as broken text.
    void documentEncodings_data()
    {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QByteArray>("value");       // the bytes written in place of the company name
        QTest::addColumn<QString>("stored");         // what the database holds, "" when refused
        QTest::addColumn<QString>("message");
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QByteArray("M\xFCller Holz \xA4") << "Müller Holz €" << "";
        QTest::newRow("Windows-1252") << QByteArray("windows-1252") << QByteArray("M\xFCller Holz \x80") << "Müller Holz €" << "";
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("M\xC3\xBCller Holz") << "Müller Holz" << "";
        QTest::newRow("Latin-1 bytes, UTF-8 declared")
            << QByteArray("UTF-8") << QByteArray("M\xFCller Holz") << ""
            << "Das Byte 0xFC ist kein UTF-8; das Dokument gibt keine andere Kodierung an";
        QTest::newRow("Latin-1 bytes, nothing declared")
            << QByteArray() << QByteArray("M\xFCller Holz") << "" << "Das Byte 0xFC ist kein UTF-8";
        QTest::newRow("NUL as a character reference")
            << QByteArray("UTF-8") << QByteArray("M&#0;ller Holz") << "" << "Der Zeichenverweis &#0; steht für ein Zeichen";
        QTest::newRow("escape character") << QByteArray("UTF-8") << QByteArray("M\x1B]0;title\x07ller Holz") << ""
                                          << "Das Steuerzeichen 0x1B ist in XML nicht erlaubt";
        QTest::newRow("unknown encoding") << QByteArray("x-no-such") << QByteArray("Holz") << ""
                                          << "Die Kodierung \"x-no-such\" des Dokuments ist unbekannt";
    }
    void documentEncodings()
    {
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, value);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TestProgramFolder folder;
        QTemporaryDir inputs;
        // The sample's company name is replaced by the raw bytes of the row, and its UTF-8
        // declaration is then swapped for the row's own one.
        QByteArray doc = sample("enc.xml").replace("Muster Holz GmbH", value);
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        QVERIFY(doc.startsWith(head));
        // An empty declaration gives a header with no encoding attribute, which the "nothing
        // declared" row needs.
        doc.replace(0, head.size(), declaration.isEmpty() ? QByteArray("<?xml version=\"1.0\"?>")
                                                          : "<?xml version=\"1.0\" encoding=\"" + declaration + "\"?>");
        QVERIFY(writeFile(inputs.filePath("enc.xml"), doc));
        const CliResult run = runCli(folder.path(), {"import", inputs.filePath("enc.xml")});
        // The second line of the output is the first value containing Holz; "" means nothing was
        // stored, as every refused row expects.
        const QString found = runCli(folder.path(), {"sql", "select distinct ND_VALUE from NODEDATA where ND_VALUE like '%Holz%'"})
                                  .out.section('\n', 1, 1);
        if (message.isEmpty()) {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(found, stored);
        } else {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QCOMPARE(found, QString());
            const QString fileError = runCli(folder.path(), {"sql", "select FF_ERROR from WZXFILE"}).out;
            QVERIFY2(fileError.contains("Zeile 1, Spalte") || fileError.contains("Zeile "), qPrintable(fileError));
            // Compares the first 20 characters of the message, or fewer when a quote comes
            // earlier: "Das Byte 0xFC ist kein UTF-8" gives "Das Byte 0xFC ist ke", and the
            // unknown encoding message gives "Die Kodierung ", cut before the quote at index 14.
            QVERIFY2(fileError.contains(message.left(qMin(20, int(message.indexOf('"') < 0 ? 20 : message.indexOf('"'))))),
                     qPrintable(fileError));
        }
    }

    // A file name that is not UTF-8 (an old Latin-1 name) is opened by its bytes, named on the command
    // line or found in a folder, and stored readably.
    void latin1FileNames_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("named on the command line") << false;
        QTest::newRow("found in a folder") << true;
    }
    void latin1FileNames()
    {
        QFETCH(bool, asFolder);
        TestProgramFolder folder;
        QTemporaryDir inputs;
        // The name holds the single byte 0xFC, which is not UTF-8, and the file is created with
        // open() on those bytes so the name is not converted on the way to the file system.
        const QByteArray name = QFile::encodeName(inputs.path()) + "/M\xFCller.xml";
        const QByteArray doc = sample("Müller.xml");
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, doc.constData(), size_t(doc.size())), ssize_t(doc.size()));
        ::close(fd);
        // The shell hands the name over as the bytes it found.
        QProcess process;
        // Standard input comes from the null device, so the program cannot wait for input.
        process.setStandardInputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME_FOLDER", folder.path());
        env.insert("INPUTS", inputs.path());
        process.setProcessEnvironment(env);
        // The shell glob M*ller.xml matches the byte name and passes it on unchanged; exec puts
        // the program in the shell's place, so the exit code is the program's own.
        process.start("/bin/sh", {"-c", asFolder ? "exec \"$WZX_CLI\" --home \"$HOME_FOLDER\" import \"$INPUTS\""
                                                 : "exec \"$WZX_CLI\" --home \"$HOME_FOLDER\" import \"$INPUTS\"/M*ller.xml"});
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(!err.contains("Fehler"), qPrintable(err));
        // The whole output is compared, header line included: the byte name must be stored as the
        // readable Müller.xml.
        QCOMPARE(runCli(folder.path(), {"sql", "select FF_FILENAME from WZXFILE where FF_ID=FF_FF_ID"}).out,
                 QStringLiteral("FF_FILENAME\nMüller.xml\n"));
        QCOMPARE(sqlValue(folder.path(), "select count(1) from WZXFILE where FF_ID<>FF_FF_ID").toInt(), 1);
    }

    // A check stopped in the middle (Ctrl+C, a terminated job) removes its scratch folder.
    void stoppedCheckLeavesNothing()
    {
        TestProgramFolder folder;
        QTemporaryDir inputs;
        const QString doc = inputs.filePath("large.xml");
        // A thousand truckloads keep the check busy long enough to be stopped while importing.
        QVERIFY(writeFile(doc, sample("large.xml", 1000)));
        QTemporaryDir scratch;
        QProcess check;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", scratch.path());
        check.setProcessEnvironment(env);
        check.start(qEnvironmentVariable("WZX_CLI"), {"--home", folder.path(), "check", doc});
        // Stopped once its scratch folder holds the copy of the database and the import is under way.
        QElapsedTimer waited;
        waited.start();
        // Lists the scratch subfolders that already hold the database copy Database/WZXReader.mdb.
        auto scratchDatabases = [&] {
            QStringList found;
            for (const QString &sub : QDir(scratch.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (QFile::exists(scratch.path() + "/" + sub + "/Database/WZXReader.mdb"))
                    found << sub;
            return found;
        };
        // Polls every 50 ms for up to 60 s; waitForFinished(50) serves as the pause and returns
        // early should the process end.
        while (scratchDatabases().isEmpty() && waited.elapsed() < 60000)
            check.waitForFinished(50);
        QVERIFY(!scratchDatabases().isEmpty());
        // After 1.5 s more the check must still be running, so the stop below reaches it in the
        // middle of the import.
        check.waitForFinished(1500);
        QCOMPARE(check.state(), QProcess::Running);
        // terminate() sends SIGTERM on Unix; NormalExit with code 2 means the program handled the
        // signal and ended on its own, instead of being killed by it.
        check.terminate();
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QCOMPARE(check.exitCode(), 2);
        // The scratch folder must be empty, its subfolder with the database copy removed by the
        // stopped check.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_hostile_inputs.moc"
