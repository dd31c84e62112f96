// Emptying and compacting the database file.
#include "data/MainDataModule.h"

namespace wzx {

void TMainDataModule::EmptyDatabase(const std::function<void()> &, const std::function<void()> &)
{
    // Built with the delivered database.
}

bool TMainDataModule::CompactDatabaseFile() { return false; }

} // namespace wzx
