// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "grid/GridColumn.h"

#include <QString>

class QSettings;

namespace wzx {

// The per-user memory of a grid's column widths, order and visibility, in the settings store of
// organisation "Veltra", application "Controls Settings" (with --home DIR: the file
// DIR/Rasterlayouts.ini, common/HomeFolder.h):
//   <form>/<grid>/Version                        the layout version of the grid
//   <form>/<grid>/<field>/<property>/<property>  for Width, ColIndex and Visible (0 or 1), and with
//                                                automatic sort saving SortUpOrDown and SortOrder
// Raising a grid's version in a new program version discards every user's stored layout of it.
class GridLayoutStore
{
public:
    GridLayoutStore(const QString &formName, const QString &gridName);

    // Reads the stored layout into the columns when its version equals `version`; otherwise the
    // stored layout is deleted ("Ich kann nicht löschen vom Windows Registry!" when that fails).
    // Either way the version is stored. Values that do not fit are skipped. Returns true when a
    // stored layout was applied.
    // With `sorting` the columns' sort states are read too.
    bool load(int version, QList<TColumn> &columns, bool sorting = false);
    // Stores Width, ColIndex and Visible of every column, with `sorting` also its sort state.
    void save(const QList<TColumn> &columns, bool sorting = false);
    // Deletes the grid's stored layout; false (after the message) when that fails.
    bool discard();
    void storeVersion(int version);

    QString group() const { return m_group; }
    static const char *organisation() { return "Veltra"; }
    static const char *application() { return "Controls Settings"; }
    static QString deleteFailedMessage() { return QStringLiteral("Ich kann nicht löschen vom Windows Registry!"); }

private:
    void loadSorting(QSettings &store, QList<TColumn> &columns) const;
    QString m_group;
};

} // namespace wzx
