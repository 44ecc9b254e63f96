#pragma once
// The values the settings dialog's controls show, as plain data. The settings dialog loads
// them from the settings store and saves them back; the main window, the session reset and
// the libraries read them here and never the dialog's widgets. Each field is named after
// the dialog control that shows it; the comment names the setting key behind it.
// Edits hold their number (read with "." whatever the locale); radio groups and combo
// boxes their item index; check boxes their checked state. GUI-free; written on the GUI
// thread only while no worker runs.
#include <string>

class TSettingsMirror {
public:
    // --- read by the main window and the session reset
    bool chkOnlyProfileNesting = false;          // "Profiles nesting mode" (ONLY_PROFILE_NESTING)
    bool chckSawBladePlasmaCutting = false;      // "Saw / blade / plasma cutting (full layout)"
    double edFlangeOuterRadius = 0.0;            // profile flange outer radius, mm
    double edWebRadius = 0.0;                    // profile web radius, mm
    double edBeamWidth = 0.0;                    // profile width, mm
    double edBeamHeight = 0.0;                   // profile height, mm
    bool chbxEnableColor = false;                // "Enable parts color" (ENABLE_PARTS_COLOR)
    double edMaterialThickness = 0.0;            // MATERIAL_THICKINESS, user's unit
    double edMaterialDensity = 0.0;              // MATERIAL_DENSITY, user's unit
    double edFinalScrapDistance = 0.0;           // scrap left free at the stock's end (FINAL_SCRAP_DISTANCE), user's unit
    bool chckTurboBoostedCPU = false;            // TURBO_BOOSTED_CPU
    bool chckKeepMaxDistance = false;            // KEEP_MAX_DISTANCE
    bool chckCodeClassification = false;         // code classification of the sheet list
    bool chckApplyToSheetDimensionsMenu = false; // APPLY_TO_SHEET_DIMENSIONS_MENU (also written)
    bool sdSheetDimensionsListEmpty = true;      // whether the profile layout list has no row
    std::string sdBeamSheetDimensionsPROFILE_TYPE; // PROFILE_TYPE of the current profile row
    std::string sdBeamSheetDimensionsCODE;         // CODE of the current profile row (the bar)
    bool chckLoginPassword = false;              // "Settings login password" lock is on

    // --- written by the main window
    bool chbxInverseItem = false;                // "Enable inverse parts" (INVERSE)
    bool chkLoadDXFMillimeters = false;          // DXF_PARSER_INSUNITS = 4
    bool chkLoadDXFInches = false;               // DXF_PARSER_INSUNITS = 1
    int rgSplineType = 0;                        // SPLINE_TYPE
    bool disableFillDimensionsDropbox = false;
    int pcSettingsPage = 0;                      // page shown first by the settings command

    // --- read by the NC1 reader of the import library
    bool chckEnableCuttingLayer = false;
    bool chkInitalCut = false;
    bool chckFinalCut = false;
    bool chckShapedContours = false;
    bool chkMarkerMirror = false;
    bool chkNC1TorchConversion = false;
    double edKerfWidth = 0.0;                    // mm
    bool edKerfWidthIsNumber = true;             // the kerf width edit holds a number
    double edTrimLineToDegrees = 0.0;            // degrees
    double edMinWebRadius = 0.0;                 // mm
    int cbxPieceMarkSize = 0;                    // 0 "Auto-scale", 1 "10" ... 5 "50"
    int rgCutLayerTool = 0;                      // 0 "Saw, blade", 1 "Plasma"
    bool FEnablePartQuantity = false;            // ENABLE_PART_QUANTITY
    int FTubeContourMode = 0;                    // 0 outer contour, 1 inner contour

    // --- read by the sheet view's paint pass
    bool ckckEnablePartsNumeration = true;       // "Enable parts numeration"
    bool chckPartsGeometryCheck = false;         // "Enable parts geometry check (while browsing parts)"
    std::string cbxProfileType;                  // "I", "U", "M" or "RU"

    // --- read by the DXF export of layouts
    int RadioGroupDXFExport = 0;                 // "DXF Export": 0 "Arcs as lines", 1 "Arcs as arcs"
    int rgJobSelection = 0;                      // "Fabrication cutting method": 0 "Blade/Drill", 1 "Plasma"
    int rgSharedCuttingLayer = 0;                // 1: the second saw cut layer (colour 6)
    bool rgSharedCuttingLayerEnabled = false;    // whether that choice is offered (saw tool)
    bool chkEnableCustomDXFFileFormat = false;   // custom DXF file names of profile layouts
    std::string edDefaultDXFSaveFolder;          // their folder (PFF_DEFAULT_FOLDER)
    // The pieces of a custom DXF file name: 0 "Yes" includes the piece, 1 "No" leaves it out.
    int rgEnumeration = 1, rgProfileCode = 0, rgProfileLength = 1, rgProfileWidth = 1, rgProfileHeight = 1,
        rgProfileRadius = 1, rgProfileLayoutRadiusValue = 1, rgProfileThickness = 1;
    std::string edFlangeThicknessText;           // the flange thickness edit's text, trimmed
    std::string sdSheetDimensionsListCODE;       // CODE of the profile table's current row

    // --- read by the part adjustment on profile layouts
    double edLayoutSpacing = 0.0;                // "Layout spacing", mm (0 when not a number)
    bool FEnableLayoutsGapWidth = false;         // "Enable layout spacing" (ENABLE_LAYOUTS_GAP_WIDTH)

    // --- read by profile layout nesting (with the cut path fields above)
    double edInitialScrapDistance = 0.0;         // scrap left free at the stock's start (INITIAL_SCRAP_DISTANCE), user's unit
    int RadioGroupMeasurements = 0;              // "Measurement units": 0 "millimeters", 1 "inches" (MEASUREMENT_SYSTEM)
    int rgMarkerPosition = 0;                    // "Profiles markers alignment": 0 "Left", 1 "Center", 2 "Right" (MARKER_POSITION)

    // --- other dialog state the main window reads
    int cbxLanguage = 0;                         // LANGUAGE, 0 English ... 7 German
    int rgPaperPrintOrientation = 0;
};
