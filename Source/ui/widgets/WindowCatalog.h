// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace wzx {

// How a window is asked for.
struct WindowRequest
{
    bool startImport = false;   // the check window starts the file choice of an import at once
};

// A window another one may open without knowing its class: the check window, the SQL console, the
// master-data editors. The shell registers them (registerBuiltInViews); a view asks by name, so no
// window includes another window's header.
struct WindowRegistration
{
    QString name;   // "Check", "SQL", "Stärkeklassen", "Firmeneinstellungen", ...
    // Shows the window modally over parent and returns when it has closed.
    std::function<void(QWidget *parent, const WindowRequest &request)> showModally;
};

// Registers a window; a later registration of the same name replaces the earlier one.
void registerWindow(WindowRegistration registration);
void unregisterAllWindows();
// Shows the window registered under name modally over parent. False when none is registered.
bool showWindowModally(const QString &name, QWidget *parent, const WindowRequest &request = {});

// The names the program registers.
namespace windows {
inline QString check() { return QStringLiteral("Check"); }
inline QString sqlConsole() { return QStringLiteral("SQL"); }
inline QString diameterClasses() { return QStringLiteral("Stärkeklassen"); }
inline QString companySettings() { return QStringLiteral("Firmeneinstellungen"); }
inline QString errorTexts() { return QStringLiteral("Fehlermeldungen"); }
inline QString millLengths() { return QStringLiteral("Werkslänge"); }
inline QString qualities() { return QStringLiteral("Qualität"); }
} // namespace windows

} // namespace wzx
