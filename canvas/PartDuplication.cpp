/*
 * Makes copies of the focused part and finds them a place. PatternDuplicate extends the session's
 * tables by one slot, with TSlotUndo ready to take that back, then adds the buttons and the list
 * entry, focuses the copy and places it near its source or beside the sheet. Placement is by
 * trial: move, turn or mirror the copy, then ask Inside and Overlaps. The part contours and the
 * kerf-check contours have to change together, because the two tests read different sets.
 * duplicatePart makes one copy, DuplicateQuantity several, and both run their work inside Guarded.
 */
#include "canvas/PartDuplication.h"

#include "canvas/PartButtons.h"
#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartFill.h"
#include "geometry/PolygonTests.h"
#include "geometry/VertexFinding.h"
#include "model/NestingSession.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

// Step sizes are positive here, and the callers add the sign. With 51 moves at most, a coarse
// slide covers up to 255 units and a fine one up to 51.
constexpr double kSlideStep = 5.0;
constexpr double kFineStep = 1.0;
constexpr int kSlideMoves = 51;
constexpr double kAdjustLeftOffset = 20.0;
constexpr double kTurnAngle = 180.0;
constexpr double kFineEdgeBack = 2.5;
constexpr int kRelayoutPartCount = 46;
constexpr const char* kDuplicateFunction = "Duplicate";

// The seventeen contour-role tables a copy takes over from its source.
std::array<ContourFlagTable*, 17> CopiedRoleTables(TNestingSession& s)
{
    // These are pointers to the session's own tables, so the caller writes straight into them. A
    // role table missing from this list would keep the old content of the slot for a new copy.
    return {&s.partsContoursListMarkerExportDXF,        &s.partsContoursListStripExportDXF,
            &s.partsContoursListRadiusExportDXF,        &s.partsContoursListInitialCutLinesExportDXF,
            &s.partsContoursListCommonCutLinesExportDXF, &s.partsContoursListFinalCutLinesExportDXF,
            &s.partsContoursListUVOHRectanglesExportDXF, &s.partsExcludedCutLinesExportDXF,
            &s.partsExcludedBrokenSegmentsExportDXF,    &s.partsNewCutLinesAndSegmentsExportDXF,
            &s.partsLayoutFrameExportDXF,               &s.partsMainAKContoursListExportDXF,
            &s.partsAKVContoursListExportDXF,           &s.partsIKContoursListExportDXF,
            &s.partsBOContoursListExportDXF,            &s.partsBOControlPointsListExportDXF,
            &s.partsContoursListHolesWarningExportDXF};
}

bool Profiles(const TNestingSession& s) { return UpperText(s.NESTING_TYPE) == "PROFILES"; }

// Works on the part contours, whereas Overlaps works on the kerf-check contours; a change made to
// one set only would let the two tests disagree about where the part is.
bool Inside(TNestingSession& s, int n) { return ItemInTable(s, s.partsContoursList, s.irregularSheet, n, false); }

bool Overlaps(TNestingSession& s, int n) { return CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, n).isOverlaped; }

// Moves the focused copy by (dx, dy) in layout coordinates: contours, kerf-check contours,
// fills and both centres.
void Move(TNestingSession& s, double dx, double dy)
{
    // The y offset is negated, so callers can work with y growing upwards. No part index is
    // passed, so the copy must already be the focused part.
    PatternTranslationArrows(s, s.partsContoursList, false, dx, -dy, true);
    PatternTranslationArrows(s, s.PartsContoursListKERF_CHECK, false, dx, -dy, false);
}

// Also serves as its own undo: the placement code calls it a second time to take back a mirroring
// that did not pay off.
void Mirror(TNestingSession& s, int n)
{
    PatternMirror(s, s.partsContoursList, n, false, true, false);
    PatternMirror(s, s.PartsContoursListKERF_CHECK, n, false, true, false);
}

// Both sets of centres are computed again from the turned contours, so that a later turn or
// mirroring starts from current values.
void Turn(TNestingSession& s, int n, double angle)
{
    PatternRotationNTWithKerf(s, s.centerPartsRotation, n, angle, 0.0);
    NadjiSredisteRotacije(s, s.partsContoursList, n);
    NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, n);
}

