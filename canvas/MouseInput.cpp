/*
 * Turns mouse presses, moves, releases, wheel steps and double clicks on the canvas into changes
 * of the session: the focused part, the active tool, the place of parts and the selected group.
 * The handlers return flags such as repaint or showToolsPalette and leave the window's work to the
 * caller. A left press stores the starting point, moves shift things by the distance since the
 * previous event, and the release tests overlaps and stores the placement. CurrFunction selects
 * the branch taken and CurrIndex the part acted on, with -1 for none. View coordinates have Y
 * opposite to part coordinates, so Y changes sign wherever one becomes the other.
 */
#include "canvas/MouseInput.h"
#include "canvas/PartAdjustment.h"

#include "canvas/Dragging.h"
#include "canvas/PartTransforms.h"
#include "canvas/ScrapSheet.h"
#include "canvas/Undo.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartFill.h"
#include "geometry/PartArea.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "canvas/AreaReport.h"
#include "platform/PlainText.h"
#include "view/ZoomController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The margin around the sheet within which a rectangle selection starts.
constexpr double SelectionMargin = 100.0;
constexpr double PanSensitivity = 1.3;

// Checks every bound before it indexes, so any integer may be passed, including a stale entry of
// the selection.
bool LivePartOfSheet(const TNestingSession& s, int i)
{
    return i >= 0 && i < s.AllLoadedPartsCount && i < MAX_PARTS && static_cast<size_t>(i) < s.partsContoursList.size()
        && static_cast<size_t>(i) < s.deletedPatternIndex.size() && s.deletedPatternIndex[static_cast<size_t>(i)] == -1
        && s.partsContoursListDXFParams[static_cast<size_t>(i)].tableID == s.currTableID;
}

// Indexes without a range check; PartsHitAt calls LivePartOfSheet first for that reason. Fewer
// than three points enclose no area to click on.
bool HasOuterContour(const TNestingSession& s, int i)
{
    const TPartContours& part = s.partsContoursList[static_cast<size_t>(i)];
    return !part.empty() && part[0] && part[0]->Count() >= 3;
}

bool EditingAllowed(const TNestingSession& s, bool locked)
{
    return !locked && s.AllLoadedPartsCount >= 1 && !s.partsContoursList.empty();
}

// Checks the range and nothing else: a deleted part can still pass, which is why CanvasMouseUp
// looks at deletedPatternIndex before it writes a record.
bool FocusedValid(const TNestingSession& s)
{
    return s.CurrIndex >= 0 && s.CurrIndex < s.AllLoadedPartsCount
        && static_cast<size_t>(s.CurrIndex) < s.partsContoursList.size();
}

// A part's self-intersection mark moves with it; a coordinate of NoIntersectionMark means none.
constexpr double NoIntersectionMark = 1000000.0;
// Takes view distances, so dy is subtracted: a mark at (10, 20) moved by dx = 5, dy = 3 ends at
// (15, 17).
void MoveIntersectionMark(TNestingSession& s, int p, double dx, double dy)
{
    if (p < 0 || p >= MAX_PARTS)
        return;
    TTocka& m = s.tockeIntersectCheck[static_cast<size_t>(p)];
    // The marker value must stay untouched. Once shifted it would no longer compare equal and
    // would pass for a real mark.
    if (m.X != NoIntersectionMark && m.Y != NoIntersectionMark) {
        m.X += dx;
        m.Y -= dy;
    }
}

// Reports a failed step through the session's reporter; the handler then goes on.
void ReportStepFailure(TNestingSession& s, TMsgKind kind, const char* text)
{
    if (s.reporter)
        s.reporter->Show(kind, std::string(), text);
}

// The selection keeps only entries that are still live parts of the sheet shown.
void PruneSelection(TNestingSession& s)
{
    auto& sel = s.selectedPartsList;
    sel.erase(std::remove_if(sel.begin(), sel.end(), [&](int i) { return !LivePartOfSheet(s, i); }), sel.end());
}

