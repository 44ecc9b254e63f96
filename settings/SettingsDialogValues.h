#pragma once
// The values of the settings dialog's controls and fields that the other subsystems and
// the libraries read, GUI-free. TfrmSettings fills it after every load and every save;
// readers never touch the dialog's widgets. Lengths and the density are as the user
// entered them (the user's measurement system, MEASUREMENT_SYSTEM); edit texts that the
// readers take as numbers are given as numbers (0 when the text is not a number).
#include <map>
#include <string>

struct TSettingsDialogValues {
    // Nesting
    int measurementSystem = 0;             // 0 millimetres, 1 inches
    double itemsDistance = 0.0;
    double itemsSheetEdgeDistance = 0.0;
    double materialDensity = 0.0;
    double materialThickness = 0.0;
    int nestingAngleRange = -1;            // rgNestingAngleRange
    bool inverseItem = false;
    bool partsNumeration = false;
    bool enablePartsColor = false;
    bool keepMaxDistance = false;
    bool overlappedAfterNestingCheck = false;
    bool partsGeometryCheck = false;
    bool turboBoostedCPU = false;
    bool codeClassification = false;
    // Profiles nesting
    bool onlyProfileNesting = false;       // "Profiles nesting mode"
    bool applyToSheetDimensionsMenu = false;
    std::string profileType;               // cbxProfileType text
    double beamHeight = 0.0, beamWidth = 0.0, flangeThickness = 0.0, webThickness = 0.0;
    double webRadius = 0.0, flangeOuterRadius = 0.0;
    double kerfWidth = 0.0;
    std::string kerfName;
    bool sawBladePlasmaCutting = false;    // full layout
    bool enableCuttingLayer = false;
    bool shapedContours = false;
    int cutLayerTool = 0;                  // 0 saw/blade, 1 plasma
    int sharedCuttingLayer = -1;
    bool initialCut = false, finalCut = false;
    double initialScrapDistance = 0.0, finalScrapDistance = 0.0;
    // The texts of the edits whose non-number stops an export (the numbers above read 0 then).
    std::string initialScrapDistanceText, finalScrapDistanceText, materialDensityText;
    double trimLineToDegrees = 0.0;
    double layoutSpacing = 0.0;
    int markerPosition = 0;
    int pieceMarkSize = 0;
    int minWebRadius = 18;
    bool markerMirror = false;
    bool FEnablePartQuantity = false;      // "Enable parts quantity > 1"
    // DXF/NC1
    int dxfArcsExport = 0;
    int pointsDensityFactor = 0;
    double arcPointsDistance = 0.1;
    std::string markersLayer;
    int dxfParserInsUnits = 0;             // 0 ask, 4 millimetres, 1 inches
    int splineType = 0;
    bool customDxfFileFormat = false;
    std::string defaultDxfSaveFolder;
    std::map<std::string, int> profileFileFormat; // PFF_ keys -> 0 "Yes" / 1 "No"
    bool nc1TorchConversion = false;
    // M/G-code: the keys of the G-code and drill-cycle families, as their controls hold
    // them (flags as "0"/"1", choices as the item index).
    std::map<std::string, std::string> gcode;
    std::string fileExtension;             // cbxFileExtension text
    bool allLabelsOnOnePage = false;
    std::string labelSupplier, labelCustomer, labelOrder;
    int labelLeftMargin = 0, labelTopMargin = 0;
    // The margin edits' texts, which the label writers read as whole numbers (a text that is
    // none stops the job's files).
    std::string labelLeftMarginText = "10", labelTopMarginText = "10";
    double labelsDistance = 0.0;
    int labelsOrientation = 0;
    // Application
    int language = 0;
    bool loginPassword = false;
    // Plasma and simulation
    std::string simDefaultDirectory, simFileName, simPostprocessor;
    int simFileExtension = -1;
    std::string simFileExtensionText;      // cbxPlasmaFileExtension text, without the point
    std::string gcodeHeader, gcodeNewPart, gcodeStartNewPath, gcodeEndPath, gcodeEndOfProgram, gcodeMoveHome;
    std::string safeZExtension, moveFastZ, feedRate, maxFeedRateText, safeTorchDistanceFactor;
    std::string trimOnFlangesEdge, minHoleDiameter;
    int FLeadInOutIndex = 0;
    int FCuttingLineLength = 0;
    double FTorchDiameter = 0.0, FCutHeight = 0.0, FPierceHeight = 0.0, FPiercingDelay = 0.0;
    int FMaxFeedRate = 0;
    double FMarkHeight = 0.0, FMarkStartDelay = 0.0;
    int FMarkSpeed = 0;
    double FSlowOnWebRadius = 0.0, FSlowOnHolesPercentage = 0.0;
    bool FMirrorNCFile = false;
    bool FChangeCutDirection_O_I = false, FChangeCutDirection_V_I = false, FChangeCutDirection_U_I = false;
    bool FChangeCutDirection_O_U = false, FChangeCutDirection_V_U = false, FChangeCutDirection_U_U = false;
    bool FChangeHolesCutDirection_O_I = false, FChangeHolesCutDirection_V_I = false, FChangeHolesCutDirection_U_I = false;
    bool FChangeHolesCutDirection_O_U = false, FChangeHolesCutDirection_V_U = false, FChangeHolesCutDirection_U_U = false;
    bool FEnableLayoutsGapWidth = false, FEnableHeaderExport = false;
    double FTrimOnFlangeEdgeFactor = 0.0;
    double FMinHoleDiameter = 0.0;
    int FTubeContourMode = 0;
    bool FCreateLeadOut = false;
};
