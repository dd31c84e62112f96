// wzx-revizi: the window application.
#include "data/MainDataModule.h"
#include "data/ProgramPaths.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    wzx::TMainDataModule dataModule;
    QString message;
    if (!dataModule.open(&message)) {
        QMessageBox::critical(nullptr, QStringLiteral("Fehler"), message);
        return 1;
    }
    QMessageBox::information(nullptr, QStringLiteral("Information"), QStringLiteral("WZX-Revizi"));
    return 0;
}