// After a drop: a part new to the cutting order is appended to it, and a part dropped into
// the usable sheet without a fill gets one. A failure is reported; the release goes on.
void RefreshDroppedPartFill(TNestingSession& s)
{
    try {
        const int p = s.CurrIndex;
        if (!FocusedValid(s))
            return;
        // The search keeps a part from entering the cutting order twice when it is dropped
        // repeatedly.
        if (std::find(s.cuttOrderIndex.begin(), s.cuttOrderIndex.end(), p) == s.cuttOrderIndex.end())
            s.cuttOrderIndex.push_back(p);
        s.IsBeamLayoutNestingType = s.NESTING_TYPE == "PROFILES";
        const auto up = static_cast<size_t>(p);
        const bool unfilled = up >= s.partsContoursListColor.size() || s.partsContoursListColor[up].empty();
        // With no fill list at all nothing is filled. Otherwise a part counts as unfilled when the
        // list is too short for it or its entry is empty.
        if (!s.partsContoursListColor.empty() && unfilled
            && ItemInTable(s, s.partsContoursList, s.irregularSheet, p, s.IsBeamLayoutNestingType))
            SetItemColor(s, p);
    } catch (const std::exception&) {
        ReportStepFailure(s, TMsgKind::Information, FillRefreshErrorText);
    }
}

} // namespace

std::string UtilisationAlertText(int APercent) { return "Utilisation: " + std::to_string(APercent) + " %   "; }

// On failure both stored positions keep their old values, so a handler that ignores the result
// works on with the last known point. On success both hold the same point.
bool worldCoordinate(TNestingSession& session, double X, double Y)
{
    if (!session.zoomController)
        return false;
    double x = 0.0, y = 0.0;
    if (!session.zoomController->WindowToScene(X, Y, x, y))
        return false;
    session.worldXYZ = {x, y, 0.0};
    session.worldMMXYZ = {x, y, 0.0};
    return true;
}

namespace {

// The live parts of the current sheet that the drawing state lets the cursor hit, whose
// contours hold (X, Y) by the test given, in ascending part order.
template <class THit>
std::vector<int> PartsHitAt(const TNestingSession& session, const THit& hit)
{
    std::vector<int> hits;
    const int state = session.loadingItemsDraw;
    if (state != 2 && state != 3)
        return hits;
    for (int i = 0; i < session.AllLoadedPartsCount; ++i) {
        if (!LivePartOfSheet(session, i) || !HasOuterContour(session, i))
            continue;
        // In state 2 a part with an empty FileName can be hit only when nestedItemsNF marks it;
        // state 3 does not ask.
        if (state == 2 && session.partsContoursListDXFParams[static_cast<size_t>(i)].FileName.empty()
            && !session.nestedItemsNF[static_cast<size_t>(i)])
            continue;
        if (hit(i))
            hits.push_back(i);
    }
    return hits;
}

} // namespace

// Tests contour 0 alone, so a click inside a hole of a part still counts as a click on that part.
std::vector<int> PartsUnderCursor(const TNestingSession& session, double X, double Y)
{
    return PartsHitAt(session, [&](int i) {
        return PtInPolygonList(session.partsContoursList[static_cast<size_t>(i)][0].get(), X, Y);
    });
}

std::vector<int> PartsWithMaterialUnderCursor(const TNestingSession& session, double X, double Y)
{
    return PartsHitAt(session, [&](int i) { return PtOnPartMaterial(session, session.partsContoursList, i, X, Y); });
}

// A part is taken when its centre lies in the rectangle, edges included; its outline plays no
// role. The corners may come in any order: (200, 150) and (50, 20) select centres with X from 50
// to 200 and Y from 20 to 150. Both must be in part coordinates, with Y already negated.
std::vector<int> PartsInSelectionRect(const TNestingSession& session, TTocka a, TTocka b)
{
    std::vector<int> parts;
    const double x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X);
    const double y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
    for (int i = 0; i < session.AllLoadedPartsCount && i < MAX_PARTS; ++i) {
        if (!LivePartOfSheet(session, i))
            continue;
        const TTocka c = session.centerPartsRotation[static_cast<size_t>(i)];
        if (c.X >= x0 && c.X <= x1 && c.Y >= y0 && c.Y <= y1)
            parts.push_back(i);
    }
    return parts;
}

void PatternTranslationMouseMove(TNestingSession& session, TCanvasMouseState& state, double X, double Y,
                                 bool AWithFills)
{
    const double dx = X - state.prevMMX;
    const double dy = Y - state.prevMMY;
    // Stored before the early return, so movement made without a valid focus is used up and does
    // not show as a jump later.
    state.prevMMX = X;
    state.prevMMY = Y;
    if (!FocusedValid(session) || (dx == 0.0 && dy == 0.0))
        return;
    // The view distance (dx, dy) is the part travel (dx, -dy).
    MoveIntersectionMark(session, session.CurrIndex, dx, dy);
    // The kerf contours must travel by the same distance as the drawn ones, because the overlap
    // tests on release read the kerf list.
    PatternTranslationArrows(session, session.PartsContoursListKERF_CHECK, false, dx, dy, false);
    PatternTranslationArrows(session, session.partsContoursList, false, dx, dy, AWithFills);
}

