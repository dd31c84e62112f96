// SPDX-License-Identifier: GPL-3.0-or-later
// "Konfiguration.Datenbank": the connection test against the test cluster (PostgresTestServer), what is
// stored (never a password), the main window naming the server it uses, and the window on the
// read-only role.
#include "../printouts/ImportedTruckloads.h"
#include "common/ProgramPaths.h"
#include "data/DatabaseAccess.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "grid/widgets/TCCDBGrid.h"
#include "shell/widgets/DatenbankForm.h"
#include "shell/widgets/MainForm.h"
#include "ui/widgets/DockedView.h"
#include "support/EngineDatabase.h"
#include "support/PostgresTestServer.h"
#include "support/ScriptedInteraction.h"
#include "support/ServerDatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QUrl>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
QString iniText(const TestProgramFolder &folder)
{
    QFile ini(folder.path() + QStringLiteral("WZXReader.ini"));
    return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
}
} // namespace

class TestDatabaseWindow : public QObject
{
    Q_OBJECT
private slots:
    // The test tells a ready server, one without the schema and a refused address apart.
    void connectionTest_data()
    {
        QTest::addColumn<QString>("database");   // "schema", "empty", or an address
        QTest::addColumn<QString>("result");
        QTest::newRow("ready") << "schema" << "Verbindung hergestellt (Server: localhost/";
        QTest::newRow("without schema") << "empty" << "enthält noch keine Tabellen von WZX-Revizi";
        QTest::newRow("password") << "postgresql://wzx:Geheim1@/x" << "Die Datenbankadresse enthält ein Passwort.";
        QTest::newRow("missing file") << "/nowhere/x.mdb" << "Datenbank nicht gefunden!";
    }
    void connectionTest()
    {
        QFETCH(QString, database);
        QFETCH(QString, result);
        std::unique_ptr<EngineDatabase> server;
        if (database == QLatin1String("schema") || database == QLatin1String("empty")) {
            server = std::make_unique<EngineDatabase>(QStringLiteral("postgresql"), database == QLatin1String("schema"));
            QVERIFY2(server->isValid(), qPrintable(server->why()));
            database = server->location();
        }
        ScriptedInteraction interaction;
        TDatenbank_Form form;
        form.addressEdit()->setText(database);
        QSignalSpy tested(&form, &TDatenbank_Form::tested);
        form.VerbindungTesten();
        QVERIFY(tested.count() == 1 || tested.wait(10000));
        QVERIFY2(form.resultLabel()->text().contains(result), qPrintable(form.resultLabel()->text()));
        QVERIFY(!form.resultLabel()->text().contains(QLatin1String("Geheim1")));
    }

    // "Speichern" keeps the address in the ini; an address with a password is refused and not kept.
    void storedWithoutPassword()
    {
        TestProgramFolder folder;
        ProgramPaths::setProgramFolder(folder.path());
        ScriptedInteraction interaction;
        TDatenbank_Form form;
        form.addressEdit()->setText(QStringLiteral("postgresql://holz:Geheim1@dbserver/holz"));
        form.Speichern();
        QCOMPARE(interaction.errors.size(), 1);
        QVERIFY(!iniText(folder).contains(QLatin1String("Geheim1")));
        QVERIFY(!iniText(folder).contains(QLatin1String("DATENBANK=postgresql")));
        form.addressEdit()->setText(QStringLiteral("postgresql://holz@dbserver:5433/holz?sslmode=require"));
        form.Speichern();
        QVERIFY2(iniText(folder).contains(QLatin1String("DATENBANK=\"postgresql://holz@dbserver:5433/holz?sslmode=require\""))
                     || iniText(folder).contains(QLatin1String("DATENBANK=postgresql://holz@dbserver:5433/holz?sslmode=require")),
                 qPrintable(iniText(folder)));
        QCOMPARE(chosenDatabaseLocation().displayText(), QStringLiteral("Server: dbserver/holz"));
    }

    // The main window on a server says which one in its status bar and title.
    void mainWindowNamesTheServer()
    {
        EngineDatabase server(QStringLiteral("postgresql"));
        QVERIFY2(server.isValid(), qPrintable(server.why()));
        QVERIFY(server.openDataModule());
        TMain_Form form;
        const QLabel *where = form.statusBar()->findChild<QLabel *>(QStringLiteral("DatabaseLocation"));
        QVERIFY(where);
        QVERIFY2(where->text().startsWith(QLatin1String("Server: localhost/engine_")), qPrintable(where->text()));
        QVERIFY(form.windowTitle().endsWith(where->text()));
    }

    // The read-only role of docs/server-roles.sql browses the sawmill list; every writing command is
    // disabled and says why.
    void readOnlyRoleBrowses()
    {
        std::unique_ptr<TestProgramFolder> file;
        const QString problem = makeImportedFolder(file, {QStringLiteral("printouts/WZX_SAEGE_4711.xml")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QString why;
        const std::unique_ptr<EngineDatabase> copy = EngineDatabase::serverCopyOf(file->dataModule()->database(), &why);
        QVERIFY2(copy, qPrintable(why));
        EngineDatabase &server = *copy;
        const QString suffix = QUrl(server.location()).path().mid(1);
        {
            const QSqlDatabase owner = server.folder().dataModule()->database();
            for (const QString &statement : documentedRoleStatements(suffix))
                QVERIFY2(QSqlQuery(owner).exec(statement), qPrintable(statement));
        }
        file.reset();
        server.folder().closeDataModule();

        QString reader = server.location();
        reader.replace(QStringLiteral("postgresql://wzx@"), QStringLiteral("postgresql://wzx_read_%1@").arg(suffix));
        QVERIFY(reader != server.location());
        ProgramPaths::setProgramFolder(server.folder().path());
        setDatabaseChoice(reader);
        TMainDataModule *dm = server.folder().openDataModule();
        QVERIFY(dm && isReadOnly(*dm));
        ScriptedInteraction answers;
        registerBuiltInViews();
        TMain_Form form;
        form.NavigateTo(QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE"), -1);
        const auto *grid = form.findChild<TCCDBGrid *>(QStringLiteral("FUHREN_Grid"));
        QVERIFY(grid);
        const int number = grid->columnOfField(QStringLiteral("FF_FUHRNUMMER"));
        QVERIFY(number >= 0);
        QStringList numbers{grid->cellText(0, number), grid->cellText(1, number)};
        numbers.sort();
        QCOMPARE(numbers, (QStringList{QStringLiteral("4711"), QStringLiteral("4712")}));
        for (const char *name : {"Neu_Action", "Del_Action", "Import_Action", "Datenbankentleeren1"}) {
            const QAction *writing = form.findChild<QAction *>(QLatin1String(name));
            QVERIFY2(writing && !writing->isEnabled(), name);
            QVERIFY2(writing->toolTip().startsWith(QLatin1String("Keine Berechtigung")), name);
        }
        QVERIFY(answers.errors.isEmpty());
    }
};

QTEST_MAIN(TestDatabaseWindow)
#include "tst_database_window.moc"
