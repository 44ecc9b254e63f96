#pragma once
// The session: the loaded parts with their contours and the per-part tables
// (index = part number, at most MAX_PARTS parts and MAX_CONTOURS contours a part).
// GUI-free; the main window inherits it, the libraries receive a pointer to it.
#include "model/DesignerPart.h"
#include "model/EngineProgress.h"
#include "model/GeometryTypes.h"
#include "model/KerfRecords.h"
#include "model/ProfileLayout.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

class TMessageReporter;

// Per-part placement record. The session reset clears the placement members and keeps
// the classification members (itemID, Rectangular, Concave, Circle, IsSmallPart, isSpline,
// nestingTryCounter), which describe the part itself.
struct TPatternDXFParameters {
    int32_t itemID = -1;
    std::string FileName;
    double translationX = 0.0;
    double translationY = 0.0;
    double rotationAngle = 0.0;
    bool canBeMirrored = false;
    int32_t tableID = 0;
    bool Rectangular = false;
    bool Concave = false;
    bool Circle = false;
    bool IsSmallPart = false;
    bool isSpline = false;
    int32_t nestingTryCounter = 0;
};

// Quantity record of one part: the copies of the part and its measures for the duplicate
// search. Every Integer is -1 and rectLinesLength -1.0 after a reset ("none").
struct TQuantityItems {
    int32_t itemDuplicatesCount = -1;
    int32_t currentNestedIndex = -1;
    std::array<int32_t, MAX_PARTS> itemsDuplicates; // part numbers of this part's copies
    int32_t originalItemsCount = -1;
    double rectLinesLength = -1.0;
    int32_t numOfSubitems = -1;
    int32_t lengthOfAllLines = -1;
    int32_t lengthStratPointsAllSubitems = -1;
    int32_t numPointsMainContour = -1;
    int32_t areaMainContour = -1;
    int32_t areaSubitems = -1;

    TQuantityItems() { itemsDuplicates.fill(-1); }
};

using TDeletedPatternIndex = std::vector<int32_t>;
using TreducedPatternsIndex = std::array<int16_t, MAX_PARTS>;
using TBoolPartTable = std::array<bool, MAX_PARTS>;
using TProfileType = std::array<std::string, MAX_PARTS>;
using TGeometryCorruptedParts = TBoolPartTable;
using TShapedParts = TBoolPartTable;
using TPointPartTable = std::array<TTocka, MAX_PARTS>;
using TQuantityPatternIndex = std::array<TQuantityItems, MAX_PARTS>;

// The contour role table types; all share the ContourFlagTable form.
using TPartsContoursListMarker = ContourFlagTable;
using TPartsContoursListStrip = ContourFlagTable;
using TPartsContoursListRadius = ContourFlagTable;
using TPartsContoursListCutLines = ContourFlagTable;
using TBeamLayoutUVOHRectangles = ContourFlagTable;
using TPartsMainAKContoursList = ContourFlagTable;
using TPartsLayoutFrameList = ContourFlagTable;
using TPartsAKVContours = ContourFlagTable;
using TPartsIKContours = ContourFlagTable;
using TPartsBOContours = ContourFlagTable;
using TPartsContoursListHolesWarning = ContourFlagTable;

// A segment of a loaded drawing.
struct TPatternSegment {
    TTocka P1;
    TTocka P2;
};

// One undo entry of manual editing: the contours of one part before the edit.
// What a deleted part held before its deletion, for the undo that takes the deletion back.
struct TDeletedPartRecord {
    int32_t part = -1;
    std::string listText;            // its parts-list entry
    bool nestedItem = false;         // its nestedItems flag
    TPatternDXFParameters placement; // its placement record
};

struct TPartUndoEntry {
    int32_t partIndex = -1;
    TPartContours contours;
    TTocka centerRotation;       // the part's rotation centre at capture
    double rotationAngle = 0.0;  // its accumulated rotation (rotationAngleIndex) at capture
    PContour vertex;             // a copy of its vertex contour at capture (null: none)
    // Not empty: the entry takes back the deletion of these parts (one delete command)
    // instead of a geometry edit.
    std::vector<TDeletedPartRecord> deletedParts;
};
using TpartsContoursListUndo = std::vector<TPartUndoEntry>;


// Settings dialog values the session reset and the libraries read (not owned).
class TSettingsMirror;
class TVltThread;
class TZoomController;

