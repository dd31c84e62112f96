#pragma once
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace wzx {

// The working windows the main window docks, one at a time, by tree path.
enum class ViewKind {
    Check,           // "Import"
    Sawmill,         // "Import.Alle.WZXDAT-SAEGE", "Messprotokolle.Alle.WZXDAT-SAEGE"
    Industrial,      // "Import.Alle.WZXDAT-IND", "Messprotokolle.Alle.WZXDAT-IND"
    Evaluation,      // "Messprotokolle"
    CompanySettings, // "Konfiguration.Firmeneinstellungen"
    DiameterClasses, // "Konfiguration.Stärkeklassen"
};

// What the main window calls on a docked view. A view is a QWidget that also derives from this
// interface and overrides the hooks it has; the others do nothing. The main window owns the widget
// while it is docked and deletes it when another view is docked or the window goes away.
class DockedView
{
public:
    virtual ~DockedView() = default;
    virtual QWidget *viewWidget() = 0;

    // Check view: action "Import" (and "Neu" while it is docked); the path "Import" without an import.
    virtual void StartImport() {}
    virtual void ShowImportRuns() {}

    // Protocol views.
    virtual void SetImportMode(bool importMode) { (void)importMode; }
    virtual void SetCheckMode(bool check, bool switchPage) { (void)check; (void)switchPage; }
    virtual void DeleteImportFile() {}
    virtual void PrintTemplate(const QString &templateFile) { (void)templateFile; }
    virtual void PrintFuhrauswertung() {}
    virtual void PrintEinzelstamm() {}
    virtual void PrintSortiment() {}
    // "Importierte Fuhren" of either protocol view.
    virtual void PrintImportierteFuhren() {}

    // Class list: the actions "Neu" and "Löschen".
    virtual void NewRecord() {}
    virtual void DeleteRecord() {}

    // Every key press the main window previews while the view is docked (key-down handling of the
    // view); true swallows the key. The default runs HandleFormKey on the view.
    virtual bool previewKey(QKeyEvent *event);
    // The main window was activated (also right after docking).
    virtual void hostActivated() {}
};

// Factories of the views by kind. A kind without a factory is not built yet: its paths behave like
// inner tree nodes. registerBuiltInViews() (ViewCatalog.cpp) registers every view that exists.
using ViewFactory = std::function<DockedView *(QWidget *parent)>;
void registerViewFactory(ViewKind kind, ViewFactory factory);
void unregisterViewFactory(ViewKind kind);
bool hasViewFactory(ViewKind kind);
DockedView *createView(ViewKind kind, QWidget *parent);
void registerBuiltInViews();

} // namespace wzx
