// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlFailure.h"

#include "data/PostgresSession.h"

#include <QSqlError>
#include <sqlite3.h>

namespace wzx {

namespace {
QString sentenceFor(int code)
{
    // Extended result codes keep the primary code in their low byte, so a busy-recovery code (261)
    // lands on SQLITE_BUSY (5) like the plain one.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return QStringLiteral("Die Datenbank kann nicht geschrieben werden.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("Die Datenbankdatei ist beschädigt.");
    case SQLITE_FULL: return QStringLiteral("Der Datenträger ist voll; die Änderung wurde nicht gespeichert.");
    case SQLITE_IOERR: return QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Die Änderung verletzt eine Regel der Datenbank (Pflichtfeld, eindeutiger Wert oder Verweis).");
    case SQLITE_TOOBIG: return QStringLiteral("Ein Wert ist zu groß für die Datenbank.");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE: return QStringLiteral("Ein Wert passt nicht zu seinem Feld.");
    case SQLITE_INTERRUPT: return QStringLiteral("Die Datenbankabfrage wurde abgebrochen.");
    case SQLITE_ERROR: return QStringLiteral("Die SQL-Anweisung ist fehlerhaft oder passt nicht zur Datenbank.");
    // Every code not listed ends here, e.g. 0 when the driver's code text is no number.
    default: return QStringLiteral("Die Datenbankanweisung ist fehlgeschlagen.");
    }
}
} // namespace

// Each detail line is added only when it still has text after trimming, so a failure with neither
// gives the single German sentence.
QString sqlFailureMessage(int sqliteResultCode, const QString &engineMessage, const QString &sql)
{
    QString text = sentenceFor(sqliteResultCode);
    if (!engineMessage.trimmed().isEmpty())
        text += QStringLiteral("\nMeldung der Datenbank: ") + engineMessage.trimmed();
    if (!sql.trimmed().isEmpty())
        text += QStringLiteral("\nAnweisung: ") + sql.trimmed();
    return text;
}

QString sqlFailureMessage(const QSqlError &error, const QString &sql)
{
    // The database's own text is taken first; the driver's text is used when the engine gave none.
    const QString engine = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // The server's driver gives the five-character SQLSTATE; SQLite's result codes have at most four digits.
    const QString code = error.nativeErrorCode();
    // A five-character code goes to postgresFailureMessage. Any other code, an empty one too, is
    // read as an SQLite code, where an empty or non-numeric text becomes 0 and so the general
    // sentence.
    if (code.size() == 5)
        return postgresFailureMessage(code.toStdString(), engine, sql);
    return sqlFailureMessage(code.toInt(), engine, sql);
}

} // namespace wzx
