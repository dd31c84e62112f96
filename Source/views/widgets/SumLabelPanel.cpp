// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/SumLabelPanel.h"

#include "data/dataset/TQuery.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace wzx {

SumLabelPanel::SumLabelPanel(QWidget *box) : m_box(box) {}

SumLabelPanel::~SumLabelPanel() = default;

// Five label pairs per column: the name at x, the value 64 pixels further; the next column 120 pixels
// on. Where the font needs more room (long class names, wide digits, sums over many truckloads) the
// distances grow, so no name runs into a value; the box's minimum size covers every pair, so a
// scroll area around it scrolls sideways when the classes are many.
void SumLabelPanel::build(const QStringList &columns)
{
    clear();
    QFont bold = m_box->font();
    bold.setBold(true);
    const QFontMetrics plain(m_box->font());
    int nameWidth = 64;
    for (const QString &column : columns)
        nameWidth = qMax(nameWidth, plain.horizontalAdvance(column) + 8);
    const int valueWidth = qMax(41, QFontMetrics(bold).horizontalAdvance(QStringLiteral("000000,00")));
    const int step = qMax(120, nameWidth + valueWidth + 16);
    int x = 8;
    int y = 24;
    int right = 0;
    for (const QString &column : columns) {
        auto *name = new QLabel(column, m_box);
        name->move(x, y);
        name->show();
        auto *value = new QLabel(m_box);
        value->setObjectName(column + QStringLiteral("_Value"));
        value->setFont(bold);
        value->setStyleSheet(QStringLiteral("color: #0000ff"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(x + nameWidth, y, valueWidth, name->sizeHint().height());
        value->show();
        right = qMax(right, x + nameWidth + valueWidth);
        m_values.append({column, value});
        y += 24;
        if (y > 120) {
            y = 24;
            x += step;
        }
    }
    m_box->setMinimumSize(right + 12, 120 + 24 + 12);
}

void SumLabelPanel::clear()
{
    m_values.clear();
    const QList<QWidget *> children = m_box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
}

void SumLabelPanel::fill(const TQuery *query)
{
    const bool has = query->isActive() && !query->isEmpty();
    for (const auto &[column, label] : std::as_const(m_values))
        label->setText(has && query->findField(column) ? query->displayText(column) : QString());
}

QStringList SumLabelPanel::names() const
{
    QStringList names;
    for (const auto &[column, label] : m_values)
        names << column;
    return names;
}

QString SumLabelPanel::value(const QString &column) const
{
    for (const auto &[name, label] : m_values) {
        if (name == column)
            return label->text();
    }
    return QString();
}

} // namespace wzx