// Works out the distance once and applies it to every live member, so the group keeps its shape.
void MoveSelectedParts(TNestingSession& session, TCanvasMouseState& state, double X, double Y)
{
    const double dx = X - state.prevMMX;
    const double dy = Y - state.prevMMY;
    state.prevMMX = X;
    state.prevMMY = Y;
    if (dx == 0.0 && dy == 0.0)
        return;
    const int focused = session.CurrIndex;
    for (int p : session.selectedPartsList) {
        if (!LivePartOfSheet(session, p))
            continue;
        // PatternTranslationArrows is given no part number, so each member becomes the focus in
        // turn. The real focus is put back after the loop.
        session.CurrIndex = p;
        MoveIntersectionMark(session, p, dx, dy);
        PatternTranslationArrows(session, session.PartsContoursListKERF_CHECK, false, dx, dy, false);
        PatternTranslationArrows(session, session.partsContoursList, false, dx, dy, true);
    }
    session.CurrIndex = focused;
}

// Returns the middle of the box around all points of the selected live parts, not their average: X
// values 0, 10, 10, 10 give 5. With no points it returns false and leaves x and y alone.
bool SelectedPartsCenter(const TNestingSession& session, double& x, double& y)
{
    // Starts with the box inside out, so the first point sets all four limits. The lower limit has
    // to be lowest(), since min() of a double is a small positive number.
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    bool any = false;
    for (int p : session.selectedPartsList) {
        if (!LivePartOfSheet(session, p))
            continue;
        for (const PContour& c : session.partsContoursList[static_cast<size_t>(p)]) {
            if (!c)
                continue;
            for (const auto& q : c->Points()) {
                x0 = std::min(x0, q.X);
                x1 = std::max(x1, q.X);
                y0 = std::min(y0, q.Y);
                y1 = std::max(y1, q.Y);
                any = true;
            }
        }
    }
    if (!any)
        return false;
    x = (x0 + x1) / 2.0;
    y = (y0 + y1) / 2.0;
    return true;
}

// The current focus wins if it is among the hits; otherwise the hit with the highest index does,
// as hits are in ascending order. For hits 2, 5 and 7, focus 5 stays 5 and focus 1 becomes 7.
int PalettePartUnderCursor(const TNestingSession& session, double X, double Y)
{
    // Drawing states other than 2 and 3 hit nothing; the palette then acts on the focus.
    const std::vector<int> hits = PartsWithMaterialUnderCursor(session, X, Y);
    if (hits.empty())
        return session.CurrIndex;
    if (std::find(hits.begin(), hits.end(), session.CurrIndex) != hits.end())
        return session.CurrIndex;
    return hits.back();
}

