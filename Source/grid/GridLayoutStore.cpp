// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridLayoutStore.h"

#include "common/HomeFolder.h"
#include "common/UserInteraction.h"

#include <QSettings>
#include <algorithm>

namespace wzx {

namespace {
// A new store object is returned on every call. It is an INI file when layoutStoreFile gives a
// path, otherwise the native settings under organisation and application.
QSettings openStore()
{
    // A program folder given with --home keeps its layouts beside its database.
    const QString file = layoutStoreFile();
    if (!file.isEmpty())
        return QSettings(file, QSettings::IniFormat);
    return QSettings(QString::fromLatin1(GridLayoutStore::organisation()),
                     QString::fromLatin1(GridLayoutStore::application()));
}
// The property name appears twice. Example: group "Form/Grid", field "FF_ID" and "Width" give
// "Form/Grid/FF_ID/Width/Width".
QString propertyKey(const QString &group, const QString &field, const char *property)
{
    const QString p = QString::fromLatin1(property);
    return group + QLatin1Char('/') + field + QLatin1Char('/') + p + QLatin1Char('/') + p;
}
} // namespace

GridLayoutStore::GridLayoutStore(const QString &formName, const QString &gridName)
    : m_group(formName + QLatin1Char('/') + gridName)
{}

// A missing or non-numeric version counts as 1. Stored values apply only when the stored version
// equals `version`, and each value is checked: ColIndex from 0 to count - 1, Visible 0 or 1, Width
// above 0. The result is true when any such key exists, even if its value was rejected.
bool GridLayoutStore::load(int version, QList<TColumn> &columns, bool sorting)
{
    bool applied = false;
    int stored = 1;
    {
        QSettings store = openStore();
        bool ok = false;
        stored = store.value(m_group + QStringLiteral("/Version")).toInt(&ok);
        if (!ok)
            stored = 1;
        if (stored == version) {
            const int count = int(columns.size());
            for (TColumn &c : columns) {
                const QVariant colIndex = store.value(propertyKey(m_group, c.fieldName, "ColIndex"));
                if (colIndex.isValid() && colIndex.toInt(&ok) >= 0 && ok && colIndex.toInt() < count)
                    c.colIndex = colIndex.toInt();
                const QVariant visible = store.value(propertyKey(m_group, c.fieldName, "Visible"));
                if (visible.isValid() && (visible.toInt(&ok) == 0 || visible.toInt() == 1) && ok)
                    c.visible = visible.toInt() == 1;
                const QVariant width = store.value(propertyKey(m_group, c.fieldName, "Width"));
                if (width.isValid() && width.toInt(&ok) > 0 && ok)
                    c.width = width.toInt();
                applied = applied || colIndex.isValid() || visible.isValid() || width.isValid();
            }
            if (sorting)
                loadSorting(store, columns);
        }
    }
    // On a version mismatch the whole group is removed; the version is then written in every case,
    // so the next load accepts what save writes.
    if (stored != version)
        discard();
    storeVersion(version);
    return applied;
}

void GridLayoutStore::storeVersion(int version)
{
    QSettings store = openStore();
    store.setValue(m_group + QStringLiteral("/Version"), version);
}

// The stored sort replaces the columns' own only when it is whole: every state known, and the sorted
// columns numbered 0, 1, ... without a gap. Columns a title click may not change keep theirs.
void GridLayoutStore::loadSorting(QSettings &store, QList<TColumn> &columns) const
{
    // The work is done on a copy, so every early return leaves the columns as they were.
    QList<TColumn> sorted = columns;
    QList<int> orders;
    for (TColumn &c : sorted) {
        bool okState = false, okOrder = false;
        const QVariant state = store.value(propertyKey(m_group, c.fieldName, "SortUpOrDown"));
        const QVariant order = store.value(propertyKey(m_group, c.fieldName, "SortOrder"));
        if (!state.isValid() || !order.isValid())
            return;
        const int s = state.toInt(&okState);
        const int o = order.toInt(&okOrder);
        // State and order must agree: NotSorted exactly when the order is negative.
        if (!okState || !okOrder || s < SortAscending || s > NotSorted || (s == NotSorted) != (o < 0))
            return;
        // A stored state that differs on a column whose sort may not be modified rejects the whole
        // stored sort.
        if (!c.canSortingModify && (s != c.sortUpOrDown))
            return;
        c.sortUpOrDown = s;
        c.sortOrder = s == NotSorted ? -1 : o;
        if (s != NotSorted) {
            orders << o;
        }
    }
    // Example: stored orders 1, 0 sort to 0, 1 and pass; orders 0, 2 fail at index 1.
    std::sort(orders.begin(), orders.end());
    for (int i = 0; i < orders.size(); ++i) {
        if (orders.at(i) != i)
            return;
    }
    columns = sorted;
}

void GridLayoutStore::save(const QList<TColumn> &columns, bool sorting)
{
    QSettings store = openStore();
    for (const TColumn &c : columns) {
        // A column with no field name has no key of its own and is skipped. No version is written
        // here; load writes it.
        if (c.fieldName.isEmpty())
            continue;
        store.setValue(propertyKey(m_group, c.fieldName, "Width"), c.width);
        store.setValue(propertyKey(m_group, c.fieldName, "ColIndex"), c.colIndex);
        store.setValue(propertyKey(m_group, c.fieldName, "Visible"), c.visible ? 1 : 0);
        if (sorting) {
            store.setValue(propertyKey(m_group, c.fieldName, "SortUpOrDown"), c.sortUpOrDown);
            store.setValue(propertyKey(m_group, c.fieldName, "SortOrder"), c.sortOrder);
        }
    }
}

bool GridLayoutStore::discard()
{
    QSettings store = openStore();
    store.remove(m_group);
    store.sync();
    // Syncing and then checking both the status and the Version key reveals a removal that did not
    // reach the store.
    if (store.status() != QSettings::NoError || store.contains(m_group + QStringLiteral("/Version"))) {
        ShowErrorMessage(deleteFailedMessage());
        return false;
    }
    return true;
}

} // namespace wzx
