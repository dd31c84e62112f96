// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/ClassValues.h"

#include "reports/data/ReportQuery.h"

namespace wzx {

namespace {

// n of "KS12": the rest after the prefix as a decimal integer; nullopt when it is none.
std::optional<int> classNumber(const QString &name, qsizetype prefix)
{
    bool ok = false;
    // The rest after the prefix is read as a base-10 integer: "KS12" with prefix 2 gives 12.
    // "KSx", or nothing after the prefix, fails and gives nullopt.
    const int n = name.mid(prefix).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QString className(const ReportQuery &classes, int n)
{
    // Class numbers start at 1 and rows at 0, so class n is row n-1.
    return classes.value(n - 1, QStringLiteral("STK_NAME")).toString();
}

} // namespace

std::optional<QVariant> ReportClassValue(const QString &name, const ReportQuery &classes, const ReportQuery &quality)
{
    if (name.startsWith(QLatin1String("KLASSE"))) {
        const auto n = classNumber(name, 6);
        if (!n)
            return std::nullopt;
        // A number out of range (0, negative or above the class count) gives an empty text rather
        // than nullopt, so the name still counts as answered.
        if (*n < 1 || classes.rowCount() < *n)
            return QVariant(QString());
        return QVariant(className(classes, *n));
    }
    const bool summed = name.startsWith(QLatin1String("SKS")) || name.startsWith(QLatin1String("SKC"));
    // "SKS4" and "SKC4" drop the leading "S" and become "KS4" and "KC4", marked as summed.
    const QString plain = summed ? name.mid(1) : name;
    const bool volume = plain.startsWith(QLatin1String("KS"));
    const bool count = plain.startsWith(QLatin1String("KC"));
    if (!volume && !count)
        return std::nullopt;
    const auto n = classNumber(plain, 2);
    if (!n)
        return std::nullopt;
    if (*n < 1 || classes.rowCount() < *n)
        return volume ? QVariant(0.0) : QVariant(0);
    // The class with number 2, named "L2a", gives the column "fm_L2a" for volume or "Stk_L2a" for
    // count.
    const QString column = (volume ? QStringLiteral("fm_") : QStringLiteral("Stk_")) + className(classes, *n);
    const int col = quality.fieldIndex(column);
    double fm = 0.0;
    qint64 stk = 0;
    const int from = summed ? 0 : quality.currentRow();
    const int to = summed ? quality.rowCount() - 1 : quality.currentRow();
    // The check row >= 0 stops the loop when there is no current row or the query is empty (to is
    // -1), and the result is then 0.
    for (int row = from; row <= to && row >= 0; ++row) {
        const QVariant v = quality.valueAt(row, col);
        if (v.isNull() || v.toString().isEmpty())
            continue;   // an empty class column counts as 0
        // Both sums are kept on every row; only the one that fits the name is returned, and the
        // count is narrowed to int.
        fm += v.toDouble();
        stk += v.toLongLong();
    }
    return volume ? QVariant(fm) : QVariant(int(stk));
}

} // namespace wzx