// Points at which ResetNestingSession lets the owner reset the controls that show the
// session (labels, lists, timers). Each value names the step the controls belong to.
enum class TSessionResetStage {
    RunState,        // 3D viewer button image, the part-focus colour panel, the repaint timer
    InverseBox,      // the settings dialog's inverse check box follows canItemsInverse/NESTING_TYPE
    Controls,        // lists and buttons enabled, the after-open timer off
    ToleranceList,   // tolerance list back to its first entry (sets MAX_TOLERANCE)
    PointCountLabels,// point-count labels, focused-part list and the tools palette
    PartsPointsLabel,// label of the parts' point count
    UnitDialog,      // measurement-unit dialog of DXF loading
    PartList,        // part list, corrupted-geometry and status labels, SheetCAM panel
    ExportButton,    // ".dxf" caption of the export button
    AreaLabels,      // area, weight, scrap, part number and utilisation labels
    PartButtons,     // part buttons and mirror buttons removed, the part panel hidden
};

// The session: the parts with their contours, the per-part and per-contour tables (index =
// part number, at most MAX_PARTS parts and MAX_CONTOURS contours a part), the run-control
// flags, the settings mirrored into fields named after their keys and the view state.
// GUI-free; the main window inherits it, the libraries receive a pointer to it.
//
// The large fixed-size tables (36 contour role tables and the quantity records, about
// 30 MB) live in one block allocated with the session and are reached through reference
// members, so a session may live on the stack; they are never allocated per part.
class TNestingSession {
public:
    TNestingSession();
    virtual ~TNestingSession();
    TNestingSession(const TNestingSession&) = delete;
    TNestingSession& operator=(const TNestingSession&) = delete;

private:
    struct TLargeTables;
    std::unique_ptr<TLargeTables> largeTables_;

public:
    // ---------------------------------------------------------------- part geometry sets
    PartsContoursList partsContoursList;
    PartsContoursList PartsContoursListKERF_CHECK;
    PartsContoursList partsContoursListCOPY;
    PartsContoursList partsContoursListToolPathsKerf;
    PartsContoursList partsContoursListORIGINAL_1;
    PartsContoursList partsContoursListORIGINAL_2;
    PartsContoursList partsContoursListORIGINAL_3;
    PartsContoursList partsContoursListKERF_1;
    PartsContoursList partsContoursListKERF_2;
    PartsContoursList partsContoursListKERF_3;
    PartsContoursList partsContoursListDLL;
    PartsContoursList partsContoursList_SC;
    PartsContoursList scrapSheetContourMarked;
    PartsContoursList scrapSheetContourNesting;
    // Fill triangles of the parts for filled drawing (SetItemColor builds them).
    TPartsContoursListColorTriangles partsContoursListColor;
    bool isSheetCamDXF = false;
    // The vertex contour set: one vertex contour per part; partsContoursListVERTICES is
    // the same set under the name vertex finding's callers use.
    PartsContoursList listVertexPoints;
    PartsContoursList& partsContoursListVERTICES = listVertexPoints;
    PartsContoursList& vertexPartsList = listVertexPoints;
    // Vertex angles per part (up to 2001 entries a part).
    std::vector<std::vector<TKut>> partsVerticesKut;

    // ---------------------------------------------------------------- per-part tables
    std::array<TPatternDXFParameters, MAX_PARTS> partsContoursListDXFParams{};
    TQuantityPatternIndex& quantityPatternIndex;
    std::array<double, MAX_PARTS> rotationAngleIndex{};
    // The wall of a part made by the tube or pipe designer (mm): it weighs as a plate of that
    // thickness. 0 for a part cut from the sheet (the sheet's thickness).
    std::array<double, MAX_PARTS> partsWallThickness{};
    // The kind, section and layout of a part the tube or pipe designer made (kind None for
    // every other part).
    std::array<TDesignerPart, MAX_PARTS> designerParts{};
    std::array<double, MAX_PARTS> rotationAngleIndexNF{};
    TBoolPartTable reflectionPatternIndex{};
    TBoolPartTable overlapedPatternIndex{};
    TBoolPartTable overlapedSheetPatternIndex{};
    TBoolPartTable outOfSheetPatternIndex{};
    TBoolPartTable cutOrderCuttedParts{};
    TBoolPartTable focusedPartsList{};
    TBoolPartTable nestedItems{};
    TBoolPartTable nestedItemsNF{};
    TcenterPartsRotation centerPartsRotation{};
    TcenterPartsRotation centerPartsRotationKERF{};
    TPointPartTable itemsCenter{};
    TPointPartTable tockeIntersectCheck{};
    TPointPartTable tockeCentraArcaCheck{};
    TPointPartTable tockeStartArcCheck{};
    TPointPartTable tockeEndArcCheck{};
    TreducedPatternsIndex reducedPatternsIndex{};
    std::array<int32_t, MAX_PARTS> removedDuplicatePointsPatternsIndex{};
    TGeometryCorruptedParts geometryCorruptedParts{};
    TShapedParts newShapedPartsFUllLayout{};
    TProfileType profileTypesListExportDXF{};
    TProfileType newProfileTypesList{};
    std::array<std::string, MAX_PARTS> itemFolderPath{};

