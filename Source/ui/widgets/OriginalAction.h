// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Original speichern...": the original file a truckload was delivered in, taken from the archive
// (checked against its stored SHA-256) and saved where the user says. The protocol views and the check
// view put it into the context menu of their truckload and file lists.
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace wzx {

class TCCDBGrid;

// Adds the action to grid's context menu; rowId gives the FF_ID of the row it is about (0: none).
QAction *addOriginalAction(TCCDBGrid *grid, std::function<QSqlDatabase()> database, std::function<qint64()> rowId);

// Saves the original of row ffId: asks for the file (askPath; the file dialog when empty), writes it;
// messages in German. Returns the path written, or an empty text.
QString saveOriginalOf(QWidget *parent, const QSqlDatabase &db, qint64 ffId,
                       const std::function<QString(const QString &suggestion)> &askPath = {});

} // namespace wzx
