// SPDX-License-Identifier: GPL-3.0-or-later
// The window application's command line: options and the files to import after the start.
#include "shell/AppCommandLine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;

// Each test hands parseAppCommandLine a list that starts with the program name, as argv does,
// followed by the arguments of the data row.
class TestAppCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parsesOptionsAndFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("navigate");
        QTest::addColumn<QStringList>("files");
        // Relative file arguments are expected to come back joined to the current folder, so the
        // trailing slash lets "Fuhre 1.xml" become cwd + "Fuhre 1.xml".
        const QString cwd = QDir::currentPath() + QLatin1Char('/');
        QTest::newRow("nothing") << QStringList{} << QString() << QString() << QStringList{};
        QTest::newRow("home and tree path")
            << QStringList{QStringLiteral("--home"), QStringLiteral("/media/stick/wzx"), QStringLiteral("--navigate"),
                           QStringLiteral("Konfiguration.Stärkeklassen")}
            << QStringLiteral("/media/stick/wzx") << QStringLiteral("Konfiguration.Stärkeklassen") << QStringList{};
        // A relative name is made absolute against the current folder and keeps its blank; an
        // absolute path comes back unchanged.
        QTest::newRow("files become absolute paths")
            << QStringList{QStringLiteral("Fuhre 1.xml"), QStringLiteral("/tmp/Lieferung.zip")} << QString() << QString()
            << QStringList{cwd + QStringLiteral("Fuhre 1.xml"), QStringLiteral("/tmp/Lieferung.zip")};
        // A value joined by "=" belongs to its option, so "/srv/wzx" sets home and only "a.xml"
        // counts as a file.
        QTest::newRow("option values are no files")
            << QStringList{QStringLiteral("--home=/srv/wzx"), QStringLiteral("a.xml")} << QStringLiteral("/srv/wzx")
            << QString() << QStringList{cwd + QStringLiteral("a.xml")};
        // "-platform" takes "offscreen" as its value, and "--style=Fusion" and "-reverse" are
        // passed over as well, so b.zip is the only file left.
        QTest::newRow("Qt's own options are left to Qt")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--style=Fusion"),
                           QStringLiteral("-reverse"), QStringLiteral("b.zip")}
            << QString() << QString() << QStringList{cwd + QStringLiteral("b.zip")};
        // After "--" every argument is a file, even one that looks like a known option.
        QTest::newRow("a file named like an option after --")
            << QStringList{QStringLiteral("--"), QStringLiteral("--home")} << QString() << QString()
            << QStringList{cwd + QStringLiteral("--home")};
    }

    void parsesOptionsAndFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QFETCH(QString, navigate);
        QFETCH(QStringList, files);
        const AppCommandLine line = parseAppCommandLine(QStringList{QStringLiteral("wzx-revizi")} + arguments);
        QCOMPARE(line.home, home);
        QCOMPARE(line.navigate, navigate);
        QCOMPARE(line.files, files);
        // No row passes --screenshot, so the field must stay empty in each case.
        QVERIFY(line.screenshot.isEmpty());
        // On failure, the parser's own message is shown in the test output.
        QVERIFY2(line.error.isEmpty(), qPrintable(line.error));
    }

    // A wrong call is answered before any window exists: the error names what is wrong.
    void wrongCallsNameWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << QStringLiteral("Unbekannte Option „--bogus“.");
        QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << QStringLiteral("Unbekannte Option „-x“.");
        // The option is the last argument, so there is nothing left to take as its PFAD value.
        QTest::newRow("value missing") << QStringList{QStringLiteral("--navigate")}
                                       << QStringLiteral("Die Option „--navigate“ braucht einen Wert (PFAD).");
        QTest::newRow("switch with a value") << QStringList{QStringLiteral("--help=ja")}
                                             << QStringLiteral("Die Option „--help“ nimmt keinen Wert.");
        // "--screenshot=" gives an empty value, which is refused with its own message rather than
        // taken as no option.
        QTest::newRow("empty picture name") << QStringList{QStringLiteral("--screenshot=")}
                                            << QStringLiteral("Die Option „--screenshot“ braucht einen Dateinamen.");
    }
    void wrongCallsNameWhatIsWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QCOMPARE(parseAppCommandLine(QStringList{QStringLiteral("wzx-revizi")} + arguments).error, error);
    }

    void helpAndVersionAreRecognised()
    {
        QVERIFY(parseAppCommandLine({QStringLiteral("wzx-revizi"), QStringLiteral("-h")}).help);
        QVERIFY(parseAppCommandLine({QStringLiteral("wzx-revizi"), QStringLiteral("--version")}).version);
        // Checks that the help text has an exit-code section whose first entry is code 0.
        QVERIFY(appHelpText().contains(QStringLiteral("\nExit-Codes:\n  0  ")));
    }

    // The picture of --screenshot needs a folder that exists and can be written.
    void screenshotTarget()
    {
        QTemporaryDir dir;
        QVERIFY(screenshotTargetProblem(dir.filePath(QStringLiteral("bild.png"))).isEmpty());
        // For a missing parent folder, the message names the folder, not the picture file.
        QCOMPARE(screenshotTargetProblem(dir.filePath(QStringLiteral("fehlt/bild.png"))),
                 QStringLiteral("Der Ordner %1 existiert nicht.").arg(dir.filePath(QStringLiteral("fehlt"))));
        // A path that is an existing folder is refused as a target for the picture.
        QCOMPARE(screenshotTargetProblem(dir.path()), QStringLiteral("%1 ist ein Ordner.").arg(dir.path()));
    }
};

// Command line parsing needs no windows, so a GUI-less test application is enough.
QTEST_GUILESS_MAIN(TestAppCommandLine)
#include "tst_app_command_line.moc"
