#include "import/VeltropDXFParser.h"

#include "model/NestingSession.h"

namespace vltp {

void SetGeometryLoadingParameters(TImportStore& store, double arcPointsDistance, double /*ignored*/,
                                  double geometryTolerance, const std::string& markersLayer,
                                  const std::string& stripsLayer)
{
    store.ArcPointsDistance = arcPointsDistance;
    store.GeometryTolerance = geometryTolerance;
    store.MarkersLayer = markersLayer;
    store.StripsLayer = stripsLayer;
    store.ApplyUnitToAllFiles = false;
}

void SetPartsCounter(TImportStore& store, TNestingSession* mainForm, TSettingsMirror* settingsForm, int partCount,
                     int splineType)
{
    store.MainForm = mainForm;
    store.SettingsForm = settingsForm;
    store.PartCount = partCount;
    store.SplineType = splineType;
}

TDxfEnvironment DxfEnvironmentOf(const TImportStore& store)
{
    TDxfEnvironment env;
    if (store.MainForm != nullptr) {
        env.nestingType = store.MainForm->NESTING_TYPE;
        env.insUnits = store.MainForm->DXF_PARSER_INSUNITS;
        env.reporter = store.MainForm->reporter;
    }
    env.dialogs = store.Dialogs;
    return env;
}

bool LoadDXF(TImportStore& store, const std::vector<std::vector<std::string>>& files,
             const std::vector<std::string>& names)
{
    return LoadDxfFiles(store, DxfEnvironmentOf(store), files, names);
}

void TakeShapedParts(TImportStore& store, TBoolPartTable& out)
{
    out = store.shaped;
    store.shaped.fill(false);
}

void TakeGeometryCorruptedParts(TImportStore& store, TBoolPartTable& out)
{
    out = store.geometryCorrupted;
    store.geometryCorrupted.fill(false);
}

} // namespace vltp