    // ---------------------------------------------------------------- contour role tables
    // Session tables and the load buffers the open command fills from the import library.
    // (partsContoursListMarkerExportDXF, partsContoursListStripExportDXF,
    // partsContoursListUVOHRectanglesExportDXF, partsLayoutFrameExportDXF and
    // partsBOControlPointsListExportDXF are declared with the geometry kernel's block.)
    TPartsContoursListMarker& newOpenDXFFilesPartsMarkers;
    TPartsContoursListStrip& newOpenDXFFilesPartsStrips;
    TPartsContoursListRadius& partsContoursListRadiusExportDXF;
    TPartsContoursListRadius& newOpenDXFFilesPartsRadius;
    TPartsContoursListCutLines& partsContoursListInitialCutLinesExportDXF;
    TPartsContoursListCutLines& newOpenDXFFilesPartsInitialCutLines;
    TPartsContoursListCutLines& partsContoursListFinalCutLinesExportDXF;
    TPartsContoursListCutLines& newOpenDXFFilesPartsFinalCutLines;
    TBeamLayoutUVOHRectangles& newOpenDXFFilesPartsUVOHRectangles;
    TPartsMainAKContoursList& partsMainAKContoursListExportDXF;
    TPartsMainAKContoursList& newPartsMainAKContoursList;
    TPartsLayoutFrameList& newPartsLayoutFrameList;
    TPartsAKVContours& partsAKVContoursListExportDXF;
    TPartsAKVContours& newPartsAKVContoursList;
    TPartsIKContours& partsIKContoursListExportDXF;
    TPartsIKContours& newPartsIKContoursList;
    TPartsBOContours& partsBOContoursListExportDXF;
    TPartsBOContours& newPartsBOContoursList;
    TPartsBOContours& newPartsBOControlPointsList;
    TPartsContoursListHolesWarning& partsContoursListHolesWarningExportDXF;
    TPartsContoursListHolesWarning& newPartsContListHolesWarning;
    TPartsContoursListCutLines& partsContoursListCommonCutLinesExportDXF;
    TPartsContoursListCutLines& partsExcludedCutLinesExportDXF;
    TPartsContoursListCutLines& partsExcludedBrokenSegmentsExportDXF;
    TPartsContoursListCutLines& partsNewCutLinesAndSegmentsExportDXF;
    TPartsContoursListCutLines& uLT;
    TPartsContoursListCutLines& uRT;
    TPartsContoursListCutLines& vLT;
    TPartsContoursListCutLines& vRT;
    TPartsContoursListCutLines& oLT;
    TPartsContoursListCutLines& oRT;

    // Every contour role table of the session (36), for the reset and for tests.
    std::vector<ContourFlagTable*> AllContourRoleTables();

    // ---------------------------------------------------------------- per-part and work arrays
    TDeletedPatternIndex deletedPatternIndex;
    std::vector<int32_t> orderLineItems;
    std::vector<int32_t> nestingOrderIndex;
    TpartsContoursListUndo partsContoursListUndo;
    TpartsContoursListUndo partsContoursListUndoKERF;
    std::vector<TPatternSegment> patternSegments;
    std::vector<int32_t> patternSegmentsOrdering;
    std::vector<std::string> fileNames;
    std::vector<int32_t> alreadyCheckedTables;
    TProfilesLayoutsParameters profilesLayoutsParameters;
    TockePatternsLayouts tockePutanjeStroja;
    TockePatternsLayouts cutPathPoints;
    int32_t cutPointCounter = 0;
    TockePatternsLayouts irregularSheetOriginal;
    TockePatternsLayouts irregularSheet;
    TockePatternsLayouts irregularAdjustmentPoints;
    // Number of part buttons (and mirror buttons) the owner keeps on the part panel; the
    // buttons themselves are widgets of the main window.
    int32_t partButtonsCount = 0;

    // ---------------------------------------------------------------- counters of the loaded parts
    int32_t AllLoadedPartsCount = 0;
    int32_t prevAllLoadedPartsCount = 0;
    int32_t prevLoadingPartsCount = 0;
    int32_t allItemsPointsCountColor = 0;
    int32_t allItemsPointsCountREDUCE = 0;
    int32_t allItemsPointsCountREDUCE_NO_LIMIT = 0;
    int32_t allItemsPointsCountVERTICES_KERF = 0;
    int32_t partPointsCount = 0;
    int32_t allRectangularPartsCount = 0;
    int32_t allStarPartsCount = 0;
    int32_t itemsNestingCount = 0;
    int32_t connectedSegmentsCounter = 0;
    int32_t uniqueNO = 1;
    int32_t duplicateQuantity = 0;

