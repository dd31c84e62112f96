// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs, their --help and their manual pages agree on every exit code: the help's table is
// read, the generated German manual page's EXIT-STATUS is read, and each code is provoked from the
// built program and checked against what the two say it means. The help texts are German only and
// keep within 80 columns; wrong calls say what is wrong and where the help is.
#include "reliability/DatabaseLock.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx::test;

namespace {

using Run = CliResult;

// The window program must answer --help and wrong calls without a display, as runProgram runs it.
QString windowProgram() { return TestProgramFolder::builtProgramFolder() + QStringLiteral("wzx-revizi"); }

// "Exit-Codes:" of a help text: code -> text, continuation lines joined.
QMap<int, QString> helpExitCodes(const QString &help)
{
    QMap<int, QString> codes;
    // The leading newline makes the heading count only at the start of a line. Without a heading
    // the map stays empty, which helpAndManualPageAgree rejects on its own check.
    const qsizetype start = help.indexOf(QStringLiteral("\nExit-Codes:\n"));
    if (start < 0)
        return codes;
    int current = -1;
    // 13 is the length of "\nExit-Codes:\n", so parsing starts on the first line below the
    // heading.
    const QStringList lines = help.mid(start + 13).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // An entry is exactly two spaces, a number, two spaces and its text. For example, "  2
        // falscher Aufruf" gives 2 -> "falscher Aufruf". The regex is static, so it is compiled
        // once for all calls.
        static const QRegularExpression entry(QStringLiteral("^  (\\d+)  (.*)$"));
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch()) {
            current = m.captured(1).toInt();
            // If a code is listed twice, the later entry's text replaces the earlier one.
            codes[current] = m.captured(2);
        } else if (current >= 0 && line.startsWith(QLatin1String("     "))) {
            // A line starting with five spaces continues the last entry and is joined with one
            // space. This lets a text wrapped to fit 80 columns compare equal to the manual page's
            // single line.
            codes[current] += QLatin1Char(' ') + line.trimmed();
        } else {
            // The first line that is neither an entry nor a continuation ends the section, such as
            // the blank line after it. A continuation line before any entry also ends it.
            break;
        }
    }
    return codes;
}

// EXIT-STATUS of a generated German manual page: ".TP", ".B N", text.
QMap<int, QString> manPageExitCodes(const QString &program)
{
    QProcess zcat;
    // The German page is read from ../packaging/de/<program>.1.gz, relative to the built program
    // folder.
    zcat.start(QStringLiteral("zcat"), {TestProgramFolder::builtProgramFolder() + QStringLiteral("../packaging/de/")
                                        + program + QStringLiteral(".1.gz")});
    zcat.waitForFinished();
    const QString page = QString::fromUtf8(zcat.readAllStandardOutput());
    QMap<int, QString> codes;
    const qsizetype start = page.indexOf(QStringLiteral(".SH EXIT-STATUS"));
    // The search starts four characters in, past this section's own ".SH ", so end is the next
    // section's heading.
    const qsizetype end = page.indexOf(QStringLiteral(".SH "), start + 4);
    // Only the single text line after ".B N" is captured. A manual entry spread over several lines
    // would therefore differ from the help's joined text.
    static const QRegularExpression entry(QStringLiteral("\\.TP\\n\\.B (\\d+)\\n([^\\n]*)"));
    auto it = entry.globalMatch(page.mid(start, end - start));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        codes[m.captured(1).toInt()] = m.captured(2);
    }
    return codes;
}

// Sets SQLite's user_version of the file at path through a connection named "version".
void setUserVersion(const QString &path, int version)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
        db.setDatabaseName(path);
        // A failed open records the failure and returns from this helper only; the calling test
        // goes on.
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
}

} // namespace

