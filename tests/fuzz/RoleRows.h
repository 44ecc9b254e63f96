#pragma once
// The store's promise that makes its clear follow its loads: no role flag stands at or above
// the rows in use. The replay targets check it after every input (a scan of the 5 MB tables,
// too slow for the fuzzing runs themselves).
#include "import/ImportStore.h"

inline bool NoRoleFlagAboveTheRowsInUse(const vltp::TImportStore& store)
{
    for (int r = 0; r < vltp::kRoleCount; ++r) {
        const auto& table = store.Role(static_cast<vltp::TRole>(r));
        for (size_t p = store.RoleRowsInUse(); p < table.size(); ++p)
            for (const bool flag : table[p])
                if (flag)
                    return false;
    }
    return true;
}
