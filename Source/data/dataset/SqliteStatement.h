#pragma once
#include "data/dataset/TField.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace wzx {

// One prepared statement on the connection's own sqlite3 handle. The queries read through it
// row by row, so that a list of any length opens at once and its rows are read as they are needed;
// it also tells the declared type and origin of each result column. Throws SqlError on failure.
class SqliteStatement
{
public:
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Binds a value to every occurrence of :NAME; unknown names are ignored.
    void bind(const QString &name, const QVariant &value);
    // Advances to the next row; false at the end. Throws on an error of the engine.
    bool step();

    int columnCount() const;
    int changes() const;                  // rows changed by the last finished statement
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    // The value of the current row, converted for the field kind (dates from their stored text).
    QVariant value(int column, TField::Kind kind) const;

    static TField::Kind kindOfDeclaredType(const QString &declared, int *size = nullptr);
    static QString dateTimeText(const QVariant &value);

private:
    void bindIndex(int index, const QVariant &value);
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

} // namespace wzx
