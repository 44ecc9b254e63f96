#include "import/ImportStore.h"

#include <cstring>

namespace vltp {

TImportStore::TImportStore() : roles_(std::make_unique<std::array<ContourFlagTable, kRoleCount>>()) {}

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
    partFiles.clear();
}

void TImportStore::ClearRoleTables()
{
    // The rows in use of each table form one block, cleared in one call (a clear row by row
    // costs more under the sanitizers).
    static_assert(sizeof(ContourFlagTable) == MAX_PARTS * sizeof(ContourFlagTable::value_type));
    if (rowsInUse_ > 0)
        for (auto& table : *roles_)
            std::memset(static_cast<void*>(table.data()), 0, rowsInUse_ * sizeof(ContourFlagTable::value_type));
    rowsInUse_ = 0;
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
