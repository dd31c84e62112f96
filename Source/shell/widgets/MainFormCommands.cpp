// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that open other windows or touch the database file.
#include "shell/widgets/MainForm.h"

#include "data/MainDataModule.h"
#include "console/widgets/SqlForm.h"
#include "import/FormatReference.h"
#include "common/UserInteraction.h"
#include "shell/widgets/LogoForm.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QTreeWidget>
#include <QUrl>

namespace wzx {

void TMain_Form::OpenSqlConsole()
{
    TSQL_Form console(this);
    console.exec();
}

namespace {
QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (mime && mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    return paths;
}
} // namespace

// Files dropped from the file manager are imported as the "Import" action would, once the drop is over.
void TMain_Form::dragEnterEvent(QDragEnterEvent *event)
{
    // acceptDrops() is off while an import runs (WindowLock): nothing is taken for a second run.
    if (isEnabled() && acceptDrops() && m_import->isEnabled() && !localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMain_Form::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty() || !acceptDrops() || !m_import->isEnabled())
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(this, [this, paths] { ImportDropped(paths); }, Qt::QueuedConnection);
}

void TMain_Form::ShowAbout()
{
    TLogo_Form about(TLogo_Form::Mode::About, this);
    about.exec();
}

void TMain_Form::OpenUserManual()
{
    // The format reference is generated into the program folder when the program is built.
    const QString page = FormatReferencePath();
    if (!QFileInfo(page).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        ShowErrorMessage(QStringLiteral("Laufenzeitfehler!"));
}

void TMain_Form::EmptyDatabase()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    // The data module ends every open read before the file is replaced.
    dm->EmptyDatabase([this] { CloseDockedView(); }, [this] { NavigateTo(NodePath(m_tree->currentItem()), -1); });
}

} // namespace wzx