// The order of steps matters: a zoom is turned back into a tool first, then the button flags and
// the scene position are updated, then the focus is chosen, and only then does the tool follow
// from the focus.
TCanvasMouseResult CanvasMouseDown(TNestingSession& s, TCanvasMouseState& st, TCanvasButton button, int X, int Y,
                                   bool AEditLocked)
{
    TCanvasMouseResult r;
    if (s.startCut) {
        // The cutting preview draws step by step: a press holds the picture until the release.
        r.freezeDrawing = true;
        return r;
    }
    s.currentMousePos = {X, Y};
    if (s.AllLoadedPartsCount < 1 || s.partsContoursList.empty())
        return r;
    s.mouseMovePressed = false;
    s.nestingStartedSinceMousePress = false;
    if (s.CurrFunction == "Zoom") {
        // The zoom only changed the view: the press works with the tool the user chose.
        s.CurrFunction = st.toolBeforeZoom == "Move" ? "Move" : "Select";
        st.toolBeforeZoom.clear();
    }
    const bool left = button == TCanvasButton::Left;
    if (left) {
        s.leftButtonPressed = true;
        s.leftButtonPressedDown = true;
        s.leftButtonPressedUp = false;
        s.rightButtonPressed = false;
    } else if (button == TCanvasButton::Right) {
        s.rightButtonPressed = true;
        s.leftButtonPressed = false;
        s.leftButtonPressedDown = false;
        s.leftButtonPressedUp = false;
        r.hideFocusList = true;
    }
    worldCoordinate(s, X, Y);
    const bool edit = EditingAllowed(s, AEditLocked);
    // focusedSelected is set when the user picks from the focus list. The next press then keeps
    // that part and does not search again, which would bring the same list back.
    if (edit && s.CurrFunction == "Move" && s.leftButtonPressed && !s.focusedSelected) {
        st.focusList = PartsUnderCursor(s, s.worldXYZ.X, s.worldXYZ.Y);
        // The list stays filled while the choice is open, and CanvasMouseMove does nothing until
        // it is emptied, so no part is dragged meanwhile.
        if (st.focusList.size() >= 2) {
            // The user picks one of them; the focus stays until then.
            r.showFocusList = true;
        } else {
            // One hit becomes the focus; a press on no part clears it to -1.
            s.CurrIndex = st.focusList.empty() ? -1 : st.focusList.front();
            st.focusList.clear();
            r.hideFocusList = true;
        }
        r.clickPartButton = s.CurrIndex >= 0;
    }
    if (button == TCanvasButton::Right) {
        // The palette's commands act on the part under the cursor, which becomes the focus.
        if (edit) {
            const int part = PalettePartUnderCursor(s, s.worldXYZ.X, s.worldXYZ.Y);
            r.clickPartButton = part >= 0 && part != s.CurrIndex;
            s.CurrIndex = part;
            st.focusList.clear();
        }
        r.showToolsPalette = true;
    } else {
        r.hideToolsPalette = true;
    }
    // Needs the position converted above. The first move measures from these values, so a stale
    // pair would make the part jump by the gap.
    if (left) {
        s.TranslateXStart = s.worldXYZ.X;
        s.TranslateYStart = s.worldXYZ.Y;
        st.prevMMX = s.worldMMXYZ.X;
        st.prevMMY = s.worldMMXYZ.Y;
    }
    if (edit && left && s.CurrFunction == "Move" && FocusedValid(s)) {
        // Every press on a part in the usable sheet can be taken back, moved or not.
        s.IsBeamLayoutNestingType = s.NESTING_TYPE == "PROFILES";
        r.undoCaptured = CaptureUndoPart(s, s.CurrIndex);
    }
    // Tested before Select can turn into Move below, so a press inside the scrap outline drags the
    // outline even when a part has the focus.
    if (edit && s.CurrFunction == "Select" && PointInCurrentScrapSheet(s, s.worldXYZ.X, s.worldXYZ.Y)) {
        // A press inside the current scrap sheet's outline drags the outline.
        s.CurrFunction = "ScrapMove";
    } else if (edit && left && s.CurrFunction == "Select") {
        s.CurrFunction = s.CurrIndex >= 0 ? "Move" : "Select";
    }
    // An open focus list is exempt, because the Move tool must survive until the user has picked a
    // part.
    if (s.CurrIndex < 0 && !r.showFocusList && s.CurrFunction != "ScrapMove")
        s.CurrFunction = "Select";
    if (left && s.CurrFunction == "Select") {
        // A press in Select drops a group that followed the cursor and starts a rectangle.
        s.firstClickAfterMove = 0;
        st.canDragSelectedParts = false;
        // Y is negated so that the rectangle is in the same coordinates as the part centres and
        // the sheet: a view Y of -300 is stored as 300.
        s.selectionRectStart = TTocka{s.worldXYZ.X, -s.worldXYZ.Y};
        s.selectedPartsList.clear();
    }
    if (s.zoomController) {
        s.zoomController->UpdateMousePosition(static_cast<float>(s.worldXYZ.X), static_cast<float>(s.worldXYZ.Y));
        // Started on every left press, whatever the tool; CanvasMouseMove decides later whether
        // the drag really pans.
        if (left)
            s.zoomController->StartPan(static_cast<float>(s.worldXYZ.X), static_cast<float>(s.worldXYZ.Y));
    }
    r.repaint = true;
    return r;
}

