// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/OriginalAction.h"

#include "common/UserInteraction.h"
#include "grid/widgets/TCCDBGrid.h"
#include "import/OriginalArchive.h"
#include "import/OriginalRetrieval.h"
#include "ui/widgets/ErrorDisplay.h"

#include <QAction>
#include <QFileDialog>

namespace wzx {

QString saveOriginalOf(QWidget *parent, const QSqlDatabase &db, qint64 ffId,
                       const std::function<QString(const QString &suggestion)> &askPath)
{
    // Zero or a negative id means no row, as addOriginalAction's rowId gives 0 when there is none.
    if (ffId <= 0) {
        ShowInformation(QStringLiteral("Keine Fuhre gewählt."));
        return QString();
    }
    const OriginalBytes original = readOriginal(db, configuredArchiveFolder(), ffId);
    // A failed read shows its error text as it stands, and no file is asked for.
    if (!original.ok) {
        ShowErrorMessage(original.error);
        return QString();
    }
    // The original's file name is offered as the suggestion; an empty path is taken as the user
    // cancelling.
    const QString path = askPath ? askPath(original.fileName)
                                 : QFileDialog::getSaveFileName(parent, QStringLiteral("Original speichern"), original.fileName,
                                                                QStringLiteral("Alle Dateien (*)"));
    if (path.isEmpty())
        return QString();
    QString error;
    if (!writeFileDurably(path, original.bytes, &error)) {
        ShowErrorMessage(error);
        return QString();
    }
    return path;
}

QAction *addOriginalAction(TCCDBGrid *grid, std::function<QSqlDatabase()> database, std::function<qint64()> rowId)
{
    auto *action = new QAction(QStringLiteral("Original speichern..."), grid);
    // database and rowId are called on each trigger, so the save uses the row that is current at
    // the click, not the one current at set-up.
    QObject::connect(action, &QAction::triggered, grid, ShowingErrors([grid, database, rowId] {
                         saveOriginalOf(grid, database(), rowId());
                     }));
    // The action is a child of the grid and goes with it.
    grid->addAction(action);
    return action;
}

} // namespace wzx
