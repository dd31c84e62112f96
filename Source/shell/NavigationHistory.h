// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

namespace wzx {

// The visited tree paths of the main window, newest first, as shown in two menus: the drop-down of
// "Zurück"/"Vor" and the menu "Navigation". Each menu marks at most one entry; the two marks may differ
// for a moment because the menu's mark follows after the current event. Entries are never removed.
class NavigationHistory
{
public:
    int count() const { return static_cast<int>(m_paths.size()); }
    QString path(int position) const { return m_paths.value(position); }
    const QStringList &paths() const { return m_paths; }

    int popupMarked() const { return m_popupMarked; }
    int menuMarked() const { return m_menuMarked; }

    void unmarkAll();
    // A new navigation: a new marked entry on top unless the newest entry already has this path, in
    // which case the newest entry is marked. Returns true when an entry was added.
    bool add(const QString &path);
    void markPopup(int position);
    void markMenu(int position);

    // Positions for "Zurück" and "Vor" from the marked popup entry; -1 when there is none.
    int backTarget() const;
    int forwardTarget() const;

    // The enabled states after a navigation with history position h (-1: not from the history).
    bool backEnabled(int h) const { return count() >= 2 && h < count() - 1; }
    bool forwardEnabled(int h) const { return count() >= 2 && h > 0; }

private:
    QStringList m_paths;
    int m_popupMarked = -1;
    int m_menuMarked = -1;
};

} // namespace wzx
