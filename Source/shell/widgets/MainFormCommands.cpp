// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that open other windows or touch the database file.
#include "shell/widgets/MainForm.h"

#include "data/MainDataModule.h"
#include "console/widgets/SqlForm.h"
#include "import/FormatReference.h"
#include "common/UserInteraction.h"
#include "shell/widgets/LogoForm.h"

#include <QDir>
#include <QProcess>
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

QString helpNotOpenedMessage(const QString &page)
{
    return QStringLiteral("Laufenzeitfehler!\n\nKein Browser konnte die Hilfe öffnen. Die Seite liegt hier:\n%1")
        .arg(QDir::toNativeSeparators(page));
}

void TMain_Form::OpenUserManual()
{
    // The format reference is generated into the program folder when the program is built.
    const QString page = FormatReferencePath();
    if (!QFileInfo(page).isFile()) {
        ShowErrorMessage(QStringLiteral("Laufenzeitfehler!"));
        return;
    }
    // The desktop's opener is asked and watched without waiting for it: a desktop without a browser
    // says so by its exit code, one without the opener by failing to start it. Either way the user
    // is told where the page lies.
    auto *opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({page});
    connect(opener, &QProcess::errorOccurred, this, [opener, page](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        ShowErrorMessage(helpNotOpenedMessage(page));
    });
    connect(opener, &QProcess::finished, this, [opener, page](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0)
            ShowErrorMessage(helpNotOpenedMessage(page));
    });
    opener->start();
}

void TMain_Form::EmptyDatabase()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm || refusedWhileReadOnly())
        return;
    // The data module ends every open read before the file is replaced.
    dm->EmptyDatabase([this] { CloseDockedView(); }, [this] { NavigateTo(NodePath(m_tree->currentItem()), -1); });
}

void TMain_Form::RestoreBackup()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    // As for emptying: the docked view lets go of the database and a fresh one shows the restored data.
    dm->RestoreBackup([this] { CloseDockedView(); }, [this] { NavigateTo(NodePath(m_tree->currentItem()), -1); });
}

} // namespace wzx
