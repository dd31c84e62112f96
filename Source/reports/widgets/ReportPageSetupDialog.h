// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace wzx {

// "Seite einrichten": paper, orientation and margins of the report; the preview prepares the
// pages again with them.
class TReportPageSetup_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPageSetup_Dialog(const reports::PageSettings &page, QWidget *parent = nullptr);
    reports::PageSettings pageSettings() const;

    QComboBox *paperCombo() const { return m_paper; }
    QRadioButton *landscapeButton() const { return m_landscape; }
    QDoubleSpinBox *marginBox(int side) const { return m_margins[side]; }   // left, top, right, bottom

private:
    reports::PageSettings m_page;
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_margins[4];
};

} // namespace wzx
