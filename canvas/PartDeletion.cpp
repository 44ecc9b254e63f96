/*
 * Removes parts from a nesting session and moves the view from sheet to sheet. The commands that
 * delete parts ask DeletionRefused before they change any, then either reset the session or have
 * DeleteOnePart mark the chosen parts one by one and count what is left. A deleted part keeps its
 * index, so loops run over the loaded total and test with Live. Undo is captured before the
 * marking, because the marking wipes the placement records. The browsing buttons end a running cut
 * walk first, then change currTableID, recompute the report and refresh the view.
 */
#include "canvas/PartDeletion.h"
#include "canvas/Undo.h"

#include "canvas/AreaReport.h"
#include "canvas/IrregularSheetPoints.h"
#include "canvas/PartButtons.h"
#include "geometry/Containment.h"
#include "geometry/CuttingOrder.h"
#include "geometry/IrregularSheet.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "parts/IdenticalParts.h"
#include "parts/PartLoading.h"
#include "parts/PartPlacement.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

constexpr const char* kDeletePartFunction = "Delete part";

// The range test comes first, so IsActivePart is asked only about indexes of loaded parts, and a
// focus index of -1 simply counts as not live.
bool Live(const TNestingSession& s, int p) { return p >= 0 && p < s.AllLoadedPartsCount && IsActivePart(s, p); }

// The emptied FileName is what marks a record as holding no placement. A tableID of 0 cannot do
// that, since 0 is also the index of the first sheet.
void ClearPlacement(TPatternDXFParameters& r)
{
    r.FileName.clear();
    r.translationX = 0.0;
    r.translationY = 0.0;
    r.rotationAngle = 0.0;
    r.canBeMirrored = false;
    r.tableID = 0;
}

// The reset after the last live part went: as FullReset, then the "Select" tool and the
// drawing of the loaded parts.
void ResetAfterLastPart(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    // The tool and the drawing mode are set after the reset, so they hold whatever the reset
    // leaves in those fields.
    FullReset(s, buttons, host);
    s.CurrFunction = "Select";
    s.loadingItemsDraw = 1;
}

