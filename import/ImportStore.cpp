#include "import/ImportStore.h"

#include <cstring>

namespace vltp {

TImportStore::TImportStore() : roles_(std::make_unique<std::array<ContourFlagTable, kRoleCount>>())
{
    ClearRoleTables();
}

void TImportStore::FreeLoadedPartsContours()
{
    for (auto& part : parts) {
        for (auto& contour : part)
            contour.reset();
        part.clear();
        part.shrink_to_fit();
    }
    parts.clear();
    parts.shrink_to_fit();
}

void TImportStore::ClearRoleTables()
{
    // One block of memory, cleared in one call: the tables are 5 MB, and a clear row by row
    // cost more than a whole small load (and far more under the sanitizers).
    static_assert(sizeof(*roles_) == kRoleCount * sizeof(ContourFlagTable));
    std::memset(static_cast<void*>(roles_->data()), 0, sizeof(*roles_));
}

void TImportStore::ClearProfileTypes()
{
    for (auto& s : profileTypes)
        s.clear();
}

TImportStore& LibraryStore()
{
    static TImportStore store;
    return store;
}

} // namespace vltp
