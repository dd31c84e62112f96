#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace wzx {

// An SQL statement that failed; errors travel as exceptions and reach the default error display.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// Runs one statement (with named :NAME parameters bound as values) and throws SqlError on failure.
QSqlQuery execOrThrow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// A name as a quoted SQL identifier ("name", inner double quotes doubled), for names that cannot be
// bound as parameters: column names taken from the database, never text typed by a user.
QString quotedIdentifier(const QString &name);

} // namespace wzx
