// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/WindowCatalog.h"

#include <list>

namespace wzx {

namespace {
std::list<WindowRegistration> &registry()
{
    // Created on first call, so registrations made before or after any other static work alike.
    static std::list<WindowRegistration> windows;
    return windows;
}
} // namespace

void registerWindow(WindowRegistration registration)
{
    // A replaced registration keeps the position of the first one with that name.
    for (WindowRegistration &existing : registry()) {
        if (existing.name == registration.name) {
            existing = std::move(registration);
            return;
        }
    }
    registry().push_back(std::move(registration));
}

void unregisterAllWindows() { registry().clear(); }

bool showWindowModally(const QString &name, QWidget *parent, const WindowRequest &request)
{
    for (const WindowRegistration &window : registry()) {
        // An entry without a show function is passed over, so its name gives false.
        if (window.name == name && window.showModally) {
            // A copy: the window may register others while it is shown.
            const auto show = window.showModally;
            show(parent, request);
            return true;
        }
    }
    return false;
}

} // namespace wzx
