// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TruckloadArgument.h"

#include "data/SqlRun.h"

#include <QList>
#include <QSqlQuery>
#include <QStringList>

namespace wzx::cli {

namespace {

// Truckload rows only (a file row has FF_ID = FF_FF_ID).
constexpr const char *kByRowId = "select FF_ID from WZXFILE where FF_ID=:ID and FF_ID<>FF_FF_ID";
// A truckload number matches the trimmed value of a FUHR_ID node in the row's file. distinct lists
// an FF_ID with several such nodes only once.
constexpr const char *kByTruckloadNumber =
    "select distinct FF_ID from (NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID) "
    "inner join WZXFILE on WZXFILE.FF_ID=NODE.N_FF_ID "
    "where ND_NAME='FUHR_ID' and trim(ND_VALUE)=:NR and FF_ID<>FF_FF_ID order by FF_ID";
// Messages show the first FUHR_ID, ordered by ND_ID, as the truckload's number.
constexpr const char *kTruckloadNumberOf =
    "select trim(ND_VALUE) from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
    "where ND_NAME='FUHR_ID' and N_FF_ID=:ID order by ND_ID limit 1";

QList<qint64> ids(const QSqlDatabase &db, const char *sql, const QString &name, const QVariant &value)
{
    QList<qint64> result;
    // One named parameter is bound, and the first column of each row is read as a 64-bit id.
    SqlRows q = execOrThrow(db, QString::fromLatin1(sql), {{name, value}});
    while (q.next())
        result << q.value(0).toLongLong();
    return result;
}

QString describe(const QSqlDatabase &db, qint64 ffId)
{
    const QString number = scalar(db, QString::fromLatin1(kTruckloadNumberOf), {{QStringLiteral("ID"), ffId}}).toString();
    // "-" is shown for a truckload that has no FUHR_ID value.
    return QStringLiteral("FF_ID %1 (Fuhrnummer %2)").arg(ffId).arg(number.isEmpty() ? QStringLiteral("-") : number);
}

} // namespace

TruckloadChoice resolveTruckload(const QSqlDatabase &db, const QString &argument)
{
    QString text = argument.trimmed();
    bool byRowId = true;
    bool byNumber = true;
    // Prefixes ignore case, and the rest is trimmed: "FF: 12" asks only for row id 12, and
    // "Fuhr:12" only for the number "12".
    if (text.startsWith(QLatin1String("ff:"), Qt::CaseInsensitive)) {
        byNumber = false;
        text = text.mid(3).trimmed();
    } else if (text.startsWith(QLatin1String("fuhr:"), Qt::CaseInsensitive)) {
        byRowId = false;
        text = text.mid(5).trimmed();
    }
    // This catches a prefix with nothing after it, such as "ff:", as well as an empty argument.
    if (text.isEmpty())
        return {0, QStringLiteral("Keine Fuhre angegeben: %1").arg(argument)};
    bool numeric = false;
    const qint64 rowId = text.toLongLong(&numeric);
    // Only with "ff:" must the text be numeric. A non-numeric text without a prefix is still
    // looked up as a truckload number.
    if (byRowId && !byNumber && !numeric)
        return {0, QStringLiteral("Keine Zeilennummer (FF_ID): %1").arg(argument)};

    // For a bare numeric text such as "12", both lookups run.
    const QList<qint64> asRowId = byRowId && numeric ? ids(db, kByRowId, QStringLiteral("ID"), rowId) : QList<qint64>{};
    const QList<qint64> asNumber = byNumber ? ids(db, kByTruckloadNumber, QStringLiteral("NR"), text) : QList<qint64>{};
    QList<qint64> all = asRowId;
    // The results are merged without duplicates, row-id hits first. If row 12 also carries number
    // 12, the list holds one id and the choice succeeds.
    for (qint64 id : asNumber) {
        if (!all.contains(id))
            all << id;
    }
    if (all.size() == 1)
        return {all.first(), QString()};
    // notFound is set only here, which tells "no match" apart from ambiguity and bad input.
    if (all.isEmpty())
        return {0, QStringLiteral("Fuhre nicht gefunden: %1").arg(argument), true};
    QStringList candidates;
    for (qint64 id : all)
        candidates << describe(db, id);
    QString hint;
    // The row-id lookup finds at most one row. So if only one lookup found anything, the several
    // hits must be truckloads that share the same number.
    if (!asRowId.isEmpty() && !asNumber.isEmpty())
        hint = QStringLiteral("\"%1\" ist eine Zeilennummer (FF_ID) und eine Fuhrnummer. Mit --truckload ff:%1 oder "
                              "--truckload fuhr:%1 eindeutig angeben.")
                   .arg(text);
    else
        hint = QStringLiteral("Die Fuhrnummer %1 kommt mehrmals vor; die Fuhre mit --truckload ff:FF_ID angeben.").arg(text);
    // The error names every candidate as "FF_ID n (Fuhrnummer m)", so the user can pick one with
    // the ff: prefix.
    return {0, QStringLiteral("Mehrere Fuhren passen zu %1: %2.\n%3").arg(argument, candidates.join(QStringLiteral(", ")), hint)};
}

} // namespace wzx::cli
