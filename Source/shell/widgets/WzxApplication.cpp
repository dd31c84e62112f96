#include "shell/widgets/WzxApplication.h"

#include "shell/UserInteraction.h"

#include <exception>

namespace wzx {

WzxApplication::WzxApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool WzxApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

} // namespace wzx
