// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/widgets/ReportPageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace wzx {

namespace {
// A paper offered in the combo, its size in millimetres with width before height; the size travels
// as the item's data, and pageSettings() reads it back from there.
struct Paper
{
    const char *name;
    QSizeF size;
};
// Letter is 8.5 × 11 inches, given in millimetres like the others.
const Paper kPapers[] = {{"A4", {210, 297}}, {"A5", {148, 210}}, {"A3", {297, 420}}, {"Letter", {215.9, 279.4}}};
} // namespace

TReportPageSetup_Dialog::TReportPageSetup_Dialog(const reports::PageSettings &page, QWidget *parent)
    : QDialog(parent), m_page(page)
{
    setWindowTitle(QStringLiteral("Seite einrichten"));
    auto *layout = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("Papier"), this);
    auto *paperLayout = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    for (const Paper &p : kPapers)
        m_paper->addItem(QString::fromLatin1(p.name), p.size);
    // The stored size picks the entry whose width and height each lie within half a millimetre, so
    // 210.3 × 297 still selects A4; with no break, the last match would win.
    int current = -1;
    for (int i = 0; i < m_paper->count(); ++i) {
        const QSizeF s = m_paper->itemData(i).toSizeF();
        if (std::abs(s.width() - page.paperSize.width()) < 0.5 && std::abs(s.height() - page.paperSize.height()) < 0.5)
            current = i;
    }
    // A size that matches no listed paper is added as its own entry, e.g. "200 × 250 mm", so
    // accepting the dialog unchanged returns the same size.
    if (current < 0) {
        m_paper->addItem(QStringLiteral("%1 × %2 mm").arg(page.paperSize.width()).arg(page.paperSize.height()), page.paperSize);
        current = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(current);
    paperLayout->addRow(QStringLiteral("Format:"), m_paper);
    auto *orientation = new QHBoxLayout;
    m_portrait = new QRadioButton(QStringLiteral("Hochformat"), paperBox);
    m_landscape = new QRadioButton(QStringLiteral("Querformat"), paperBox);
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    paperLayout->addRow(QStringLiteral("Ausrichtung:"), orientation);
    layout->addWidget(paperBox);

    auto *marginBox = new QGroupBox(QStringLiteral("Ränder (mm)"), this);
    auto *marginLayout = new QFormLayout(marginBox);
    // Captions and values run left, top, right, bottom: the same order as m_margins, which
    // marginBox(side) and pageSettings() index.
    const QString captions[4] = {QStringLiteral("Links:"), QStringLiteral("Oben:"), QStringLiteral("Rechts:"), QStringLiteral("Unten:")};
    const double values[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(marginBox);
        // A stored margin outside 0–100 mm is clamped by the spin box, and one decimal means 12.34
        // shows and returns as 12.3.
        m_margins[i]->setRange(0.0, 100.0);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setValue(values[i]);
        marginLayout->addRow(captions[i], m_margins[i]);
    }
    layout->addWidget(marginBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

reports::PageSettings TReportPageSetup_Dialog::pageSettings() const
{
    // Starts from the settings the dialog was opened with, so any field it does not show passes
    // through unchanged.
    reports::PageSettings page = m_page;
    page.paperSize = m_paper->currentData().toSizeF();
    page.landscape = m_landscape->isChecked();
    page.marginLeft = m_margins[0]->value();
    page.marginTop = m_margins[1]->value();
    page.marginRight = m_margins[2]->value();
    page.marginBottom = m_margins[3]->value();
    return page;
}

} // namespace wzx
