// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "common/UserInteraction.h"

#include <QMessageBox>
#include <QStringList>

class QWidget;

namespace wzx {

// The standard modal message dialog with German captions: the i-th push button (in the order the
// dialog creates them, Yes before No) gets the i-th caption. Returns the button that closed it.
QMessageBox::StandardButton ShowMessageDialog(const QString &text, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons, const QStringList &captions,
                                              const QString &title, QWidget *parent = nullptr);

// The window application's answer to the core's messages: dialogs "Fehler", "Frage", "Information"
// and the hourglass as the application's override cursor.
class DialogInteraction : public UserInteraction
{
public:
    void showErrorMessage(const QString &text) override;
    bool askQuestion(const QString &text) override;
    int askChoice(const QString &text, const QStringList &answers, int safe) override;
    void showInformation(const QString &text) override;
    bool askPassword(const QString &text, QString *password) override;
    void beginBusy() override;
    void endBusy() override;
    void showStatus(const QString &text) override;
};

} // namespace wzx
