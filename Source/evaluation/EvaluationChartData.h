// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx {

// The figures of the evaluation view's charts for a set of truckloads, read from the class view
// xFPQUAL: the same rows the summed protocol adds up ("sum(fm_<class>) ... where FF_ID in (...)"), so
// a class's volume over all qualities equals the summed protocol's fm_<class>, a species' volume its
// Summe_fm.

// The steps of the time axis: days while the period has at most kMaxPeriodBuckets days, else weeks,
// months, years, the first that fits.
enum class PeriodStep { Day, Week, Month, Year };

struct PeriodBucket
{
    QDate start;      // first day of the bucket
    QString label;    // "02.03.", "KW 10/2026", "03/2026", "2026"
    double volume = 0;
};

struct SpeciesVolume
{
    QString species;
    double volume = 0;
    qint64 count = 0;
};

struct EvaluationChartData
{
    // Why there is nothing to draw (German, for the user); empty when there is.
    QString emptyReason;

    // Classes in class order (names from the columns fm_<name> of xFPQUAL) and the qualities found.
    QStringList classes;
    QStringList qualities;   // the null quality is shown as kNoQuality
    // Per quality (index as in qualities), per class (index as in classes).
    QList<QList<double>> classVolume;
    QList<QList<qint64>> classCount;

    // Summe_fm and Summe_Stk per species, the largest volume first.
    QList<SpeciesVolume> species;

    // Summe_fm per measuring day (MESS_DAT of the truckload's head KA), every bucket of the period
    // including those without deliveries.
    PeriodStep step = PeriodStep::Day;
    QList<PeriodBucket> period;
    double volumeWithoutDate = 0;   // truckloads without a readable MESS_DAT

    double totalVolume = 0;   // Summe_fm over everything drawn
    qint64 totalCount = 0;    // Summe_Stk

    bool isEmpty() const { return !emptyReason.isEmpty(); }
    double classVolumeSum(qsizetype classIndex) const;   // over the qualities
    qint64 classCountSum(qsizetype classIndex) const;
};

inline constexpr int kMaxPeriodBuckets = 62;
extern const QString kNoQuality;   // "ohne"

// "" and "Alle" mean every species.
bool isEverySpecies(const QString &species);

// Reads the figures. truckloadIds go into the statement as whole numbers, the species as a bound
// parameter. Never throws for a missing or broken class view or an empty selection: the result then
// carries the reason in emptyReason. from and to are the filter's period (both ends included).
EvaluationChartData loadEvaluationChartData(const QSqlDatabase &db, const QList<qint64> &truckloadIds,
                                            const QString &species, const QDate &from, const QDate &to);

// The buckets of the time axis for a period (from <= to): their step and first days and labels, volume 0.
PeriodStep periodStepFor(const QDate &from, const QDate &to);
QList<PeriodBucket> periodBuckets(const QDate &from, const QDate &to, PeriodStep step);
// The first day of the bucket of step that holds day.
QDate bucketStart(const QDate &day, PeriodStep step);

} // namespace wzx