// Handles at most one kind of drag per event, tried in this order: the focused part, the scrap
// outline, the selected group, then a pan or a selection rectangle. The last three are reached
// only if the earlier ones did not apply.
TCanvasMouseResult CanvasMouseMove(TNestingSession& s, TCanvasMouseState& st, int X, int Y, bool AEditLocked)
{
    TCanvasMouseResult r;
    if (s.AllLoadedPartsCount < 1 || !st.focusList.empty())
        return r;
    s.currentMousePos = {X, Y};
    const bool edit = EditingAllowed(s, AEditLocked);
    if (!worldCoordinate(s, X, Y))
        return r;
    if (edit && s.CurrFunction == "Move" && s.leftButtonPressed && FocusedValid(s)) {
        try {
            PatternTranslationMouseMove(s, st, s.worldMMXYZ.X, s.worldMMXYZ.Y, true);
            // From 50000 points up the flag is raised and the overlap test during the drag is
            // skipped; CanvasMouseUp tests on release in any case when the part lies in the sheet.
            s.mouseMovePressed = s.allItemsPointsCount.load() >= 50000;
            if (!s.mouseMovePressed && s.TURBO_Boosted_CPU)
                CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, s.CurrIndex);
            // The part has been moved, so the next press searches under the cursor again.
            s.focusedSelected = false;
        } catch (const std::exception&) {
            ReportStepFailure(s, TMsgKind::Information, MovePartErrorText);
        }
        r.repaint = true;
        return r;
    }
    if (edit && s.CurrFunction == "ScrapMove" && s.leftButtonPressed) {
        r.repaint = MoveScrapSheet(s, st.prevMMX, st.prevMMY, s.worldMMXYZ.X, s.worldMMXYZ.Y);
        return r;
    }
    if (s.CurrFunction != "Select")
        return r;
    // Does not ask for a pressed button: the group follows the cursor freely until a press in
    // Select, a wheel turn or a double click drops it.
    if (edit && !s.selectedPartsList.empty() && s.firstClickAfterMove >= 1 && st.canDragSelectedParts) {
        MoveSelectedParts(s, st, s.worldMMXYZ.X, s.worldMMXYZ.Y);
        r.repaint = true;
        return r;
    }
    if (!s.leftButtonPressed)
        return r;
    s.selectionRectEnd = TTocka{s.worldMMXYZ.X, -s.worldMMXYZ.Y};
    const bool endInMargin = PtInTable(s.sheetWidth, s.sheetHeight, s.selectionRectEnd.X, s.selectionRectEnd.Y,
                                       SelectionMargin);
    const bool startInMargin = PtInTable(s.sheetWidth, s.sheetHeight, s.selectionRectStart.X,
                                         s.selectionRectStart.Y, SelectionMargin);
    // A rectangle needs both ends within the margin and at least one part inside the sheet;
    // otherwise the drag pans.
    if (s.selectedPartsList.empty() && (!startInMargin || !endInMargin || NoPartInsideTable(s))) {
        // Outside the sheet margin the drag pans the view instead of drawing a rectangle.
        s.selectionRectStart = s.selectionRectEnd = TTocka{-1.0, -1.0};
        s.selectionRectVisible = false;
        if (s.zoomController) {
            s.zoomController->UpdateMousePosition(static_cast<float>(s.worldXYZ.X), static_cast<float>(s.worldXYZ.Y));
            s.zoomController->Pan(static_cast<float>(s.worldXYZ.X), static_cast<float>(s.worldXYZ.Y),
                                  static_cast<float>(PanSensitivity));
        }
        r.repaint = true;
        return r;
    }
    s.selectionRectVisible = true;
    st.selectionRepaintToggle = !st.selectionRepaintToggle;
    // Up to a width of 50 every move repaints; beyond that the toggle lets every second one
    // through, halving the drawing work.
    r.repaint = std::fabs(s.selectionRectEnd.X - s.selectionRectStart.X) <= 50.0 || st.selectionRepaintToggle;
    return r;
}

