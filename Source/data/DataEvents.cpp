// SPDX-License-Identifier: GPL-3.0-or-later
// The data module's changes that every open view follows: the class views rebuilt, an import file
// deleted. Each is announced from here, in one place, so that no window has to remember which other
// windows read what it changes.
#include "data/MainDataModule.h"

#include "data/ClassViews.h"
#include "data/ImportFileDeletion.h"
#include "data/dataset/TQuery.h"

#include <QScopeGuard>

namespace wzx {

bool TMainDataModule::RebuildClassViews()
{
    emit classViewsAboutToChange();
    auto changed = qScopeGuard([this] { emit classViewsChanged(); });
    // A view dropped while a statement still reads it would fail the drop.
    TQuery::suspendCursors(handle());
    return RebuildViews(database());
}

void TMainDataModule::DeleteImportFile(qint64 fileId, const std::function<void(int done, int total)> &progress)
{
    // No list may hold a statement on the rows that go; the lists keep what they read until they
    // follow the change.
    TQuery::suspendCursors(handle());
    deleteImportFile(database(), fileId, progress);
    emit importedDataChanged({DataChange::Kind::ImportFileDeleted, fileId});
}

} // namespace wzx
