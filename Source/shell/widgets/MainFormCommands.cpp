// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that open other windows or touch the database file.
#include "shell/widgets/MainForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "console/widgets/SqlForm.h"
#include "import/FormatReference.h"
#include "common/UserInteraction.h"
#include "shell/widgets/LogoForm.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTreeWidget>
#include <QUrl>

namespace wzx {

void TMain_Form::OpenSqlConsole()
{
    TSQL_Form console(this);
    console.exec();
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
    dm->EmptyDatabase(
        [this] {
            CloseDockedView();
            TQuery::suspendAllCursors(); // no statement may read while the file is replaced
        },
                      [this] { NavigateTo(NodePath(m_tree->currentItem()), -1); });
}

} // namespace wzx