    // ---------------------------------------------------------------- run control
    // Written by the GUI thread and by the workers, hence atomic: the stop flag, the
    // engine-running flags, the counters and the flags the engines set.
    std::atomic<bool> FNestingStoppedByUser{false};
    std::atomic<bool> AllThreadsClosed{false};
    std::atomic<bool> ASomeDLLStillRuning{false};
    std::atomic<bool> nestingTNInProgress{false};
    bool NestingProcessState = false;
    bool startThread1 = false, startThread2 = false, startThread3 = false;
    std::atomic<bool> threadDone1{false}, threadDone2{false}, threadDone3{false};
    double nestingUtilizationThread1 = 0.0, nestingUtilizationThread2 = 0.0, nestingUtilizationThread3 = 0.0;
    int32_t excludedPartsThread1 = 0, excludedPartsThread2 = 0, excludedPartsThread3 = 0;
    int32_t terminateThreadCounter = 0;
    int32_t expectedThreadTerminationCount = 0;
    int32_t selectedNestingThreadIndex = 0;
    std::string kojiNesting = "MANUAL";
    int32_t nestingSessionCounter = 0;
    bool nestingWasDone = false;
    bool newUtilisationResult = false;
    double nestingUtilizacija = 0.0;
    double prevNestingUtilizacija = 0.0;
    double nestingMinimumEstimatedUtilization = 0.0;
    bool nestingTestLogWritten = false;
    std::string excludedParts;
    // Seconds of the wall clock; startTime is 0 from a run's command until its workers start.
    double startTime = 0.0, endTime = 0.0, lastEndTime = 0.0;
    std::atomic<int8_t> keepExistingMatrixPoints{0};
    int32_t LastRepaintAfterNestingCounter = 0;
    int32_t RepaintEverySecondCounter = 0;
    int32_t lastRepaintCounter = 0;
    int32_t rectangleSelectedParts_REMAIN = 0;
    bool partsReducedKerf = false;
    int32_t partsReducedKerfStartIndex = 0;
    int32_t partsReducedKerfEndIndex = 0;
    // Debug drawing data left by the engines and the adjustment modes (drawn with DRAW_TEST):
    // vertices found similar, empty areas between parts, candidate configuration points and
    // distance points.
    TockePatternsLayouts similarVerticesTEST;
    std::vector<TockePatternsLayouts> matrixHolesTEST;
    TockePatternsLayouts nestConfigTockeArrayTEST;
    TockePatternsLayouts partsDistanceTEST;
    bool nestingRegionDrawTEST = false;

    // Alert lines drawn over the view; empty = not shown. Workers write
    // formatAlertMessage_222_Str, so all three go through the locked accessors below.
    std::string formatAlertMessage_111_Str;
    std::string formatAlertMessage_222_Str;
    std::string formatAlertMessage_LoadingParts;
    void ShowAlertInfo_111(const std::string& text);
    void HideAlertInfo_111();
    void ShowAlertMessage_222(const std::string& text);
    void HideAlertMessage_222();
    // Sets the loading line; the owner repaints the view (RepaintView).
    void ShowAlertInfo_LoadingParts(const std::string& text);
    void HideAlertInfo_LoadingParts();
    // Asks the owner to repaint the view (headless: nothing); never paints synchronously.
    void RequestRepaint() { RepaintView(); }
    // Empties every contour entry and part entry of partsContoursListColor, then the table
    // itself (no part has a fill afterwards); may throw in an owner's override.
    virtual void ClearAllColorTriangles() { partsContoursListColor.clear(); }
    // Consistent copies of the three lines for the painter.
    struct TAlertLines {
        std::string line111, line222, loading;
    };
    TAlertLines AlertLines() const;

