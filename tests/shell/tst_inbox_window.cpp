// SPDX-License-Identifier: GPL-3.0-or-later
// The watched inbox in the window application: its state in the main window's status bar, the runs
// announced to the views as data events, and its settings under "Konfiguration.Eingang".
#include "common/InboxSettings.h"
#include "data/DataEvents.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "import/SampleDocument.h"
#include "shell/widgets/EingangForm.h"
#include "shell/widgets/InboxStatus.h"
#include "support/TestProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// QVERIFY in this void helper only returns from the helper, so a failed open fails the test while
// the caller runs on; the QFile closes at the end of scope, so the whole document is on disk
// before the caller starts waiting.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestInboxWindow : public QObject
{
    Q_OBJECT
private slots:
    void statusBarAndDataEvents()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        QTemporaryDir scratch;
        const QString inbox = scratch.filePath(QStringLiteral("Eingang"));
        QVERIFY(QDir().mkpath(inbox));
        InboxSettings settings;
        settings.inbox = inbox;
        settings.active = true;
        // The settings are stored before the status is made, since it must be watching as soon as
        // it exists.
        settings.write();
        // A check every 100 ms keeps the waits below short.
        InboxStatus::setIntervalMs(100);

        QList<DataChange> events;
        // Connected before any file arrives, so the committed run of the one sample file is caught
        // and counted.
        connect(dm, &TMainDataModule::importedDataChanged, this, [&](const DataChange &change) { events << change; });
        QMainWindow window;
        // With the window as parent, the status puts its label named "EingangStatus" into the
        // window's status bar, as compared further down.
        auto *status = new InboxStatus(&window);
        QVERIFY(status->watching());
        QVERIFY(status->text().startsWith(QStringLiteral("Eingang: ")));

        SampleOptions options;
        options.fileName = QStringLiteral("fenster.xml");
        options.truckloadPrefix = QStringLiteral("G");
        // With prefix "G" the sample's truckload is stored as 'G1', which the count in WZXFILE
        // then finds exactly once.
        writeFile(inbox + QStringLiteral("/fenster.xml"), makeSampleDocument(options));
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Eingang: 1 Dateien importiert, ")), 60000);
        QVERIFY(!status->alarming());
        QCOMPARE(window.statusBar()->findChild<QLabel *>(QStringLiteral("EingangStatus"))->text(), status->text());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().kind, DataChange::Kind::ImportCommitted);
        QCOMPARE(scalar(dm->database(), QStringLiteral("select count(1) from WZXFILE where FF_FUHRNUMMER='G1'")).toInt(), 1);

        // A refusal shows in red.
        writeFile(inbox + QStringLiteral("/kaputt.xml"), "<DN>");
        // "<DN>" alone is no complete document, so the inbox refuses it.
        QTRY_VERIFY_WITH_TIMEOUT(status->alarming(), 60000);
        QVERIFY(status->text().contains(QStringLiteral(", 1 abgelehnt, ")));

        // The settings view shows what is set; switched off and saved, the watch ends.
        TEingang_Form form;
        QCOMPARE(form.inboxEdit()->text(), inbox);
        QVERIFY(form.activeBox()->isChecked());
        form.activeBox()->setChecked(false);
        form.pdfBox()->setChecked(true);
        form.Speichern();
        QVERIFY(!status->watching());
        const InboxSettings saved = InboxSettings::read();
        QVERIFY(!saved.active);
        QVERIFY(saved.protocolPdf);
        QCOMPARE(saved.inbox, inbox);
        QVERIFY(form.stateLabel()->text().contains(QStringLiteral("nicht überwacht")));
    }
};

QTEST_MAIN(TestInboxWindow)
#include "tst_inbox_window.moc"
