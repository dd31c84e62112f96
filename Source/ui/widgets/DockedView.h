// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/Printouts.h"

#include <QString>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QWidget;

namespace wzx {

class DockedView;

// What a docked view may ask of the window that docks it.
class ViewHost
{
public:
    virtual ~ViewHost() = default;
    // The view's commands() changed (for example its list mode): the host enables its actions anew.
    virtual void viewCommandsChanged() = 0;
    // Selects a tree path, as a click on the tree would.
    virtual void selectPath(const QString &path) = 0;
    // The view's own "Schliessen": the host frees the docked view as when another one is chosen,
    // once the current event has been handled.
    virtual void closeView(DockedView *view) = 0;
};

// How one of the view's tree paths was entered.
struct ViewEntry
{
    QString path;                 // "Import.Alle.WZXDAT-SAEGE", ...
    bool checkDown = false;       // the down state of the "Check" button
    bool importRequested = false; // the "Import" action started this navigation
};

// The commands a view offers; the host enables "Neu", "Löschen", "Check" and "Drucken" from them.
struct ViewCommands
{
    bool newRecord = false;
    bool deleteRecord = false;
    bool checkMode = false;
    // The print menu of the printout catalogue ("Druck_Popup", ...); empty: the view does not print.
    QString printMenu;
};

// A working window that the main window docks, one at a time, by tree path. A view is a QWidget
// that also derives from this interface and overrides what it offers; the rest does nothing.
// The host owns the widget while it is docked: it calls aboutToClose() and then deletes it when
// another view is docked or the window goes away.
class DockedView
{
public:
    virtual ~DockedView() = default;
    virtual QWidget *viewWidget() = 0;

    // One of the view's paths was chosen: right after docking, and again for each later choice while
    // it stays docked (the protocol views change their list mode by path).
    virtual void enterPath(const ViewEntry &entry) { (void)entry; }
    virtual ViewCommands commands() const { return {}; }

    // "Neu" and "Löschen".
    virtual void newRecord() {}
    virtual void deleteRecord() {}
    // "Check": the button's down state, and whether the view switches to its pages for checking.
    virtual void SetCheckMode(bool check, bool switchPage) { (void)check; (void)switchPage; }
    // A printout of the view's print menu, picked there or by "Drucken".
    virtual void print(Printout printout) { (void)printout; }
    // The "Import" action; only the view registered as the import target gets it.
    virtual void StartImport() {}
    // Files, folders or archives dropped onto the main window: imported as one run, as "Import" would.
    virtual void importPaths(const QStringList &paths) { (void)paths; }
    // F5: the view reads its lists again, as after a change of the imported data.
    virtual void refresh() {}

    // Runs before the view is freed, while the database and the host still exist. Closing work that
    // may fail belongs here, not in the destructor: an error thrown is shown, and the view goes anyway.
    virtual void aboutToClose() {}

    // Every key press the host previews while the view is docked (the view's key-down handling);
    // true swallows the key. The default runs HandleFormKey on the view.
    virtual bool previewKey(QKeyEvent *event);
    // The host window was activated (also right after docking).
    virtual void hostActivated() {}

    void setHost(ViewHost *host) { m_host = host; }
    ViewHost *host() const { return m_host; }

private:
    ViewHost *m_host = nullptr;
};

// A view as the host knows it: its name, the tree paths that dock it, and how to make it.
struct ViewRegistration
{
    QString name;
    QStringList paths;
    std::function<DockedView *(QWidget *parent)> factory;
    // The view that the "Import" action docks and starts; with none registered the action is off.
    bool importTarget = false;
};

// The registry of views. A view registers once (registerBuiltInViews, one line per view); a later
// registration of the same name replaces the earlier one. A path without a view behaves like an
// inner tree node.
void registerView(ViewRegistration registration);
void unregisterView(const QString &name);
void unregisterAllViews();
const ViewRegistration *viewForPath(const QString &path);
const ViewRegistration *importTargetView();
// Every view that exists, in ViewCatalog.cpp of the shell.
void registerBuiltInViews();

} // namespace wzx