// Slides the copy along X: each step moves by step; on leaving the sheet it moves back by
// edgeBack, on an overlap by overlapBack, and the slide ends.
void SlideX(TNestingSession& s, int n, double step, double edgeBack, double overlapBack)
{
    // With a step of -5 and an edgeBack of 10, a copy at x = 3 moves to -2, is found off the sheet
    // and goes back to 8. The place reached by moving back is not tested here; for a source on the
    // sheet PlaceCopyClear does that at the end.
    for (int i = 0; i < kSlideMoves; ++i) {
        Move(s, step, 0.0);
        if (!Inside(s, n)) {
            Move(s, edgeBack, 0.0);
            return;
        }
        if (Overlaps(s, n)) {
            Move(s, overlapBack, 0.0);
            return;
        }
    }
}

void SlideY(TNestingSession& s, int n, double step, double back)
{
    for (int i = 0; i < kSlideMoves; ++i) {
        Move(s, 0.0, step);
        // The coarse pass moves by -5 and back by 5, which undoes the last step exactly. The fine
        // pass moves by -1 and back by 5, which leaves the copy 4 units above its last free
        // position.
        if (!Inside(s, n) || Overlaps(s, n)) {
            Move(s, 0.0, back);
            return;
        }
    }
}

// The copy ends on the sheet clear of every other part: where the slides left it over a part
// or partly off the sheet, the first free place of a scan from the sheet's lower left corner,
// row by row, takes it; without one it waits beside the sheet, left of it.
void PlaceCopyClear(TNestingSession& s, int n)
{
    if (Inside(s, n) && !Overlaps(s, n))
        return;
    TRectPoints r{};
    nadjiItemRect(s, n, r);
    const double w = r.TopRight.X - r.BottomLeft.X, h = r.TopRight.Y - r.BottomLeft.Y;
    // Written as a negated comparison so that a NaN size is rejected too; w <= 0 would let it
    // through.
    if (!(w > 0.0) || !(h > 0.0))
        return;
    const double e = s.edgeDistance + s.itemsDistance;
    // Half the smaller side, but at least 5: a part of 200 x 80 is tried every 40 units, one of 8
    // x 6 every 5.
    const double step = std::max(kSlideStep, std::min(w, h) / 2.0);
    constexpr int kMaxTries = 20000;
    int tries = 0;
    // Move takes offsets, not positions, so the current lower left corner is tracked here and each
    // try moves by the difference.
    double atX = r.BottomLeft.X, atY = r.BottomLeft.Y;
    // The tries are counted over all rows, so the limit ends both loops. On a 3000 x 1500 sheet
    // with e = 15, a 200 x 80 part has 70 places in each of 35 rows, 2450 tries at most.
    for (double y = e; y + h <= s.sheetHeight - e && tries < kMaxTries; y += step)
        for (double x = e; x + w <= s.sheetWidth - e && tries < kMaxTries; x += step, ++tries) {
            Move(s, x - atX, y - atY);
            atX = x;
            atY = y;
            if (Inside(s, n) && !Overlaps(s, n))
                return;
        }
    // Puts the right edge of the copy at x = -50 and its bottom at y = e, wherever the last try
    // left it.
    Move(s, -w - 50.0 - atX, e - atY);
}

// The room the source and its copy take together beyond their own areas.
double PairWaste(const TRectPoints& r1, const TRectPoints& r2, double area)
{
    // Takes the copy to lie above the source. For a source from (0, 0) to (100, 50), a copy from
    // (20, 60) to (120, 110) and an area of 4000 each, the height is 110, the width 120 and the
    // result 13200 - 8000 = 5200.
    const double height = r2.TopRight.Y - r1.BottomLeft.Y;
    const double width = r1.BottomLeft.X >= r2.BottomLeft.X ? r1.TopRight.X - r2.BottomLeft.X
                                                            : r2.TopRight.X - r1.BottomLeft.X;
    return width * height - 2.0 * area;
}

