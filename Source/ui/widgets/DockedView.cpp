// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/DockedView.h"

#include "ui/widgets/FormKeys.h"

#include <QKeyEvent>
#include <list>

namespace wzx {

namespace {
// A list, so that pointers handed out stay valid while others are added.
std::list<ViewRegistration> &registry()
{
    // A function-local static is built on first use, so a registration made at any point of the
    // start finds the list ready.
    static std::list<ViewRegistration> views;
    return views;
}
} // namespace

// Runs HandleFormKey on the view's widget with the key and its modifiers, then returns false so
// the key is never swallowed.
bool DockedView::previewKey(QKeyEvent *event)
{
    HandleFormKey(viewWidget(), event->key(), event->modifiers());
    return false;
}

// A name already present is overwritten in place, keeping its list position and the address
// viewForPath returned for it.
void registerView(ViewRegistration registration)
{
    for (ViewRegistration &existing : registry()) {
        if (existing.name == registration.name) {
            existing = std::move(registration);
            return;
        }
    }
    registry().push_back(std::move(registration));
}

void unregisterView(const QString &name)
{
    registry().remove_if([&](const ViewRegistration &view) { return view.name == name; });
}

void unregisterAllViews() { registry().clear(); }

// First match in registration order, on exact path; entries without a factory are skipped.
const ViewRegistration *viewForPath(const QString &path)
{
    for (const ViewRegistration &view : registry()) {
        if (view.factory && view.paths.contains(path))
            return &view;
    }
    return nullptr;
}

const ViewRegistration *importTargetView()
{
    for (const ViewRegistration &view : registry()) {
        if (view.factory && view.importTarget)
            return &view;
    }
    return nullptr;
}

} // namespace wzx
