// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TField.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace wzx {

// One prepared statement of either engine: the one binder of the program. Every statement with :NAME
// parameters runs through it (the queries, execOrThrow and scalar, the report datasets), so every value
// is bound the same way (dates as text "yyyy-MM-dd hh:mm:ss", numbers as numbers, null as null) and read
// back the same way whichever engine holds it. Throws SqlError on failure.
class SqlCursor
{
public:
    virtual ~SqlCursor() = default;

    // Binds a value to every occurrence of :NAME (without regard to case); unknown names are ignored.
    virtual void bind(const QString &name, const QVariant &value) = 0;
    // Binds every parameter of the statement from the map (by name, without regard to case); a
    // parameter the map lacks is bound as null.
    virtual void bindAll(const QVariantMap &values) = 0;
    // Runs the statement again from its start with the same or newly bound values.
    virtual void reset() = 0;
    // Advances to the next row; false at the end. Throws on an error of the engine.
    virtual bool step() = 0;

    virtual int columnCount() const = 0;
    virtual int changes() const = 0;                  // rows changed by the last finished statement
    virtual qint64 lastInsertRowId() const = 0;       // key of the connection's last insert
    virtual QString columnName(int column) const = 0;
    // The column's type as the table declares it ("INTEGER", "DOUBLE", "DATETIME", "VARCHAR(20)", ...);
    // empty for a computed column.
    virtual QString declaredType(int column) const = 0;
    virtual QString originTable(int column) const = 0;
    virtual QString originColumn(int column) const = 0;
    // The value of the current row, converted for the field kind (dates from their stored text).
    virtual QVariant value(int column, TField::Kind kind) const = 0;
};

// A value the engine gave as text, as the field kind wants it: a date or date and time ("yyyy-MM-dd
// hh:mm:ss", also ISO with 'T', or a bare date) for a date kind, else the text itself.
QVariant valueOfStoredText(const QString &text, TField::Kind kind);

// A statement on the handle's engine (SQLite's C API or libpq under the Qt connection).
std::unique_ptr<SqlCursor> openCursor(const QSqlDatabase &db, const QString &sql);

} // namespace wzx
