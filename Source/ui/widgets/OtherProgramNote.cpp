// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/OtherProgramNote.h"

#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"

#include <QApplication>

namespace wzx {

OtherProgramNote::OtherProgramNote(QWidget *parent)
    : QLabel(noteText(), parent)
{
    setObjectName(QStringLiteral("AnderesProgrammHinweis"));
    // A plain line in the colours of a tool tip: noticed, not alarming.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setContentsMargins(6, 3, 6, 3);
    hide();
}

QString OtherProgramNote::noteText()
{
    return QStringLiteral("Neue Daten von einem anderen Arbeitsplatz – F5 zum Aktualisieren");
}

bool userWorksIn(const QWidget *view)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    for (const TCCDBGrid *grid : view->findChildren<TCCDBGrid *>()) {
        if (!grid->markedKeys().isEmpty())
            return true;
    }
    for (const TQuery *query : view->findChildren<TQuery *>()) {
        if (query->isEditing())
            return true;
    }
    return false;
}

} // namespace wzx
