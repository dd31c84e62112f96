// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialogs, the common keys of every window, the SQL console and the about window.
#include "data/MainDataModule.h"
#include "console/widgets/SqlForm.h"
#include "ui/widgets/FormKeys.h"
#include "shell/widgets/ImageLists.h"
#include "shell/widgets/LogoForm.h"
#include "ui/widgets/MessageDialogs.h"
#include "shell/widgets/StartUp.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVBoxLayout>
#include <QTableView>
#include <QToolButton>
#include "shell/widgets/WzxApplication.h"

#include <QLabel>
#include <QtTest>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wzx;

namespace {
// Acts on the next modal dialog once it is shown, and notes its title and button captions.
struct DialogAnswer
{
    QString title;
    QStringList buttons;
};

// Polls for the dialog; each timer holds its own copy, so nothing refers to itself and nothing leaks.
struct DialogPoll
{
    std::function<void(QMessageBox *)> act;
    DialogAnswer *seen;
    void operator()() const
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(5, *this);
            return;
        }
        seen->title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            seen->buttons << b->text();
        act(box);
    }
};

void answerNextDialog(const std::function<void(QMessageBox *)> &act, DialogAnswer *seen)
{
    QTimer::singleShot(0, DialogPoll{act, seen});
}

QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// A window with the controls the common keys act on.
struct KeyWindow
{
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QPlainTextEdit *memo = new QPlainTextEdit(&window);
    QTableView *grid = new QTableView(&window);
    QLineEdit *last = new QLineEdit(&window);
    QPushButton *save = new QPushButton(QStringLiteral("Speichern"), &window);
    QPushButton *del = new QPushButton(QStringLiteral("Löschen"), &window);
    QToolButton *ins = new QToolButton(&window);
    int saved = 0, deleted = 0, inserted = 0;

