// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a view does when another program on the same database changed the data (ChangeWatch::dataChanged):
// where the user is only looking it reads its lists at once and keeps the current row, the marks and the
// scroll position; where the user works (marks, a row being edited, a dialog or menu open over the
// window) it shows this line instead, and F5 reads.
#include <QLabel>
#include <QStringList>

namespace wzx {

class TCCDBGrid;

class OtherProgramNote : public QLabel
{
    Q_OBJECT
public:
    explicit OtherProgramNote(QWidget *parent);
    static QString noteText();
};

// Whether the user works in the view: a list of it holds marks, a query of it is being edited, or a
// dialog or popup menu is open (it may be about the rows the view shows).
bool userWorksIn(const QWidget *view);

// A list's current row (by its key), scroll position and marks, given back after a re-read the view
// makes itself (F5, another program's change); rows that went are left out.
struct GridPlace
{
    bool hadRow = false;
    QString key;
    int offset = 0;       // rows between the top of the list and its current row
    int horizontal = 0;
    QStringList marks;
};
GridPlace placeOf(TCCDBGrid *grid);
void restorePlace(TCCDBGrid *grid, const GridPlace &place);

} // namespace wzx