// Ends the drag in a fixed order: adjust the dropped part, test overlaps, store its record,
// collect the rectangle's parts, then attach the group to the cursor. Later steps read what
// earlier ones changed.
TCanvasMouseResult CanvasMouseUp(TNestingSession& s, TCanvasMouseState& st, TCanvasButton button, int X, int Y,
                                 bool AEditLocked)
{
    TCanvasMouseResult r;
    const bool left = button == TCanvasButton::Left;
    // Comes before the early return, so a pan begun by the press is ended even when the rest of
    // the release is skipped.
    if (left && s.zoomController)
        s.zoomController->EndPan();
    if (s.AllLoadedPartsCount < 1 || s.CurrIndex > s.AllLoadedPartsCount - 1)
        return r;
    s.currentMousePos = {X, Y};
    s.mouseMovePressed = false;
    const bool edit = EditingAllowed(s, AEditLocked);
    if (left) {
        s.leftButtonPressed = false;
        s.leftButtonPressedDown = false;
        s.leftButtonPressedUp = true;
    } else if (button == TCanvasButton::Right) {
        s.rightButtonPressed = false;
        s.leftButtonPressed = false;
        s.leftButtonPressedDown = false;
    }
    worldCoordinate(s, X, Y);
    // CanvasMouseWheel turns the focused part about this point, so it is refreshed from the part's
    // centre on each release.
    if (FocusedValid(s))
        s.RotationCircleCenterX = s.centerPartsRotation[static_cast<size_t>(s.CurrIndex)].X,
        s.RotationCircleCenterY = s.centerPartsRotation[static_cast<size_t>(s.CurrIndex)].Y;
    if (edit && s.CurrFunction == "Move" && FocusedValid(s) && s.leftButtonPressed)
        PatternTranslationMouseMove(s, st, s.worldMMXYZ.X, s.worldMMXYZ.Y, true);
    // The drop adjustment, when the cursor lies in the quadrant in which the sheet is drawn.
    if (edit && s.CurrFunction == "Move" && !s.leftButtonPressed
        && (s.partAdjustmentModeComplex || s.partAdjustmentModeSimple) && FocusedValid(s)) {
        worldCoordinate(s, X, Y);
        if (s.worldXYZ.X > 0.0 && s.worldXYZ.Y < 0.0) {
            try {
                // Profile layouts have an adjustment of their own. Both variants receive the
                // normal and the kerf centres.
                if (s.NESTING_TYPE != "PROFILES")
                    AdjustPartOnSheet(s, s.CurrIndex, s.centerPartsRotation, s.centerPartsRotationKERF);
                else
                    AdjustPartOnProfileLayout(s, s.CurrIndex, s.centerPartsRotation, s.centerPartsRotationKERF);
            } catch (const std::exception&) {
                ReportStepFailure(s, TMsgKind::Warning, PartAdjustmentErrorText);
            }
        }
    }
    // Follows the adjustment, so the overlap marks describe the place where the part ends up.
    if (edit && left && s.CurrFunction == "Move" && FocusedValid(s)) {
        const int p = s.CurrIndex;
        s.IsBeamLayoutNestingType = s.NESTING_TYPE == "PROFILES";
        // The parts the picked part overlapped before the move are tested again, then the part.
        const bool profiles = s.NESTING_TYPE == "PROFILES";
        const auto test = [&](int part) {
            if (part < 0 || !ValidPartIndex(part) || static_cast<size_t>(part) >= s.PartsContoursListKERF_CHECK.size())
                return;
            if (profiles)
                CheckIfPartOverlapedOnProfileLayout_KERF(s, s.PartsContoursListKERF_CHECK, part);
            else
                CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, part);
        };
        try {
            if (ItemInTable(s, s.partsContoursList, s.irregularSheet, p, s.IsBeamLayoutNestingType)) {
                // Parts that no longer touch the moved one need testing too, or their old overlap
                // marks would remain.
                for (const int32_t other : s.CurrAoRI)
                    test(other);
                test(p);
            }
        } catch (const std::exception&) {
            ReportStepFailure(s, TMsgKind::Warning, MoveErrorText);
        }
    }
    // Cleared only after the loop above has read it, so the next drag starts with an empty list.
    if (edit)
        s.CurrAoRI.clear();
    if (edit && left)
        r.utilisationReport = true;
    if (edit && left && s.CurrFunction == "Move" && FocusedValid(s)) {
        const int p = s.CurrIndex;
        if (s.deletedPatternIndex[static_cast<size_t>(p)] == -1) {
            auto& rec = s.partsContoursListDXFParams[static_cast<size_t>(p)];
            // The name list can be shorter than the part list; the record then keeps the FileName
            // it has.
            if (static_cast<size_t>(p) < s.cbxPartsList.size())
                rec.FileName = s.cbxPartsList[static_cast<size_t>(p)];
            // A non-empty FileName together with this tableID is what makes the drawing treat the
            // part as lying on the current sheet.
            rec.tableID = s.currTableID;
            rec.translationX = s.centerPartsRotation[static_cast<size_t>(p)].X;
            rec.translationY = s.centerPartsRotation[static_cast<size_t>(p)].Y;
            rec.canBeMirrored = s.reflectionPatternIndex[static_cast<size_t>(p)];
            s.nestedItemsNF[static_cast<size_t>(p)] =
                ItemInTable(s, s.partsContoursList, s.irregularSheet, p, s.IsBeamLayoutNestingType);
        }
    }
    if (edit && s.CurrFunction == "ScrapMove" && s.leftButtonPressed)
        MoveScrapSheet(s, st.prevMMX, st.prevMMY, s.worldMMXYZ.X, s.worldMMXYZ.Y);
    if (s.CurrFunction != "Rotate" && s.CurrFunction != "ScrapMove" && s.CurrIndex == -1) {
        // A release on no part ends the tool: Move All (Select), with its button pressed.
        s.CurrFunction = "Select";
        r.clickSelectTool = true;
    }
    // Dragging the scrap outline lasts for one press; the next press starts from Move.
    if (s.CurrFunction == "ScrapMove")
        s.CurrFunction = "Move";
    s.selectionRectVisible = false;
    if (edit && left && s.CurrFunction == "Select" && !NoPartInsideTable(s)
        && PtInTable(s.sheetWidth, s.sheetHeight, s.selectionRectStart.X, s.selectionRectStart.Y, SelectionMargin)
        && PtInTable(s.sheetWidth, s.sheetHeight, s.selectionRectEnd.X, s.selectionRectEnd.Y, SelectionMargin)) {
        // The corner is taken again from the release point, because the last move event may have
        // come from a slightly different place.
        s.selectionRectEnd = TTocka{s.worldXYZ.X, -s.worldXYZ.Y};
        s.selectedPartsList = PartsInSelectionRect(s, s.selectionRectStart, s.selectionRectEnd);
        st.selectedPartsCount = static_cast<int>(s.selectedPartsList.size());
        if (!s.selectedPartsList.empty() && s.selectionRectStart.X > 0.0 && s.selectionRectEnd.X > 0.0)
            r.undoCaptured = CaptureUndoGroup(s);
    }
    // A release that belongs to a menu action or a double click does not count. After a double
    // click the counter stays at 0 on its release and reaches 1 on the next one.
    if (!s.prevMenuAction)
        ++s.firstClickAfterMove;
    s.prevMenuAction = false;
    if (s.CurrFunction == "Select" && !s.selectedPartsList.empty() && s.firstClickAfterMove >= 1
        && s.selectionRectStart.X > -1.0 && s.selectionRectStart.Y > -1.0) {
        // Done before the centre is computed, so parts deleted or moved to another sheet since the
        // selection do not pull the cursor away.
        PruneSelection(s);
        // The group follows from its centre: the cursor goes there.
        st.canDragSelectedParts = CenterCursorOnSelectedParts(s, st);
        r.centerCursor = st.canDragSelectedParts;
    }
    // Reset at the very end, since the selection and the group step above still read both corners.
    s.selectionRectStart = s.selectionRectEnd = TTocka{-1.0, -1.0};
    if (edit && s.settingsMirror && s.settingsMirror->chbxEnableColor)
        RefreshDroppedPartFill(s);
    r.repaint = true;
    return r;
}

