// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Reports need fonts and painting (QGuiApplication) but no display: without a platform of its
    // own the program runs offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QGuiApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    return wzx::cli::run(app.arguments());
}
