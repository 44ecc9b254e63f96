/*
 * Holds the working data of one nesting job and brings it from construction through a run back to
 * an empty state. The constructor allocates one heap block for the bulky tables and binds the
 * public reference members to slots in it, so users reach a table by name while the reset clears
 * the same tables in a loop. ResetPartTables calls ResetNestingSession, which ends by calling
 * FreeNestingSessionArrays; between the steps, virtual hooks let the owner update its controls.
 * The alert lines are the one part with its own mutex, taken by each accessor. The other members
 * are reset without a lock, so a reset needs the workers to be idle.
 */
#include "model/NestingSession.h"

#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace {

void ClearTable(ContourFlagTable& t)
{
    for (auto& row : t)
        row.fill(false);
}

// Releases a vector: length 0 and no storage left behind.
template <typename T>
void Release(std::vector<T>& v)
{
    // The swap hands the old storage to a temporary that dies at the end of the statement. A plain
    // clear() would set the length to 0 but keep the capacity allocated.
    std::vector<T>().swap(v);
}

} // namespace

// The fixed-size tables too large for a stack-allocated session: 36 contour role tables
// and the quantity records.
struct TNestingSession::TLargeTables {
    TQuantityPatternIndex quantity;
    // The empty braces start every flag as false, so a new session's tables equal cleared ones.
    // The quantity records need no braces, because their constructor writes the -1 marks.
    std::array<ContourFlagTable, 36> roles{};
};

// Slots of the role tables in TLargeTables::roles.
namespace {
// Each name is an index into roles, from kMarker = 0 to koRT = 35, which makes kRoleCount 36. The
// order carries no meaning, since the constructor binds by name, but kRoleCount must stay last and
// a slot must serve only one member, or two names would share one table.
enum RoleSlot : size_t {
    kMarker, kStrip, kUVOH, kLayoutFrame, kBOControl,
    kNewMarkers, kNewStrips, kRadius, kNewRadius, kInitialCut, kNewInitialCut, kFinalCut,
    kNewFinalCut, kNewUVOH, kMainAK, kNewMainAK, kNewLayoutFrame, kAKV, kNewAKV, kIK, kNewIK,
    kBO, kNewBO, kNewBOControl, kHolesWarning, kNewHolesWarning, kCommonCut, kExcludedCut,
    kExcludedBroken, kNewCutAndSegments, kuLT, kuRT, kvLT, kvRT, koLT, koRT, kRoleCount
};
// The array size in TLargeTables is a separate literal 36. A new slot needs both numbers raised,
// otherwise its index would lie past the end of roles.
static_assert(kRoleCount == 36, "the session keeps 36 contour role tables");
} // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// largeTables_ must therefore stay declared before every reference bound here, or the references
// would be taken through a pointer that is not yet set.
TNestingSession::TNestingSession()
    : largeTables_(std::make_unique<TLargeTables>()),
      quantityPatternIndex(largeTables_->quantity),
      newOpenDXFFilesPartsMarkers(largeTables_->roles[kNewMarkers]),
      newOpenDXFFilesPartsStrips(largeTables_->roles[kNewStrips]),
      partsContoursListRadiusExportDXF(largeTables_->roles[kRadius]),
      newOpenDXFFilesPartsRadius(largeTables_->roles[kNewRadius]),
      partsContoursListInitialCutLinesExportDXF(largeTables_->roles[kInitialCut]),
      newOpenDXFFilesPartsInitialCutLines(largeTables_->roles[kNewInitialCut]),
      partsContoursListFinalCutLinesExportDXF(largeTables_->roles[kFinalCut]),
      newOpenDXFFilesPartsFinalCutLines(largeTables_->roles[kNewFinalCut]),
      newOpenDXFFilesPartsUVOHRectangles(largeTables_->roles[kNewUVOH]),
      partsMainAKContoursListExportDXF(largeTables_->roles[kMainAK]),
      newPartsMainAKContoursList(largeTables_->roles[kNewMainAK]),
      newPartsLayoutFrameList(largeTables_->roles[kNewLayoutFrame]),
      partsAKVContoursListExportDXF(largeTables_->roles[kAKV]),
      newPartsAKVContoursList(largeTables_->roles[kNewAKV]),
      partsIKContoursListExportDXF(largeTables_->roles[kIK]),
      newPartsIKContoursList(largeTables_->roles[kNewIK]),
      partsBOContoursListExportDXF(largeTables_->roles[kBO]),
      newPartsBOContoursList(largeTables_->roles[kNewBO]),
      newPartsBOControlPointsList(largeTables_->roles[kNewBOControl]),
      partsContoursListHolesWarningExportDXF(largeTables_->roles[kHolesWarning]),
      newPartsContListHolesWarning(largeTables_->roles[kNewHolesWarning]),
      partsContoursListCommonCutLinesExportDXF(largeTables_->roles[kCommonCut]),
      partsExcludedCutLinesExportDXF(largeTables_->roles[kExcludedCut]),
      partsExcludedBrokenSegmentsExportDXF(largeTables_->roles[kExcludedBroken]),
      partsNewCutLinesAndSegmentsExportDXF(largeTables_->roles[kNewCutAndSegments]),
      uLT(largeTables_->roles[kuLT]),
      uRT(largeTables_->roles[kuRT]),
      vLT(largeTables_->roles[kvLT]),
      vRT(largeTables_->roles[kvRT]),
      oLT(largeTables_->roles[koLT]),
      oRT(largeTables_->roles[koRT]),
      partsContoursListMarkerExportDXF(largeTables_->roles[kMarker]),
      partsLayoutFrameExportDXF(largeTables_->roles[kLayoutFrame]),
      partsContoursListUVOHRectanglesExportDXF(largeTables_->roles[kUVOH]),
      partsContoursListStripExportDXF(largeTables_->roles[kStrip]),
      partsBOControlPointsListExportDXF(largeTables_->roles[kBOControl])
{
    // The "none" marks of a new session equal those after a reset.
    reducedPatternsIndex.fill(-1);
    // Zero is a valid part number, so the zeroed array a member starts with would not read as
    // "none"; -1 does.
    removedDuplicatePointsPatternsIndex.fill(-1);
    tockeIntersectCheck.fill(NoPoint);
    // The member's own initialiser is 0, which would name the first part.
    overlapedPartIndex = -1;
}

