// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/GermanCollation.h"

#include "data/Database.h"

#include <QCollator>
#include <QLocale>
#include <sqlite3.h>

namespace wzx {

namespace {
// One collator per thread: QCollator is not safe to share between threads, and every thread has its
// own connection.
const QCollator &collator()
{
    thread_local const QCollator german = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        return c;
    }();
    return german;
}

int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const QString first = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString second = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    const int order = collator().compare(first, second);
    if (order != 0)
        return order;
    // Texts the collation holds equal but that differ (rare) keep a fixed order, as a sort needs.
    return first.compare(second);
}
} // namespace

QString germanCollated(const QString &term) { return term + QStringLiteral(" COLLATE ") + QLatin1String(kGermanCollation); }

int compareGerman(const QString &a, const QString &b)
{
    const int order = collator().compare(a, b);
    return order != 0 ? order : a.compare(b);
}

bool registerGermanCollation(sqlite3 *connection)
{
    return connection
           && sqlite3_create_collation_v2(connection, kGermanCollation, SQLITE_UTF8, nullptr, &collate, nullptr) == SQLITE_OK;
}

bool registerGermanCollation(const QSqlDatabase &db)
{
    return db.isOpen() && registerGermanCollation(Database(db).sqliteHandle());
}

} // namespace wzx
