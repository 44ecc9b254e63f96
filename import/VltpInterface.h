#pragma once
// The exported functions of the geometry import library vltp, as the program binds them.
// Every export is called from the program's GUI thread, one at a time; none throws.
// Tables returned by value are copied into the caller's buffer; the part set is handed out
// by reference and stays owned by the library until VLTDLL_FreePartsContoursList.
#include "model/NestingSession.h"
#include "model/GeometryTypes.h"
#include "import/ImportDialogs.h"
#include "import/ImportStore.h"
#include "platform/VltExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSettingsMirror;

VLTDLL_EXPORT void VLTDLL_SetGeometryLoadingParameters(double arcPointsDistance, double ignored,
                                                       double geometryTolerance, const std::string& markersLayer,
                                                       const std::string& stripsLayer);
VLTDLL_EXPORT void VLTDLL_SetPartsCounter(TNestingSession* mainForm, TSettingsMirror* settingsForm,
                                          int32_t partCount, int32_t splineType);
// One list of lines per file and one name per file; false when the lists differ in length,
// when a file cannot be read, or when no part was found.
VLTDLL_EXPORT bool VLTDLL_LoadDXF(const std::vector<std::vector<std::string>>& files,
                                  const std::vector<std::string>& fileNames);
// The same load over each file's lines as views into the caller's text of that file (one
// buffer per drawing instead of a string per line); the views are only read during the call.
VLTDLL_EXPORT bool VLTDLL_LoadDXFViews(const std::vector<std::vector<std::string_view>>& files,
                                       const std::vector<std::string>& fileNames);
// Appends the parts of the NC1 files to the part set (the caller frees it first); false
// when a file was refused (the set is then freed; the causes are in the diagnostics) or
// no file gave a part. The name list may be shorter than the file list.
VLTDLL_EXPORT bool VLTDLL_LoadNC1(const std::vector<std::vector<std::string>>& files,
                                  const std::vector<std::string>& fileNames);
// The library's part set itself (never null). Copies share its contours.
VLTDLL_EXPORT const PartsContoursList* VLTDLL_GetPartsContoursList();

VLTDLL_EXPORT void VLTDLL_GetPartsMarkersList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsStripsList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsRadiusList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsUVOHRectanglesList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsInitialCutLinesList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsFinalCutLinesList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsLayoutFrameList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsMainAKContoursList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsAKVContoursList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsIKContoursList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsBOHolesContoursList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsBOControlPointsList(ContourFlagTable& out);
VLTDLL_EXPORT void VLTDLL_GetPartsHolesWarningList(ContourFlagTable& out);

// Copy the flags, then clear the library's flags.
VLTDLL_EXPORT void VLTDLL_ShapedParts(TBoolPartTable& out);
VLTDLL_EXPORT void VLTDLL_GeometryCorruptedParts(TBoolPartTable& out);
VLTDLL_EXPORT void VLTDLL_GetProfileTypeList(TProfileType& out);
// The library's control points (always empty for DXF loads; never null).
VLTDLL_EXPORT const vltp::TLayoutsControlPoints* VLTDLL_GetLayoutsControlPoints();
VLTDLL_EXPORT void VLTDLL_FreePartsContoursList();

// Installs the implementation of the library's dialogs (not owned; null: every dialog
// counts as closed without a choice).
VLTDLL_EXPORT void VLTDLL_SetImportDialogs(vltp::TImportDialogs* dialogs);
// The findings of the last load, one line each: "file F, line L: text".
VLTDLL_EXPORT void VLTDLL_GetLoadDiagnostics(std::vector<std::string>& out);
// For each part of the last DXF load, the number (from 1) of the file it came from; empty
// after an NC1 load.
VLTDLL_EXPORT void VLTDLL_GetPartFiles(std::vector<int>& out);
