// "sql STATEMENT": runs one statement on the database and prints its rows as CSV (UTF-8, LF).
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "grid/CsvFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace wzx::cli {

namespace {

void printLine(const QStringList &values)
{
    const QByteArray line = csvLine(values).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

int runSql(const QStringList &args)
{
    const QString statement = args.join(QLatin1Char(' ')).trimmed();
    if (statement.isEmpty()) {
        std::fprintf(stderr, "Aufruf: sql STATEMENT\n");
        return 2;
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return 1;
    QSqlQuery query(dataModule.database());
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(query.lastError().text()));
        return 1;
    }
    const QSqlRecord record = query.record();
    if (record.isEmpty())
        return 0;
    QStringList values;
    for (int i = 0; i < record.count(); ++i)
        values << record.fieldName(i);
    printLine(values);
    while (query.next()) {
        values.clear();
        for (int i = 0; i < record.count(); ++i)
            values << query.value(i).toString();   // null gives the empty field
        printLine(values);
    }
    if (query.lastError().isValid()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(query.lastError().text()));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({QStringLiteral("sql"), QStringLiteral("sql STATEMENT"),
                                        QStringLiteral("Führt eine SQL-Abfrage aus und gibt die Zeilen als CSV aus."),
                                        runSql});

} // namespace

} // namespace wzx::cli
