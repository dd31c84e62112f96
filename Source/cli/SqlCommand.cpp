// SPDX-License-Identifier: GPL-3.0-or-later
// "sql STATEMENT": runs one statement on the database and prints its rows as CSV (UTF-8, LF).
#include "cli/CliCommands.h"
#include "cli/TerminalText.h"

#include "data/MainDataModule.h"
#include "data/SqlFailure.h"
#include "grid/CsvFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace wzx::cli {

namespace {

// The LF is added here. writeText escapes control characters as \xNN only when stdout is a
// terminal, so CSV sent to a pipe or file keeps its exact bytes.
void printLine(const QStringList &values)
{
    writeText(stdout, csvLine(values) + QLatin1Char('\n'));
}

int runSql(const QStringList &args)
{
    // The words are joined with single spaces, so an unquoted statement that the shell split still
    // arrives as one statement: sql select 1 runs "select 1".
    const QString statement = args.join(QLatin1Char(' ')).trimmed();
    if (statement.isEmpty()) {
        return usageError(QStringLiteral("sql"), QStringLiteral("Es fehlt die SQL-Anweisung."));
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    QSqlQuery query(dataModule.database());
    // The rows are read once, in order, so the query need not keep rows for going back.
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(sqlFailureMessage(query.lastError())));
        return 1;
    }
    const QSqlRecord record = query.record();
    // A statement without a result set, such as an update, prints nothing, not even a header, and
    // exits with 0.
    if (record.isEmpty())
        return 0;
    QStringList values;
    for (int i = 0; i < record.count(); ++i)
        values << record.fieldName(i);
    // The header row holds the column names in result order; each data row below has the same
    // count of fields.
    printLine(values);
    while (query.next()) {
        values.clear();
        for (int i = 0; i < record.count(); ++i)
            values << query.value(i).toString();   // null gives the empty field
        printLine(values);
    }
    // An error can also occur while stepping through the rows. next() then returns false and the
    // loop ends as if the rows were done, so the error is checked here. Rows already printed stay
    // on stdout, but the exit code is 1.
    if (query.lastError().isValid()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(sqlFailureMessage(query.lastError())));
        return 1;
    }
    return 0;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("sql"),
    .synopsis = QStringLiteral("sql STATEMENT"),
    .summary = QStringLiteral("Führt eine SQL-Abfrage aus und gibt die Zeilen als CSV aus."),
    .details = QStringLiteral("Die Zeilen mit Kopfzeile, durch \";\" getrennt, UTF-8, Zeilenende LF.\n"
                              "Exit-Codes:\n"
                              "  0  ausgeführt\n"
                              "  1  die Abfrage ist fehlgeschlagen (Meldung auf stderr)\n"
                              "  2  keine Abfrage angegeben\n"),
    .run = runSql});

} // namespace

} // namespace wzx::cli