int KerfPointTotal(const TNestingSession& s)
{
    long total = 0;
    for (const auto& part : s.PartsContoursListKERF_CHECK)
        for (const auto& c : part)
            if (c)
                total += c->Count();
    // The total is held to the largest 32-bit value, so the cast to int cannot wrap.
    return static_cast<int>(std::min<long>(total, INT32_MAX));
}

// What the copy's slot building changes, so that a failure can take all of it back.
struct TSlotUndo {
    int count = 0;
    size_t parts = 0, kerf = 0, sc = 0, profiles = 0, deleted = 0;
    int16_t reduced = -1;
    std::string folder;

    // Has to run before the part count or a table is changed, as it records sizes and the two
    // values of slot n that the building overwrites.
    void Take(const TNestingSession& s, int n)
    {
        count = s.AllLoadedPartsCount;
        parts = s.partsContoursList.size();
        kerf = s.PartsContoursListKERF_CHECK.size();
        sc = s.partsContoursList_SC.size();
        profiles = s.profilesLayoutsParameters.size();
        deleted = s.deletedPatternIndex.size();
        reduced = s.reducedPatternsIndex[static_cast<size_t>(n)];
        folder = s.itemFolderPath[static_cast<size_t>(n)];
    }
    // Tables are only ever shrunk and the folder text is swapped, so nothing needs to be allocated
    // while an error is being handled. The swap uses up the saved folder, so one Take serves one
    // Restore.
    void Restore(TNestingSession& s, int n) noexcept
    {
        s.AllLoadedPartsCount = count;
        if (s.partsContoursList.size() > parts)
            s.partsContoursList.resize(parts);
        if (s.PartsContoursListKERF_CHECK.size() > kerf)
            s.PartsContoursListKERF_CHECK.resize(kerf);
        if (s.partsContoursList_SC.size() > sc)
            s.partsContoursList_SC.resize(sc);
        if (s.profilesLayoutsParameters.size() > profiles)
            s.profilesLayoutsParameters.resize(profiles);
        if (s.deletedPatternIndex.size() > deleted)
            s.deletedPatternIndex.resize(deleted);
        s.reducedPatternsIndex[static_cast<size_t>(n)] = reduced;
        s.itemFolderPath[static_cast<size_t>(n)].swap(folder);
    }
};

// A parts-list entry without its leading "N. " (an entry without a number as it is).
std::string EntryWithoutNumber(const std::string& entry)
{
    // "12. Plate.dxf" becomes "Plate.dxf". "3D.dxf" stays whole, because its digit is not followed
    // by a dot and a space.
    size_t i = 0;
    while (i < entry.size() && entry[i] >= '0' && entry[i] <= '9')
        ++i;
    if (i > 0 && entry.compare(i, 2, ". ") == 0)
        return entry.substr(i + 2);
    return entry;
}

// Runs one duplicate command body, turning an escaping failure into a message.
template <typename F>
void Guarded(TDuplicationHost& host, F&& body)
{
    // Since no exception gets out, the lines after a Guarded call run in either case, and both
    // commands rely on that to put their state back.
    try {
        body();
    } catch (const std::exception& e) {
        host.ShowFailure(std::string(DuplicateFailureText) + " " + e.what());
    } catch (...) {
        host.ShowFailure(DuplicateFailureText);
    }
}

} // namespace

void CopyPartContoursToLastSlot(TNestingSession& s, PartsContoursList& set, int source)
{
    // The caller must have raised AllLoadedPartsCount already: the slot written is the last one
    // counted.
    const auto count = static_cast<size_t>(std::max(0, s.AllLoadedPartsCount));
    if (set.size() < count)
        set.resize(count);
    if (count == 0 || source < 0 || static_cast<size_t>(source) >= set.size())
        return;
    // Taken after the resize above, which could otherwise leave this reference dangling.
    const TPartContours& from = set[static_cast<size_t>(source)];
    TPartContours copy;
    copy.reserve(from.size());
    for (const PContour& c : from) {
        if (!c) {
            // An empty entry is kept as an empty entry, so the contour numbers of the copy match
            // those of the source and fit the copied role tables.
            copy.push_back(nullptr);
            continue;
        }
        // A new contour is built from the points. Sharing the pointer would move the source along
        // with the copy.
        copy.push_back(std::make_shared<TContour>(c->Points()));
    }
    set[count - 1] = std::move(copy);
}