    // ---------------------------------------------------------------- settings mirror
    bool EXPERIMENTAL_NESTING_1 = false;
    bool ARRAY_NESTING_1 = false;
    bool HALF_NESTING_STARTS = false;
    bool NEST_REMAIN = false;
    bool NEST_REMAIN_FILL_GAPS = false;
    int32_t POINTS_DENSITY_FACTOR = 0;
    std::string DXF_MARKERS_LAYER;
    std::string DXF_STRIPS_LAYER;
    double MAX_TOLERANCE = 0.0;       // mm
    int32_t splineTYPE = 0;
    std::string MeasurementSystem = "METRIC";
    std::string MeasureSysCalculation = "METRIC";
    double UNITS_SCALE_FACTOR = 25.4;
    double MaterialDensity = 0.0;     // kg/m3
    double MaterialThickiness = 0.0;  // mm
    double itemsDistance = 0.0;       // mm
    bool itemsDistanceKEEP_MAX_DISTANCE = false;
    std::string anglesRange;          // "", "PI", "PI/2" or "NO"
    bool canItemsInverse = false;
    bool enablePartsColor = false;
    bool CanColorItems = false;
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    double sheetThickness = 0.0;
    // False while profiles mode has no bar chosen yet (its bar list empty after the mode
    // switch): the view then draws no stock, not the plate of the other mode.
    bool stockChosen = true;
    int32_t sheetQuantity = 1;
    int32_t currTableID = 0;
    int32_t tableDimensionsItemIndex = 0;
    int32_t kerfWidthIndex = -1;
    int32_t CPUSpeed = 0;             // MHz
    bool TURBO_Boosted_CPU = false;
    bool sheetCAMTableChoosen = false;
    // Entry of the parts-in-holes list, as stored: 0 "Nest parts in holes" (the holes of
    // nested parts take parts), 1 "Exclude parts in holes".
    int32_t EXCLUDE_SUBITEMS = 1;
    std::string LanguageText = "ENGLISH_TEXT";
    std::string LanguageTranslation = "ENGLISH-TRANSL";
    bool isSetLanguageDone = false;
    bool checkForUpdate = false;
    bool IsMainDebugModeActive = false;
    bool DRAW_TEST = false;
    bool DRAW_POINTS = false;
    bool FSlowTestApplied = false;
    bool FDuplicateInProgress = false;
    uint64_t FOriginalAffinityMask = 0;
    int32_t FOriginalPriorityClass = 0;

    // The settings dialog's values, read by the reset and the libraries (not owned; may be
    // null before the settings are loaded).
    TSettingsMirror* settingsMirror = nullptr;
    // The bar the main window's sheet list shows, as the database holds its row, while the
    // list holds the profile layouts; empty otherwise. Read it through BarInForce.
    TBar sheetListBar;

    // ---------------------------------------------------------------- view and editing state
    TZoomController* zoomController = nullptr; // owned by the main view
    std::string CurrFunction = "Select";
    std::string prevCurrFunction;
    int32_t CurrIndex = -1;
    int32_t PartCurrentIndex = -1;
    int32_t RotationPrevIndex = -1;
    double PartRotationAngle = 1.0;
    double ScrapRotationAngle = 0.2;
    double NestingProcessRotationAngle = 0.0;
    int32_t undoCounterIndex = 0;
    bool leftButtonPressed = false;
    bool rightButtonPressed = false;
    bool leftButtonPressedFocusedParts = false;
    bool focusedSelected = false;
    // The parts whose bounding rectangles overlapped the part picked from the list of parts
    // under the cursor; the drop re-tests them and empties the list.
    TOverlapedRectItems CurrAoRI;
    bool buttonDoubleClick = false;
    bool mouseWheelActive = false;
    double TranslateXStart = 0.0, TranslateYStart = 0.0;
    double XRot = 0.0, YRot = 0.0, ZRot = 0.0;
    int32_t zoomDelta = 0;
    int32_t zoomCounter = 0;
    int32_t showHideCounter = 0;
    int32_t firstClickAfterMove = 0;
    int32_t AdjustPartCounter = 0;
    int32_t rotationButtonTimerCount = 0;
    bool prevMenuAction = false;
    bool cuttingPreview = false;
    bool cuttingPreviewOpen = false;
    bool cuttingPreviewDirection = true;
    int32_t cuttingPreviewPopupWidth = 0;
    int32_t currCutOrderIndex = 0;
    int32_t currTockaStrojaIndex = 0;
    int32_t orderIndex = 0;
    bool startCut = false;
    // A part was dragged since the cutting order was last built.
    bool movedPart = false;
    bool duplicateMode = false;
    bool LoadItems = false;
    int32_t loadingItemsDraw = 0;
    int32_t exportFormat = 2;
    bool checkOverlapedScrapSheet = true;
    int32_t nestingSaveSheetCount = 1;
    int32_t numberOfTables = 0;
    int32_t scrapSheetNFCounter = 0;
    int32_t scrapSheetNFCurrIndex = -1;
    // Centre of the scrap sheet rotation; (0, 0) until the Rotate tool computes it.
    double ScrapSheetRotationCenterX = 0.0, ScrapSheetRotationCenterY = 0.0;
    bool IsAnySplineEntity = false;
    bool anyLeadinDrawnSaveCheck = false;
    int32_t overlapedCounterReducer = 0;
    bool isFoundMeasurementUnit = false;
    bool tableSheetRotationPos = false;
    int32_t tableSheetRotationTimes = 0;
    double scrapMarkCoordinateZoom = 100.0;
    double ratioTableRight = 0.0, ratioTableBottom = 0.0;
    double bulgeArcLength = 0.0, bulgeArcLengthPrev = 0.0, bulgeArcLengthMid = 0.0, bulgeArcLengthNext = 0.0;
    // Lengths of the last written front contour of a profile (the layout height reads them).
    double reducedInnerFlangeLength = 0.0, bulgeReduceFactor = 1.0;
    TTocka tockaSjecistaP{-10000000.0, -10000000.0};
    int32_t CreateWindow_Width = 0;
    int32_t CreateWindow_Height = 0;
    int32_t saveButtonFullWidth = 0;
    bool nc1CloseSettings = false;

