// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/FilterLookupBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace wzx {

TFilterLookupBox::TFilterLookupBox(QWidget *parent)
    : QComboBox(parent)
{
    // Not editable, so a value can only come from the list.
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void TFilterLookupBox::setValues(const QStringList &values)
{
    clear();
    addItems(values);
    // Index -1 shows no choice after each new list, so value() returns an empty string until an
    // item is picked.
    setCurrentIndex(-1);
}

QString TFilterLookupBox::value() const { return currentIndex() < 0 ? QString() : currentText(); }

void TFilterLookupBox::setDropDownWidth(int width) { view()->setMinimumWidth(width); }

void TFilterLookupBox::keyReleaseEvent(QKeyEvent *event)
{
    // Delete is handled on release: the choice is cleared and the event accepted, so the base
    // class never gets it.
    if (event->key() == Qt::Key_Delete) {
        clearChoice();
        event->accept();
        return;
    }
    QComboBox::keyReleaseEvent(event);
}

} // namespace wzx