bool PatternDuplicate(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host,
                      TcenterPartsRotation centres, TcenterPartsRotation kerfCentres, bool mayInvert,
                      TCopyPlace place)
{
    // The copy takes its centres from its own contours; the tables passed in are the
    // caller's snapshot and are not written back.
    (void)centres;
    (void)kerfCentres;
    // The text and the source index are read before the focus moves to the copy, because both must
    // describe the source.
    const std::string listText = buttons.PartsListText(s);
    const int src = s.CurrIndex;
    // Refuses a deleted entry, an index without contours and a full session. With fewer than
    // MAX_PARTS parts loaded, the new index stays below that limit.
    if (s.partsContoursList.empty() || listText.empty() || listText == DeletedPartText || src < 0
        || s.AllLoadedPartsCount >= MAX_PARTS || static_cast<size_t>(src) >= s.partsContoursList.size()
        || s.AllLoadedPartsCount > static_cast<int>(s.partsContoursList.size()))
        return false;
    const TDuplicateOptions opt = host.Options();
    const int n = s.AllLoadedPartsCount;
    const auto sn = static_cast<size_t>(n), ss = static_cast<size_t>(src);

    TSlotUndo undo;
    undo.Take(s, n);
    double offX = 0.0, offY = 0.0;
    bool sourceOnSheet = false;
    TRectPoints r1{};
    try {
        // Raised first, because CopyPartContoursToLastSlot finds its target slot from this count.
        s.AllLoadedPartsCount += 1;
        // If any entry refers to the source, the copy is entered under its own number, not under
        // that of the source.
        for (const int16_t r : s.reducedPatternsIndex)
            if (r == src) {
                s.reducedPatternsIndex[sn] = static_cast<int16_t>(n);
                break;
            }
        s.partsContoursList.resize(sn + 1);
        if (s.profilesLayoutsParameters.size() < sn + 1)
            s.profilesLayoutsParameters.resize(sn + 1);
        // The parameters are cloned, not shared, so a change to the copy's layout leaves the
        // source alone.
        if (ss < s.profilesLayoutsParameters.size() && s.profilesLayoutsParameters[ss])
            s.profilesLayoutsParameters[sn] = std::make_shared<TProfileLayoutParameters>(*s.profilesLayoutsParameters[ss]);
        s.itemFolderPath[sn] = s.itemFolderPath[ss];
        if (s.deletedPatternIndex.size() < sn + 1)
            s.deletedPatternIndex.resize(sn + 1, -1);
        s.deletedPatternIndex[sn] = -1;
        nadjiItemRect(s, src, r1);
        const double h = std::nearbyint(r1.TopRight.Y - r1.BottomLeft.Y);
        sourceOnSheet = Inside(s, src);
        if (sourceOnSheet && place == TCopyPlace::BesideTheSheet) {
            // Left of the sheet, where the waiting parts are laid out in slots afterwards.
            offX = -(r1.TopRight.X - r1.BottomLeft.X) - 50.0 - r1.BottomLeft.X;
            offY = s.edgeDistance + s.itemsDistance - r1.BottomLeft.Y;
            // Cleared so that PlaceCopyClear is not run at the end, which would bring the copy
            // back onto the sheet.
            sourceOnSheet = false;
        } else if (sourceOnSheet) {
            offX = opt.adjustLeft ? kAdjustLeftOffset : 0.0;
            // Lifts the copy by the height of the source and two item distances: with h = 80 and a
            // distance of 5 it moves up by 90, leaving a gap of about 10.
            offY = 2.0 * s.itemsDistance + h;
        }
        CopyPartContoursToLastSlot(s, s.partsContoursList, src);
        if (s.isSheetCamDXF) {
            if (s.partsContoursList_SC.size() < sn + 1)
                s.partsContoursList_SC.resize(sn + 1);
            TPartContours empty;
            // One empty contour for each contour of the source keeps the numbering of this set in
            // step with the main one.
            for (size_t k = 0; k < s.partsContoursList[ss].size(); ++k)
                empty.push_back(NewContour());
            s.partsContoursList_SC[sn] = std::move(empty);
        }
        NadjiSredisteRotacije(s, s.partsContoursList, src);
        NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, src);
        CopyPartContoursToLastSlot(s, s.PartsContoursListKERF_CHECK, src);
    } catch (...) {
        // No button, list entry or focus has been changed so far, so restoring the session's
        // tables is enough. A failure further down is not rolled back but reaches Guarded.
        undo.Restore(s, n);
        return false;
    }

    NadjiSredisteRotacije(s, s.partsContoursList, n);
    NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, n);
    s.rotationAngleIndex[sn] = s.rotationAngleIndex[ss];
    s.partsWallThickness[sn] = s.partsWallThickness[ss];
    s.designerParts[sn] = s.designerParts[ss];

    // The button pair: the copy is a part of its own, its parts-list entry the next number
    // of the list and the source's name (the list's current text without its number); the
    // mirror permission is the one the slot already holds.
    if (s.cbxPartsList.size() < sn + 1)
        s.cbxPartsList.resize(sn + 1);
    // With uniqueNO at 8, a copy of "3. Plate.dxf" is listed as "8. Plate.dxf".
    s.cbxPartsList[sn] = std::to_string(s.uniqueNO) + ". " + EntryWithoutNumber(listText);
    ++s.uniqueNO;
    buttons.PartsListEntryAdded(n);
    const TPartButtonGeometry g = PartButtonGeometry(n, s.CreateWindow_Height, n > 0 ? buttons.PartButtonRight(n - 1) : 0);
    buttons.CreatePartButtons(n, g, s.cbxPartsList[sn], s.reflectionPatternIndex[sn]);
    buttons.SetPartPanelWidth(PartPanelWidth(g));

    for (ContourFlagTable* table : CopiedRoleTables(s))
        (*table)[sn] = (*table)[ss];
    s.newShapedPartsFUllLayout[sn] = s.newShapedPartsFUllLayout[ss];
    s.profileTypesListExportDXF[sn] = s.profileTypesListExportDXF[ss];

    // Must come before the first Move, which acts on the focused part. It also makes this copy the
    // source of the next round in DuplicateQuantity.
    s.CurrIndex = n;
    buttons.SelectPartsListEntry(n);
    buttons.ShowPartNumber(n + 1);

    const bool profiles = Profiles(s);
    // The copy still lies exactly on its source here, so this asks whether the source is on the
    // sheet. Profiles stay where they are.
    if (!profiles && Inside(s, n))
        Move(s, offX, offY);
    s.nestedItemsNF[sn] = false;

    s.partsContoursListDXFParams[sn].tableID = s.currTableID;
    s.partsContoursListDXFParams[sn].FileName = s.cbxPartsList[sn];
    // A copy sent beside the sheet waits there as a loaded part does: it holds no placement.
    if (place == TCopyPlace::BesideTheSheet && !Inside(s, n))
        s.partsContoursListDXFParams[sn].FileName.clear();
    // Decided from the place after the first move, before the slides.
    if (Inside(s, n))
        s.nestedItemsNF[sn] = true;
    s.CurrFunction = kDuplicateFunction;
    FindPartVertices(s, s.partsContoursList, s.vertexPartsList, n);

    if (!profiles) {
        if (opt.inverse) {
            // The mirrored form is kept only if it overlaps nothing; otherwise the second call
            // turns it back.
            if (!s.isSheetCamDXF && mayInvert && Inside(s, n)) {
                Mirror(s, n);
                if (Overlaps(s, n))
                    Mirror(s, n);
            }
            if (opt.adjustLeft && mayInvert && Inside(s, n))
                Turn(s, n, kTurnAngle);
        }
        if (Inside(s, n)) {
            // Left first, then down, so the downward slide starts from the column the copy has
            // reached.
            if (opt.adjustLeft)
                SlideX(s, n, -kSlideStep, s.edgeDistance, s.itemsDistance);
            SlideY(s, n, -kSlideStep, kSlideStep);
        }
    }

    if (opt.adjustLeft && Inside(s, n)) {
        TRectPoints r2{};
        nadjiItemRect(s, n, r2);
        const TContour* outer = ContourAt(s.partsContoursList, n, 0);
        // The sign of a polygon's area depends on its direction, so the absolute value is used; a
        // missing outer contour counts as 0.
        const double area = outer ? std::fabs(PolygonArea(outer)) : 0.0;
        const double before = PairWaste(r1, r2, area);
        // Tries the other hand of the part, closes up in fine steps and compares the waste with
        // the value from before. Only a worse result is mirrored back, so a tie keeps the new
        // form. The fine slides themselves are not undone.
        Mirror(s, n);
        if (Overlaps(s, n))
            Mirror(s, n);
        if (!profiles) {
            SlideX(s, n, -kFineStep, kFineEdgeBack, kSlideStep);
            SlideY(s, n, -kFineStep, kSlideStep);
        }
        nadjiItemRect(s, n, r2);
        const double after = PairWaste(r1, r2, area);
        if (before < after)
            Mirror(s, n);
        // The fine slides may have shifted the copy, so the form chosen last is tested again at
        // its new place.
        if (Overlaps(s, n))
            Mirror(s, n);
    }

    // By now this is true only for a copy meant to stay near a source on the sheet.
    if (!profiles && sourceOnSheet)
        PlaceCopyClear(s, n);

    if (s.partsContoursListColor.size() < sn + 1)
        s.partsContoursListColor.resize(sn + 1);
    SetItemColor(s, n);
    if (!profiles)
        host.FinishPlacement();
    s.allItemsPointsCountREDUCE = KerfPointTotal(s);
    host.LayoutCheck();
    s.partButtonsCount = s.AllLoadedPartsCount;
    // Tests for equality, so the window is laid out again by the copy that brings the count to 46
    // and not by the later ones.
    if (s.AllLoadedPartsCount == kRelayoutPartCount)
        host.RelayoutForPartCount();
    return true;
}

