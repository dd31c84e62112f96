// wzx-revizi: the window application.
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "ui/widgets/DockedView.h"
#include "shell/widgets/LogoForm.h"
#include "shell/widgets/MainForm.h"
#include "ui/widgets/MessageDialogs.h"
#include "shell/widgets/StartUp.h"
#include "shell/widgets/WzxApplication.h"

#include <QTimer>

int main(int argc, char **argv)
{
    wzx::WzxApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    wzx::installGermanQtTranslations(app);
    // --home DIR: another program folder, for example a copy with its own database.
    const QStringList arguments = app.arguments();
    const qsizetype home = arguments.indexOf(QStringLiteral("--home"));
    if (home > 0 && home + 1 < arguments.size())
        wzx::ProgramPaths::setProgramFolder(arguments.at(home + 1));

    wzx::DialogInteraction dialogs;
    wzx::setUserInteraction(&dialogs);
    wzx::registerBuiltInViews();

    std::unique_ptr<wzx::TLogo_Form> splash;
    std::unique_ptr<wzx::TMainDataModule> dataModule = wzx::CreateMainDataModule(&splash);
    int result = 1;
    if (dataModule) {
        wzx::TMain_Form mainForm;
        splash.reset();
        mainForm.show();
        // --navigate PATH: start with another tree path, for example "Konfiguration.Stärkeklassen".
        const qsizetype navigate = arguments.indexOf(QStringLiteral("--navigate"));
        if (navigate > 0 && navigate + 1 < arguments.size())
            mainForm.NavigateTo(arguments.at(navigate + 1), -1);
        // --screenshot FILE: the picture of the main window for the documentation, then end.
        const qsizetype shot = arguments.indexOf(QStringLiteral("--screenshot"));
        if (shot > 0 && shot + 1 < arguments.size()) {
            QTimer::singleShot(1500, &mainForm, [&mainForm, file = arguments.at(shot + 1)] {
                mainForm.grab().save(file);
                mainForm.close();
            });
        }
        result = app.exec();
    }
    // The data module goes last, after the main window and its docked view.
    dataModule.reset();
    wzx::setUserInteraction(nullptr);
    return result;
}
