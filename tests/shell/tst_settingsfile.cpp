// SPDX-License-Identifier: GPL-3.0-or-later
// WZXReader.ini: the three filter switches of the check view.
#include "common/ProgramPaths.h"
#include "common/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;

// Each test points the program folder at one shared temporary folder and removes the ini file
// first. Every test therefore starts without the file unless it writes one.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    void writeFile(const QByteArray &content)
    {
        QFile file(ProgramPaths::settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void init()
    {
        ProgramPaths::setProgramFolder(m_dir.path());
        QFile::remove(ProgramPaths::settingsFilePath());
    }
    // Resetting the program folder keeps later tests in the same process from reading this
    // temporary folder.
    void cleanupTestCase() { ProgramPaths::setProgramFolder(QString()); }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        // All three switches start with this one value. The value then shows which switches the
        // file left untouched.
        QTest::addColumn<bool>("before"); // all three switches before reading
        // The three digits read in the order nurFehler, nurNvKa, alle. For example, "101" means
        // nurFehler and alle are on.
        QTest::addColumn<QString>("after"); // nurFehler, nurNvKa, alle
        QTest::newRow("all off") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=0\nNURNVKA=0\nALLE=0\n") << true << "000";
        QTest::newRow("Nur Fehler with Alle") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=1\nNURNVKA=0\nALLE=1\n") << false
                                              << "101";
        // A missing key keeps the switch's previous value: ALLE was false before, so the result is
        // "110".
        QTest::newRow("ALLE missing leaves it") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=1\nNURNVKA=1\n") << false
                                                << "110";
        QTest::newRow("ALLE missing, was on") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=0\nNURNVKA=0\n") << true << "001";
        // Before is false. NURFEHLER=2 and NURNVKA=-1 turn their switches on and ALLE=0 turns it
        // off, giving "110".
        QTest::newRow("any number but 0 is on") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=2\nNURNVKA=-1\nALLE=0\n")
                                                << false << "110";
        QTest::newRow("not a number leaves it") << QByteArray("[EINSTELLUNGEN]\nNURFEHLER=ja\nNURNVKA=\nALLE=1\n")
                                                << true << "111";
        QTest::newRow("keys in another case") << QByteArray("[EINSTELLUNGEN]\nNurFehler=1\nnurnvka=0\nalle=1\n") << false
                                              << "101";
        // The file exists but has no EINSTELLUNGEN section. Reading still succeeds and every
        // switch keeps its previous false.
        QTest::newRow("other section only") << QByteArray("[ANDERES]\nNURFEHLER=1\n") << false << "000";
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, before);
        QFETCH(QString, after);
        writeFile(content);
        CheckFilterSwitches switches{before, before, before};
        QVERIFY(readCheckFilterSwitches(&switches));
        QCOMPARE(QString::number(switches.nurFehler) + QString::number(switches.nurNvKa) + QString::number(switches.alle),
                 after);
    }

    void missingFileChangesNothing()
    {
        CheckFilterSwitches switches{true, false, true};
        // A missing file makes reading return false and leaves the switches exactly as they were.
        QVERIFY(!readCheckFilterSwitches(&switches));
        QVERIFY(switches.nurFehler && !switches.nurNvKa && switches.alle);
        // readSettingsSwitch returns no value here, which tests as false.
        QVERIFY(!readSettingsSwitch("ALLE"));
        QVERIFY(!QFile::exists(ProgramPaths::settingsFilePath())); // reading never creates the file
    }

    void writingCreatesAllThreeKeys()
    {
        writeCheckFilterSwitches({true, false, true});
        QFile file(ProgramPaths::settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[EINSTELLUNGEN]"));
        QVERIFY(text.contains("NURFEHLER=1"));
        QVERIFY(text.contains("NURNVKA=0"));
        QVERIFY(text.contains("ALLE=1"));
        file.close();

        // A hand-written key in another case is replaced, not shadowed.
        writeFile("[ANDERES]\nX=5\n[EINSTELLUNGEN]\nalle=0\n");
        writeCheckFilterSwitches({false, true, true});
        CheckFilterSwitches read;
        QVERIFY(readCheckFilterSwitches(&read));
        QVERIFY(!read.nurFehler && read.nurNvKa && read.alle);
        QCOMPARE(readSettingsSwitch("NURNVKA"), std::optional<bool>(true));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("[ANDERES]\nX=5\n")); // other lines stay
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
