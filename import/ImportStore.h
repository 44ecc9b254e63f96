#pragma once
// The import library's result store: one instance per process, filled by the readers and
// read through the exported functions. The store owns the part set of the last load until
// FreeLoadedPartsContours; callers that copy the set share its contours.
#include "model/NestingSession.h"
#include "model/GeometryTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TSettingsMirror;

namespace vltp {

class TImportDialogs;

// The contour role tables of a load; the DXF reader sets only Markers.
enum class TRole : int {
    Markers,
    Strips,
    Radius,
    UVOHRectangles,
    InitialCutLines,
    FinalCutLines,
    LayoutFrame,
    MainAK,
    AKV,
    IK,
    BOHoles,
    BOControlPoints,
    HolesWarning,
    Count
};
inline constexpr int kRoleCount = static_cast<int>(TRole::Count);

struct TControlPoints {
    TTocka controlPointU;
    TTocka controlPointV;
    TTocka controlPointO;
};
using TLayoutsControlPoints = std::vector<TControlPoints>;

// One finding of a reader: file number from 1 (0 for the call), line number from 1 (0 when
// no line applies) and text.
struct TLoadDiagnostic {
    int file = 0;
    int line = 0;
    std::string text;
};

class TImportStore {
public:
    TImportStore();

    // Loading parameters.
    double ArcPointsDistance = 0.0;
    double GeometryTolerance = 0.0;
    std::string MarkersLayer;
    std::string StripsLayer;
    std::string UnitSystem; // empty, "METRIC" or "IMPERIAL"
    bool ApplyUnitToAllFiles = false;
    double InchFactor = 25.4;

    // References handed over by the program (not owned).
    TNestingSession* MainForm = nullptr;
    TSettingsMirror* SettingsForm = nullptr;
    int PartCount = 0;
    int SplineType = 0;
    TImportDialogs* Dialogs = nullptr;

    // Results.
    PartsContoursList parts;
    // Per part of parts (a DXF load): the number, from 1, of the file it came from.
    std::vector<int> partFiles;
    TBoolPartTable geometryCorrupted{};
    TBoolPartTable shaped{};
    TLayoutsControlPoints controlPoints;
    TProfileType profileTypes{};
    std::vector<TLoadDiagnostic> diagnostics;
    // The piece-mark glyphs, built at the store's first NC1 load (39 entries).
    std::vector<TContour> strokeFont;

    // A role table for reading. Every row at or above RoleRowsInUse() is clear.
    const ContourFlagTable& Role(TRole r) const { return (*roles_)[static_cast<size_t>(r)]; }
    // A role table for writing its rows below `rows` (taken as at most MAX_PARTS): they are
    // noted as in use first, so that the next ClearRoleTables clears them. A writer never
    // touches a row at or above the bound it gave.
    ContourFlagTable& RoleRows(TRole r, size_t rows)
    {
        rowsInUse_ = std::max(rowsInUse_, std::min(rows, static_cast<size_t>(MAX_PARTS)));
        return (*roles_)[static_cast<size_t>(r)];
    }
    // The rows of the role tables written since the last clear (the same bound for all).
    size_t RoleRowsInUse() const { return rowsInUse_; }

    // Releases the part set: every contour slot is emptied, then the set itself.
    void FreeLoadedPartsContours();
    // Clears every role table: only the rows in use, so that a load's set-up follows the
    // parts earlier loads wrote, not the 5 MB of the tables.
    void ClearRoleTables();
    void ClearProfileTypes();

private:
    // Value-initialised: every flag is false.
    std::unique_ptr<std::array<ContourFlagTable, kRoleCount>> roles_;
    size_t rowsInUse_ = 0;
};

// The library's process-wide store.
TImportStore& LibraryStore();

} // namespace vltp