// Zooms with every tool except Rotate and ScrapRotation, which turn the focused part or the scrap
// sheet. In either case the selected group is dropped first.
TCanvasMouseResult CanvasMouseWheel(TNestingSession& s, TCanvasMouseState& st, int ADelta, bool AShiftDown,
                                    bool AEditLocked)
{
    TCanvasMouseResult r;
    if (s.CurrFunction == "Processing items")
        return r;
    r.hideToolsPalette = true;
    if (s.AllLoadedPartsCount < 1)
        return r;
    s.mouseWheelActive = true;
    s.selectedPartsList.clear();
    st.canDragSelectedParts = false;
    s.firstClickAfterMove = 0;
    if (s.CurrFunction != "Rotate" && s.CurrFunction != "ScrapRotation") {
        s.mouseMovePressed = false;
        // Saved on the first wheel step only. A second step would store Zoom itself, and the next
        // press could no longer return to Move.
        if (s.CurrFunction != "Zoom")
            st.toolBeforeZoom = s.CurrFunction;
        s.CurrFunction = "Zoom";
        // A leftover fraction of a notch must not add to a rotation started later.
        st.wheelRotationRest = 0;
        // The wheel event brings no position, so the last one stored by the other handlers is
        // converted, and the zoom is given the point under the cursor.
        worldCoordinate(s, s.currentMousePos.X, s.currentMousePos.Y);
        if (s.zoomController) {
            s.zoomController->UpdateMousePosition(static_cast<float>(s.worldXYZ.X), static_cast<float>(s.worldXYZ.Y));
            // 120 units make one notch, so a delta of 60 zooms by half of WheelZoomPerNotch.
            s.zoomController->Zoom(static_cast<float>(ADelta / 120.0 * WheelZoomPerNotch), MinZoomLevel, MaxZoomLevel);
        }
        r.repaint = true;
        return r;
    }
    if (!EditingAllowed(s, AEditLocked))
        return r;
    const bool scrap = s.CurrIndex < 0;
    if (!scrap && !FocusedValid(s))
        return r;
    // High-resolution wheels send fractions of a notch: one step per 120 accumulated.
    st.wheelRotationRest += ADelta;
    // Three events of 50 add up to 150: one step is made and 30 is kept. A single event of -250
    // makes two steps down and keeps -10.
    while (std::abs(st.wheelRotationRest) >= 120) {
        const bool up = st.wheelRotationRest > 0;
        st.wheelRotationRest -= up ? 120 : -120;
        // Down makes the step negative, up positive (clockwise on the screen).
        if ((!up && s.PartRotationAngle > 0) || (up && s.PartRotationAngle < 0)) {
            // The sign flips only when it disagrees with the wheel, and the size stays: 15 turned
            // down becomes -15 and remains so on further steps down. Both angles flip together.
            s.PartRotationAngle = -s.PartRotationAngle;
            s.ScrapRotationAngle = -s.ScrapRotationAngle;
        }
        if (scrap) {
            // Without a focused part the wheel turns the current scrap sheet.
            RotateScrapSheet(s, s.scrapSheetNFCurrIndex);
            continue;
        }
        // Both contour lists and both sets of centres are passed, so the kerf copy can turn with
        // the drawn part.
        PatternRotationCIRCLE(s, s.partsContoursList, s.centerPartsRotation, s.PartsContoursListKERF_CHECK,
                              s.centerPartsRotationKERF, s.vertexPartsList, s.CurrIndex, s.RotationCircleCenterX,
                              s.RotationCircleCenterY, true, true, AShiftDown);
    }
    r.repaint = true;
    return r;
}

