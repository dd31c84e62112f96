// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/FormHelpers.h"

#include "grid/widgets/TCCDBGrid.h"

#include <QApplication>
#include <QFrame>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>

namespace wzx {

namespace {

// Compares the exact meta-object, so only plain QWidget and QFrame instances count as panels; any
// subclass, even one that adds nothing visible, is left as it is.
bool isPanel(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

// A widget on a tab page: one of its ancestors is a page of a QTabWidget.
bool liesOnTabPage(const QWidget *w)
{
    // The walk starts at w itself and ends at the top-level widget, which has no parent widget.
    for (const QWidget *p = w; p && p->parentWidget(); p = p->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(p->parentWidget());
        if (stack && qobject_cast<const QTabWidget *>(stack->parentWidget()))
            return true;
    }
    return false;
}

// Placed by a layout: the counterpart of an aligned panel.
bool isLaidOut(const QWidget *w)
{
    // A widget that is placed by hand, or by the layout of some other widget, is not found in its
    // parent's layout, and indexOf then gives -1.
    const QWidget *parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

} // namespace

void PrepareForm(QWidget *window)
{
    if (!window)
        return;
    for (TCCDBGrid *grid : window->findChildren<TCCDBGrid *>()) {
        grid->setReadAllOnOpen(false);        // "FetchRecords"
        grid->setTitleWidthAllowance(true);   // "XPStyle"
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // The page itself, a direct child of the tab widget's stack, keeps its own background;
        // only panels inside a page are coloured.
        if (!isPanel(w) || qobject_cast<QStackedWidget *>(w->parentWidget()) || !liesOnTabPage(w) || !isLaidOut(w))
            continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
        w->setPalette(pal);
        // Without auto-fill the Window colour of the palette is not painted behind the widget.
        w->setAutoFillBackground(true);
    }
}

void CloseGridHints()
{
    // Walks every widget of the application, those of other windows and hidden ones included.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *grid = qobject_cast<TCCDBGrid *>(w))
            grid->closeHint();
}

} // namespace wzx
