// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a view does when another program on the same database changed the data (DataChange::otherProgram):
// where the user is only looking it reads its lists at once and keeps the current row, the marks and the
// scroll position; where the user works (marks, a row being edited, a dialog or menu open over the
// window) it shows this line instead, and F5 reads.
#include <QLabel>

namespace wzx {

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

} // namespace wzx