    // Print texts of the area report.
    std::string AproximateItemsAreaCaptionPrintStr, AproximateItemsAreaPrintStr, AproximateItemsAreaUnitPrintStr;
    std::string AproximateItemsWeightCaptionPrintStr, AproximateItemsWeightPrintStr, AproximateItemsWeightUnitPrintStr;

    // ---------------------------------------------------------------- profile, tube and pipe layouts
    bool layoutBeamNestingPassed = false;
    bool layoutBeamNestingDXFExport = false;
    bool rotaryLayoutManualNested = false;
    bool tubePipeFrame = false;
    std::atomic<bool> rectTubeNesting{false};
    std::atomic<bool> pipeNesting{false};
    bool sheetCamTubesNesting = false;
    bool dxfProfileFileSavedWithDlg = false;
    bool show3DViewer = false;
    bool show3DSimulator = false;
    double tubeNestYHalfRadiusUp = 0.0;
    // Written by the tube and pipe designers for a rotary layout (0 otherwise); a profile
    // run places a layout as rotary while both are above 0.
    double tubeNestYWidthSlopeHeight = 0.0;
    // The part and contour of the final cut line of the last profile run (contour -1: the
    // part's frame was stretched for the final cut but no line was added), and how far that
    // run stretched the part's frame for it (mm).
    std::array<int32_t, 2> finalCutIndex{-1, -1};
    double finalCutStretch = 0.0;
    // The decoded elapsed time of the last profile run.
    uint16_t myHour = 0, myMin = 0, mySec = 0, myMilli = 0;
    double rectTubeThickness = 0.0, rectTubeWidth = 0.0, rectTubeHeight = 0.0, rectTubeLength = 0.0;
    double pipeDiameter = 0.0, pipeThickness = 0.0, pipeLength = 0.0, pipeLayoutHeightValue = 0.0;
    // The rest of the designers' tube and pipe data that the custom DXF file names read.
    double rectTubeRadius = 0.0, recTubeLayoutRadiusValue = 0.0;
    double pipeRadius = 0.0, pipeWidth = 0.0, pipeHeight = 0.0;
    double krajnjaTockaDesnoNESTING_X = 0.0;
    double krajnjaTockaDesnoPROFILE_NESTING_X = 0.0;
    // The placed parts' weight of the last area report: kg (metric) or lb (imperial).
    double ItemsAproximateWeight = 0.0;

    // ---------------------------------------------------------------- OpenGL handles of the main view
    // DC and RC stand for the main view's surface and context: non-null while the context
    // exists (owned by the view; the engines use them only through the view's lock).
    void* DC = nullptr;
    void* RC = nullptr;
    int32_t textFontSize = 0;

    // ---------------------------------------------------------------- thread components (owned by the window)
    TVltThread* BMDThread1 = nullptr;
    TVltThread* BMDThread2 = nullptr;
    TVltThread* BMDThread3 = nullptr;
    TVltThread* BMDThreadPoredak = nullptr;

    // Setting mirror read by the import library (NESTING_TYPE is declared with the kernel's fields).
    int32_t DXF_PARSER_INSUNITS = 0; // unit of unitless DXF files: 0 ask, 4 millimetres, 1 inches

    // The reporter through which this session's routines show their messages
    // (not owned; never null once the owner has set it up).
    TMessageReporter* reporter = nullptr;

