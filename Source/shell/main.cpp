// SPDX-License-Identifier: GPL-3.0-or-later
// wzx-revizi: the window application.
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "common/UserSettings.h"
#include "ui/widgets/DockedView.h"
#include "shell/AppCommandLine.h"
#include "shell/widgets/LogoForm.h"
#include "shell/widgets/MainForm.h"
#include "ui/widgets/MessageDialogs.h"
#include "shell/widgets/StartUp.h"
#include "shell/widgets/WzxApplication.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>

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

} // namespace

int main(int argc, char **argv)
{
    wzx::WzxApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    wzx::installGermanQtTranslations(app);
    const wzx::AppCommandLine commandLine = wzx::parseAppCommandLine(app.arguments());
    // --home DIR: another program folder, for example a copy with its own database.
    if (!commandLine.home.isEmpty())
        wzx::ProgramPaths::setProgramFolder(commandLine.home);

    // The window remembers the user's session (size, position, tree path, filters, sorts).
    wzx::UserSettings::setEnabled(true);
    wzx::DialogInteraction dialogs;
    wzx::setUserInteraction(&dialogs);
    wzx::registerBuiltInViews();

    std::unique_ptr<wzx::TLogo_Form> splash;
    std::unique_ptr<wzx::TMainDataModule> dataModule = wzx::CreateMainDataModule(&splash);
    int result = 1;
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
            QTimer::singleShot(1500, &mainForm, [&mainForm, file = commandLine.screenshot] {
                // WZX_SCREENSHOT_TAB names a tab of the docked view (caption or page name) to picture.
                showTabForScreenshot(mainForm, qEnvironmentVariable("WZX_SCREENSHOT_TAB"));
                QTimer::singleShot(500, &mainForm, [&mainForm, file] {
                    mainForm.grab().save(file);
                    mainForm.close();
                });
            });
        }
        result = app.exec();
    }
    // The data module goes last, after the main window and its docked view.
    dataModule.reset();
    wzx::setUserInteraction(nullptr);
    return result;
}
