// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    return wzx::cli::run(app.arguments());
}