// Defined here and not in the header because unique_ptr needs the complete TLargeTables to delete
// it, and the header only declares that type.
TNestingSession::~TNestingSession() = default;

// Collects the tables straight from the block, so a new slot is covered without a change here. The
// pointers refer to the session's own storage and are valid only while the session lives.
std::vector<ContourFlagTable*> TNestingSession::AllContourRoleTables()
{
    std::vector<ContourFlagTable*> all;
    all.reserve(largeTables_->roles.size());
    for (auto& t : largeTables_->roles)
        all.push_back(&t);
    return all;
}

// ------------------------------------------------------------------------- alert lines

void TNestingSession::ShowAlertInfo_111(const std::string& text)
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    formatAlertMessage_111_Str = text;
}

void TNestingSession::HideAlertInfo_111()
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    formatAlertMessage_111_Str.clear();
}

void TNestingSession::ShowAlertMessage_222(const std::string& text)
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    // The four leading spaces are part of the stored line. An empty text therefore still leaves a
    // non-empty line, which counts as shown; only HideAlertMessage_222 removes it.
    formatAlertMessage_222_Str = "    " + text;
}

void TNestingSession::HideAlertMessage_222()
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    formatAlertMessage_222_Str.clear();
}

void TNestingSession::ShowAlertInfo_LoadingParts(const std::string& text)
{
    {
        // The inner block releases the mutex before RepaintView runs. An owner that painted at
        // once would call AlertLines, which takes the same non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(alertMutex_);
        formatAlertMessage_LoadingParts = text;
    }
    RepaintView();
}

// Unlike the matching Show routine, this one asks for no repaint, so the old line can stay on
// screen until the next one.
void TNestingSession::HideAlertInfo_LoadingParts()
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    formatAlertMessage_LoadingParts.clear();
}

TNestingSession::TAlertLines TNestingSession::AlertLines() const
{
    std::lock_guard<std::mutex> lock(alertMutex_);
    // All three strings are copied under a single lock, so the painter gets lines from one moment
    // and holds no reference to text that a worker may replace.
    return {formatAlertMessage_111_Str, formatAlertMessage_222_Str, formatAlertMessage_LoadingParts};
}

// ------------------------------------------------------------------------- reset

