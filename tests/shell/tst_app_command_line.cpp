// SPDX-License-Identifier: GPL-3.0-or-later
// The window application's command line: options and the files to import after the start.
#include "shell/AppCommandLine.h"

#include <QDir>
#include <QtTest>

using namespace wzx;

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
        const QString cwd = QDir::currentPath() + QLatin1Char('/');
        QTest::newRow("nothing") << QStringList{} << QString() << QString() << QStringList{};
        QTest::newRow("home and tree path")
            << QStringList{QStringLiteral("--home"), QStringLiteral("/media/stick/wzx"), QStringLiteral("--navigate"),
                           QStringLiteral("Konfiguration.Stärkeklassen")}
            << QStringLiteral("/media/stick/wzx") << QStringLiteral("Konfiguration.Stärkeklassen") << QStringList{};
        QTest::newRow("files become absolute paths")
            << QStringList{QStringLiteral("Fuhre 1.xml"), QStringLiteral("/tmp/Lieferung.zip")} << QString() << QString()
            << QStringList{cwd + QStringLiteral("Fuhre 1.xml"), QStringLiteral("/tmp/Lieferung.zip")};
        QTest::newRow("option values are no files")
            << QStringList{QStringLiteral("--home=/srv/wzx"), QStringLiteral("a.xml")} << QStringLiteral("/srv/wzx")
            << QString() << QStringList{cwd + QStringLiteral("a.xml")};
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
        QVERIFY(line.screenshot.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppCommandLine)
#include "tst_app_command_line.moc"
