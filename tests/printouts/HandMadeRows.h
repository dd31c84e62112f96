// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made import rows for the report data tests: an import run, truckload rows and their nodes
// and values, written straight into the tables the import fills.
#include "data/SqlRun.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace wzx::test {

// Writes rows straight into the import tables through one connection, and every statement goes
// through execOrThrow. The constructor creates one run row and one file row whose FF_FF_ID is set
// to its own FF_ID. Truckloads then point to both, and nodes with their values hang off a
// truckload id.
class HandMadeRows
{
public:
    explicit HandMadeRows(QSqlDatabase db)
        : m_db(std::move(db))
    {
        // Many single inserts: no disk sync for each of them in a throw-away test database.
        execOrThrow(m_db, QStringLiteral("PRAGMA synchronous=OFF"));
        // The run id is read back as max(FC_ID), which relies on the new row having the highest
        // id.
        execOrThrow(m_db, QStringLiteral("insert into WZXCHECK (FC_DATUM) values ('2026-03-02 08:00:00')"));
        m_run = scalar(m_db, QStringLiteral("select max(FC_ID) from WZXCHECK")).toLongLong();
        execOrThrow(m_db, QStringLiteral("insert into WZXFILE (FF_FC_ID, FF_FILENAME, FF_TYP) values (:R, 'hand.xml', 0)"),
                    {{QStringLiteral("R"), m_run}});
        // Must run right after the insert, because last_insert_rowid reports the latest insert on
        // this connection.
        m_file = lastId();
        // FF_FF_ID can only be set after the insert, once FF_ID is known.
        execOrThrow(m_db, QStringLiteral("update WZXFILE set FF_FF_ID=FF_ID where FF_ID=:F"), {{QStringLiteral("F"), m_file}});
    }

    // FF_TYP takes the family. Each truckload also gets a KA node holding its number and a fixed
    // measuring date.
    qint64 truckload(const QString &number, int family = 0)
    {
        execOrThrow(m_db,
                    QStringLiteral("insert into WZXFILE (FF_FC_ID, FF_FF_ID, FF_FUHRNUMMER, FF_TYP, FF_RECHTS_INFO) "
                                   "values (:R, :F, :N, :T, 'Rechtshinweis')"),
                    {{QStringLiteral("R"), m_run}, {QStringLiteral("F"), m_file}, {QStringLiteral("N"), number},
                     {QStringLiteral("T"), family}});
        const qint64 ff = lastId();
        node(ff, QStringLiteral("KA"), {{QStringLiteral("FUHR_ID"), number}, {QStringLiteral("MESS_DAT"), QStringLiteral("20260302")}});
        return ff;
    }

    using Value = std::pair<QString, QVariant>;   // field name, value (a number also fills ND_VALUE_FLOAT)

    // Inserts the NODE, then one NODEDATA row per value, with ND_PFLICHT always 1. ND_VALUE holds
    // the text; when that text parses as a double, ND_VALUE_FLOAT holds the number too. For
    // example, 400 gives '400' and 400.0, while "Fi" gives only the text. Errors are matched by
    // index, and a missing or empty error gives NULL.
    qint64 node(qint64 ff, const QString &name, const std::vector<Value> &values, const std::vector<QString> &errors = {})
    {
        execOrThrow(m_db, QStringLiteral("insert into NODE (N_FF_ID, N_NAME) values (:F, :N)"),
                    {{QStringLiteral("F"), ff}, {QStringLiteral("N"), name}});
        const qint64 n = lastId();
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i].second;
            bool isNumber = false;
            const double f = v.toString().toDouble(&isNumber);
            const QString error = i < errors.size() ? errors[i] : QString();
            execOrThrow(m_db,
                        QStringLiteral("insert into NODEDATA (ND_N_ID, ND_NAME, ND_VALUE, ND_VALUE_FLOAT, ND_ERROR, ND_PFLICHT) "
                                       "values (:N, :NAME, :V, :F, :E, 1)"),
                        {{QStringLiteral("N"), n}, {QStringLiteral("NAME"), values[i].first},
                         {QStringLiteral("V"), v.isNull() ? QVariant() : QVariant(v.toString())},
                         {QStringLiteral("F"), isNumber ? QVariant(f) : QVariant()},
                         {QStringLiteral("E"), error.isEmpty() ? QVariant() : QVariant(error)}});
        }
        return n;
    }

    // A log of a sawmill truckload.
    qint64 log(qint64 ff, int number, const QString &species, const QString &quality, double diameter, double volume,
               int length = 400)
    {
        // The quality goes into both Q_REG_ID and Q_FAKT_ID.
        return node(ff, QStringLiteral("ESTPRO"),
                    {{QStringLiteral("STK_ID"), number},
                     {QStringLiteral("HA_ID"), species},
                     {QStringLiteral("Q_REG_ID"), quality},
                     {QStringLiteral("Q_FAKT_ID"), quality},
                     {QStringLiteral("LAENGE_GES"), length},
                     {QStringLiteral("MD_GER_OR_VOL"), diameter},
                     {QStringLiteral("FM_VOL_OR"), volume}});
    }

    // Sets one value of a node's field (an error text makes it faulty).
    void setValue(qint64 node, const QString &field, const QVariant &value, const QString &error = {})
    {
        // Only ND_VALUE and ND_ERROR change; ND_VALUE_FLOAT keeps its old value. An empty error
        // text clears the error to NULL.
        execOrThrow(m_db,
                    QStringLiteral("update NODEDATA set ND_VALUE=:V, ND_ERROR=:E where ND_N_ID=:N and ND_NAME=:NAME"),
                    {{QStringLiteral("V"), value}, {QStringLiteral("E"), error.isEmpty() ? QVariant() : QVariant(error)},
                     {QStringLiteral("N"), node}, {QStringLiteral("NAME"), field}});
    }

    void classes(const std::vector<std::tuple<QString, double, double>> &list)
    {
        // The table is replaced as a whole; an empty list leaves it with no class.
        execOrThrow(m_db, QStringLiteral("delete from STAERKEKLASSE"));
        for (const auto &[name, from, to] : list)
            execOrThrow(m_db, QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values (:N, :V, :B)"),
                        {{QStringLiteral("N"), name}, {QStringLiteral("V"), from}, {QStringLiteral("B"), to}});
    }

    qint64 run() const { return m_run; }

private:
    // Valid only right after an insert on m_db.
    qint64 lastId() { return scalar(m_db, QStringLiteral("select last_insert_rowid()")).toLongLong(); }

    QSqlDatabase m_db;
    // Id of the run row made in the constructor; every truckload refers to it.
    qint64 m_run = 0;
    // Id of the file row that each truckload uses as its FF_FF_ID.
    qint64 m_file = 0;
};

} // namespace wzx::test