void duplicatePart(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host,
                   TcenterPartsRotation centres, bool mayInvert)
{
    // A second call that arrives while a copy is being made, for instance from another click, is
    // dropped. Guarded lets no exception through, so the flag is cleared again in every case.
    if (s.FDuplicateInProgress)
        return;
    s.FDuplicateInProgress = true;
    Guarded(host, [&] {
        s.CurrFunction = kDuplicateFunction;
        s.loadingItemsDraw = 3;
        s.duplicateQuantity = 0;
        host.ShowDuplicateTool();
        PatternDuplicate(s, buttons, host, centres, s.centerPartsRotationKERF, mayInvert);
        // After a successful copy CurrIndex is the copy; after a refused one it is still the
        // source.
        buttons.ShowItemCount(KalkulirajBrojItema(s, false, buttons.PartsListText(s), "DUPLICATE", s.CurrIndex));
        buttons.SelectMoveTool();
    });
    s.FDuplicateInProgress = false;
    buttons.Repaint();
}

void DuplicateQuantity(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host, bool accepted,
                       int quantity)
{
    if (!accepted) {
        s.duplicateQuantity = 0;
        return;
    }
    s.duplicateQuantity = quantity;
    Guarded(host, [&] {
        s.CurrFunction = kDuplicateFunction;
        host.ShowDuplicateTool();
        // Each round copies the copy made before it. The loop ends early at the first refusal:
        // with room for 3 more parts, a request for 5 yields 3. A quantity of 0 or less makes
        // none.
        for (int i = 0; i < s.duplicateQuantity; ++i)
            if (!PatternDuplicate(s, buttons, host, s.centerPartsRotation, s.centerPartsRotationKERF, false,
                                  TCopyPlace::BesideTheSheet))
                break;
        buttons.ShowItemCount(KalkulirajBrojItema(s, false, buttons.PartsListText(s), "DUPLICATE", s.CurrIndex));
    });
    // Outside the guarded body, so the quantity is cleared and the move tool chosen even after a
    // failure.
    s.duplicateQuantity = 0;
    buttons.SelectMoveTool();
    buttons.Repaint();
}
