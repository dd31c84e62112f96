// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/SumLabelPanel.h"

#include "data/dataset/TQuery.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace wzx {

SumLabelPanel::SumLabelPanel(QWidget *box, QString widestValue)
    : m_box(box)
    , m_widestValue(std::move(widestValue))
{
}

SumLabelPanel::~SumLabelPanel() = default;

// Five label pairs per column: the name at x, the value beside it in blue bold, right-aligned. Each
// column is as wide as its own names and the values need, so short class names leave room for the
// totals at the end; the box's minimum size covers every pair, so a scroll area around it scrolls
// sideways when the classes are many.
void SumLabelPanel::build(const QStringList &columns)
{
    clear();
    QFont bold = m_box->font();
    bold.setBold(true);
    const QFontMetrics plain(m_box->font());
    const int valueWidth = qMax(41, QFontMetrics(bold).horizontalAdvance(m_widestValue) + 4);
    int x = 8;
    int y = 24;
    int right = 0;
    int nameWidth = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &column = columns[i];
        if (y == 24) {
            nameWidth = 0;
            for (qsizetype k = i; k < qMin(i + 5, columns.size()); ++k)
                nameWidth = qMax(nameWidth, plain.horizontalAdvance(columns[k]) + 8);
        }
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
            x += nameWidth + valueWidth + 12;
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
