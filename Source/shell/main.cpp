// SPDX-License-Identifier: GPL-3.0-or-later
// wzx-revizi: the window application.
#include "data/ChangeWatch.h"
#include "common/CommandLine.h"
#include "common/ExitCodes.h"
#include "common/HomeFolder.h"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "import/LocalFileName.h"
#include "common/UserSettings.h"
#include "ui/widgets/DockedView.h"
#include "shell/AppCommandLine.h"
#include "shell/widgets/LogoForm.h"
#include "shell/widgets/MainForm.h"
#include "ui/widgets/MessageDialogs.h"
#include "shell/widgets/StartUp.h"
#include "shell/widgets/WzxApplication.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

// Resources of the window code's library are registered by name from outside any namespace.
static void initProgramIcon() { Q_INIT_RESOURCE(appicon); }

namespace {

// Makes the tab named by its caption or page name current in the window, for a documentation
// picture. A tab shown only in check mode is reached by pressing "Check" first.
void showTabForScreenshot(QWidget &window, const QString &name)
{
    if (name.isEmpty())
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i) != name && tabs->widget(i)->objectName() != name)
                    continue;
                if (tabs->isTabVisible(i)) {
                    tabs->setCurrentIndex(i);
                    return;
                }
            }
        }
        if (QAction *check = window.findChild<QAction *>(QStringLiteral("Check_Action")); check && check->isEnabled())
            check->trigger();
    }
}

// Saves the window's picture; the German reason when that fails.
QString saveScreenshot(const QPixmap &picture, const QString &file)
{
    if (const QString problem = wzx::screenshotTargetProblem(file); !problem.isEmpty())
        return problem;
    QSaveFile out(file);
    const QByteArray format = QFileInfo(file).suffix().isEmpty() ? QByteArray("PNG") : QFileInfo(file).suffix().toLatin1();
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(file, out.errorString());
    if (!picture.save(&out, format.constData()))
        return QStringLiteral("%1: das Bildformat „%2“ kann nicht geschrieben werden.").arg(file, QString::fromLatin1(format));
    if (!out.commit())
        return QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(file, out.errorString());
    return QString();
}

// The program's icon in every size the package installs, for the title bar and the task bar.
QIcon programIcon()
{
    initProgramIcon();
    // The packaged PNGs themselves: an icon theme engine would ignore added files.
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/wzx/appicon/wzx-revizi-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char **argv)
{
    // The command line first, without a display: --help, --version and a wrong call need none.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << wzx::decodeLocalFileName(QByteArray(argv[i]));
    const wzx::AppCommandLine commandLine = wzx::parseAppCommandLine(arguments);
    if (!commandLine.error.isEmpty()) {
        std::fputs(qUtf8Printable(wzx::usageErrorText(QStringLiteral("wzx-revizi"), commandLine.error)), stderr);
        return wzx::ExitUsage;
    }
    if (commandLine.help) {
        std::fputs(qUtf8Printable(wzx::appHelpText()), stdout);
        return wzx::ExitOk;
    }
    if (commandLine.version) {
        std::printf("wzx-revizi %s\n", WZX_VERSION);
        return wzx::ExitOk;
    }
    if (!commandLine.screenshot.isEmpty()) {
        if (const QString problem = wzx::screenshotTargetProblem(commandLine.screenshot); !problem.isEmpty()) {
            std::fprintf(stderr, "Das Bild kann nicht gespeichert werden: %s\n", qUtf8Printable(problem));
            return wzx::ExitFailed;
        }
    }
    // The window belongs to its menu entry: the desktop matches it by this name (and WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(WZX_APP_ID));
    wzx::WzxApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    QGuiApplication::setWindowIcon(programIcon());
    wzx::installGermanQtTranslations(app);
    // --home DIR: another program folder, for example a copy with its own database.
    if (!commandLine.home.isEmpty())
        wzx::setHomeFolder(commandLine.home);
    // --database URL, WZX_DATABASE or the ini's choice: a wrong one ends the start before any window.
    wzx::setDatabaseChoice(commandLine.database);
    if (QString error; !wzx::applyDatabaseChoice(nullptr, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return wzx::ExitUsage;
    }

    // The window remembers the user's session (size, position, tree path, filters, sorts).
    wzx::UserSettings::setEnabled(true);
    // Open views follow what other programs change on the same database.
    wzx::ChangeWatch::setWanted(true);
    wzx::DialogInteraction dialogs;
    wzx::setUserInteraction(&dialogs);
    wzx::registerBuiltInViews();

    std::unique_ptr<wzx::TLogo_Form> splash;
    std::unique_ptr<wzx::TMainDataModule> dataModule = wzx::CreateMainDataModule(&splash);
    int result = wzx::ExitFailed;
    QString screenshotProblem;
    if (dataModule) {
        wzx::TMain_Form mainForm;
        mainForm.restoreSession();
        splash.reset();
        mainForm.show();
        if (!commandLine.navigate.isEmpty())
            mainForm.NavigateTo(commandLine.navigate, -1);
        // Files given on the command line (the desktop's "Öffnen mit") are imported as one run, by the
        // check view as if they had been dropped onto the window.
        if (!commandLine.files.isEmpty()) {
            QTimer::singleShot(0, &mainForm, [&mainForm, files = commandLine.files] { mainForm.ImportDropped(files); });
        }
        if (!commandLine.screenshot.isEmpty()) {
            QTimer::singleShot(1500, &mainForm, [&mainForm, &screenshotProblem, file = commandLine.screenshot] {
                // WZX_SCREENSHOT_TAB names a tab of the docked view (caption or page name) to picture.
                showTabForScreenshot(mainForm, qEnvironmentVariable("WZX_SCREENSHOT_TAB"));
                QTimer::singleShot(500, &mainForm, [&mainForm, &screenshotProblem, file] {
                    // A question or message on top is the picture; Escape then gives its safe answer.
                    if (QWidget *modal = QApplication::activeModalWidget()) {
                        screenshotProblem = saveScreenshot(modal->grab(), file);
                        // A window of its own behind the question (the import's progress) beside it.
                        QWidget *behind = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
                        if (behind && behind != &mainForm && screenshotProblem.isEmpty())
                            screenshotProblem = saveScreenshot(behind->grab(), QFileInfo(file).path() + QLatin1Char('/')
                                                               + QFileInfo(file).completeBaseName() + QStringLiteral("-behind.png"));
                        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QApplication::sendEvent(modal, &escape);
                    } else {
                        screenshotProblem = saveScreenshot(mainForm.grab(), file);
                    }
                    mainForm.close();
                });
                // WZX_SCREENSHOT_ACTION names a menu entry to choose first (its question is pictured).
                // (An empty name would find the first action of all: only a named one is chosen.)
                const QString actionName = qEnvironmentVariable("WZX_SCREENSHOT_ACTION");
                if (QAction *action = actionName.isEmpty() ? nullptr : mainForm.findChild<QAction *>(actionName))
                    action->trigger();
            });
        }
        result = app.exec();
        if (!screenshotProblem.isEmpty()) {
            std::fprintf(stderr, "Das Bild kann nicht gespeichert werden: %s\n", qUtf8Printable(screenshotProblem));
            result = wzx::ExitFailed;
        }
    }
    // The data module goes last, after the main window and its docked view.
    dataModule.reset();
    wzx::setUserInteraction(nullptr);
    return result;
}