    KeyWindow()
    {
        save->setObjectName(QStringLiteral("Save"));
        del->setObjectName(QStringLiteral("Del"));
        del->setEnabled(false);
        ins->setObjectName(QStringLiteral("Ins"));
        QObject::connect(save, &QPushButton::clicked, [this] { ++saved; });
        QObject::connect(del, &QPushButton::clicked, [this] { ++deleted; });
        QObject::connect(ins, &QToolButton::clicked, [this] { ++inserted; });
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{first, memo, grid, last, save, del, ins})
            layout->addWidget(w);
        installFormKeys(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};
} // namespace

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform cannot make windows transparent and says so at every fading step.
void quietOpacity(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("window opacity")))
        g_previousHandler(type, context, message);
}

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(quietOpacity); }

    void qtDialogsSpeakGerman()
    {
        QVERIFY2(installGermanQtTranslations(*QCoreApplication::instance()),
                 "Qt's German translations are not installed (qt6-translations-l10n)");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
    }

    void startUpWithoutDatabase()
    {
        test::TestProgramFolder folder;
        QVERIFY(QFile::remove(folder.databasePath()));
        test::ScriptedInteraction answers;
        std::unique_ptr<TLogo_Form> splash;
        QVERIFY(!CreateMainDataModule(&splash, 0));
        QVERIFY(!splash);
        QCOMPARE(answers.errors, QStringList{QStringLiteral("Datenbank nicht gefunden!\n\n[") + folder.databasePath()
                                             + QStringLiteral("]")});
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    // A start-up while another program holds the database waits for it and shows the wait in a window
    // of its own, which is gone again when the data module is open.
    void startUpShowsTheWaitForAnotherProgram()
    {
        test::TestProgramFolder folder;
        // The other program: a child process that holds the database for 800 ms.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const QByteArray path = QFile::encodeName(folder.databasePath());
        const pid_t child = ::fork();
        if (child == 0) {
            sqlite3 *other = nullptr;
            sqlite3_open(path.constData(), &other);
            const bool locked = sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
            (void)!::write(ready[1], locked ? "1" : "0", 1);
            ::usleep(800 * 1000);
            sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            ::_exit(0);
        }
        char locked = 0;
        QCOMPARE(::read(ready[0], &locked, 1), ssize_t(1));
        QCOMPARE(locked, '1');
        DialogInteraction dialogs;
        setUserInteraction(&dialogs);
        std::unique_ptr<TMainDataModule> dm = CreateMainDataModule(nullptr, 0);
        setUserInteraction(nullptr);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QVERIFY(dm && dm->isOpen());
        QLabel *wait = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("DatabaseWaitLabel"))
                wait = qobject_cast<QLabel *>(w);
        }
        QVERIFY(wait);
        QCOMPARE(wait->text(), QStringLiteral("Datenbank wird von einem anderen Programm benutzt, warte ..."));
        QTRY_VERIFY(!wait->isVisible());
    }

    void startUpShowsSplashUntilMainWindow()
    {
        test::TestProgramFolder folder;
        std::unique_ptr<TLogo_Form> splash;
        std::unique_ptr<TMainDataModule> dm = CreateMainDataModule(&splash, 0);
        QVERIFY(dm);
        QVERIFY(dm->isOpen());
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(splash->mode(), TLogo_Form::Mode::Splash);
    }

    void questionAnswers_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Ja") << 0 << true;
        QTest::newRow("Nein") << 1 << false;
        QTest::newRow("Escape") << 2 << false;
        QTest::newRow("close box") << 3 << false;
    }
    void questionAnswers()
    {
        QFETCH(int, way);
        QFETCH(bool, expected);
        DialogAnswer seen;
        answerNextDialog(
            [way](QMessageBox *box) {
                switch (way) {
                case 0: buttonWithText(box, QStringLiteral("Ja"))->click(); break;
                case 1: buttonWithText(box, QStringLiteral("Nein"))->click(); break;
                case 2: QTest::keyClick(box, Qt::Key_Escape); break;
                default: box->close(); break;
                }
            },
            &seen);
        DialogInteraction dialogs;
        QCOMPARE(dialogs.askQuestion(QStringLiteral("Sind Sie sicher?")), expected);
        QCOMPARE(seen.title, QStringLiteral("Frage"));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    }

    // A question with answers of its own keeps them in order; Enter (the default button), Escape and
    // the close box give the safe answer.
    void choiceAnswers_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ja, alle") << 0 << 2;
        QTest::newRow("Enter") << 1 << 1;
        QTest::newRow("Escape") << 2 << 1;
        QTest::newRow("close box") << 3 << 1;
    }
    void choiceAnswers()
    {
        QFETCH(int, way);
        QFETCH(int, expected);
        DialogAnswer seen;
        answerNextDialog(
            [way](QMessageBox *box) {
                switch (way) {
                case 0: buttonWithText(box, QStringLiteral("Ja, alle"))->click(); break;
                case 1: QTest::keyClick(box, Qt::Key_Return); break;
                case 2: QTest::keyClick(box, Qt::Key_Escape); break;
                default: box->close(); break;
                }
            },
            &seen);
        DialogInteraction dialogs;
        QCOMPARE(dialogs.askChoice(QStringLiteral("Fuhr Nummer 1 wurde am 01.01.2024 10:00 übernommen."),
                                   {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Ja, alle"), QStringLiteral("Nein, alle")}, 1),
                 expected);
        QCOMPARE(seen.title, QStringLiteral("Frage"));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Ja, alle"),
                                            QStringLiteral("Nein, alle")}));
    }

    void messageTitlesAndButtons_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("title");
        QTest::newRow("error") << true << QStringLiteral("Fehler");
        QTest::newRow("information") << false << QStringLiteral("Information");
    }
    void messageTitlesAndButtons()
    {
        QFETCH(bool, error);
        QFETCH(QString, title);
        for (bool byEscape : {false, true}) {
            DialogAnswer seen;
            answerNextDialog(
                [byEscape](QMessageBox *box) {
                    if (byEscape)
                        QTest::keyClick(box, Qt::Key_Escape);
                    else
                        box->buttons().front()->click();
                },
                &seen);
            DialogInteraction dialogs;
            if (error)
                dialogs.showErrorMessage(QStringLiteral("Laufenzeitfehler!"));
            else
                dialogs.showInformation(QStringLiteral("Starten Sie bitte das Programm neu!"));
            QCOMPARE(seen.title, title);
            QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        }
    }

    void enterMovesFocusExceptInMemosAndGrids()
    {
        KeyWindow w;
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.memo));
        QTest::keyClick(w.memo, Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.memo));
        QCOMPARE(w.memo->toPlainText(), QStringLiteral("\n")); // the memo got its new line
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Enter);
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.grid));
        QTest::keyClick(w.grid, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.memo));
        QTest::keyClick(w.memo, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.first));
    }

    void functionKeysPressNamedPushButtons()
    {
        KeyWindow w;
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_F2);
        QCOMPARE(w.saved, 1);
        QTest::keyClick(w.first, Qt::Key_F2, Qt::ShiftModifier); // only with no modifier at all
        QTest::keyClick(w.first, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(w.saved, 1);
        QTest::keyClick(w.first, Qt::Key_F8); // disabled button
        QCOMPARE(w.deleted, 0);
        QTest::keyClick(w.first, Qt::Key_F4); // a tool button of that name does not count
        QCOMPARE(w.inserted, 0);
        QTest::keyClick(w.first, Qt::Key_F10); // no "Clo": nothing
        QVERIFY(w.window.isVisible());
    }

    void sqlConsole()
    {
        test::TestProgramFolder folder;
        QVERIFY(folder.openDataModule());
        const int errorRows = [&] {
            QSqlQuery q(folder.dataModule()->database());
            q.exec(QStringLiteral("select count(*) from ERROR"));
            q.next();
            return q.value(0).toInt();
        }();

        TSQL_Form console;
        QCOMPARE(console.windowTitle(), QStringLiteral("SQL"));
        console.show();
        QApplication::setActiveWindow(&console);
        console.memo()->setFocus();
        console.memo()->setPlainText(QStringLiteral("select * from ERROR"));
        QTest::mouseDClick(console.memo()->viewport(), Qt::LeftButton);
        QTest::mouseRelease(console.memo()->viewport(), Qt::LeftButton); // the double click leaves it down
        while (console.query()->canFetchMore())
            console.query()->fetchMore();
        QCOMPARE(console.query()->rowCount(), errorRows);
        QCOMPARE(console.query()->columnCount(), 3);
        QCOMPARE(console.query()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("E_ERRORSTR"));

        // F5 and the button run the text as the double click does.
        console.memo()->setPlainText(QStringLiteral("select E_ID from ERROR"));
        QTest::keyClick(console.memo(), Qt::Key_F5);
        QCOMPARE(console.query()->columnCount(), 1);
        console.memo()->setPlainText(QStringLiteral("select E_ID, E_INTERN from ERROR"));
        auto *run = console.findChild<QPushButton *>(QStringLiteral("Run_Btn"));
        QVERIFY(run);
        QCOMPARE(run->text(), QStringLiteral("Ausführen - F5"));
        run->click();
        QCOMPARE(console.query()->columnCount(), 2);
        if (const QString picture = qEnvironmentVariable("WZX_CONSOLE_SCREENSHOT"); !picture.isEmpty())
            console.grab().save(picture);

        QTest::keyClick(console.memo(), Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(console.isVisible());
        QTest::keyClick(console.memo(), Qt::Key_F10);
        QVERIFY(!console.isVisible());

        console.show();
        QApplication::setActiveWindow(&console);
        console.memo()->setFocus();
        QTest::keyClick(console.memo(), Qt::Key_Escape);
        QVERIFY(!console.isVisible());
    }

    void aboutWindowFades()
    {
        TLogo_Form about(TLogo_Form::Mode::About);
        QCOMPARE(about.size(), QSize(395, 198));
        about.show();
        QCOMPARE(about.alphaSteps(), 0);
        QTRY_COMPARE(about.alphaSteps(), 255);
        QTest::mouseClick(&about, Qt::LeftButton);
        QTRY_VERIFY(!about.isVisible());
        QCOMPARE(about.alphaSteps(), 0);

        TLogo_Form splash(TLogo_Form::Mode::Splash);
        splash.show();
        QCOMPARE(splash.alphaSteps(), 255);
        QTest::mouseClick(&splash, Qt::LeftButton);
        QTest::qWait(30);
        QVERIFY(splash.isVisible());
        QVERIFY(!splash.isFading());
    }

    // The program's name in the picture ends inside it: no white title pixel touches the right edge.
    void aboutWindowTitleIsWhole()
    {
        const QImage picture = LogoPicture().toImage();
        for (int y = 40; y < 100; ++y) {
            for (int x = picture.width() - 12; x < picture.width(); ++x)
                QVERIFY2(qGray(picture.pixel(x, y)) < 200, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    void aboutWindowNamesVersionAndLicence()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        TLogo_Form about(TLogo_Form::Mode::About);
        auto *licence = about.findChild<QLabel *>(QStringLiteral("Licence"));
        QVERIFY(licence);
        QCOMPARE(licence->text(), QStringLiteral("Version 9.8.7\nLizenz: GPL-3.0-or-later"));
        QVERIFY(about.rect().contains(licence->geometry()));
        TLogo_Form splash(TLogo_Form::Mode::Splash);
        QVERIFY(!splash.findChild<QLabel *>(QStringLiteral("Licence")));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
