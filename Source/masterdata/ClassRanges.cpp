// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/ClassRanges.h"

#include "data/SqlRun.h"
#include "masterdata/MasterDataSql.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace wzx {

namespace {

// A bound as the user types it: German decimal comma, no thousands separator.
QString bound(double value)
{
    // Shortest round-trip digits give 49.99 as "49,99" and 40 as "40", with no trailing zeros.
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value, 'g', QLocale::FloatingPointShortest);
}


// The whole centimetres strictly between a lower class's "Bis" and an upper class's "Von".
std::optional<std::pair<double, double>> wholeCentimetresBetween(double lowerTo, double upperFrom)
{
    // Only whole centimetres strictly between the bounds count. From 49.99 to 52 that is 50
    // through 51. From 49.99 to 50, or from 49 to 50, first exceeds last and there is no gap.
    const double first = std::floor(lowerTo) + 1;
    const double last = std::ceil(upperFrom) - 1;
    if (first > last)
        return std::nullopt;
    return std::make_pair(first, last);
}

} // namespace

QString describedClass(const DiameterClass &c)
{
    return QStringLiteral("\"%1\" (%2 bis %3)").arg(c.name, bound(c.from), bound(c.to));
}

ClassRangeCheck checkClassRange(const DiameterClass &edited, const QList<DiameterClass> &others)
{
    ClassRangeCheck result;
    // A class whose "Von" equals its "Bis" is allowed; only an inverted range is refused.
    if (edited.from > edited.to) {
        result.refusal = QStringLiteral("Bei der Stärkeklasse \"%1\" liegt \"Von\" (%2) über \"Bis\" (%3). "
                                        "Die Stärkeklasse wird nicht gespeichert.")
                             .arg(edited.name, bound(edited.from), bound(edited.to));
        return result;
    }
    const DiameterClass *below = nullptr;
    const DiameterClass *above = nullptr;
    for (const DiameterClass &other : others) {
        // Both bounds are included, so touching bounds overlap: 40 to 50 and 50 to 60 are refused.
        // The first overlapping class found stops the check.
        if (other.from <= edited.to && edited.from <= other.to) {
            result.refusal = QStringLiteral("Die Stärkeklasse %1 überschneidet sich mit der Stärkeklasse %2: "
                                            "Stämme in beiden Bereichen würden doppelt gezählt. "
                                            "Die Stärkeklasse wird nicht gespeichert.")
                                 .arg(describedClass(edited), describedClass(other));
            return result;
        }
        // below is the class with the highest "Bis" under the edited "Von", and above is the class
        // with the lowest "Von" over the edited "Bis". Gaps are looked for only next to these two
        // nearest neighbours.
        if (other.to < edited.from && (!below || other.to > below->to))
            below = &other;
        if (other.from > edited.to && (!above || other.from < above->from))
            above = &other;
    }
    QStringList gaps;
    const auto gapText = [](const DiameterClass &lower, const DiameterClass &upper) -> QString {
        const auto between = wholeCentimetresBetween(lower.to, upper.from);
        // A gap text is empty when no whole centimetre lies between the two bounds.
        if (!between)
            return {};
        const QString range = between->first == between->second
            ? QStringLiteral("%1 cm").arg(bound(between->first))
            : QStringLiteral("%1 bis %2 cm").arg(bound(between->first), bound(between->second));
        return QStringLiteral("Zwischen der Stärkeklasse %1 und der Stärkeklasse %2 liegt eine Lücke: "
                              "Stämme mit %3 gehören zu keiner Stärkeklasse.")
            .arg(describedClass(lower), describedClass(upper), range);
    };
    if (below)
        gaps << gapText(*below, edited);
    if (above)
        gaps << gapText(edited, *above);
    // Empty texts are dropped, so gap is empty when neither neighbour leaves a gap or when there
    // is no neighbour.
    gaps.removeAll(QString());
    result.gap = gaps.join(QLatin1Char('\n'));
    return result;
}

QList<DiameterClass> otherDiameterClasses(const QSqlDatabase &db, const QVariant &classId)
{
    // The columns are read by position as name, "Von" and "Bis".
    SqlRows rows = execOrThrow(db, MasterDataSql::otherStaerkeklassen(), {{QStringLiteral("STK_ID"), classId}});
    QList<DiameterClass> classes;
    while (rows.next())
        classes.append({rows.value(0).toString(), rows.value(1).toDouble(), rows.value(2).toDouble()});
    return classes;
}

} // namespace wzx
