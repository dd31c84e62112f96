// SPDX-License-Identifier: GPL-3.0-or-later
// Every view of the program and the tree paths that dock it, and every window a view may ask for by
// name. A new view is one folder (its widgets/ and its SQL) plus one line here; the main window needs
// no change.
#include "console/widgets/SqlForm.h"
#include "evaluation/widgets/AnalyseForm.h"
#include "masterdata/widgets/CodeListForm.h"
#include "masterdata/widgets/FehlermeldungenForm.h"
#include "masterdata/widgets/FirmeneinstellungenForm.h"
#include "masterdata/widgets/QualitatForm.h"
#include "masterdata/widgets/StaerkaklassenForm.h"
#include "masterdata/widgets/WerkslangeForm.h"
#include "shell/widgets/DatenbankForm.h"
#include "shell/widgets/EingangForm.h"
#include "ui/widgets/DockedView.h"
#include "ui/widgets/WindowCatalog.h"
#include "views/widgets/CheckForm.h"
#include "views/widgets/WzxdatIndForm.h"
#include "views/widgets/WzxdatSaegeForm.h"

namespace wzx {

namespace {

// Builds a registration that opens Window modally under the given name: each request constructs a
// fresh Window on the stack with the requesting parent and runs its exec loop, so the window is
// freed as soon as the dialog closes. The request's fields are not read.
template<typename Window>
WindowRegistration modal(const QString &name)
{
    return {name, [](QWidget *parent, const WindowRequest &) {
                Window window(parent);
                window.exec();
            }};
}

void registerBuiltInWindows()
{
    // The check window is the one entry that reads the request: its startImport flag goes on to
    // TCheck_Form::ShowModal instead of a window being constructed here.
    registerWindow({windows::check(), [](QWidget *parent, const WindowRequest &request) {
                        TCheck_Form::ShowModal(parent, request.startImport);
                    }});
    registerWindow(modal<TSQL_Form>(windows::sqlConsole()));
    registerWindow(modal<TStaerkaklassen_Form>(windows::diameterClasses()));
    registerWindow(modal<TFirmeneinstellungen_Form>(windows::companySettings()));
    registerWindow(modal<TFehlermeldungen_Form>(windows::errorTexts()));
    registerWindow(modal<TWerkslange_Form>(windows::millLengths()));
    registerWindow(modal<TQualitat_Form>(windows::qualities()));
    // The code lists, by their captions, in the one table-driven editor.
    for (const masterdata::CodeListDescription &list : masterdata::codeLists()) {
        // The description is captured by value, so each lambda keeps its own copy after the loop
        // variable is gone, and its caption serves as the window's name.
        registerWindow({list.caption, [list](QWidget *parent, const WindowRequest &) {
                            TCodeList_Form window(list, parent);
                            window.exec();
                        }});
    }
}

} // namespace

// Each view gets its name, the tree paths that dock it and a factory that makes it under the given
// parent. Only "Check" sets the fourth member, so it is the one importTargetView finds. Because
// registerView replaces an entry of the same name, a second call leaves one entry per view.
void registerBuiltInViews()
{
    registerView({QStringLiteral("Check"), {QStringLiteral("Import")},
                  [](QWidget *parent) { return new TCheck_Form(parent); }, true});
    registerView({QStringLiteral("Analyser"), {QStringLiteral("Messprotokolle")}, [](QWidget *parent) { return new TAnalyse_Form(parent); }});
    registerView({QStringLiteral("Firmeneinstellungen"), {QStringLiteral("Konfiguration.Firmeneinstellungen")},
                  [](QWidget *parent) { return new TFirmeneinstellungen_Form(parent); }});
    registerView({QStringLiteral("Stärkeklassen"), {QStringLiteral("Konfiguration.Stärkeklassen")},
                  [](QWidget *parent) { return new TStaerkaklassen_Form(parent); }});
    registerView({QStringLiteral("Eingang"), {QStringLiteral("Konfiguration.Eingang")},
                  [](QWidget *parent) { return new TEingang_Form(parent); }});
    registerView({QStringLiteral("Datenbank"), {QStringLiteral("Konfiguration.Datenbank")},
                  [](QWidget *parent) { return new TDatenbank_Form(parent); }});
    // A view may list several paths: this one docks under both Import and Messprotokolle, and
    // enterPath tells it which of them was chosen.
    registerView({QStringLiteral("WZXDAT-SAEGE"),
                  {QStringLiteral("Import.Alle.WZXDAT-SAEGE"), QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE")},
                  [](QWidget *parent) { return new TWZXDATSAEGE_Form(parent); }});
    registerView({QStringLiteral("WZXDAT-IND"),
                  {QStringLiteral("Import.Alle.WZXDAT-IND"), QStringLiteral("Messprotokolle.Alle.WZXDAT-IND")},
                  [](QWidget *parent) { return new TWZXDATIND_Form(parent); }});
    // The windows that views ask for by name are registered in the same call, so this one call
    // sets up the whole catalogue.
    registerBuiltInWindows();
}

} // namespace wzx
