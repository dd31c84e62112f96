// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/StartUp.h"

#include "data/MainDataModule.h"
#include "common/UserInteraction.h"
#include "common/ProgramPaths.h"
#include "shell/widgets/LogoForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace wzx {

std::unique_ptr<TMainDataModule> CreateMainDataModule(std::unique_ptr<TLogo_Form> *splash, int splashMilliseconds)
{
    auto dataModule = std::make_unique<TMainDataModule>();
    if (splash) {
        *splash = std::make_unique<TLogo_Form>(TLogo_Form::Mode::Splash);
        (*splash)->show();
        (*splash)->raise();
        QApplication::processEvents();
    }
    if (splashMilliseconds > 0) {
        // Wait with the splash painted; input is held back meanwhile.
        QEventLoop wait;
        QTimer::singleShot(splashMilliseconds, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QString message;
    // The installed program's first start copies the delivered database into the user's data folder.
    if (!ProgramPaths::provideUserDatabase(&message) || !dataModule->open(&message)) {
        if (splash)
            splash->reset();
        ShowErrorMessage(message);
        return nullptr;
    }
    return dataModule;
}

} // namespace wzx
