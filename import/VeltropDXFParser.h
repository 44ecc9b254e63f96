#pragma once
// The geometry import library vltp: its result store, its loading parameters and the DXF
// reader working on the session it was handed. The exported functions (VltpInterface.h)
// are thin wrappers around these.
#include "import/DxfReader.h"
#include "import/ImportDialogs.h"
#include "import/ImportStore.h"
#include "import/Nc1Reader.h"

#include <string>
#include <string_view>
#include <vector>

class TNestingSession;
class TSettingsMirror;

namespace vltp {

// Stores the loading parameters and clears ApplyUnitToAllFiles.
void SetGeometryLoadingParameters(TImportStore& store, double arcPointsDistance, double ignored,
                                  double geometryTolerance, const std::string& markersLayer,
                                  const std::string& stripsLayer);

// Stores the session (read and written by the readers), the settings mirror, the part count
// and the spline type (1 uniform, anything else rational).
void SetPartsCounter(TImportStore& store, TNestingSession* mainForm, TSettingsMirror* settingsForm, int partCount,
                     int splineType);

// The environment of a DXF load: the session's NESTING_TYPE and DXF_PARSER_INSUNITS, its
// message reporter and the installed dialogs.
TDxfEnvironment DxfEnvironmentOf(const TImportStore& store);

// Reads the DXF files into the store (see DxfReader.h for the contract).
bool LoadDXF(TImportStore& store, const std::vector<std::vector<std::string>>& files,
             const std::vector<std::string>& names);
bool LoadDXFViews(TImportStore& store, const std::vector<std::vector<std::string_view>>& files,
                  const std::vector<std::string>& names);

// The environment of an NC1 load: the settings mirror's cut path, kerf, cut-layer tool,
// piece-mark size, part quantity, marker mirror, torch conversion, shaped contours and
// full layout switches and flange radius, the mirror itself (its "inverse parts" box is
// cleared by profile loads), the session's profile layout records and message reporter,
// and the installed dialogs. The unit is millimetres, whatever an earlier DXF load chose.
TNc1Environment Nc1EnvironmentOf(const TImportStore& store);

// Reads the NC1 files into the store (see Nc1Reader.h for the contract).
bool LoadNC1(TImportStore& store, const std::vector<std::vector<std::string>>& files,
             const std::vector<std::string>& names);

// Copies the flags to out, then clears the store's flags.
void TakeShapedParts(TImportStore& store, TBoolPartTable& out);
void TakeGeometryCorruptedParts(TImportStore& store, TBoolPartTable& out);

} // namespace vltp
