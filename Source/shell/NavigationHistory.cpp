// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/NavigationHistory.h"

namespace wzx {

void NavigationHistory::unmarkAll()
{
    m_popupMarked = -1;
    m_menuMarked = -1;
}

// Only the newest entry is compared, so paths [B, A] plus A gives [A, B, A]; both marks go to the
// top either way.
bool NavigationHistory::add(const QString &path)
{
    const bool added = m_paths.isEmpty() || m_paths.front() != path;
    if (added)
        m_paths.prepend(path);
    m_popupMarked = 0;
    m_menuMarked = 0;
    return added;
}

void NavigationHistory::markPopup(int position)
{
    if (position >= 0 && position < count())
        m_popupMarked = position;
}

void NavigationHistory::markMenu(int position)
{
    if (position >= 0 && position < count())
        m_menuMarked = position;
}

// Back goes to an older entry, one position down: mark 0 of 3 gives 1, the last entry or no mark
// gives -1.
int NavigationHistory::backTarget() const
{
    if (m_popupMarked < 0 || m_popupMarked + 1 >= count())
        return -1;
    return m_popupMarked + 1;
}

// Forward goes one position toward the newest entry; at the top or with no mark there is none.
int NavigationHistory::forwardTarget() const
{
    if (m_popupMarked <= 0)
        return -1;
    return m_popupMarked - 1;
}

} // namespace wzx
