// Exported functions of the geometry import library vltp: argument checks, a call into the
// tested core, and a boundary that lets no exception out.
#include "import/VltpInterface.h"
#include "import/VeltropDXFParser.h"
#include "platform/DebugOutput.h"

#include <exception>

using vltp::LibraryStore;
using vltp::TRole;

namespace {

template <typename F>
void Guarded(const char* name, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        DebugOutput(std::string("vltp ") + name + ": " + e.what());
    } catch (...) {
        DebugOutput(std::string("vltp ") + name + ": unknown failure");
    }
}

void CopyRole(TRole role, ContourFlagTable& out)
{
    out = LibraryStore().Role(role);
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetGeometryLoadingParameters(double arcPointsDistance, double ignored,
                                                       double geometryTolerance, const std::string& markersLayer,
                                                       const std::string& stripsLayer)
{
    Guarded("SetGeometryLoadingParameters", [&] {
        vltp::SetGeometryLoadingParameters(LibraryStore(), arcPointsDistance, ignored, geometryTolerance,
                                           markersLayer, stripsLayer);
    });
}

VLTDLL_EXPORT void VLTDLL_SetPartsCounter(TNestingSession* mainForm, TSettingsMirror* settingsForm,
                                          int32_t partCount, int32_t splineType)
{
    vltp::SetPartsCounter(LibraryStore(), mainForm, settingsForm, partCount, splineType);
}

VLTDLL_EXPORT bool VLTDLL_LoadDXF(const std::vector<std::vector<std::string>>& files,
                                  const std::vector<std::string>& fileNames)
{
    bool ok = false;
    Guarded("LoadDXF", [&] { ok = vltp::LoadDXF(LibraryStore(), files, fileNames); });
    return ok;
}

VLTDLL_EXPORT bool VLTDLL_LoadDXFViews(const std::vector<std::vector<std::string_view>>& files,
                                       const std::vector<std::string>& fileNames)
{
    bool ok = false;
    Guarded("LoadDXF", [&] { ok = vltp::LoadDXFViews(LibraryStore(), files, fileNames); });
    return ok;
}

VLTDLL_EXPORT bool VLTDLL_LoadNC1(const std::vector<std::vector<std::string>>& files,
                                  const std::vector<std::string>& fileNames)
{
    bool ok = false;
    Guarded("LoadNC1", [&] { ok = vltp::LoadNC1(LibraryStore(), files, fileNames); });
    return ok;
}

VLTDLL_EXPORT const PartsContoursList* VLTDLL_GetPartsContoursList() { return &LibraryStore().parts; }

VLTDLL_EXPORT void VLTDLL_GetPartsMarkersList(ContourFlagTable& out) { CopyRole(TRole::Markers, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsStripsList(ContourFlagTable& out) { CopyRole(TRole::Strips, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsRadiusList(ContourFlagTable& out) { CopyRole(TRole::Radius, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsUVOHRectanglesList(ContourFlagTable& out) { CopyRole(TRole::UVOHRectangles, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsInitialCutLinesList(ContourFlagTable& out) { CopyRole(TRole::InitialCutLines, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsFinalCutLinesList(ContourFlagTable& out) { CopyRole(TRole::FinalCutLines, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsLayoutFrameList(ContourFlagTable& out) { CopyRole(TRole::LayoutFrame, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsMainAKContoursList(ContourFlagTable& out) { CopyRole(TRole::MainAK, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsAKVContoursList(ContourFlagTable& out) { CopyRole(TRole::AKV, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsIKContoursList(ContourFlagTable& out) { CopyRole(TRole::IK, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsBOHolesContoursList(ContourFlagTable& out) { CopyRole(TRole::BOHoles, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsBOControlPointsList(ContourFlagTable& out) { CopyRole(TRole::BOControlPoints, out); }
VLTDLL_EXPORT void VLTDLL_GetPartsHolesWarningList(ContourFlagTable& out) { CopyRole(TRole::HolesWarning, out); }

VLTDLL_EXPORT void VLTDLL_ShapedParts(TBoolPartTable& out) { vltp::TakeShapedParts(LibraryStore(), out); }

VLTDLL_EXPORT void VLTDLL_GeometryCorruptedParts(TBoolPartTable& out)
{
    vltp::TakeGeometryCorruptedParts(LibraryStore(), out);
}

VLTDLL_EXPORT void VLTDLL_GetProfileTypeList(TProfileType& out)
{
    Guarded("GetProfileTypeList", [&] { out = LibraryStore().profileTypes; });
}

VLTDLL_EXPORT const vltp::TLayoutsControlPoints* VLTDLL_GetLayoutsControlPoints()
{
    return &LibraryStore().controlPoints;
}

VLTDLL_EXPORT void VLTDLL_FreePartsContoursList() { LibraryStore().FreeLoadedPartsContours(); }

VLTDLL_EXPORT void VLTDLL_SetImportDialogs(vltp::TImportDialogs* dialogs) { LibraryStore().Dialogs = dialogs; }

VLTDLL_EXPORT void VLTDLL_GetPartFiles(std::vector<int>& out)
{
    Guarded("GetPartFiles", [&] {
        const auto& store = LibraryStore();
        out = store.partFiles.size() == store.parts.size() ? store.partFiles : std::vector<int>{};
    });
}

VLTDLL_EXPORT void VLTDLL_GetLoadDiagnostics(std::vector<std::string>& out)
{
    Guarded("GetLoadDiagnostics", [&] {
        out.clear();
        for (const auto& d : LibraryStore().diagnostics)
            out.push_back("file " + std::to_string(d.file) + ", line " + std::to_string(d.line) + ": " + d.text);
    });
}
