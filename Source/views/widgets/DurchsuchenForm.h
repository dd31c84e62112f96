// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace wzx {

class TCCDBGrid;
class TDataSource;

// "Durchsuchen": the import runs of the check view in a grid bound to the view's own run list, so
// moving through the runs moves the view's file, truckload, node and value lists with them. Closed by
// "Schliessen - F10", F10 or Escape. Its "OK" button is never offered: nothing reads its result.
class TDurchsuchen_Form : public QDialog
{
    Q_OBJECT
public:
    TDurchsuchen_Form(TDataSource *runs, QWidget *parent);

    TCCDBGrid *grid() const { return m_grid; }
    // Says in words that there is no import yet, in place of an empty grid.
    void setNoRuns(bool none);
    QPushButton *closeButton() const { return m_clo; }

private:
    TCCDBGrid *m_grid = nullptr;
    QLabel *m_noRuns = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_clo = nullptr;
};

} // namespace wzx
