// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/WzxApplication.h"

#include "common/UserInteraction.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

namespace wzx {

WzxApplication::WzxApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Month and day names, number and date formats are German whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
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

bool installGermanQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // "qt_de" names the catalogues of every Qt module in use (qtbase_de, ...).
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace wzx
