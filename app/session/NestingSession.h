#pragma once
// The session: the loaded parts with their contours and the per-part tables
// (index = part number, at most MAX_PARTS parts and MAX_CONTOURS contours a part).
// GUI-free; the main window inherits it, the libraries receive a pointer to it.
#include "geometry/GeometryTypes.h"
#include "geometry/KerfCorners.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TMessageReporter;

// Per-part placement record.
struct TPatternDXFParameters {
    int32_t itemID = -1;
    std::string FileName;
    double TranslationX = 0.0;
    double TranslationY = 0.0;
    double RotationAngle = 0.0;
    bool CanBeMirrored = false;
    int32_t tableID = -1;
    bool Rectangular = false;
    bool Concave = false;
    bool Circle = false;
    bool SmallPart = false;
    bool Spline = false;
    int32_t NestingTryCounter = 0;
};

using TDeletedPatternIndex = std::vector<int32_t>;
using TreducedPatternsIndex = std::array<int16_t, MAX_PARTS>;
using TBoolPartTable = std::array<bool, MAX_PARTS>;
using TProfileType = std::array<std::string, MAX_PARTS>;

class TNestingSession {
public:
    TNestingSession();
    virtual ~TNestingSession();
    TNestingSession(const TNestingSession&) = delete;
    TNestingSession& operator=(const TNestingSession&) = delete;

    // Part sets.
    PartsContoursList partsContoursList;
    PartsContoursList PartsContoursListKERF_CHECK;
    PartsContoursList partsContoursListToolPathsKerf;
    PartsContoursList partsContoursList_SC;
    bool isSheetCamDXF = false;
    PartsContoursList listVertexPoints;

    TcenterPartsRotation centerPartsRotation{};
    TcenterPartsRotation centerPartsRotationKERF{};

    // Per-part tables.
    TDeletedPatternIndex deletedPatternIndex;
    std::array<TPatternDXFParameters, MAX_PARTS> partsContoursListDXFParams{};
    TreducedPatternsIndex reducedPatternsIndex{};
    std::array<int32_t, MAX_PARTS> removedDuplicatePointsPatternsIndex{};
    TBoolPartTable overlapedPatternIndex{};
    TBoolPartTable outOfSheetPatternIndex{};
    TBoolPartTable reflectionPatternIndex{};
    TBoolPartTable nestedItemsNF{};
    std::array<double, MAX_PARTS> rotationAngleIndex{};
    TProfileType profileTypesListExportDXF{};

    int32_t AllLoadedPartsCount = 0;
    int32_t CurrIndex = -1;
    int32_t PartCurrentIndex = -1;
    int32_t currTableID = 0;

    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    TockePatternsLayouts irregularSheet;
    TockePatternsLayouts irregularSheetOriginal;

    // Setting mirror read by the import library (NESTING_TYPE is declared with the kernel's fields).
    int32_t DXF_PARSER_INSUNITS = 0; // unit of unitless DXF files: 0 ask, 4 millimetres, 1 inches

    // The reporter through which this session's routines show their messages
    // (not owned; never null once the owner has set it up).
    TMessageReporter* reporter = nullptr;

    // Empties the part sets and returns every per-part table to its empty state.
    void ResetPartTables();

    // --- Geometry kernel: tessellation, point reduction, vertex finding, overlap tests ---
    // Arc point distance in millimetres (0.1 until the settings are read).
    double ARC_POINTS_DISTANCE = 0.1;
    // Distance kept from the sheet edges, millimetres.
    double edgeDistance = 0.0;
    // "TRIANGULAR", "RECTANGULAR", "COMPLEX MIX" or "PROFILES".
    std::string NESTING_TYPE;
    bool IsBeamLayoutNestingType = false;
    // True while a drag on the view is in progress; the overlap tests end at once then.
    bool mouseMovePressed = false;
    // The parts selected as a group on the view.
    std::vector<int32_t> selectedPartsList;
    // Set to 0 by the full overlap test.
    int32_t overlapedPartIndex = 0;
    // Running point count of the point reduction.
    int32_t allItemsPointsCount = 0;
    // Sample points of the engines inside an irregular sheet.
    TockePatternsLayouts initialCenterPoints;
    // Contour role tables read by the point reduction and the profile overlap test.
    ContourFlagTable partsContoursListMarkerExportDXF{};
    ContourFlagTable partsLayoutFrameExportDXF{};
    ContourFlagTable partsContoursListUVOHRectanglesExportDXF{};
    ContourFlagTable partsContoursListStripExportDXF{};
    ContourFlagTable partsBOControlPointsListExportDXF{};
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
    // The two alert lines the view draws.
    std::string alertInfo111;
    std::string alertMessage222;
    void ShowAlertInfo_111(const std::string& AlertMessage) { alertInfo111 = AlertMessage; }
    void HideAlertInfo_111() { alertInfo111.clear(); }
    void ShowAlertMessage_222(const std::string& AlertMessage) { alertMessage222 = "    " + AlertMessage; }
    void HideAlertMessage_222() { alertMessage222.clear(); }
    // ---- end of the kerf kernel block ----
};
