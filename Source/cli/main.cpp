// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char **argv)
{
    // Commands that render reports need fonts and painting: a GUI application without a display
    // (offscreen unless a platform is given). The others stay a plain core application.
    std::unique_ptr<QCoreApplication> app;
    if (wzx::cli::commandPaints(argc, argv)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    return wzx::cli::run(app->arguments());
}