bool TNestingSession::DropStaleTubeModes()
{
    // With no tube mode set there is nothing to drop, and the parts need not be scanned.
    if (!rotaryLayoutManualNested && !tubePipeFrame && !rectTubeNesting.load() && !pipeNesting.load())
        return false;
    bool any = false;
    const size_t parts = std::min(partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    for (size_t p = 0; p < parts; ++p) {
        // Only an entry of -1 marks a live part. Deleted parts, and parts the index does not
        // reach, neither block the drop nor count as live.
        if (p >= deletedPatternIndex.size() || deletedPatternIndex[p] != -1)
            continue;
        any = true;
        const TProfileLayoutParameters* r =
            p < profilesLayoutsParameters.size() ? profilesLayoutsParameters[p].get() : nullptr;
        // Case and surrounding spaces do not matter: " ru " becomes "RU" and passes. A part
        // without a layout record gets an empty type, fails the test below and so keeps the modes.
        const std::string type = r ? UpperAscii(TrimSpaces(r->profileType)) : std::string();
        if (type != "I" && type != "U" && type != "M" && type != "RU")
            return false; // a designer's part, or another part of the tube modes
    }
    // A job with no live part proves nothing about its kind, so the modes stay as they are.
    if (!any)
        return false;
    rotaryLayoutManualNested = false;
    tubePipeFrame = false;
    rectTubeNesting = false;
    pipeNesting = false;
    return true;
}

// Steps 1 to 7 run outside the guard, so an exception from an owner's hook there reaches the
// caller. From step 8 on it is caught, and the steps after the failing one, including the release
// of the arrays, do not run.
void TNestingSession::ResetNestingSession()
{
    // 1. Run state and layout modes.
    FNestingStoppedByUser = false;
    terminateThreadCounter = 0;
    kojiNesting = "MANUAL";
    dxfProfileFileSavedWithDlg = false;
    tubeNestYHalfRadiusUp = 0.0;
    sheetCamTubesNesting = false;
    rotaryLayoutManualNested = false;
    tubePipeFrame = false;
    rectTubeNesting = false;
    pipeNesting = false;
    LastRepaintAfterNestingCounter = 0;
    RepaintEverySecondCounter = 0;
    show3DSimulator = false;
    show3DViewer = false;

    // 2. The settings dialog's inverse box: profile nesting never mirrors a piece; otherwise
    // it stays as the user set it (parts opened after a reset get the hand that setting
    // gives them, never a mirrored one the user did not allow).
    if (settingsMirror) {
        // This reads NESTING_TYPE before step 4 may overwrite it, hence the separate test of the
        // setting. With type "RECTANGULAR" and profile-only nesting set, the box is cleared here
        // although the type becomes "PROFILES" only later.
        if (UpperText(NESTING_TYPE) == "PROFILES" || settingsMirror->chkOnlyProfileNesting)
            settingsMirror->chbxInverseItem = false;
        // The hook comes after the values of its step are written, so an owner's override that
        // reads them sees the reset state. Keep this order when adding fields to a step.
        ResetControls(TSessionResetStage::InverseBox);
    }

    // 3.
    lastRepaintCounter = 0;
    AllThreadsClosed = false;
    layoutBeamNestingPassed = false;
    layoutBeamNestingDXFExport = false;
    layoutShapedConotursCreated = false;
    ResetControls(TSessionResetStage::RunState);

    // 4. Profile-only nesting of the settings fixes the nesting type.
    if (settingsMirror) {
        if (settingsMirror->chkOnlyProfileNesting) {
            NESTING_TYPE = "PROFILES";
            IsBeamLayoutNestingType = true;
        } else {
            IsBeamLayoutNestingType = false;
        }
    }

    // 5.
    NestingProcessState = false;
    duplicateMode = false;
    rotationButtonTimerCount = 0;
    allRectangularPartsCount = 0;
    allStarPartsCount = 0;
    allItemsPointsCountREDUCE_NO_LIMIT = 0;
    allItemsPointsCountREDUCE = 0;
    krajnjaTockaDesnoNESTING_X = 0.0;
    krajnjaTockaDesnoPROFILE_NESTING_X = 0.0;
    ResetControls(TSessionResetStage::Controls);

    // 6. The tolerance list's first entry is "0.00"; the owner's list may set another.
    MAX_TOLERANCE = 0.0;
    ResetControls(TSessionResetStage::ToleranceList);

    // 7.
    ResetControls(TSessionResetStage::PointCountLabels);

    // 8 to 19 run under one guard: a failure ends the reset with a message, and the fields
    // already reset stay reset.
    try {
        // 8. Quantity records.
        for (auto& q : quantityPatternIndex) {
            // Copies are listed by part number, so unused entries need -1; a 0 would claim part 0
            // as a copy.
            q.itemsDuplicates.fill(-1);
            q.currentNestedIndex = -1;
            q.itemDuplicatesCount = -1;
            q.originalItemsCount = -1;
            q.numOfSubitems = -1;
            q.rectLinesLength = -1.0;
            q.lengthOfAllLines = -1;
            q.lengthStratPointsAllSubitems = -1;
            q.numPointsMainContour = -1;
            q.areaMainContour = -1;
            q.areaSubitems = -1;
        }

        // 9. Role tables and per-part flags and texts.
        for (ContourFlagTable* t : AllContourRoleTables())
            ClearTable(*t);
        newShapedPartsFUllLayout.fill(false);
        for (auto& s : profileTypesListExportDXF)
            s.clear();
        for (auto& s : newProfileTypesList)
            s.clear();
        cutOrderCuttedParts.fill(false);

        // 10.
        partsReducedKerf = false;
        partsReducedKerfStartIndex = 0;
        partsReducedKerfEndIndex = 0;
        ResetControls(TSessionResetStage::PartsPointsLabel);

        // 11.
        startCut = false;
        IsAnySplineEntity = false;
        exportFormat = 2;
        anyLeadinDrawnSaveCheck = false;
        connectedSegmentsCounter = 0;
        allItemsPointsCount = 0;
        allItemsPointsCountColor = 0;
        itemsNestingCount = 0;
        CurrIndex = -1;
        PartRotationAngle = 1.0;
        ScrapRotationAngle = 0.2;
        CurrFunction = "Select";
        sheetQuantity = 1;
        nestingSaveSheetCount = 1;
        checkOverlapedScrapSheet = true;
        LoadItems = false;
        overlapedCounterReducer = 0;
        isFoundMeasurementUnit = false;

        // 12.
        ResetControls(TSessionResetStage::UnitDialog);

        // 13. The parts list starts anew with the job: its numbers restart at 1.
        cbxPartsList.clear();
        uniqueNO = 1;
        geometryCorruptedParts.fill(false);
        nestingSessionCounter = 0;
        ResetControls(TSessionResetStage::PartList);

        // 14.
        if (!isSheetCamDXF)
            ResetControls(TSessionResetStage::ExportButton);

        // 15.
        ClearAreaFigureTexts();
        ResetControls(TSessionResetStage::AreaLabels);

        // 16. Per-part placement state; the mirror flag follows the setting.
        for (int i = 0; i < MAX_PARTS; ++i) {
            reflectionPatternIndex[i] = canItemsInverse;
            overlapedPatternIndex[i] = false;
            overlapedSheetPatternIndex[i] = false;
            outOfSheetPatternIndex[i] = false;
            rotationAngleIndex[i] = 0.0;
            rotationAngleIndexNF[i] = 0.0;
            partsWallThickness[i] = 0.0;
            designerParts[i] = TDesignerPart{};
            centerPartsRotation[i] = TTocka{};
            // The members are reset one by one on purpose. Assigning a fresh record would also
            // wipe the classification members, such as itemID and Circle, which the reset keeps.
            TPatternDXFParameters& p = partsContoursListDXFParams[i];
            p.FileName.clear();
            p.translationX = 0.0;
            p.translationY = 0.0;
            p.rotationAngle = 0.0;
            p.canBeMirrored = false;
            p.tableID = 0;
            nestedItems[i] = false;
            nestedItemsNF[i] = false;
            itemsCenter[i] = TTocka{};
            tockeIntersectCheck[i] = NoPoint;
        }

        // 17.
        reducedPatternsIndex.fill(-1);
        removedDuplicatePointsPatternsIndex.fill(-1);

        // 18.
        numberOfTables = 0;
        currTableID = 0;
        scrapSheetNFCounter = 0;
        overlapedPartIndex = -1;
        toolPathsAdded = false;

        // 19.
        FreeNestingSessionArrays();
    } catch (const std::exception&) {
        // Without a reporter the failure is swallowed silently, and the reset still returns
        // normally.
        if (reporter)
            reporter->Message("ResetNestingSession - Error!");
    } catch (...) {
        if (reporter)
            reporter->Message("ResetNestingSession - Error!");
    }
}

void TNestingSession::FreeNestingSessionArrays()
{
    // Runs one group and turns any exception into that group's message. The rest of the failing
    // group is skipped, but the next groups still run, and ResetNestingSession does not see the
    // failure.
    auto guarded = [this](const char* message, auto&& body) {
        try {
            body();
        } catch (...) {
            if (reporter)
                reporter->Message(message);
        }
    };

    guarded("Deallocation memory error 1", [this] {
        Release(fileNames);
        Release(partsContoursList);
        Release(PartsContoursListKERF_CHECK);
        Release(partsContoursList_SC);
        Release(partsContoursListToolPathsKerf);
        Release(scrapSheetContourMarked);
        Release(scrapSheetContourNesting);
        Release(listVertexPoints);
        Release(partsVerticesKut);
        // The diagnostic set may share an engine's contours of the emptied session.
        Release(partsContoursListTEST);
    });

    guarded("Deallocation memory error 2", [this] {
        Release(alreadyCheckedTables);
        Release(deletedPatternIndex);
        Release(cuttOrderIndex);
        Release(profilesLayoutsParameters);
        Release(patternSegments);
        Release(patternSegmentsOrdering);
        Release(orderLineItems);
        Release(partsContoursListUndo);
        Release(partsContoursListUndoKERF);
        Release(tockePutanjeStroja);
        Release(nestedItems_TN);
        Release(cutPathPoints);
        // Zeroed before the call that may throw, so the counter agrees with the emptied
        // cutPathPoints even if that call fails.
        cutPointCounter = 0;
        // Last in its group: the one step that may throw leaves no table of the group behind.
        ClearAllColorTriangles();
    });

    guarded("Deallocation memory error 3", [this] {
        // The hook runs before the count is zeroed, so an owner removing its buttons can still
        // read how many there were.
        ResetControls(TSessionResetStage::PartButtons);
        partButtonsCount = 0;
        Release(tockeKerfCheck);
        Release(tockeKerfIntersectCheck);
        Release(tockeKerfConvexCheck);
        Release(tockeKerfConcaveCheck);
        Release(tockeKerfSubitemConvexCheck);
        Release(tockeKerfSubitemConcaveCheck);
    });

    // This needs no guard, since swapping with an empty vector allocates nothing. The part count
    // drops to 0 even when a group above has failed.
    Release(partsContoursListCOPY);
    AllLoadedPartsCount = 0;
}

void TNestingSession::ResetPartTables()
{
    // Must come first: it resets the job's shared state, and the lines below then finish the
    // fields it leaves alone.
    ResetNestingSession();
    // The overlap tests stop at once while this flag is raised, so a flag left over from a drag
    // would disable them for the next job.
    mouseMovePressed = false;
    selectedPartsList.clear();
    initialCenterPoints.clear();
    isPartListKerf = false;
    // Normally this list and the next are already released. Clearing them again matters when the
    // guarded reset ended early and never reached its release step.
    cuttOrderIndex.clear();
    nestedItems_TN.clear();
    PartCurrentIndex = -1;
    allPointsCounter = 0;
    RotationCenterX = 0.0;
    RotationCenterY = 0.0;
    multiPartDXF = false;
    SingleFileName.clear();
    alreadyPainted = false;
    onPaintCounter = 0;
    timerEscapeCounter = 0;
}

double RunElapsedSeconds(double start, double end)
{
    // Written as a negated comparison so that a start that is not a number fails too. A start of
    // 100.0 and an end of 112.5 give 12.5, while an end of 99.0 gives 0 and not -1. Without the
    // test for an unset start, the whole wall-clock value would be shown as elapsed time.
    if (!(start > 0.0) || !std::isfinite(start) || !std::isfinite(end) || end < start)
        return 0.0;
    return end - start;
}

// Clears only the stored texts. The labels on screen follow through the AreaLabels hook, which
// ResetNestingSession calls right after this.
void TNestingSession::ClearAreaFigureTexts()
{
    AproximateItemsAreaCaptionPrintStr.clear();
    AproximateItemsAreaPrintStr.clear();
    AproximateItemsAreaUnitPrintStr.clear();
    AproximateItemsWeightCaptionPrintStr.clear();
    AproximateItemsWeightPrintStr.clear();
    AproximateItemsWeightUnitPrintStr.clear();
}
