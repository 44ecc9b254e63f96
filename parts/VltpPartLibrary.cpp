/*
 * Hands each call of the part library interface on to the matching exported VLTDLL function. The
 * class holds no geometry or results of its own: load results come back as the library's return
 * values, and lists are copied into tables or vectors that the caller receives. The settings form
 * pointer is its one piece of state, used only when the part counter is set.
 */
#include "parts/VltpPartLibrary.h"

#include "import/VltpInterface.h"

void TVltpPartLibrary::FreePartsContoursList() { VLTDLL_FreePartsContoursList(); }

void TVltpPartLibrary::SetGeometryLoadingParameters(double arcPointsDistance, double geometryTolerance,
                                                    const std::string& markersLayer, const std::string& stripsLayer)
{
    // The second value is one the library ignores; the tolerance is passed for it as well.
    VLTDLL_SetGeometryLoadingParameters(arcPointsDistance, geometryTolerance, geometryTolerance, markersLayer,
                                        stripsLayer);
}

// The library receives the session's address, not a copy, together with the form pointer given to
// the constructor.
void TVltpPartLibrary::SetPartsCounter(TNestingSession& session, int partCount, int splineType)
{
    VLTDLL_SetPartsCounter(&session, settingsForm_, partCount, splineType);
}

bool TVltpPartLibrary::LoadDXF(const std::vector<std::vector<std::string>>& files,
                               const std::vector<std::string>& names)
{
    return VLTDLL_LoadDXF(files, names);
}

// The views own no text, so the buffers behind them must stay alive at least until this call
// returns.
bool TVltpPartLibrary::LoadDXFViews(const std::vector<std::vector<std::string_view>>& files,
                                    const std::vector<std::string>& names)
{
    return VLTDLL_LoadDXFViews(files, names);
}

bool TVltpPartLibrary::LoadNC1(const std::vector<std::vector<std::string>>& files,
                               const std::vector<std::string>& names)
{
    return VLTDLL_LoadNC1(files, names);
}

// The library fills a local vector, which the caller then owns.
std::vector<std::string> TVltpPartLibrary::LoadDiagnostics()
{
    std::vector<std::string> out;
    VLTDLL_GetLoadDiagnostics(out);
    return out;
}

std::vector<int> TVltpPartLibrary::PartFiles()
{
    std::vector<int> out;
    VLTDLL_GetPartFiles(out);
    return out;
}

// Passes on the library's own pointer without copying the contours, so the caller must not delete
// it and should check it for null.
const PartsContoursList* TVltpPartLibrary::PartsContours() { return VLTDLL_GetPartsContoursList(); }

// Each case returns at once, because leaving the switch leads to the loop that clears the table. A
// role without a case of its own would therefore give a table full of false.
void TVltpPartLibrary::GetRole(TLoadRole role, ContourFlagTable& out)
{
    switch (role) {
    case TLoadRole::Markers: VLTDLL_GetPartsMarkersList(out); return;
    case TLoadRole::Strips: VLTDLL_GetPartsStripsList(out); return;
    case TLoadRole::InitialCutLines: VLTDLL_GetPartsInitialCutLinesList(out); return;
    case TLoadRole::FinalCutLines: VLTDLL_GetPartsFinalCutLinesList(out); return;
    case TLoadRole::Radius: VLTDLL_GetPartsRadiusList(out); return;
    case TLoadRole::UVOHRectangles: VLTDLL_GetPartsUVOHRectanglesList(out); return;
    case TLoadRole::LayoutFrame: VLTDLL_GetPartsLayoutFrameList(out); return;
    case TLoadRole::MainAK: VLTDLL_GetPartsMainAKContoursList(out); return;
    case TLoadRole::AKV: VLTDLL_GetPartsAKVContoursList(out); return;
    case TLoadRole::IK: VLTDLL_GetPartsIKContoursList(out); return;
    case TLoadRole::BOHoles: VLTDLL_GetPartsBOHolesContoursList(out); return;
    case TLoadRole::BOControlPoints: VLTDLL_GetPartsBOControlPointsList(out); return;
    case TLoadRole::HolesWarning: VLTDLL_GetPartsHolesWarningList(out); return;
    // Count has no table in the library, so it goes on to the clearing loop and the caller gets no
    // stale flags.
    case TLoadRole::Count: break;
    }
    for (auto& row : out)
        row.fill(false);
}

// The array size is part of the parameter type, so only tables of exactly MAX_PARTS entries can be
// passed here and in the two methods below.
void TVltpPartLibrary::ShapedParts(std::array<bool, MAX_PARTS>& out) { VLTDLL_ShapedParts(out); }
void TVltpPartLibrary::GeometryCorruptedParts(std::array<bool, MAX_PARTS>& out) { VLTDLL_GeometryCorruptedParts(out); }
void TVltpPartLibrary::ProfileTypes(std::array<std::string, MAX_PARTS>& out) { VLTDLL_GetProfileTypeList(out); }
