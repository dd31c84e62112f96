// SPDX-License-Identifier: GPL-3.0-or-later
// The format reference page: every node and field of both families, and the built page.
#include "import/FieldTables.h"
#include "import/FormatReference.h"
#include "ui/widgets/DockedView.h"
#include "shell/widgets/MainForm.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;

class TestFormatReference : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldWithItsRule()
    {
        const QString html = BuildFormatReferenceHtml(
            [](const QString &name) { return name == QLatin1String("MESS_DAT") ? QStringLiteral("Messdatum <Tag>") : QString(); });
        for (FormatFamily family : {FormatFamily::Sawmill, FormatFamily::IndustrialWood}) {
            for (NodeKind kind : allNodeKinds()) {
                if (!nodeUsedBy(kind, family))
                    continue;
                const QString id = familyName(family) + QLatin1Char('-') + QLatin1String(nodeName(kind));
                const qsizetype section = html.indexOf(QStringLiteral("id=\"%1\"").arg(id));
                QVERIFY2(section >= 0, qPrintable(id));
                for (const FieldRule &rule : FieldTableFor(kind, family))
                    QVERIFY2(html.indexOf(QStringLiteral(">%1<").arg(QLatin1String(rule.name)), section) > section,
                             rule.name);
            }
        }
        // Explanations are escaped; dates have their exact length; the file name its family's length.
        QVERIFY(html.contains(QStringLiteral("Messdatum &lt;Tag&gt;")));
        QVERIFY(html.contains(QStringLiteral("<td class=\"field\">MESS_DAT</td><td>ja</td><td>Datum</td><td class=\"num\">genau 8</td>")));
        QVERIFY(html.contains(QStringLiteral("DATEINAME</td><td>ja</td><td>Text</td><td class=\"num\">bis 32</td>")));
        QVERIFY(html.contains(QStringLiteral("DATEINAME</td><td>ja</td><td>Text</td><td class=\"num\">bis 34</td>")));
    }

    void builtPageLiesInProgramFolder()
    {
        QFile page(test::TestProgramFolder::builtProgramFolder() + QStringLiteral("/WZXDAT-Format.html"));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("<h2 id=\"WZXDAT-IND\">")));
        QVERIFY(html.contains(QStringLiteral("Dokument (Wurzelelement)"))); // from the delivered explanations
    }

    void missingPageIsRunTimeError()
    {
        test::TestProgramFolder folder; // a program folder without the page
        QFile::remove(FormatReferencePath());
        test::ScriptedInteraction answers;
        unregisterAllViews();
        TMain_Form form;
        form.OpenUserManual();
        QCOMPARE(answers.errors, QStringList{QStringLiteral("Laufenzeitfehler!")});
    }

    // No browser can show the page: the opener is missing, or it finds no browser and says so by its
    // exit code. The user reads where the page lies, in German; nothing waits for the opener.
    void pageThatNoBrowserOpensIsNamed_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("no opener") << QString();
        QTest::newRow("opener without browser") << QStringLiteral("#!/bin/sh\nexit 3\n");
    }
    void pageThatNoBrowserOpensIsNamed()
    {
        QFETCH(QString, opener);
        test::TestProgramFolder folder;
        QFile page(FormatReferencePath());
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            QFile script(bin.path() + QStringLiteral("/xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(opener.toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        auto restore = qScopeGuard([path] { qputenv("PATH", path); });
        test::ScriptedInteraction answers;
        unregisterAllViews();
        TMain_Form form;
        form.OpenUserManual();
        QTRY_COMPARE(answers.errors.size(), 1);
        QCOMPARE(answers.errors.first(), helpNotOpenedMessage(FormatReferencePath()));
        QVERIFY(answers.errors.first().startsWith(QStringLiteral("Laufenzeitfehler!")));
        QVERIFY(answers.errors.first().contains(QStringLiteral("Kein Browser konnte die Hilfe öffnen")));
    }
};

QTEST_MAIN(TestFormatReference)
#include "tst_formatreference.moc"
