// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ImportFileDeletion.h"

#include "data/SharedChanges.h"
#include "data/SqlRun.h"
#include "data/Transaction.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace wzx {

namespace {
// The rows of the truckload rows FF_ID LO..HI of the file, children first: deleted in this order, no
// cascade finds anything left to do. The file's rows are taken in slices of their ids so that the
// caller can be told how far the deletion has come; the work is the same as in one statement per table.
const char *const kSliceChildrenFirst[] = {
    ("delete from NODEDATA where ND_N_ID in (select N_ID from NODE where N_FF_ID in "
     "(select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI))"),
    "delete from NODE where N_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from XMLVERMESSSAGE where XVS_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from XMLVERMESSIND where XVI_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from PRUEFBEFUND where PB_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from PRUEFFUHRE where PF_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from FUHRKOPF where FK_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
    "delete from PRUEFSUMME where PS_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F and FF_ID between :LO and :HI)",
};
// The file's DATEIFUHREN rows are keyed by the file row's id. They are removed explicitly after
// the slices, just before the file rows.
constexpr const char *kFileCounts = "delete from DATEIFUHREN where DF_FF_ID=:F";
// The slices cover every FF_ID with FF_FF_ID=F, the file row included. By the time this runs, the
// children are gone and no cascade has rows left to visit.
constexpr const char *kFileRows = "delete from WZXFILE where FF_FF_ID=:F";
// About as many slices as a progress bar shows steps; a small file is one slice.
constexpr qint64 kRowsPerSliceAtLeast = 20;
// Worked example: an id span of 10000 gives step max(20, 10049/50 = 200) = 200 and 50 slices. A
// span of 100 gives step 20 and 5 slices. A span of 1 gives one slice.
constexpr qint64 kSlices = 50;
} // namespace

// True when a WZXFILE row with this id is stored, whether file row or truckload row.
bool importFileExists(const QSqlDatabase &db, qint64 fileId)
{
    return scalar(db, QStringLiteral("select 1 from WZXFILE where FF_ID=:F"), {{QStringLiteral("F"), fileId}}).isValid();
}

QString deleteImportFileQuestion(const QSqlDatabase &db, qint64 fileId)
{
    const QVariantMap file{{QStringLiteral("F"), fileId}};
    const QString name = scalar(db, QStringLiteral("select FF_FILENAME from WZXFILE where FF_ID=:F"), file).toString();
    // FF_ID<>FF_FF_ID leaves out the file row itself, so only truckloads are counted.
    const qint64 truckloads
        = scalar(db, QStringLiteral("select count(1) from WZXFILE where FF_FF_ID=:F and FF_ID<>FF_FF_ID"), file).toLongLong();
    QStringList customers;
    // The question marks are escaped so that the text is never read as a trigraph. Values equal to
    // that literal and nulls are not listed as customers.
    SqlRows rows = execOrThrow(db,
                               QStringLiteral("select distinct FF_SAEGEWERK from WZXFILE where FF_FF_ID=:F and FF_ID<>FF_FF_ID "
                                              "and FF_SAEGEWERK is not null and FF_SAEGEWERK<>'\?\?\?' order by 1"),
                               file);
    while (rows.next())
        customers << rows.value(0).toString();
    QString what;
    if (truckloads == 0) {
        what = QStringLiteral("Die Datei [%1] wird gelöscht; sie enthält keine Fuhre.").arg(name);
    } else {
        // Counts above one are formatted with German digit grouping: 12345 gives "allen 12.345
        // Fuhren".
        const QString count = truckloads == 1 ? QStringLiteral("ihrer einen Fuhre")
                                              : QStringLiteral("allen %1 Fuhren").arg(QLocale(QLocale::German).toString(truckloads));
        what = QStringLiteral("Die Datei [%1] wird mit %2 gelöscht").arg(name, count);
        // Customers are named only when the file has truckloads. With none, the shorter sentence
        // above is used.
        if (customers.size() == 1)
            what += QStringLiteral(" (Kunde: %1)").arg(customers.first());
        else if (customers.size() > 1)
            what += QStringLiteral(" (Kunden: %1)").arg(customers.join(QStringLiteral(", ")));
        what += QLatin1Char('.');
    }
    return what + QLatin1Char('\n') + QStringLiteral("Sind Sie sicher?");
}

void deleteImportFile(const QSqlDatabase &db, qint64 fileId, const DeletionProgress &progress)
{
    // Secure delete (on in Debian's SQLite) overwrites every freed cell; the file's rows are not secret.
    PragmaGuard secureDelete(db, "secure_delete", QStringLiteral("OFF"));
    TransactionGuard transaction(db);
    SqlRows range = execOrThrow(db, QStringLiteral("select min(FF_ID), max(FF_ID) from WZXFILE where FF_FF_ID=:F"),
                                {{QStringLiteral("F"), fileId}});
    // An aggregate without grouping returns one row even when nothing matches. In that case min is
    // null, which `none` records.
    range.next();
    const bool none = range.value(0).isNull();
    const qint64 first = range.value(0).toLongLong();
    const qint64 last = range.value(1).toLongLong();
    range.finish();
    // The span counts ids, not rows, so gaps between the file's ids still take up slice room.
    const qint64 span = last - first + 1;
    const qint64 step = std::max(kRowsPerSliceAtLeast, (span + kSlices - 1) / kSlices);
    // With no rows, `span` comes from two zeros and is not used: no slice runs.
    const int slices = none ? 0 : int((span + step - 1) / step);
    for (int i = 0; i < slices; ++i) {
        // The total is one more than the slices, for the final step that removes the file's own
        // rows and counts.
        if (progress)
            progress(i, slices + 1);
        const QVariantMap params{{QStringLiteral("F"), fileId},
                                 {QStringLiteral("LO"), first + i * step},
                                 {QStringLiteral("HI"), std::min(last, first + (i + 1) * step - 1)}};
        for (const char *sql : kSliceChildrenFirst)
            execOrThrow(db, QString::fromLatin1(sql), params);
    }
    if (progress)
        progress(slices, slices + 1);
    execOrThrow(db, QString::fromLatin1(kFileCounts), {{QStringLiteral("F"), fileId}});
    execOrThrow(db, QString::fromLatin1(kFileRows), {{QStringLiteral("F"), fileId}});
    // This runs before the commit, inside the same transaction as the deletions.
    announceToOtherPrograms(db, {SharedChange::Kind::ImportFileDeleted, fileId});
    transaction.commit();
}

} // namespace wzx
