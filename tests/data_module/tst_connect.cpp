// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the delivered database: the connect step, the code lists, the texts and the start-up failure.
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "data/SqlRun.h"
#include "import/FieldTables.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

class TestConnect : public QObject
{
    Q_OBJECT
private slots:
    // A statement the engine refuses reaches the user as a German sentence of what failed, with the
    // engine's message and the statement as detail.
    void refusedStatementsSpeakGerman_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("engine");
        QTest::newRow("unknown table") << "select * from FEHLT" << "Die SQL-Anweisung ist fehlerhaft oder passt nicht zur Datenbank."
                                       << "no such table: FEHLT";
        // -77 names no WZXCHECK row. The insert fails only because the module turns on foreign
        // keys, which the next test checks.
        QTest::newRow("broken reference") << "insert into WZXFILE (FF_FC_ID) values (-77)"
                                          << "Die Änderung verletzt eine Regel der Datenbank (Pflichtfeld, eindeutiger Wert oder Verweis)."
                                          << "FOREIGN KEY constraint failed";
    }
    void refusedStatementsSpeakGerman()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sentence);
        QFETCH(QString, engine);
        test::TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        try {
            execOrThrow(dm->database(), sql);
            // Reached only when no SqlError was thrown.
            QFAIL("the statement ran");
        } catch (const SqlError &e) {
            // lines.value returns an empty string for a missing line, so a shorter message fails
            // the comparison rather than crashing.
            const QStringList lines = QString::fromUtf8(e.what()).split(QLatin1Char('\n'));
            QCOMPARE(lines.value(0), sentence);
            QCOMPARE(lines.value(1), QStringLiteral("Meldung der Datenbank: ") + engine);
            QCOMPARE(lines.value(2), QStringLiteral("Anweisung: ") + sql);
        }
    }

    void opensDeliveredDatabaseWithForeignKeys()
    {
        TestProgramFolder folder;
        QVERIFY(folder.isValid());
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QSqlQuery q(dm->database());
        // SQLite leaves foreign keys off on each new connection, so a 1 here shows that opening
        // turned them on.
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(dm->sqliteHandle() != nullptr);
    }

    void missingDatabaseReportsPathAndCreatesNothing()
    {
        TestProgramFolder folder;
        QVERIFY(QFile::remove(folder.databasePath()));
        TMainDataModule dm;
        QString message;
        // Opening must fail when the file is missing, with the message filled in, not create a new
        // empty database.
        QVERIFY(!dm.open(&message));
        // The message names the path from DatabasePath(), in brackets after a blank line.
        QCOMPARE(message, QStringLiteral("Datenbank nicht gefunden!\n\n[") + DatabasePath() + QStringLiteral("]"));
        // Checks that the failed open did not create the file it could not find.
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    void connectStepGivesNullFamilyZero()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        execOrThrow(dm->database(), QStringLiteral("insert into WZXFILE (FF_FILENAME, FF_TYP) values ('a', null), ('b', 1)"));
        // Reopening runs the connect step again, and that step turns the null FF_TYP into 0.
        dm = folder.openDataModule();
        QVERIFY(dm);
        // Ordering by file name puts 'a', the null row, first: expected 0. 'b' keeps its 1.
        SqlRows q = execOrThrow(dm->database(), QStringLiteral("select FF_FILENAME, FF_TYP from WZXFILE order by 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1), QVariant(0));
        QVERIFY(q.next());
        QCOMPARE(q.value(1), QVariant(1));
    }

    void codeListsAcceptCodesInAnyCase_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("known");
        QTest::newRow("country, two letters") << "country" << "DE" << true;
        QTest::newRow("country, three letters") << "country" << "AUT" << true;
        QTest::newRow("country, mixed case") << "country" << "cHe" << true;
        QTest::newRow("country, unknown") << "country" << "XX" << false;
        QTest::newRow("country, empty") << "country" << "" << false;
        QTest::newRow("species, upper case") << "species" << "FI" << true;
        QTest::newRow("species, lower case") << "species" << "dg" << true;
        QTest::newRow("species, unknown") << "species" << "ZZZ" << false;
        QTest::newRow("quality") << "quality" << "cx" << true;
        QTest::newRow("quality, unknown") << "quality" << "Q9" << false;
        QTest::newRow("taper, no downgrade") << "taper" << "0" << true;
        QTest::newRow("dimension downgrade") << "dimension" << "0" << true;
    }
    void codeListsAcceptCodesInAnyCase()
    {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(bool, known);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        // Pointers to the module's lists let one data-driven test check all five by name.
        const QMap<QString, QStringList *> lists{{"country", &dm->CountryCodeList},
                                                 {"species", &dm->SpeciesCodeList},
                                                 {"quality", &dm->QualityCodeList},
                                                 {"taper", &dm->TaperCodeList},
                                                 {"dimension", &dm->DowngradeDimCodeList}};
        // The code is lowered before the lookup, so the lists must hold lower-case codes. For
        // example, "cHe" is looked up as "che". An empty code must not be found.
        QCOMPARE(lists.value(list)->contains(code.toLower()), known);
    }

    void deliveredCodeListsAndTexts()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        // Every two-letter code first, then every three-letter code.
        QCOMPARE(dm->CountryCodeList.size(), 2 * 249);
        for (int i = 0; i < dm->CountryCodeList.size(); ++i)
            QCOMPARE(dm->CountryCodeList[i].size(), i < 249 ? 2 : 3);
        QCOMPARE(scalar(dm->database(), QStringLiteral("select LAND_NAME from LAND where LAND_ISO3='DEU'")).toString(),
                 QStringLiteral("Deutschland"));
        // One template per error number, with the placeholders the errors fill.
        QCOMPARE(dm->ErrorTextList.size(), 20);
        const QList<int> twoArguments{4, 6, 8, 9, 10, 20};
        const QList<int> noArgument{1, 11};
        for (int n = 1; n <= 20; ++n) {
            // Error number n uses entry n-1. The != check means %s1 appears exactly when n is not
            // in noArgument. So n=1 has no placeholder, n=2 has only %s1, and n=4 has %s1 and %s2.
            const QString text = dm->ErrorTextList[n - 1];
            QVERIFY2(text.contains("%s1") != noArgument.contains(n), qPrintable(text));
            QCOMPARE(text.contains("%s2"), twoArguments.contains(n));
        }
        // The settings table must come with exactly one row.
        QCOMPARE(scalar(dm->database(), QStringLiteral("select count(1) from EINSTELLUNGEN")).toInt(), 1);
    }

    void explanationTextQueriesOncePerName()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        // An empty name gives an empty text without querying, so the counter stays at 0.
        QCOMPARE(dm->ExplanationText(QString()), QString());
        QCOMPARE(dm->explanationQueryCount(), 0);
        const QString first = dm->ExplanationText("FUHR_ID");
        QVERIFY(first.startsWith("Fuhrnummer\n"));
        // The second FUHR_ID call comes from the cache; the counter shows one query.
        QCOMPARE(dm->ExplanationText("FUHR_ID"), first);
        QCOMPARE(dm->explanationQueryCount(), 1);
        // Without a further text only the short text remains, with no line feed after it.
        QCOMPARE(dm->ExplanationText("KU_PLZ"), QStringLiteral("Postleitzahl des Kunden"));
        QCOMPARE(dm->ExplanationText("NO_SUCH_FIELD"), QString());
        // FUHR_ID, KU_PLZ and NO_SUCH_FIELD each cost one query, 3 in all, so an unknown name
        // still queries once.
        QCOMPARE(dm->explanationQueryCount(), 3);
        // Node names such as ESTPRO are explained as well as field names.
        QVERIFY(!dm->ExplanationText("ESTPRO").isEmpty());
    }

    // Every field and node name of the format, of both families, has an explanation.
    void everyNameIsExplained()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QStringList names;
        // Gathers every node name and every field name of both families; names shared between
        // tables appear once after removeDuplicates.
        for (NodeKind kind : allNodeKinds()) {
            names << QString::fromLatin1(nodeName(kind));
            for (FormatFamily family : {FormatFamily::Sawmill, FormatFamily::IndustrialWood}) {
                for (const FieldRule &rule : FieldTableFor(kind, family))
                    names << QString::fromLatin1(rule.name);
            }
        }
        names.removeDuplicates();
        // The fixed count makes any added or removed field or node name fail here until the figure
        // is changed.
        QCOMPARE(names.size(), 141 + 12);
        QStringList missing;
        for (const QString &name : names) {
            const QVariant text = scalar(dm->database(), QStringLiteral("select EK_TEXT1 from ERKLARUNG where EK_NAME=:N"),
                                         {{"N", name}});
            // An empty result counts as missing, whether the row is absent or its first text is
            // empty.
            if (text.toString().isEmpty())
                missing << name;
        }
        // Comparing against an empty list prints every unexplained name in the failure message.
        QCOMPARE(missing, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestConnect)
#include "tst_connect.moc"
