// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLabel>

namespace wzx {

class TCCDBGrid;

// A word on the empty area of a list while its query is open and has no row, so an empty list
// says what it lacks ("Keine Fuhre.") instead of staying blank. A closed list shows nothing.
class EmptyListNote : public QLabel
{
    Q_OBJECT
public:
    EmptyListNote(TCCDBGrid *grid, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    TCCDBGrid *m_grid;
};

} // namespace wzx
