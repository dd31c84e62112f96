/*
 * Keeps one process-wide registry from view kind to factory and supplies the default key preview
 * for docked views. Registering a kind again replaces its factory, createView returns null for a
 * kind with none, and the default previewKey never swallows a key.
 */
#include "shell/widgets/DockedView.h"

#include "shell/widgets/FormKeys.h"

#include <QKeyEvent>
#include <map>

namespace wzx {

namespace {
std::map<ViewKind, ViewFactory> &factories()
{
    static std::map<ViewKind, ViewFactory> map;
    return map;
}
} // namespace

bool DockedView::previewKey(QKeyEvent *event)
{
    HandleFormKey(viewWidget(), event->key(), event->modifiers());
    return false;
}

void registerViewFactory(ViewKind kind, ViewFactory factory) { factories()[kind] = std::move(factory); }

void unregisterViewFactory(ViewKind kind) { factories().erase(kind); }

bool hasViewFactory(ViewKind kind) { return factories().count(kind) != 0; }

DockedView *createView(ViewKind kind, QWidget *parent)
{
    auto it = factories().find(kind);
    return it == factories().end() ? nullptr : it->second(parent);
}

} // namespace wzx
