#include "import/ImportStore.h"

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
    for (auto& table : *roles_)
        for (auto& row : table)
            row.fill(false);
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