// Checks that each exit code means the same in the help, in the manual page and in the programs'
// real behaviour.
class TestProgramExitCodes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The command-line program's path comes from $WZX_CLI. The window program lives in the
        // build's program folder.
        QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI")));
        QVERIFY(QFile::exists(windowProgram()));
    }

    // The help and the manual page list the same codes with the same words.
    void helpAndManualPageAgree_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("wzx-revizi-cli") << "wzx-revizi-cli";
        QTest::newRow("wzx-revizi") << "wzx-revizi";
    }
    void helpAndManualPageAgree()
    {
        QFETCH(QString, program);
        // The row's program name picks the binary whose --help is read.
        const Run help = runProgram(program == "wzx-revizi" ? windowProgram() : qEnvironmentVariable("WZX_CLI"), {"--help"});
        QCOMPARE(help.exitCode, 0);
        const QMap<int, QString> fromHelp = helpExitCodes(help.out);
        // Codes 0, 1 and 2 must be present. Otherwise a help with no "Exit-Codes:" section and a
        // missing manual page would both parse to empty maps and compare equal.
        QVERIFY2(fromHelp.contains(0) && fromHelp.contains(1) && fromHelp.contains(2), qPrintable(help.out));
        // QMap equality needs the same codes with exactly the same texts, in both directions.
        QCOMPARE(manPageExitCodes(program), fromHelp);
    }

    // Each code, provoked from the program, means what the help says it means.
    void programsReturnWhatTheHelpSays_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        // This is a substring of the help's text, not the whole text.
        QTest::addColumn<QString>("helpSays");   // words of the help's text for the code
        QTest::newRow("success") << "success" << 0 << "erfolgreich";
        QTest::newRow("failed statement") << "failed" << 1 << "Fehler";
        QTest::newRow("unknown command") << "unknown command" << 2 << "falscher Aufruf";
        QTest::newRow("unknown option") << "unknown option" << 2 << "falscher Aufruf";
        QTest::newRow("no database") << "no database" << 3 << "Datenbank nicht gefunden";
        QTest::newRow("database in use") << "in use" << 4 << "anderen Programm benutzt";
        QTest::newRow("newer database, import") << "newer" << 5 << "nur zum Lesen";
        QTest::newRow("damaged database") << "damaged" << 6 << "beschädigt";
        QTest::newRow("window: wrong option") << "window option" << 2 << "falscher Aufruf";
        QTest::newRow("window: picture not saved") << "window picture" << 1 << "--screenshot";
        QTest::newRow("window: version") << "window version" << 0 << "normal beendet";
    }
    // Each row first checks that the help's text for the code contains helpSays, then provokes the
    // situation and compares the exit code.
    void programsReturnWhatTheHelpSays()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, helpSays);
        TestProgramFolder folder;
        const bool window = situation.startsWith("window");
        const QString cli = qEnvironmentVariable("WZX_CLI");
        const QMap<int, QString> codes = helpExitCodes(runProgram(window ? windowProgram() : cli, {"--help"}).out);
        // An unlisted code gives an empty text, which fails the check.
        QVERIFY2(codes.value(code).contains(helpSays), qPrintable(codes.value(code)));

        // A default CliResult has exitCode -1, so a situation with no branch below fails the final
        // check.
        Run run;
        // Only the "in use" and "newer" rows import this document.
        const QString doc = TestProgramFolder::dataFile("printouts/WZX_SAEGE_4711.xml");
        if (situation == "success") {
            run = runProgram(cli, {"--home", folder.path(), "sql", "select 1"});
        } else if (situation == "failed") {
            run = runProgram(cli, {"--home", folder.path(), "sql", "select * from KEINE_TABELLE"});
        } else if (situation == "unknown command") {
            run = runProgram(cli, {"--home", folder.path(), "bogus"});
        } else if (situation == "unknown option") {
            // There is no --home here: the unknown option must be rejected before any folder or
            // database is touched.
            run = runProgram(cli, {"--bogus", "sql", "select 1"});
        } else if (situation == "no database") {
            // With the database file gone, the program must report code 3 rather than create a new
            // one.
            QVERIFY(QFile::remove(folder.databasePath()));
            run = runProgram(cli, {"--home", folder.path(), "sql", "select 1"});
        } else if (situation == "in use") {
            // The exclusive transaction stays open until the lock is destroyed at the end of this
            // branch, so the import meets a held database.
            DatabaseLock lock(folder.databasePath());
            QVERIFY2(lock.exec("begin exclusive"), qPrintable(lock.error()));
            // A busy timeout of 0 makes the import give up at once instead of waiting on the lock.
            run = runProgram(cli, {"--home", folder.path(), "--busy-timeout", "0", "import", doc});
        } else if (situation == "newer") {
            // 1000 is far above any schema version in use. The import must refuse with code 5 and
            // the read-only message, and the final check shows WZXFILE stayed empty.
            setUserVersion(folder.databasePath(), 1000);
            run = runProgram(cli, {"--home", folder.path(), "import", doc});
            QVERIFY2(run.err.contains("nur zum Lesen"), qPrintable(run.err));
        } else if (situation == "damaged") {
            QFile file(folder.databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 8192 bytes of 'x' replace the whole file, so it no longer has an SQLite header and
            // counts as damaged.
            file.write(QByteArray(8192, 'x'));
            file.close();
            run = runProgram(cli, {"--home", folder.path(), "sql", "select 1"});
        } else if (situation == "window option") {
            run = runProgram(windowProgram(), {"--bogus"});
        } else if (situation == "window picture") {
            // The parent folder does not exist, so the picture cannot be written. The message on
            // stderr must name that folder.
            run = runProgram(windowProgram(), {"--home", folder.path(), "--screenshot", "/nonexistent/folder/bild.png"});
            QVERIFY2(run.err.contains("/nonexistent/folder"), qPrintable(run.err));
        } else if (situation == "window version") {
            run = runProgram(windowProgram(), {"--version"});
            QVERIFY2(run.out.startsWith("wzx-revizi "), qPrintable(run.out));
        }
        // On failure the message shows the actual and expected codes, followed by the program's
        // stdout and stderr.
        QVERIFY2(run.exitCode == code, qPrintable(QStringLiteral("exit %1, expected %2: %3%4")
                                                      .arg(run.exitCode).arg(code).arg(run.out, run.err)));
        // Nothing was imported into a database that could not take it.
        if (situation == "newer")
            QCOMPARE(runCli(folder.path(), {"sql", "select count(1) as N from WZXFILE"}).out, QStringLiteral("N\n0\n"));
    }

    // The help texts are German, keep within 80 columns, and wrong calls say what is wrong.
    void helpTextsAreGermanAndFit_data()
    {
        QTest::addColumn<QString>("program");
        // The row names are the program names; the data is a short tag resolved to a path and a
        // name below.
        QTest::newRow("wzx-revizi-cli") << "cli";
        QTest::newRow("wzx-revizi") << "window";
    }
    void helpTextsAreGermanAndFit()
    {
        QFETCH(QString, program);
        const QString path = program == "window" ? windowProgram() : qEnvironmentVariable("WZX_CLI");
        const QString name = program == "window" ? "wzx-revizi" : "wzx-revizi-cli";
        const Run help = runProgram(path, {"--help"});
        QCOMPARE(help.exitCode, 0);
        // The help must open with the German usage line for that exact program name.
        QVERIFY2(help.out.startsWith("Aufruf: " + name + " [OPTIONEN]"), qPrintable(help.out));
        // Finding any of these English words would mean some part of the help was left
        // untranslated.
        for (const char *english : {"Usage:", "Options:", "Arguments:", "Displays", "command-line", "version information"})
            QVERIFY2(!help.out.contains(QLatin1String(english)), english);
        // Every line is checked, including the empty string after the final newline.
        for (const QString &line : help.out.split('\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
        const Run wrong = runProgram(path, {"--bogus"});
        QCOMPARE(wrong.exitCode, 2);
        // The whole stderr text is compared: the German-quoted option, then the pointer to --help.
        QCOMPARE(wrong.err, "Unbekannte Option „--bogus“.\n„" + name + " --help“ zeigt die Hilfe.\n");
        const Run missingValue = runProgram(path, {"--home"});
        QCOMPARE(missingValue.exitCode, 2);
        // Only the start is compared; what follows the first sentence is left free.
        QVERIFY2(missingValue.err.startsWith("Die Option „--home“ braucht einen Wert (DIR)."), qPrintable(missingValue.err));
    }

    // No arguments: the short usage on stderr; a wrong call of a command names what is wrong and where
    // its help is. Neither creates anything.
    void commandLineUsage()
    {
        // The home folder starts empty, and the last check requires it to stay empty after every
        // wrong call.
        QTemporaryDir home;
        const QString cli = qEnvironmentVariable("WZX_CLI");
        // With no arguments at all, the exit code is 2, stdout is empty and the short usage goes
        // to stderr.
        const Run none = runProgram(cli, {});
        QCOMPARE(none.exitCode, 2);
        QVERIFY(none.out.isEmpty());
        QVERIFY2(none.err.startsWith("Aufruf: wzx-revizi-cli [OPTIONEN] BEFEHL [ARGUMENTE...]\nBefehle: "), qPrintable(none.err));
        QVERIFY2(none.err.endsWith("„wzx-revizi-cli --help“ zeigt die Hilfe.\n"), qPrintable(none.err));
        const Run unknown = runProgram(cli, {"--home", home.path(), "bogus"});
        QCOMPARE(unknown.err, "Unbekannter Befehl „bogus“.\n„wzx-revizi-cli --help“ zeigt die Hilfe.\n");
        // The unknown option comes after "import", so the import command answers with its own
        // usage and points to its own --help.
        const Run import = runProgram(cli, {"--home", home.path(), "import", "--bogus", "x.xml"});
        QCOMPARE(import.exitCode, 2);
        QVERIFY2(import.err.startsWith("Unbekannte Option „--bogus“.\nAufruf: wzx-revizi-cli import "), qPrintable(import.err));
        QVERIFY2(import.err.endsWith("„wzx-revizi-cli import --help“ zeigt die Hilfe.\n"), qPrintable(import.err));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

// No QApplication with a GUI is needed: both programs run as separate processes.
QTEST_GUILESS_MAIN(TestProgramExitCodes)
#include "tst_program_exit_codes.moc"
