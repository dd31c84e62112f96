// The views that exist, by kind. A new view adds one line here.
#include "masterdata/widgets/FirmeneinstellungenForm.h"
#include "shell/widgets/DockedView.h"
#include "views/widgets/StaerkaklassenForm.h"

namespace wzx {

void registerBuiltInViews()
{
    registerViewFactory(ViewKind::CompanySettings, [](QWidget *parent) { return new TFirmeneinstellungen_Form(parent); });
    registerViewFactory(ViewKind::DiameterClasses, [](QWidget *parent) { return new TStaerkaklassen_Form(parent); });
}

} // namespace wzx
