// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation charts' figures: one pass over the rows of xFPQUAL of the chosen truckloads (the rows
// the summed protocol adds up), summed here by quality and class, by species and by measuring day.
#include "evaluation/EvaluationChartData.h"

#include "data/DateNumber.h"
#include "data/SqlRun.h"
#include "reports/data/PrintQueries.h"
#include "views/ClassQueries.h"

#include <QMap>
#include <algorithm>

namespace wzx {

// Label used for logs without a quality, and also for rows with an empty species.
const QString kNoQuality = QStringLiteral("ohne");

namespace {

const QString kNoTruckload = QStringLiteral("Keine Fuhre in der Liste.");
const QString kNoClasses = QStringLiteral("Keine Stärkeklassen angelegt: die Grafik zeigt die Stämme nach "
                                          "Stärkeklassen (Konfiguration, Stärkeklassen).");
const QString kBrokenView = QStringLiteral("Die Stärkeklassen-Ansicht xFPQUAL ist fehlerhaft: bitte die "
                                           "Stärkeklassen prüfen (Konfiguration, Stärkeklassen).");

// The class names of xFPQUAL, from the fm_/Stk_ pairs between HOLZART and Summe_fm. Empty with ok set
// when the view has no class; ok false when the view is missing or not of the expected shape.
QStringList classColumns(const QSqlDatabase &db, bool *ok)
{
    *ok = false;
    // Column names of the view, in column order.
    QStringList names;
    // A view whose definition no longer fits the tables fails to read; pragma_table_info would not say.
    if (!classViewReadable(db))
        return {};
    try {
        SqlRows q = execOrThrow(db, QStringLiteral("select name from pragma_table_info('xFPQUAL') order by cid"));
        while (q.next())
            names << q.value(0).toString();
    } catch (const SqlError &) {
        return {};
    }
    const QStringList head = {QStringLiteral("COLINDEXID"), QStringLiteral("Q"), QStringLiteral("FF_ID"),
                              QStringLiteral("HOLZART")};
    const QStringList tail = {QStringLiteral("Summe_fm"), QStringLiteral("Summe_Stk")};
    // Expected shape: four fixed head columns, then fm_/Stk_ pairs, then the two sum columns. For
    // example, 10 names give (10 - 6) / 2 = 2 classes.
    if (names.size() < 6 || names.mid(0, 4) != head || names.mid(names.size() - 2) != tail
        || (names.size() - 6) % 2 != 0)
        return {};
    QStringList classes;
    // Walks the pairs from index 4 up to the tail; with 10 names, i takes the values 4 and 6.
    for (qsizetype i = 4; i + 1 < names.size() - 2; i += 2) {
        const QString name = names[i].mid(3);
        // The class name is the text after "fm_". The next column must be "Stk_" plus the same
        // name, otherwise the whole view is rejected.
        if (!names[i].startsWith(QLatin1String("fm_")) || names[i + 1] != QStringLiteral("Stk_") + name)
            return {};
        classes << name;
    }
    *ok = true;
    return classes;
}

// Separates "no class defined" from "view broken" for the empty-chart message; a failing count is
// taken as no classes.
bool hasClasses(const QSqlDatabase &db)
{
    try {
        return scalar(db, QStringLiteral("select count(1) from STAERKEKLASSE")).toLongLong() > 0;
    } catch (const SqlError &) {
        return false;
    }
}

// yyyymmdd as stored in ND_VALUE_FLOAT; invalid for anything else.
QDate dateOfNumber(const QVariant &value) { return value.isNull() ? QDate() : NumberToDate(qint64(value.toDouble())); }

// MESS_DAT of the head KA per truckload; of two values the earlier counts.
QMap<qint64, QDate> measuringDays(const QSqlDatabase &db, const QString &ids)
{
    // min keeps the earlier MESS_DAT when a truckload has several. The ids go into the text as
    // joined whole numbers.
    SqlRows q = execOrThrow(db, QStringLiteral("select NODE.N_FF_ID, min(ND_VALUE_FLOAT) from NODE "
                                               "inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
                                               "where NODE.N_FF_ID in (%1) and N_NAME='KA' and ND_NAME='MESS_DAT' "
                                               "group by NODE.N_FF_ID")
                                    .arg(ids));
    QMap<qint64, QDate> days;
    while (q.next())
        days.insert(q.value(0).toLongLong(), dateOfNumber(q.value(1)));
    return days;
}

QString bucketLabel(const QDate &start, PeriodStep step)
{
    switch (step) {
    case PeriodStep::Day:
        return start.toString(QStringLiteral("dd.MM."));
    case PeriodStep::Week: {
        int year = 0;
        // weekNumber returns the ISO week-year, which can differ from start.year() around New
        // Year.
        const int week = start.weekNumber(&year);
        return QStringLiteral("KW %1/%2").arg(week).arg(year);
    }
    case PeriodStep::Month:
        return start.toString(QStringLiteral("MM/yyyy"));
    case PeriodStep::Year:
        return QString::number(start.year());
    }
    return {};
}

QDate nextBucket(const QDate &start, PeriodStep step)
{
    switch (step) {
    case PeriodStep::Day:
        return start.addDays(1);
    case PeriodStep::Week:
        return start.addDays(7);
    case PeriodStep::Month:
        return start.addMonths(1);
    case PeriodStep::Year:
        return start.addYears(1);
    }
    return start.addDays(1);
}

// The period drawn: the filter's period, widened to every day a chosen truckload was measured on, so
// no volume falls off the axis.
std::pair<QDate, QDate> drawnPeriod(QDate from, QDate to, const QList<QDate> &days)
{
    // An unusable filter period (invalid or reversed) is dropped, so the days alone set the
    // period; invalid days are skipped.
    if (!from.isValid() || !to.isValid() || from > to)
        from = to = QDate();
    for (const QDate &d : days) {
        if (!d.isValid())
            continue;
        if (!from.isValid() || d < from)
            from = d;
        if (!to.isValid() || d > to)
            to = d;
    }
    // Both dates stay invalid when neither the filter nor any day gives a date.
    return {from, to};
}

} // namespace

double EvaluationChartData::classVolumeSum(qsizetype classIndex) const
{
    double sum = 0;
    // value() yields 0 for a quality whose list is shorter than classIndex.
    for (const QList<double> &perClass : classVolume)
        sum += perClass.value(classIndex);
    return sum;
}

qint64 EvaluationChartData::classCountSum(qsizetype classIndex) const
{
    qint64 sum = 0;
    for (const QList<qint64> &perClass : classCount)
        sum += perClass.value(classIndex);
    return sum;
}

bool isEverySpecies(const QString &species)
{
    // An empty name or "Alle" means no species filter.
    return species.isEmpty() || species == QLatin1String("Alle");
}

QDate bucketStart(const QDate &day, PeriodStep step)
{
    switch (step) {
    case PeriodStep::Day:
        return day;
    case PeriodStep::Week:
        // Weeks start on Monday: dayOfWeek is 1 for Monday, so a Thursday (4) goes back 3 days.
        return day.addDays(1 - day.dayOfWeek());
    case PeriodStep::Month:
        return QDate(day.year(), day.month(), 1);
    case PeriodStep::Year:
        return QDate(day.year(), 1, 1);
    }
    return day;
}

PeriodStep periodStepFor(const QDate &from, const QDate &to)
{
    // Picks the finest step whose bucket count stays at or below kMaxPeriodBuckets. Counting stops
    // at one over the limit, so a long period is not walked day by day; Year is the fallback.
    for (PeriodStep step : {PeriodStep::Day, PeriodStep::Week, PeriodStep::Month}) {
        int buckets = 0;
        for (QDate d = bucketStart(from, step); d <= to && buckets <= kMaxPeriodBuckets; d = nextBucket(d, step))
            ++buckets;
        if (buckets <= kMaxPeriodBuckets)
            return step;
    }
    return PeriodStep::Year;
}

QList<PeriodBucket> periodBuckets(const QDate &from, const QDate &to, PeriodStep step)
{
    QList<PeriodBucket> buckets;
    if (!from.isValid() || !to.isValid() || from > to)
        return buckets;
    // Buckets run from the start of the bucket holding from to the last bucket starting on or
    // before to, each with volume 0.
    for (QDate d = bucketStart(from, step); d <= to; d = nextBucket(d, step))
        buckets.append({d, bucketLabel(d, step), 0});
    return buckets;
}

EvaluationChartData loadEvaluationChartData(const QSqlDatabase &db, const QList<qint64> &truckloadIds,
                                            const QString &species, const QDate &from, const QDate &to)
{
    EvaluationChartData data;
    if (truckloadIds.isEmpty()) {
        data.emptyReason = kNoTruckload;
        return data;
    }
    bool viewOk = false;
    data.classes = classColumns(db, &viewOk);
    // A missing or malformed view, or one with no class, gives an empty chart; hasClasses picks
    // the message.
    if (!viewOk || data.classes.isEmpty()) {
        data.classes.clear();
        data.emptyReason = hasClasses(db) ? kBrokenView : kNoClasses;
        return data;
    }

    // The list goes into the statement's text: whole numbers only.
    const QString ids = PrintSql::joinIds(truckloadIds);
    // Q, FF_ID and HOLZART sit at columns 0 to 2, class pairs start at 3, and the sums follow,
    // matching the indexes read below.
    QString sql = QStringLiteral("select Q, FF_ID, HOLZART");
    for (const QString &name : std::as_const(data.classes)) {
        sql += QStringLiteral(", ") + quotedIdentifier(QStringLiteral("fm_") + name) + QStringLiteral(", ")
               + quotedIdentifier(QStringLiteral("Stk_") + name);
    }
    sql += QStringLiteral(", Summe_fm, Summe_Stk from xFPQUAL where FF_ID in (%1)").arg(ids);
    QVariantMap params;
    if (!isEverySpecies(species)) {
        sql += QStringLiteral(" and HOLZART=:HOLZART");
        params.insert(QStringLiteral("HOLZART"), species);
    }

    const qsizetype classCount = data.classes.size();
    QMap<QString, QList<double>> volumeByQuality;   // ordered by quality
    QMap<QString, QList<qint64>> countByQuality;
    QMap<QString, SpeciesVolume> bySpecies;
    QMap<qint64, double> volumeByTruckload;
    bool nullQuality = false;
    // Logs without a quality are summed apart, so kNoQuality can come after the sorted qualities.
    QList<double> nullQualityVolume(classCount, 0.0);
    QList<qint64> nullQualityCount(classCount, 0);
    int rows = 0;
    try {
        SqlRows q = execOrThrow(db, sql, params);
        while (q.next()) {
            ++rows;
            const QVariant quality = q.value(0);
            QList<double> *volume = &nullQualityVolume;
            QList<qint64> *count = &nullQualityCount;
            // A log without quality (no value, or an empty one) counts under kNoQuality.
            if (quality.isNull() || quality.toString().isEmpty()) {
                nullQuality = true;
            } else {
                const QString name = quality.toString();
                if (!volumeByQuality.contains(name)) {
                    volumeByQuality.insert(name, QList<double>(classCount, 0.0));
                    countByQuality.insert(name, QList<qint64>(classCount, 0));
                }
                volume = &volumeByQuality[name];
                count = &countByQuality[name];
            }
            // Class c sits at columns 3 + 2c (volume) and 4 + 2c (count); for example, with 2
            // classes the sums come next at 7 and 8.
            for (qsizetype c = 0; c < classCount; ++c) {
                (*volume)[c] += q.value(int(3 + 2 * c)).toDouble();
                (*count)[c] += q.value(int(4 + 2 * c)).toLongLong();
            }
            const double total = q.value(int(3 + 2 * classCount)).toDouble();
            const qint64 logs = q.value(int(4 + 2 * classCount)).toLongLong();
            const QString speciesName = q.value(2).toString().isEmpty() ? kNoQuality : q.value(2).toString();
            SpeciesVolume &s = bySpecies[speciesName];
            s.species = speciesName;
            s.volume += total;
            s.count += logs;
            // Volume per truckload, later placed in the bucket of that truckload's measuring day.
            volumeByTruckload[q.value(1).toLongLong()] += total;
            data.totalVolume += total;
            data.totalCount += logs;
        }
    } catch (const SqlError &) {
        EvaluationChartData broken;
        broken.emptyReason = kBrokenView;
        return broken;
    }
    if (rows == 0) {
        // With no rows the classes are cleared so nothing is drawn; the message depends on the
        // species filter.
        data.classes.clear();
        data.emptyReason = isEverySpecies(species)
                               ? QStringLiteral("Keine Stämme in den gewählten Fuhren.")
                               : QStringLiteral("Keine Stämme der Holzart %1 in den gewählten Fuhren.").arg(species);
        return data;
    }

    // QMap iterates in key order, so the qualities come sorted, with kNoQuality appended after
    // them.
    for (auto it = volumeByQuality.cbegin(); it != volumeByQuality.cend(); ++it) {
        data.qualities << it.key();
        data.classVolume << it.value();
        data.classCount << countByQuality.value(it.key());
    }
    if (nullQuality) {
        data.qualities << kNoQuality;
        data.classVolume << nullQualityVolume;
        data.classCount << nullQualityCount;
    }

    data.species = bySpecies.values();
    // Sorted by descending volume; the stable sort keeps equal volumes in the map's species-name
    // order.
    std::stable_sort(data.species.begin(), data.species.end(),
                     [](const SpeciesVolume &a, const SpeciesVolume &b) { return a.volume > b.volume; });

    const QMap<qint64, QDate> days = measuringDays(db, ids);
    const auto [first, last] = drawnPeriod(from, to, days.values());
    // With no valid date at all, no period is built and the step keeps its default.
    if (first.isValid()) {
        data.step = periodStepFor(first, last);
        data.period = periodBuckets(first, last, data.step);
    }
    QMap<QDate, qsizetype> bucketIndex;
    for (qsizetype i = 0; i < data.period.size(); ++i)
        bucketIndex.insert(data.period[i].start, i);
    for (auto it = volumeByTruckload.cbegin(); it != volumeByTruckload.cend(); ++it) {
        const QDate day = days.value(it.key());
        // A truckload with no measuring day, or with no bucket matching its day, adds to
        // volumeWithoutDate.
        const auto bucket = day.isValid() ? bucketIndex.constFind(bucketStart(day, data.step)) : bucketIndex.cend();
        if (bucket == bucketIndex.cend())
            data.volumeWithoutDate += it.value();
        else
            data.period[bucket.value()].volume += it.value();
    }
    return data;
}

} // namespace wzx
