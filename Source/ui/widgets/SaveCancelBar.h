// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QToolBar>

class QToolButton;

namespace wzx {

// The tool bar of the editors with the buttons "Speichern" (Speichern_Btn) and "Abbruch" (Abbruch_Btn).
class SaveCancelBar : public QToolBar
{
    Q_OBJECT
public:
    explicit SaveCancelBar(QWidget *parent);
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

private:
    QToolButton *m_save;
    QToolButton *m_cancel;
};

} // namespace wzx
