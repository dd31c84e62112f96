// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small tables and template pieces shared by the report tests.
#include "reports/engine/Report.h"
#include "reports/data/ReportQuery.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace wzx::test {

// Truckloads FUHRE (500 rows, five species in blocks of 100, ordered by F_ID) and logs STAMM
// (two for every tenth truckload). F_FM is (F_ID mod 7) * 0.5 + 1.
inline bool createReportTables(QSqlDatabase db, int truckloads = 500)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table FUHRE (F_ID integer primary key, F_NR text, HOLZART text, F_FM real, F_DATUM integer)"))
        || !q.exec(QStringLiteral("create table STAMM (S_ID integer primary key, S_F_ID integer, S_NR text, S_FM real)")))
        return false;
    // Species index ((id - 1) * 5) / truckloads splits the rows into five equal blocks: with 500,
    // ids 1..100 give 0 ("Bu") and id 101 gives 500 / 500 = 1 ("Ei").
    static const char *species[] = {"Bu", "Ei", "Fi", "Ki", "Lä"};
    db.transaction();
    QSqlQuery f(db), s(db);
    f.prepare(QStringLiteral("insert into FUHRE values (?, ?, ?, ?, ?)"));
    s.prepare(QStringLiteral("insert into STAMM (S_F_ID, S_NR, S_FM) values (?, ?, ?)"));
    for (int id = 1; id <= truckloads; ++id) {
        f.addBindValue(id);
        // Zero-padded to four digits, so id 7 becomes "F0007".
        f.addBindValue(QStringLiteral("F%1").arg(id, 4, 10, QLatin1Char('0')));
        f.addBindValue(QString::fromUtf8(species[((id - 1) * 5) / truckloads]));
        // Cycles over seven values: id 7 gives 1.0, id 3 gives 2.5.
        f.addBindValue((id % 7) * 0.5 + 1.0);
        // Cycles over 20240101..20240128; id 28 gives 20240101.
        f.addBindValue(20240100 + (id % 28) + 1);
        if (!f.exec())
            return false;
        // Every tenth truckload gets two logs of 0.25 and 0.5, so 500 truckloads give 100 STAMM
        // rows.
        if (id % 10 == 0) {
            for (int n = 1; n <= 2; ++n) {
                s.addBindValue(id);
                s.addBindValue(QStringLiteral("S%1-%2").arg(id).arg(n));
                s.addBindValue(n * 0.25);
                if (!s.exec())
                    return false;
            }
        }
    }
    // All inserts go into one transaction, which ends with this commit.
    return db.commit();
}

inline QByteArray reportXml(const QString &body, const QString &page = QStringLiteral("<page paper=\"A4\" margins=\"10\"/>"))
{
    // The page element comes first and the body follows it inside the report element; the result
    // is returned as UTF-8 bytes.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report title=\"Test\">\n") + page + QLatin1Char('\n')
            + body + QStringLiteral("\n</report>\n")).toUtf8();
}

inline std::shared_ptr<ReportQuery> sqlDataset(const QString &name, QSqlDatabase db, const QString &sql)
{
    return std::make_shared<ReportQuery>(name, db, sql);
}

} // namespace wzx::test
