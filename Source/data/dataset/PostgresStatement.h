// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/SqlCursor.h"

#include <QStringList>
#include <QVector>
#include <vector>

struct pg_conn;
struct pg_result;

namespace wzx {

// One statement on a PostgreSQL connection through libpq (SqlCursor for the server): :NAME parameters
// become $1, $2, ... and go as text, which the server reads as the column's type; the rows come back as
// the SQLite file gives them (integers, doubles, booleans as 0/1, dates and times as text "yyyy-MM-dd
// hh:mm:ss"), so that the dataset layer shows both engines alike. A query run outside a transaction
// (the lists, printouts, the SQL console) reads its rows through a server-side cursor a chunk at a time,
// so that a long result never lies in this program's memory whole; inside a transaction (the writers'
// small look-ups) the rows of a run are read at once.
class PostgresStatement : public SqlCursor
{
public:
    PostgresStatement(const QSqlDatabase &db, const QString &sql);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement &) = delete;
    PostgresStatement &operator=(const PostgresStatement &) = delete;

    static pg_conn *handleOf(const QSqlDatabase &db);
    // The statement with :NAME parameters numbered as $1, $2, ... (the same name the same number, without
    // regard to case); texts in quotes, quoted names, comments and casts (::) stay as they are. *names
    // gets the names (upper case) in their numbers' order.
    static QString numberedParameters(const QString &sql, QStringList *names);

    void bind(const QString &name, const QVariant &value) override;
    void bindAll(const QVariantMap &values) override;
    void reset() override;
    bool step() override;

    int columnCount() const override;
    int changes() const override;
    qint64 lastInsertRowId() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    QString originTable(int column) const override;
    QString originColumn(int column) const override;
    QVariant value(int column, TField::Kind kind) const override;

    // The rows a cursor fetches at a time.
    static constexpr int kChunkRows = 1000;

private:
    void execute();
    void fetchChunk();
    void closeCursor();
    QString originPart(int column, bool table) const;

    pg_conn *m_db = nullptr;
    QString m_sql;
    QByteArray m_text;         // the statement with $n parameters
    QStringList m_names;       // parameter n+1's name
    QVector<QVariant> m_values;
    std::vector<unsigned int> m_types;   // a parameter's type where the server cannot tell it, else 0
    QStringList m_columnNames; // the result's names, spelled as the statement spells them
    pg_result *m_description = nullptr;   // the columns, known before the statement runs
    pg_result *m_result = nullptr;
    int m_row = -1;
    bool m_executed = false;
    QByteArray m_cursor;       // the open cursor's name; empty when the rows came at once
    bool m_cursorDone = false; // the cursor's last chunk has been fetched
};

} // namespace wzx