    // ---------------------------------------------------------------- engine workers
    // The plain session fields that the engine workers of a run write (kojiNesting,
    // allItemsPointsCountVERTICES_KERF, nestedItemsNF, deletedPatternIndex) are written under
    // this lock and only when the value changes, so workers that write the same value never
    // race each other or the GUI thread's reads; run control sets kojiNesting before the
    // workers start. The alert lines have their own locked accessors.
    std::mutex engineFieldsMutex;
    // Called on an engine's worker thread; the owner hands each to the GUI thread (default:
    // nothing, headless). A part was excluded from the run (its button is to be disabled).
    virtual void EnginePartExcluded(int /*partIndex*/) {}
    // The point count of the parts to nest changed (the label shows it).
    virtual void EngineVertexPointCountChanged(int /*count*/) {}
    // Progress painting (only with DRAW_TEST): the view is to show the worker's snapshot and
    // repaint. The snapshot is the worker's copy; the owner keeps it or converts it, and
    // must not call OpenGL on the worker's thread.
    virtual void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> /*snapshot*/) {}
    // The lock under which a worker takes its progress snapshot: the view's paint lock,
    // which serialises drawing data shared with workers against the GUI thread's painting
    // (null: none, headless). Never held while waiting for a worker.
    virtual std::mutex* EngineSnapshotLock() { return nullptr; }

    // ---------------------------------------------------------------- reset
    // The tube and pipe modes a designer's part (or an NC1 bent-plate tube) set for the job
    // (rotaryLayoutManualNested, tubePipeFrame, rectTubeNesting, pipeNesting) are dropped
    // once no live part of the job is such a part: every live part is a profile piece with
    // its layout record of an I, U, M or RU section. True when they were dropped.
    bool DropStaleTubeModes();
    // Returns the session to its empty state: no parts, every per-part and role table at its
    // reset value, the focused part none, the tool "Select". The parts of steps that can fail
    // (the tables and the release) are guarded: a failure shows "ResetNestingSession - Error!"
    // and the reset ends there. Must not run while a worker uses the part sets.
    void ResetNestingSession();
    // Releases the dynamic part of the session in three guarded groups and a final one;
    // run as the last step of ResetNestingSession.
    void FreeNestingSessionArrays();
    // ResetNestingSession, then also the working fields of the kernel and engine blocks
    // that the session reset leaves to their owners (selection, engine start points).
    void ResetPartTables();
    // Empties the area and weight texts beside the sheet (and the print picture's).
    void ClearAreaFigureTexts();
protected:
    // The owner resets the controls of one reset stage (default: nothing, headless).
    virtual void ResetControls(TSessionResetStage) {}
    // The owner's repaint request for the view (default: nothing).
    virtual void RepaintView() {}

private:
    mutable std::mutex alertMutex_;

