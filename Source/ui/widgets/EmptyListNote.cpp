// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/EmptyListNote.h"

#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"

#include <QEvent>
#include <QTableView>

namespace wzx {

// The label is a child of the grid's viewport, so it lies over the rows area; mouse transparency
// lets clicks reach the grid beneath.
EmptyListNote::EmptyListNote(TCCDBGrid *grid, const QString &text)
    : QLabel(text, grid->view()->viewport())
    , m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("_Empty"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setForegroundRole(QPalette::PlaceholderText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filtering the viewport's events lets the note track its size; follow() here sets the state
    // at construction, afterOpen and afterClose keep it in step.
    grid->view()->viewport()->installEventFilter(this);
    TQuery *query = grid->query();
    connect(query, &TQuery::afterOpen, this, &EmptyListNote::follow);
    connect(query, &TQuery::afterClose, this, &EmptyListNote::follow);
    follow();
}

void EmptyListNote::follow()
{
    const TQuery *query = m_grid->query();
    // A missing query counts as closed.
    setVisible(query && query->isActive() && query->isEmpty());
}

bool EmptyListNote::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const QWidget *area = static_cast<QWidget *>(watched);
        // An 8-pixel margin on every side: a 300×200 viewport gives a 284×184 note at (8,8); qMax
        // keeps the size at zero below 16 pixels.
        setGeometry(8, 8, qMax(0, area->width() - 16), qMax(0, area->height() - 16));
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace wzx
