// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>

namespace wzx {

// The application object. An error that escapes an event handler is the application's default error
// display: its message is shown with ShowErrorMessage and the application keeps running.
class WzxApplication : public QApplication
{
public:
    WzxApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's own German texts (file, print and colour dialogs, standard buttons) when they are
// installed; returns whether they were found. Our own texts are German anyway.
bool installGermanQtTranslations(QCoreApplication &app);

} // namespace wzx
