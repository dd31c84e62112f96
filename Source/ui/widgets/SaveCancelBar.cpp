// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/SaveCancelBar.h"

#include <QToolButton>

namespace wzx {

namespace {
// Each button is owned by and added to the bar, and returned so the constructor can keep it.
QToolButton *addButton(QToolBar *bar, const char *name, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // Clicking a button leaves keyboard focus in the field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}
} // namespace

SaveCancelBar::SaveCancelBar(QWidget *parent)
    : QToolBar(parent)
    , m_save(addButton(this, "Speichern_Btn", QStringLiteral("Speichern")))
    , m_cancel(addButton(this, "Abbruch_Btn", QStringLiteral("Abbruch")))
{
    setObjectName(QStringLiteral("ToolBar1"));
    // The buttons show only their text.
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

} // namespace wzx