std::string ShortestNumber(double v)
{
    char buf[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double: 2440.0 gives "2440", 1250.5 gives "1250.5". It adds no terminating zero, so the
    // string has to end at r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The cutting-path walk of the preview stops when another sheet is shown.
void StopCutWalk(TNestingSession& s, TDeletionHost& host)
{
    // The browsing buttons call this before they change currTableID, so the path points of the old
    // sheet are gone when the next one is drawn.
    s.tockePutanjeStroja.clear();
    s.cutPathPoints.clear();
    s.cutPointCounter = 0;
    s.startCut = false;
    s.orderIndex = -1;
    s.currCutOrderIndex = -1;
    host.StopCutWalkTimer();
    host.RefreshView();
}

// Expects currTableID to name the new sheet already and RecomputeSheetReport to have run, because
// a cut-order timer that is still active makes this skip BuildCutOrderIndex.
void AfterSheetChange(TNestingSession& s, TDeletionHost& host)
{
    host.RefreshView();
    if (s.cuttingPreview && !s.anyLeadinDrawnSaveCheck && !host.CutOrderTimerActive()
        && (s.loadingItemsDraw == 2 || s.loadingItemsDraw == 3))
        BuildCutOrderIndex(s);
    host.ShowSheetSize(SheetSizeText(s.sheetWidth, s.sheetHeight, s.MeasurementSystem));
}

void RecomputeSheetReport(TNestingSession& s, TDeletionHost& host)
{
    TAreaReport report;
    CalculateAreaWeight(s, std::string(), nullptr, report);
    host.StopCutOrderTimer();
}

} // namespace

std::string ExceptionClassName(const std::exception& e)
{
    int status = 0;
    // __cxa_demangle allocates the text with malloc, so it is released with free, which also
    // accepts the null pointer of a failed call. After a failure the raw typeid name is returned.
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : typeid(e).name();
    std::free(name);
    return out;
}

bool DeletionRefused(TNestingSession& s)
{
    // One running worker or the flag alone is enough to refuse. A null thread pointer counts as
    // not running.
    bool running = s.ASomeDLLStillRuning.load();
    // The post-nesting worker prepares the parts a deletion would change.
    for (const TVltThread* t : {s.BMDThread1, s.BMDThread2, s.BMDThread3, s.BMDThreadPoredak})
        running = running || (t && t->Running());
    // Without a reporter the refusal is silent, but the result is still true.
    if (running && s.reporter)
        s.reporter->Show(TMsgKind::Information, std::string(), NestingStillInProgressText);
    return running;
}

// AllLoadedPartsCount does not fall when DeleteOnePart deletes a part, so it cannot tell whether
// any is left. With 5 parts loaded and 2 of them deleted it stays 5, and this returns 3.
int LivePartCount(const TNestingSession& s)
{
    int n = 0;
    for (int p = 0; p < s.AllLoadedPartsCount; ++p)
        n += Live(s, p) ? 1 : 0;
    return n;
}

// Does not ask DeletionRefused itself; callers do that once, before the first part. After
// deletedPatternIndex is written the part is no longer live, so an index that occurs twice in a
// selection is deleted and counted once.
bool DeleteOnePart(TNestingSession& s, TPartButtonsHost& buttons, int p, bool focusPrevious)
{
    if (!Live(s, p) || !ValidPartIndex(p))
        return false;
    const auto sp = static_cast<size_t>(p);
    buttons.SetPartButtonsEnabled(p, false);
    // A deleted part is booked as nested: this flag is set and itemsNestingCount goes up, the
    // count ClearCurrentSheetPlacements compares with AllLoadedPartsCount.
    s.nestedItems[sp] = true;
    ClearPlacement(s.partsContoursListDXFParams[sp]);
    s.itemsNestingCount += 1;
    if (s.cbxPartsList.size() <= sp)
        s.cbxPartsList.resize(sp + 1);
    s.cbxPartsList[sp] = DeletedPartText;
    buttons.PartsListEntryChanged(p);
    buttons.ShowPartNumber(p + 1);
    // New slots are filled with -1, the mark of a live part; a fill of 0 would make the parts in
    // between look deleted.
    if (s.deletedPatternIndex.size() <= sp)
        s.deletedPatternIndex.resize(sp + 1, -1);
    s.deletedPatternIndex[sp] = p;
    // The enabled test keeps the focus off a neighbour that was deleted earlier, since deletion
    // disables the buttons.
    if (focusPrevious && p > 0 && buttons.PartButtonEnabled(p - 1))
        PartButtonClick(s, buttons, p - 1);
    buttons.ShowItemCount(KalkulirajBrojItema(s, false, buttons.PartsListText(s), "DELETED", p));
    // The tube modes go with the job's last designer's part.
    s.DropStaleTubeModes();
    return true;
}

void FullReset(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    s.ResetNestingSession();
    host.SelectSheetAgain();
    s.isLeadInInserted = false;
    s.HideAlertInfo_111();
    s.HideAlertMessage_222();
    host.Relayout();
    buttons.Repaint();
}

bool DeleteAllParts(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    if (DeletionRefused(s))
        return false;
    // Set only after the refusal test, and taken back before both later returns; a further early
    // return has to do the same.
    buttons.SetWaitCursor(true);
    s.CurrFunction = kDeletePartFunction;
    // A lone outline loaded for irregular-sheet nesting becomes the sheet.
    if (s.IsIrregularSheetNesting && !s.IrregularSheetCreated && s.AllLoadedPartsCount == 1) {
        if (const TContour* outer = ContourAt(s.partsContoursList, 0, 0)) {
            CopyListToArray(s.irregularSheetOriginal, *outer);
            // The outline was opened where the loading put it (beside the sheet): as the sheet
            // it starts at the sheet's origin, its bounding box's lower left corner at (0, 0).
            if (!s.irregularSheetOriginal.empty()) {
                // The search starts from a point of the outline, not from 0, which would be wrong
                // for an outline lying wholly at positive coordinates. An outline from (-450, 20)
                // to (-50, 320) gives x0 = -450 and y0 = 20 and ends up from (0, 0) to (400, 300).
                double x0 = s.irregularSheetOriginal.front().X, y0 = s.irregularSheetOriginal.front().Y;
                for (const TTocka& q : s.irregularSheetOriginal) {
                    x0 = std::min(x0, q.X);
                    y0 = std::min(y0, q.Y);
                }
                for (TTocka& q : s.irregularSheetOriginal) {
                    q.X -= x0;
                    q.Y -= y0;
                }
            }
            // The working sheet is copied after the shift, and only this copy goes through the
            // edge-distance scaling. The adjustment points are taken from the unscaled outline.
            s.irregularSheet = s.irregularSheetOriginal;
            scalePolygonToolPathKerf_IRREGULARSHEET(s, s.irregularSheet, s.edgeDistance);
            SetIrregularAdjustmentPoints(s, s.irregularSheetOriginal);
            s.IrregularSheetCreated = true;
        }
    }
    if (s.selectedPartsList.empty()) {
        FullReset(s, buttons, host);
        buttons.SetWaitCursor(false);
        return true;
    }
    // The loop runs over a copy, because DeleteOnePart clicks part buttons and a change to
    // selectedPartsList during the loop would otherwise upset the iteration.
    const std::vector<int32_t> selected = s.selectedPartsList;
    CaptureUndoDeletion(s, selected);
    if (s.AllLoadedPartsCount > 0)
        for (const int p : selected)
            DeleteOnePart(s, buttons, p, true);
    s.selectedPartsList.clear();
    if (LivePartCount(s) == 0) {
        ResetAfterLastPart(s, buttons, host);
    } else {
        host.Relayout();
        buttons.Repaint();
    }
    buttons.SetWaitCursor(false);
    return true;
}

bool DeleteAll(TNestingSession& s)
{
    if (DeletionRefused(s))
        return false;
    // There is no window host here, so any redrawing or realigning is up to the caller.
    s.ResetNestingSession();
    return true;
}

std::vector<int32_t> NestedPartsOfTheSheet(TNestingSession& s)
{
    // The parts nested on the sheet shown; the parts beside it (parked, left off by a run)
    // and those of other sheets are not.
    std::vector<int32_t> nested;
    for (int p = 0; p < s.AllLoadedPartsCount; ++p) {
        if (!Live(s, p) || !ValidPartIndex(p) || s.outOfSheetPatternIndex[static_cast<size_t>(p)])
            continue;
        const TPatternDXFParameters& r = s.partsContoursListDXFParams[static_cast<size_t>(p)];
        // The sheet index is compared only for a record with a FileName. With sheet 1 shown, a
        // record placed on sheet 2 is skipped, while a part without a placement counts by its
        // centre alone.
        if (!ItemCenterInTable(s, p) || (!r.FileName.empty() && r.tableID != s.currTableID))
            continue;
        nested.push_back(p);
    }
    return nested;
}

bool DeleteNestedParts(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    if (DeletionRefused(s))
        return false;
    s.CurrFunction = kDeletePartFunction;
    // The whole list is made before the first deletion, since deleting clears the records the
    // choice depends on.
    const std::vector<int32_t> nested = NestedPartsOfTheSheet(s);
    // Ctrl+Z brings them back while parts remain (the last part's deletion resets the job).
    CaptureUndoDeletion(s, nested);
    for (const int32_t p : nested)
        DeleteOnePart(s, buttons, p);
    if (LivePartCount(s) == 0) {
        ResetAfterLastPart(s, buttons, host);
        return true;
    }
    s.layoutBeamNestingPassed = false;
    s.layoutShapedConotursCreated = false;
    s.loadingItemsDraw = 1;
    s.CurrFunction = "Select";
    // The parts are already deleted at this point, so a failed preparation is reported and the
    // window is still realigned and repainted.
    try {
        host.PrepareParts();
    } catch (const std::exception& e) {
        if (s.reporter)
            s.reporter->Message(std::string(PreparePartsFailedText) + "\n" + ExceptionClassName(e) + "\n" + e.what());
    }
    host.Relayout();
    buttons.Repaint();
    return true;
}

bool DeleteFocusedPart(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    if (DeletionRefused(s))
        return false;
    // Ctrl+Z brings the part back.
    const bool undoable = Live(s, s.CurrIndex) && CaptureUndoDeletion(s, {s.CurrIndex});
    if (!DeleteOnePart(s, buttons, s.CurrIndex)) {
        // Nothing was deleted, so the undo entry pushed just before is dropped again. The result
        // stays true, as false is kept for a refusal.
        if (undoable)
            --s.undoCounterIndex;
        return true;
    }
    if (LivePartCount(s) == 0)
        ResetAfterLastPart(s, buttons, host);
    else
        buttons.Repaint();
    return true;
}

bool ToolsActionsDeleteFocusedPart(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    // The palette is hidden and the focus moved before DeleteFocusedPart tests for a refusal, so
    // both happen even when the deletion is refused.
    host.HideToolsPalette();
    s.CurrIndex = s.PartCurrentIndex;
    return DeleteFocusedPart(s, buttons, host);
}

void ClearCurrentSheetPlacements(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host)
{
    if (s.itemsNestingCount >= s.AllLoadedPartsCount) {
        // Read before the reset, which may change it, because the panel is hidden according to the
        // state before.
        const bool outsideCam = s.isSheetCamDXF;
        s.ResetNestingSession();
        buttons.SetAutonestEnabled(false);
        if (outsideCam)
            host.HideSheetSizePanel();
    }
    // Only the placement goes: the parts stay loaded, and deletedPatternIndex is not written.
    for (size_t p = 0; p < s.partsContoursListDXFParams.size(); ++p)
        if (s.partsContoursListDXFParams[p].tableID == s.currTableID) {
            s.nestedItemsNF[p] = false;
            ClearPlacement(s.partsContoursListDXFParams[p]);
        }
    host.HideDeleteQuestion();
    s.loadingItemsDraw = 3;
    host.RefreshView();
    buttons.Repaint();
}

std::string SheetSizeText(double width, double height, const std::string& measurementSystem)
{
    if (measurementSystem == "METRIC")
        return ShortestNumber(width) + " x " + ShortestNumber(height);
    // Sizes are held in millimetres, 25.4 to the inch: 1219.2 by 2438.4 is shown as 48.00 x 96.00
    // with an inch mark.
    return FormatTwoDecimals(width / 25.4) + " x " + FormatTwoDecimals(height / 25.4) + "\"";
}

void btnNextTableClick(TNestingSession& s, TDeletionHost& host)
{
    s.CurrFunction = "BrowseSheet";
    if (s.startCut)
        StopCutWalk(s, host);
    if (s.currTableID < s.numberOfTables - 1) {
        s.currTableID += 1;
        RecomputeSheetReport(s, host);
        s.scrapSheetNFCounter = s.numberOfTables;
        const auto sheet = static_cast<size_t>(s.currTableID);
        if (s.alreadyCheckedTables.size() <= sheet)
            s.alreadyCheckedTables.resize(sheet + 1, 0);
        // 0 means not yet checked. After a step forward the sheet index is at least 1, so storing
        // it marks the sheet and the overlap check runs once per sheet.
        if (s.alreadyCheckedTables[sheet] == 0) {
            CheckIfNestedPartsAreOverlapped(s);
            s.alreadyCheckedTables[sheet] = s.currTableID;
        }
        AfterSheetChange(s, host);
    }
    // This second index steps on its own, even when currTableID already stands on the last sheet.
    if (s.scrapSheetNFCurrIndex < s.scrapSheetNFCounter - 1) {
        s.scrapSheetNFCurrIndex += 1;
        host.RefreshView();
    }
}

void btnPreviousTableClick(TNestingSession& s, TDeletionHost& host)
{
    s.CurrFunction = "BrowseSheet";
    if (s.startCut)
        StopCutWalk(s, host);
    // Going back runs no overlap check; only the forward button does that.
    if (s.currTableID > 0) {
        s.currTableID -= 1;
        RecomputeSheetReport(s, host);
        s.startCut = false;
        AfterSheetChange(s, host);
    }
    if (s.scrapSheetNFCurrIndex > 0) {
        s.scrapSheetNFCurrIndex -= 1;
        host.RefreshView();
    }
}