public:
    // --- Geometry kernel: tessellation, point reduction, vertex finding, overlap tests ---
    // Arc point distance in millimetres (0.1 until the settings are read).
    double ARC_POINTS_DISTANCE = 0.1;
    // Distance kept from the sheet edges, millimetres.
    double edgeDistance = 0.0;
    // "TRIANGULAR", "RECTANGULAR", "COMPLEX MIX" or "PROFILES".
    std::string NESTING_TYPE;
    bool IsBeamLayoutNestingType = false;
    // True while a drag on the view is in progress; the overlap tests end at once then.
    // Atomic: the mouse handlers on the GUI thread raise it while the post-nesting worker
    // clears it and its overlap tests read it.
    std::atomic<bool> mouseMovePressed{false};
    // A nesting run was started since the last mouse press on the view (the nested fills
    // are then drawn even while mouseMovePressed is still raised).
    bool nestingStartedSinceMousePress = false;
    // The parts selected as a group on the view.
    std::vector<int32_t> selectedPartsList;
    // Set to 0 by the full overlap test.
    int32_t overlapedPartIndex = 0;
    // Number of contour points of the parts shown, rewritten by every part drawing of a
    // pass (an engine's progress pass included) and by point reduction; atomic because
    // painting and the workers' checks run on different threads.
    std::atomic<int32_t> allItemsPointsCount{0};
    // Sample points of the engines inside an irregular sheet.
    TockePatternsLayouts initialCenterPoints;
    // Contour role tables read by the point reduction and the profile overlap test.
    ContourFlagTable& partsContoursListMarkerExportDXF;
    ContourFlagTable& partsLayoutFrameExportDXF;
    ContourFlagTable& partsContoursListUVOHRectanglesExportDXF;
    ContourFlagTable& partsContoursListStripExportDXF;
    ContourFlagTable& partsBOControlPointsListExportDXF;
    // --- end of the geometry kernel block ---

    // ---- Fields read and written by the shared engine core ----
    // (edgeDistance, read by the core too, is in the geometry kernel block above.)
    // The set the test drawing shows; an engine shares its own kerf set here.
    PartsContoursList partsContoursListTEST;
    // ---- end of the engine core's fields ----

    // ---- Kerf kernel: corner records, kerf flags, cutting order, irregular sheet ----
    // Corner records of the last kerf run (emptied at the start of each run).
    std::vector<TTockeKerfLine> tockeKerfCheck;
    std::vector<TTockeKerfLine> tockeKerfIntersectCheck;
    std::vector<TTockeKerfLine> tockeKerfConvexCheck;
    std::vector<TTockeKerfLine> tockeKerfConcaveCheck;
    std::vector<TTockeKerfLine> tockeKerfSubitemConvexCheck;
    std::vector<TTockeKerfLine> tockeKerfSubitemConcaveCheck;
    // True while partsContoursList holds kerf contours; set by the kerf routines.
    bool isPartListKerf = false;
    // Lead-ins were inserted into the contours (they are open tool paths then).
    bool isLeadInInserted = false;
    bool toolPathsAdded = false;
    bool layoutShapedConotursCreated = false;
    // Settings mirror of ENABLE_OVERLAPPED_CHECK (the nested-parts check runs when set).
    bool chckOverlappedAfterNestingCheck = false;
    // Cutting order and the parts taken into it.
    TCuttOrderIndex cuttOrderIndex;
    std::vector<int32_t> nestedItems_TN;
    // The texts of the main window's part-name list, item p naming part p.
    std::vector<std::string> cbxPartsList;
    // Irregular sheet nesting (the outline is irregularSheet).
    bool IsIrregularSheetNesting = false;
    bool IrregularSheetCreated = false;
    // (The alert lines and their Show/Hide routines are declared with the run-control group.)
    // ---- end of the kerf kernel block ----

    // ---- Part loading and preparation ----
    // A running point counter of preparation.
    int32_t allPointsCounter = 0;
    // The last centre of the start-orientation rotation.
    double RotationCenterX = 0.0;
    double RotationCenterY = 0.0;
    // At least one file was read completely by the last open command; its last accepted file.
    bool multiPartDXF = false;
    std::string SingleFileName;
    // Run state the open command clears and the window timers keep.
    bool alreadyPainted = false;
    int32_t onPaintCounter = 0;
    int32_t timerEscapeCounter = 0;
    int32_t navigationArrow = 1;          // 1 = forward
    bool blockCuttingPreviewPaint = false;
    // ---- end of part loading and preparation ----

    // ---- Sheet view: pointer state and the positions the paint pass reads ----
    struct TScreenPoint {
        int32_t X = 0;
        int32_t Y = 0;
    };
    struct TWorldPoint {
        double X = 0.0, Y = 0.0, Z = 0.0;
    };
    // Last cursor position over the view, window pixels (origin top left).
    TScreenPoint currentMousePos;
    // Window positions converted to view coordinates by the view's unprojection.
    TWorldPoint worldXYZ;
    TWorldPoint worldMMXYZ;
    bool leftButtonPressedDown = false;
    bool leftButtonPressedUp = false;
    // The rectangle selection, corners in part coordinates ((-1, -1) none).
    TTocka selectionRectStart{-1.0, -1.0};
    TTocka selectionRectEnd{-1.0, -1.0};
    bool selectionRectVisible = false;
    // The label point of the part numbered last, part coordinates.
    double RotationCenterBrojX = 0.0, RotationCenterBrojY = 0.0;
    // Centre of the rotation dials of the focused part, part coordinates.
    double RotationCircleCenterX = 0.0, RotationCircleCenterY = 0.0;
    // ---- end of the sheet view block ----

    // ---- Tool buttons, part adjustment and sheet rotation ----
    // The drop adjustment modes of the Move tool; at most one is on.
    bool partAdjustmentModeComplex = false;
    bool partAdjustmentModeSimple = false;
    // The probe points of the running adjustment (empty outside it; drawn with DRAW_TEST).
    TockePatternsLayouts ANestingMatrix;
    // The parts of the current sheet are turned by a quarter turn (the sheet rotation button).
    bool sheetRotationPos = false;
    // The zoom buttons: 0 while zoom-in is held, 1 while zoom-out is held; clicks counted.
    float zoomingState = 0.0f;
    int32_t zoomingCounter = 0;
    // Zoom bookkeeping of the mouse wheel; the Rotate tool clears both.
    std::string CurrZoomState;
    std::string zoomState;
    // ---- end of the tool buttons block ----
};

// The seconds from a run's start to `end` as the time displays show them: 0 while the start
// is unset (0: the run's workers have not started), not a number, or after `end`.
double RunElapsedSeconds(double start, double end);
