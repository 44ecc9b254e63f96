#include "import/VeltropDXFParser.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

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

bool LoadDXFViews(TImportStore& store, const std::vector<std::vector<std::string_view>>& files,
                  const std::vector<std::string>& names)
{
    return LoadDxfFileViews(store, DxfEnvironmentOf(store), files, names);
}

TNc1Environment Nc1EnvironmentOf(const TImportStore& store)
{
    TNc1Environment env;
    if (store.MainForm != nullptr) {
        env.reporter = store.MainForm->reporter;
        env.layouts = &store.MainForm->profilesLayoutsParameters;
        env.session = store.MainForm;
        env.bulgeArcLength = store.MainForm->bulgeArcLength;
    }
    env.dialogs = store.Dialogs;
    env.settings = store.SettingsForm;
    if (const TSettingsMirror* m = store.SettingsForm) {
        env.enablePartQuantity = m->FEnablePartQuantity;
        env.cuttingLayer = m->chckEnableCuttingLayer;
        env.kerfWidth = m->edKerfWidth;
        env.cutLayerTool = m->rgCutLayerTool;
        env.pieceMarkSize = m->cbxPieceMarkSize;
        env.markerMirror = m->chkMarkerMirror;
        env.initialCut = m->chkInitalCut;
        env.torchConversion = m->chkNC1TorchConversion;
        env.shapedContours = m->chckShapedContours;
        env.fullLayout = m->chckSawBladePlasmaCutting;
        env.flangeOuterRadius = m->edFlangeOuterRadius;
        env.finalCut = m->chckFinalCut;
        env.trimLineDegrees = m->edTrimLineToDegrees;
        env.minWebRadius = m->edMinWebRadius;
        env.tubeContourMode = m->FTubeContourMode;
    }
    return env;
}

bool LoadNC1(TImportStore& store, const std::vector<std::vector<std::string>>& files,
             const std::vector<std::string>& names)
{
    return LoadNc1Files(store, Nc1EnvironmentOf(store), files, names);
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
