// SPDX-License-Identifier: GPL-3.0-or-later
// Every view of the program and the tree paths that dock it. A new view is one folder (its
// widgets/ and its SQL) plus one line here; the main window needs no change.
#include "evaluation/widgets/AnalyseForm.h"
#include "masterdata/widgets/FirmeneinstellungenForm.h"
#include "ui/widgets/DockedView.h"
#include "views/widgets/CheckForm.h"
#include "masterdata/widgets/StaerkaklassenForm.h"
#include "views/widgets/WzxdatIndForm.h"
#include "views/widgets/WzxdatSaegeForm.h"

namespace wzx {

void registerBuiltInViews()
{
    registerView({QStringLiteral("Check"), {QStringLiteral("Import")},
                  [](QWidget *parent) { return new TCheck_Form(parent); }, true});
    registerView({QStringLiteral("Analyser"), {QStringLiteral("Messprotokolle")}, [](QWidget *parent) { return new TAnalyse_Form(parent); }});
    registerView({QStringLiteral("Firmeneinstellungen"), {QStringLiteral("Konfiguration.Firmeneinstellungen")},
                  [](QWidget *parent) { return new TFirmeneinstellungen_Form(parent); }});
    registerView({QStringLiteral("Stärkeklassen"), {QStringLiteral("Konfiguration.Stärkeklassen")},
                  [](QWidget *parent) { return new TStaerkaklassen_Form(parent); }});
    registerView({QStringLiteral("WZXDAT-SAEGE"),
                  {QStringLiteral("Import.Alle.WZXDAT-SAEGE"), QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE")},
                  [](QWidget *parent) { return new TWZXDATSAEGE_Form(parent); }});
    registerView({QStringLiteral("WZXDAT-IND"),
                  {QStringLiteral("Import.Alle.WZXDAT-IND"), QStringLiteral("Messprotokolle.Alle.WZXDAT-IND")},
                  [](QWidget *parent) { return new TWZXDATIND_Form(parent); }});
}

} // namespace wzx
