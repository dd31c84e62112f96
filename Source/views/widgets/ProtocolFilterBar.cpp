// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/ProtocolFilterBar.h"

#include "grid/widgets/TCCDBDateTimePicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wzx {

// The values follow the order of Names: the two captions, then the object names of from, to,
// customer, text, format, run and reset.
ProtocolFilterBar::Names ProtocolFilterBar::importNames()
{
    return {QStringLiteral("Importdatum"), QStringLiteral("Dateiname"), QStringLiteral("Von_DTP"),
            QStringLiteral("Bis_DTP"),     QStringLiteral("KUNDE_LCB"), QStringLiteral("DN_Edit"),
            QStringLiteral("Format_LCB"),  QStringLiteral("FilternImport_Btn"), QStringLiteral("AlleImp_Btn")};
}

// Same order as importNames, with the truckload bar's captions and object names.
ProtocolFilterBar::Names ProtocolFilterBar::truckloadNames()
{
    return {QStringLiteral("Messdatum "), QStringLiteral("Fuhrnummer"), QStringLiteral("MVon_DTP"),
            QStringLiteral("MBis_DTP"),   QStringLiteral("MKUNDE_LCB"), QStringLiteral("FuhrNr_Edit"),
            QStringLiteral("MFormat_LCB"), QStringLiteral("FilterMess_Btn"), QStringLiteral("AlleMess_Btn")};
}

// Object names come from names, so one class serves both bars. The constructor ends with reset(),
// so the first values are the default range.
ProtocolFilterBar::ProtocolFilterBar(const Names &names, QWidget *parent)
    : QWidget(parent)
    , m_from(new TCCDBDateTimePicker(this))
    , m_to(new TCCDBDateTimePicker(this))
    , m_customer(new TFilterLookupBox(this))
    , m_text(new QLineEdit(this))
    , m_format(new TFilterLookupBox(this))
    , m_run(new QPushButton(QStringLiteral("..."), this))
    , m_reset(new QPushButton(QStringLiteral("A"), this))
{
    m_from->setObjectName(names.from);
    m_to->setObjectName(names.to);
    m_customer->setObjectName(names.customer);
    m_text->setObjectName(names.text);
    m_format->setObjectName(names.format);
    m_run->setObjectName(names.run);
    m_reset->setObjectName(names.reset);
    // The drop-down lists are wider than the boxes: 300 pixels for customers and 130 for formats,
    // while the boxes keep room for 20 and 14 characters.
    m_customer->setDropDownWidth(300);
    m_format->setDropDownWidth(130);
    m_customer->setMinimumContentsLength(20);
    m_format->setMinimumContentsLength(14);
    // Both buttons are 28 pixels wide, and with autoDefault off neither one becomes the default
    // button when it takes focus.
    for (QPushButton *b : {m_run, m_reset}) {
        b->setFixedWidth(28);
        b->setAutoDefault(false);
    }

    // Two rows, so that every caption and date stays readable in a narrow window.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    auto *range = new QHBoxLayout;
    range->setSpacing(4);
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("-"), this));
    range->addWidget(m_to);
    // The stretch keeps the two pickers and the dash together at the left of their cell.
    range->addStretch(1);
    grid->addWidget(new QLabel(names.dateLabel, this), 0, 0);
    grid->addLayout(range, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kunde"), this), 0, 2);
    grid->addWidget(m_customer, 0, 3);
    grid->addWidget(new QLabel(names.textLabel, this), 1, 0);
    grid->addWidget(m_text, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Format/Version"), this), 1, 2);
    auto *formatRow = new QHBoxLayout;
    formatRow->setSpacing(4);
    formatRow->addWidget(m_format, 1);
    formatRow->addWidget(m_run);
    formatRow->addWidget(m_reset);
    grid->addLayout(formatRow, 1, 3);
    // Column 4 stays empty and takes all extra width, so columns 0 to 3 keep their size when the
    // window widens.
    grid->setColumnStretch(4, 1);
    // Each picker is at least as wide as the sample text in its own font, plus 28 pixels.
    for (TCCDBDateTimePicker *picker : {m_from, m_to})
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28);

    // The click is forwarded as it is; the owner reads from(), to(), customer(), text() and
    // format() itself.
    connect(m_run, &QPushButton::clicked, this, &ProtocolFilterBar::filterRequested);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // The reset comes before the signal, so a listener already reads the default values.
        reset();
        emit resetRequested();
    });
    reset();
}

QDate ProtocolFilterBar::from() const { return m_from->date(); }
QDate ProtocolFilterBar::to() const { return m_to->date(); }
QString ProtocolFilterBar::text() const { return m_text->text(); }

void ProtocolFilterBar::reset()
{
    m_from->setDate(QDate(2006, 1, 1));
    // The end date is today at each reset, not the day the bar was built.
    m_to->setDate(QDate::currentDate());
    m_customer->clearChoice();
    m_format->clearChoice();
    m_text->clear();
}

} // namespace wzx
