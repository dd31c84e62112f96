// SPDX-License-Identifier: GPL-3.0-or-later
// The diameter-class views xFP_HA_Q and xFPQUAL: their definitions and their rebuild.
// All DDL of the class views lives in this file; the queries over them are in views/ClassQueries.
#include "data/ClassViews.h"

#include "data/Database.h"
#include "data/SharedChanges.h"
#include "data/SqlDialect.h"
#include "data/TransactionStatement.h"
#include "data/SqlRun.h"
#include "common/UserInteraction.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace wzx {

namespace {

const QString kLogView = QStringLiteral("xFP_HA_Q");
const QString kQualityView = QStringLiteral("xFPQUAL");
const QString kDefinitionError = QStringLiteral("Fehler bei der Definierung");

// The four values of a log node the views read, each joined once by node and field name (the index
// NODEDATA_N_NAME): alias, field.
struct JoinedValue
{
    const char *alias;
    const char *field;
};
constexpr JoinedValue kLogValues[] = {
    {"HA", "HA_ID"}, {"QF", "Q_FAKT_ID"}, {"MD", "MD_GER_OR_VOL"}, {"KU", "FM_VOL_OR"}};

// SQLite accepts a view whose column list names one column twice; the class views must not have
// that, since every consumer finds the class columns by name. Names compare without regard to case,
// as SQL identifiers do.
bool hasDuplicateNames(const QList<DiameterClass> &classes)
{
    for (qsizetype i = 0; i < classes.size(); ++i) {
        for (qsizetype j = i + 1; j < classes.size(); ++j) {
            if (classes[i].name.compare(classes[j].name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Runs one view definition; a refused statement removes any half-made view and reports false.
bool createView(const QSqlDatabase &db, const QString &viewName, const QStringList &lines)
{
    QSqlQuery query(db);
    if (query.exec(lines.join(QLatin1Char('\n'))))
        return true;
    DropView(db, viewName);
    return false;
}

// The rebuild as one transaction: another program reading the views meanwhile sees the old ones until
// the new ones are there, never none (both engines' DDL is transactional). Inside a caller's own
// transaction (the server's schema, a transfer, a schema step) it is a savepoint of that one. The mark
// after the drops lets a refused definition end with no views, as the classes cannot make any.
class RebuildTransaction
{
public:
    explicit RebuildTransaction(const QSqlDatabase &db)
        : m_handle(db)
    {
        if (pg_conn *server = m_handle.postgresHandle())
            m_own = PQtransactionStatus(server) == PQTRANS_IDLE;
        else if (sqlite3 *file = m_handle.sqliteHandle())
            m_own = sqlite3_get_autocommit(file) != 0;
        run(m_own ? (m_handle.postgresHandle() ? "begin" : "begin immediate") : "savepoint wzx_class_views");
        m_active = true;
    }
    ~RebuildTransaction()
    {
        if (!m_active)
            return;
        try {
            run(m_own ? "rollback" : "rollback to savepoint wzx_class_views");
            if (!m_own)
                run("release savepoint wzx_class_views");
        } catch (...) {
        }
    }
    RebuildTransaction(const RebuildTransaction &) = delete;
    RebuildTransaction &operator=(const RebuildTransaction &) = delete;

    void mark() { run("savepoint wzx_class_views_made"); }
    void backToMark() { run("rollback to savepoint wzx_class_views_made"); }
    void commit()
    {
        announceToOtherPrograms(m_handle, {SharedChange::Kind::ClassViewsRebuilt, 0});
        run(m_own ? "commit" : "release savepoint wzx_class_views");
        m_active = false;
    }

private:
    void run(const char *sql) { runTransactionStatement(m_handle, sql); }

    Database m_handle;
    bool m_own = true;
    bool m_active = false;
};

} // namespace

QList<DiameterClass> loadDiameterClasses(const QSqlDatabase &db)
{
    SqlRows query = execOrThrow(db, QStringLiteral("select * from STAERKEKLASSE order by STK_VON, STK_BIS"));
    QList<DiameterClass> classes;
    while (query.next()) {
        // A missing bound counts as 0, as a float field reads an empty value.
        classes.append({query.value(QStringLiteral("STK_NAME")).toString(),
                        query.value(QStringLiteral("STK_VON")).toDouble(),
                        query.value(QStringLiteral("STK_BIS")).toDouble()});
    }
    return classes;
}

QString classBoundText(double value)
{
    // The C locale writes a decimal point whatever the user's locale.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// One row per log node. The values are joined, not picked by a sub-select each: a class column was two
// sub-selects per class, which made the class sums of 50 truckloads take 0.2 s (bench/README.md). A class
// column is a select without a table, which is a CASE that keeps the declared type (DOUBLE) and the
// affinity of the volume, as the column had when it was a sub-select.
QStringList xFP_HA_QStatement(const QList<DiameterClass> &classes)
{
    QStringList lines;
    lines << QStringLiteral("create view xFP_HA_Q(N_ID, FF_ID, HOLZART, Q, DM, KUBS,");
    for (qsizetype i = 0; i < classes.size(); ++i) {
        lines << quotedIdentifier(QLatin1Char('x') + classes[i].name);
        if (i + 1 < classes.size())
            lines << QStringLiteral(",");
    }
    lines << QStringLiteral(") as select N_ID, FF_ID, HA.ND_VALUE, QF.ND_VALUE, MD.ND_VALUE_FLOAT, KU.ND_VALUE_FLOAT,");
    for (qsizetype i = 0; i < classes.size(); ++i) {
        lines << QStringLiteral("(select KU.ND_VALUE_FLOAT where MD.ND_VALUE_FLOAT between ")
                     + classBoundText(classes[i].from) + QStringLiteral(" and ") + classBoundText(classes[i].to)
                     + QStringLiteral(")");
        if (i + 1 < classes.size())
            lines << QStringLiteral(",");
    }
    lines << QStringLiteral("FROM WZXFILE INNER JOIN NODE ON NODE.N_FF_ID=WZXFILE.FF_ID");
    for (const JoinedValue &v : kLogValues) {
        lines << QStringLiteral("LEFT JOIN NODEDATA %1 ON %1.ND_N_ID=NODE.N_ID AND %1.ND_NAME='%2'")
                     .arg(QLatin1String(v.alias), QLatin1String(v.field));
    }
    lines << QStringLiteral("WHERE N_NAME='ESTPRO';");
    return lines;
}

QStringList xFPQUALStatement(const QList<DiameterClass> &classes)
{
    QStringList lines;
    lines << QStringLiteral("create view xFPQUAL(COLINDEXID, Q, FF_ID, HOLZART,");
    for (const DiameterClass &c : classes) {
        lines << quotedIdentifier(QStringLiteral("fm_") + c.name) + QLatin1Char(',');
        lines << quotedIdentifier(QStringLiteral("Stk_") + c.name) + QLatin1Char(',');
    }
    lines << QStringLiteral("Summe_fm, Summe_Stk) as SELECT min(N_ID), Q, FF_ID, HOLZART,");
    for (const DiameterClass &c : classes) {
        const QString column = quotedIdentifier(QLatin1Char('x') + c.name);
        lines << QStringLiteral("SUM(") + column + QStringLiteral("),");
        lines << QStringLiteral("count(") + column + QStringLiteral("),");
    }
    lines << QStringLiteral("sum(KUBS), count(KUBS) FROM xFP_HA_Q GROUP BY Q, FF_ID, HOLZART;");
    return lines;
}

namespace {
// The names the two statements above write unquoted.
const QStringList &fixedNames()
{
    static const QStringList names = {QStringLiteral("N_ID"),       QStringLiteral("FF_ID"),    QStringLiteral("HOLZART"),
                                      QStringLiteral("Q"),          QStringLiteral("DM"),       QStringLiteral("KUBS"),
                                      QStringLiteral("COLINDEXID"), QStringLiteral("Summe_fm"), QStringLiteral("Summe_Stk")};
    return names;
}
} // namespace

QString classViewColumnReference(const QString &name)
{
    return fixedNames().contains(name) ? name : quotedIdentifier(name);
}

QString classViewColumnAsWritten(const QString &name)
{
    for (const QString &fixed : fixedNames()) {
        if (name == fixed.toLower())
            return fixed;
    }
    return name;
}

QStringList classViewColumns(const QSqlDatabase &db, const QString &viewName)
{
    const bool server = SqlDialect(db).isServer();
    SqlRows query = execOrThrow(
        db, server ? QStringLiteral("select attname from pg_catalog.pg_attribute where attrelid=to_regclass(lower(:V)) "
                                    "and attnum>0 and not attisdropped order by attnum")
                   : QStringLiteral("select name from pragma_table_info(:V) order by cid"),
        {{QStringLiteral("V"), viewName}});
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString();
        names << (server ? classViewColumnAsWritten(name) : name);
    }
    return names;
}

void DropView(const QSqlDatabase &db, const QString &viewName)
{
    // The name as the view was created, unquoted: PostgreSQL keeps an unquoted name in lower case. The
    // names are the program's own two.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(viewName).hasMatch())
        return;
    QSqlQuery query(db);
    query.exec(QStringLiteral("drop view if exists ") + viewName);
}

bool RebuildViews(const QSqlDatabase &db)
{
    RebuildTransaction transaction(db);
    // The quality view reads the log view: it goes first (PostgreSQL refuses to drop a view another needs).
    DropView(db, kQualityView);
    DropView(db, kLogView);
    const QList<DiameterClass> classes = loadDiameterClasses(db);
    if (classes.isEmpty()) {
        transaction.commit();
        return true;
    }
    transaction.mark();
    const bool made = !hasDuplicateNames(classes) && createView(db, kLogView, xFP_HA_QStatement(classes))
                      && createView(db, kQualityView, xFPQUALStatement(classes));
    if (!made)
        transaction.backToMark();
    transaction.commit();
    if (!made)
        ShowErrorMessage(kDefinitionError);
    return made;
}

} // namespace wzx