// Accepts only a part that is in the open list, so a late or repeated pick changes nothing.
// Emptying the list lets CanvasMouseMove work again.
TCanvasMouseResult CanvasFocusListPick(TNestingSession& s, TCanvasMouseState& st, int APart)
{
    TCanvasMouseResult r;
    if (std::find(st.focusList.begin(), st.focusList.end(), APart) == st.focusList.end())
        return r;
    s.CurrIndex = APart;
    s.focusedSelected = true;
    s.leftButtonPressedFocusedParts = true;
    st.focusList.clear();
    r.hideFocusList = true;
    r.clickPartButton = true;
    r.repaint = true;
    return r;
}

TCanvasMouseResult CanvasDoubleClick(TNestingSession& s, TCanvasMouseState& st)
{
    TCanvasMouseResult r;
    if (s.AllLoadedPartsCount < 1)
        return r;
    s.firstClickAfterMove = 0;
    // Keeps the release that follows from counting as a click, so it cannot attach a group to the
    // cursor.
    s.prevMenuAction = true;
    s.selectedPartsList.clear();
    st.canDragSelectedParts = false;
    if (FocusedValid(s)) {
        s.buttonDoubleClick = true;
        r.clickRotateTool = true;
        s.CurrFunction = "Rotate";
        r.disablePartLists = true;
    }
    // With a valid focus the tool is already Rotate here, so this applies to a double click
    // without one.
    if (TrimSpaces(s.CurrFunction) == "Select")
        s.CurrFunction = "Move";
    r.repaint = true;
    return r;
}

// Moves the focus to the part under the cursor first and then runs the plain double click, so
// Rotate starts on the part that was hit. Over empty space the focus stays as it was. While
// editing is locked the focus is not changed.
TCanvasMouseResult CanvasDoubleClick(TNestingSession& s, TCanvasMouseState& st, int X, int Y, bool AEditLocked)
{
    bool focusChanged = false;
    if (EditingAllowed(s, AEditLocked) && worldCoordinate(s, X, Y)) {
        const int part = PalettePartUnderCursor(s, s.worldXYZ.X, s.worldXYZ.Y);
        focusChanged = part >= 0 && part != s.CurrIndex;
        if (part >= 0) {
            s.CurrIndex = part;
            st.focusList.clear();
        }
    }
    TCanvasMouseResult r = CanvasDoubleClick(s, st);
    // The part's button is pressed only if the focus really moved and the rotation started, so a
    // double click on the focused part does not press it again.
    r.clickPartButton = focusChanged && r.clickRotateTool;
    r.hideFocusList = r.hideFocusList || focusChanged;
    return r;
}

// Drops the group that follows the cursor, so that moving over the commands does not drag it
// along. prevMenuAction keeps the next release from counting as a click.
void CanvasCommandsPanelHover(TNestingSession& s, TCanvasMouseState& st)
{
    s.firstClickAfterMove = 0;
    s.prevMenuAction = true;
    s.selectedPartsList.clear();
    st.canDragSelectedParts = false;
}
