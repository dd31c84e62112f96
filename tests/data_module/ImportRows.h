// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made import rows for the data-store tests: a run, file and truckload rows, nodes, values and
// measurement rows, written straight into the tables as the import would leave them.
#include "data/SqlRun.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace wzx::test {

// Runs the statement, then reads last_insert_rowid() on the same connection, so the id belongs to
// the row this statement just added. That holds only for single-row inserts; a statement that
// inserts nothing returns the id of an earlier insert.
inline qlonglong insertRow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    execOrThrow(db, sql, params);
    return scalar(db, QStringLiteral("select last_insert_rowid()")).toLongLong();
}

// Every file and truckload row needs a run id for FF_FC_ID, so tests call this first. The date is
// fixed, which keeps each run the same.
inline qlonglong addRun(const QSqlDatabase &db)
{
    return insertRow(db, QStringLiteral("insert into WZXCHECK (FC_DATUM) values ('2024-03-05 10:00:00')"));
}

// A file row points to itself.
inline qlonglong addFileRow(const QSqlDatabase &db, qlonglong run, int family = 0)
{
    const qlonglong file = insertRow(db, QStringLiteral("insert into WZXFILE (FF_FC_ID, FF_TYP) values (:R, :T)"),
                                     {{"R", run}, {"T", family}});
    // The file's own id is only known after the insert, so FF_FF_ID is set in a second step.
    // Truckload rows then hang on this id through their own FF_FF_ID.
    execOrThrow(db, QStringLiteral("update WZXFILE set FF_FF_ID=FF_ID where FF_ID=:F"), {{"F", file}});
    return file;
}

inline qlonglong addTruckloadRow(const QSqlDatabase &db, qlonglong run, qlonglong file, const QString &customer = {},
                                 int family = 0)
{
    // A null customer (the default QString{}) is written as SQL NULL, while QString("") is written
    // as an empty text. Tests can tell "no sawmill" apart from "empty sawmill" this way.
    return insertRow(db,
                     QStringLiteral("insert into WZXFILE (FF_FC_ID, FF_FF_ID, FF_SAEGEWERK, FF_TYP) values (:R, :F, :C, :T)"),
                     {{"R", run}, {"F", file}, {"C", customer.isNull() ? QVariant() : QVariant(customer)}, {"T", family}});
}

inline qlonglong addNode(const QSqlDatabase &db, qlonglong row, const QString &name)
{
    // N_FF_ID may take either a file row or a truckload row id; nothing here checks which kind it
    // is.
    return insertRow(db, QStringLiteral("insert into NODE (N_FF_ID, N_NAME) values (:F, :N)"), {{"F", row}, {"N", name}});
}

inline void addValue(const QSqlDatabase &db, qlonglong node, const QString &name, const QString &value,
                     const QVariant &number = {})
{
    // The default number is an invalid QVariant, which binds as NULL, so only values given a
    // number fill ND_VALUE_FLOAT.
    execOrThrow(db, QStringLiteral("insert into NODEDATA (ND_N_ID, ND_NAME, ND_VALUE, ND_VALUE_FLOAT) values (:N, :NAME, :V, :F)"),
                {{"N", node}, {"NAME", name}, {"V", value}, {"F", number}});
}

// A log node with the four values the class views read.
inline qlonglong addLog(const QSqlDatabase &db, qlonglong truckload, const QString &species, const QString &quality,
                        double diameter, double volume)
{
    const qlonglong node = addNode(db, truckload, QStringLiteral("ESTPRO"));
    addValue(db, node, QStringLiteral("HA_ID"), species);
    addValue(db, node, QStringLiteral("Q_FAKT_ID"), quality);
    // The two numeric values are stored both as text and as a float. For example, 32.5 becomes
    // "32.5" in ND_VALUE and 32.5 in ND_VALUE_FLOAT.
    addValue(db, node, QStringLiteral("MD_GER_OR_VOL"), QString::number(diameter), diameter);
    addValue(db, node, QStringLiteral("FM_VOL_OR"), QString::number(volume), volume);
    return node;
}

inline void addMeasurementRows(const QSqlDatabase &db, qlonglong truckload)
{
    // One row in each of the two measurement tables, both tied to the truckload. The piece and
    // position ids are fixed at 1, so a second call for the same truckload repeats them.
    execOrThrow(db, QStringLiteral("insert into XMLVERMESSSAGE (XVS_FF_ID, XVS_STK_ID) values (:F, 1)"), {{"F", truckload}});
    execOrThrow(db, QStringLiteral("insert into XMLVERMESSIND (XVI_FF_ID, XVI_POS_ID) values (:F, 1)"), {{"F", truckload}});
}

inline int rowCount(const QSqlDatabase &db, const QString &table)
{
    // The table name is joined into the text because SQL cannot bind identifiers. Pass only fixed
    // table names.
    return scalar(db, QStringLiteral("select count(1) from ") + table).toInt();
}

} // namespace wzx::test
