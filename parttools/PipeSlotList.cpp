/*
 * Keeps the slots of a pipe on its unfolded surface and judges whether an outline may lie where it
 * is put. SetLayout supplies the cuts, the preview part and the sectors; face rectangles, zero
 * points and face polygons are derived from them on request. Add and UpdateMatrixData leave
 * storing to the shared list code and pass it a check that ends in WrongPlacement. That check
 * looks at the part's contours, then the other slots, then the selected face. The surface closes
 * at the seam, where Y equals the circumference, so outlines on the H face are also judged one
 * turn back.
 */
#include "parttools/PipeSlotList.h"

#include "geometry/PolygonTests.h"
#include "parttools/SlotPlacementChecks.h"

#include <algorithm>
#include <numbers>

namespace {

// The contours a rotary pipe layout keeps for itself: the frame and both cuts.
constexpr int RotaryPipeLayoutContours = 3;
// A point this close to the seam lies on it.
constexpr double SeamTolerance = 1e-6;

TRectPoints ShiftedY(TRectPoints r, double dy)
{
    for (TTocka* p : {&r.BottomLeft, &r.BottomRight, &r.TopRight, &r.TopLeft})
        p->Y += dy;
    return r;
}

// Only the outline's points are tested, not its edges, and an empty outline counts as inside. Y is
// negated for PtInPolygon here as at its other calls; the sign has to stay the same in all of
// them.
bool AllPointsIn(const TockePatternsLayouts& poly, const TockePatternsLayouts& outline)
{
    for (const TTocka& p : outline)
        if (!PtInPolygon(poly, p.X, -p.Y))
            return false;
    return true;
}

} // namespace

double PipeDegreesToArcLength(double diameter, double degrees)
{
    // A diameter of 100 and 90 degrees give 90 / 360 x 2 x pi x 100 / 2 = 78.54. Negative degrees
    // give a negative length.
    return degrees / 360.0 * 2.0 * std::numbers::pi * diameter / 2.0;
}

double PipeMatrixRowSign(int section)
{
    return section == PipeSectionO || section == PipeSectionH1 || section == PipeSectionH2 ? -1.0 : 1.0;
}

std::string PipeSlotLimitMessage(int limit)
{
    return "A pipe part holds at most " + std::to_string(limit) + " slots, holes and rectangles!";
}

// The layout's own contours count against MAX_CONTOURS too: three with rotary cutting, otherwise
// the outline alone.
int TPipeSlotList::SlotLimit(bool rotary) { return MAX_CONTOURS - (rotary ? RotaryPipeLayoutContours : 1); }

// The face polygons are not rebuilt here. Add and PickFace renew them themselves; before other
// placement checks CreatePlacementWarningPolygons has to run for the new layout.
void TPipeSlotList::SetLayout(const TPipe& layout, const TockePatternsLayouts& mainContour,
                              std::shared_ptr<const TPartContours> previewPart, double kerfWidth, double pipeLength,
                              const TPipeSectors& sectors)
{
    SetOutlines(mainContour, std::move(previewPart));
    layout_ = layout;
    kerfWidth_ = kerfWidth;
    pipeLength_ = pipeLength;
    sectors_ = sectors;
}

TockePatternsLayouts TPipeSlotList::Rectangle(int section, TTocka& zero) const
{
    // The curve's last point closes the turn. An empty curve would give -1, so callers test for
    // points first.
    const int last = static_cast<int>(layout_.LeftCutPoints.size()) - 1;
    return PipeFaceRectangle(section, kerfWidth_, pipeLength_, layout_.LeftCutPoints, sectors_, last, zero);
}

void TPipeSlotList::ResetRectangles()
{
    const TockePatternsLayouts none(5, TTocka{});
    for (TockePatternsLayouts* r : {&rectangleU, &rectangleV, &rectangleO, &rectangleH1, &rectangleH2})
        *r = none;
}

// Only the selected face gets a rectangle; the other four are reset. Without a selected face the
// reset still happens, but frameSlot keeps its values.
void TPipeSlotList::CalculateNPRectanglesNPPoints_DSTV(TSlotFrameFields& frameSlot)
{
    if (layout_.LeftCutPoints.empty())
        return;
    ResetRectangles();
    TockePatternsLayouts* rects[5] = {&rectangleU, &rectangleV, &rectangleO, &rectangleH1, &rectangleH2};
    TTocka* zeros[5] = {&NP_U, &NP_V, &NP_O, &NP_H, &NP_H};
    const int s = currentSectionPlacement;
    if (s < PipeSectionU || s > PipeSectionH2)
        return;
    *rects[s] = Rectangle(s, *zeros[s]);
    frameSlot.NP_Point = *zeros[s];
    frameSlot.edgeRadiusArcLength = arcLength;
    frameSlot.currentSection = s;
}

void TPipeSlotList::CalculateNPRectanglesNPPoints_CUSTOM(TSlotFrameFields& frameSlot)
{
    if (layout_.LeftCutPoints.empty())
        return;
    ResetRectangles();
    TTocka zero;
    rectangleH1 = Rectangle(PipeSectionH1, zero);
    // Custom placement has a single zero point, half way round the pipe: with a kerf width of 2
    // and a circumference of 314 it is (1, 157).
    NP_H = {kerfWidth_ / 2.0, layout_.LeftCutPoints.back().Y / 2.0};
    frameSlot.NP_Point = NP_H;
    frameSlot.edgeRadiusArcLength = arcLength;
    frameSlot.currentSection = PipeSectionH1;
}

// Both arguments are ignored and the stored layout is used. If either cut is empty, the earlier
// polygons stay.
void TPipeSlotList::CreatePlacementWarningPolygons(const TPipe& /*ALayoutContours*/, bool /*AFrontView*/)
{
    if (layout_.LeftCutPoints.empty() || layout_.RightCutPoints.empty())
        return;
    for (int s = 0; s < 5; ++s) {
        TTocka zero;
        currentSegmentPolygon[static_cast<size_t>(s)] = Rectangle(s, zero);
    }
}

// True means wrongly placed. Without a preview part or outline points there is nothing to judge
// and the answer is false.
bool TPipeSlotList::SlotWrongPlacementValidation(const TockePatternsLayouts& ASlotsDraw, int ASlotIndex,
                                                 int ALayoutMode) const
{
    if (!previewPart_ || ASlotsDraw.empty())
        return false;
    return WrongPlacement(ASlotsDraw, ASlotIndex, ALayoutMode, RoundedBoxes());
}

// The boxes must run parallel to slotsDraw, since the loop reads both with the same index. They
// are passed in so that a check of many outlines need not compute them for each one.
bool TPipeSlotList::WrongPlacement(const TockePatternsLayouts& outline, int index, int mode,
                                   const std::vector<TRectPoints>& boxes) const
{
    if (!previewPart_ || outline.empty())
        return false;
    const int s = currentSectionPlacement;
    // Custom placement passes -1 as the section, so its outlines get no allowance for crossing the
    // seam.
    if (CrossesOrLeaves(outline, mode == 0 ? s : -1))
        return true;
    if (slotsDraw.size() > 1) {
        // One turn on or back, an outline across the seam lies over those near it.
        const TRectPoints own = SlotBoundingRectRounded(outline);
        const double C = Circumference();
        // With a circumference of 314, an outline from Y 300 to 320 also occupies -14 to 6 one
        // turn back, and so meets a slot at Y 2 to 5.
        const TRectPoints turns[3] = {own, ShiftedY(own, -C), ShiftedY(own, C)};
        // From the second-last down to the first: the last outline is not compared.
        for (int i = static_cast<int>(slotsDraw.size()) - 2; i >= 0; --i)
            if (i != index && !slotsDraw[static_cast<size_t>(i)].slotPoints.empty())
                for (const TRectPoints& r : turns)
                    if (RectsOverlapStrict(r, boxes[static_cast<size_t>(i)]))
                        return true;
    }
    // The face test needs a face: with none selected in DSTV placement there is nothing to
    // stay inside.
    if (mode != 0 || s < PipeSectionU || s > PipeSectionH2)
        return false;
    // H1 is left to the test below, because its outline may lie partly on H2.
    if (s != PipeSectionH1 && !AllPointsIn(currentSegmentPolygon[static_cast<size_t>(s)], outline))
        return true;
    if (s == PipeSectionH1 || s == PipeSectionH2) {
        // An H outline may lie on both halves of the face, across the seam or one turn back.
        for (const TTocka& p : OnOneTurn(outline))
            if (!PtInPolygon(currentSegmentPolygon[PipeSectionH1], p.X, -p.Y)
                && !PtInPolygon(currentSegmentPolygon[PipeSectionH2], p.X, -p.Y))
                return true;
    }
    return false;
}

// The check rebuilds the polygons before it validates, so a slot is judged against the layout last
// set.
TSlotListReport TPipeSlotList::Add(const TockePatternsLayouts& slotArray, int ALayoutMode)
{
    return AppendOutline(slotArray, currentSectionPlacement, SlotLimit(), PipeSlotLimitMessage,
                         [this, ALayoutMode](const TockePatternsLayouts& outline, int index,
                                             const std::vector<TRectPoints>&) {
                             CreatePlacementWarningPolygons(layout_, false);
                             return SlotWrongPlacementValidation(outline, index, ALayoutMode);
                         });
}

// Unlike Add, this does not rebuild the face polygons: the check reads them as they were last
// built.
TSlotListReport TPipeSlotList::UpdateMatrixData(const TSlots& dialogSlots, int ALayoutMode)
{
    return ReplaceOutlines(dialogSlots, SlotLimit(), PipeSlotLimitMessage, ALayoutMode == 0, currentSectionPlacement,
                           [this, ALayoutMode](const TockePatternsLayouts& outline, int index,
                                               const std::vector<TRectPoints>& boxes) {
                               return WrongPlacement(outline, index, ALayoutMode, boxes);
                           });
}

// Returns the first face that contains the point, or -1. Both H halves are reported as H1, so a
// caller never receives H2.
int TPipeSlotList::PickFace(double x, double y)
{
    CreatePlacementWarningPolygons(layout_, false);
    for (int s = 0; s < 5; ++s)
        if (PtInPolygon(currentSegmentPolygon[static_cast<size_t>(s)], x, -y))
            return s == PipeSectionH2 ? PipeSectionH1 : s;
    return -1;
}

// An empty text means the layout may be created. Each slot is judged by its own stored face, not
// by the current selection, and overlaps between slots are not looked at.
std::string TPipeSlotList::CreateLayoutRefusal() const
{
    if (static_cast<int>(slotsDraw.size()) > SlotLimit())
        return PipeSlotLimitMessage(SlotLimit());
    for (const TSlot& s : slotsDraw)
        if (CrossesOrLeaves(s.slotPoints, s.tubeSegment))
            return PipeSlotOutsideText;
    return {};
}

double TPipeSlotList::Circumference() const
{
    // The left cut runs once round the pipe, so its last Y is the full turn; 0 stands for no
    // layout, and callers must allow for it.
    return layout_.LeftCutPoints.empty() ? 0.0 : layout_.LeftCutPoints.back().Y;
}

bool TPipeSlotList::AcrossTheSeam(const TockePatternsLayouts& outline, int section) const
{
    const double C = Circumference();
    if ((section != PipeSectionH1 && section != PipeSectionH2) || !(C > 0.0))
        return false;
    // The tolerance keeps an outline that merely touches the seam from being treated as crossing
    // it.
    return std::any_of(outline.begin(), outline.end(), [C](const TTocka& p) { return p.Y > C + SeamTolerance; });
}

// Brings each point into a single turn. With a circumference of 314, Y 320 becomes 6, and a point
// on the seam moves to just below it, off the border. Points of one outline can end up at opposite
// ends of the turn, so the edges between them no longer follow its shape.
TockePatternsLayouts TPipeSlotList::OnOneTurn(const TockePatternsLayouts& outline) const
{
    const double C = Circumference();
    TockePatternsLayouts turned = outline;
    if (!(C > 0.0))
        return turned;
    for (TTocka& p : turned) {
        if (p.Y > C + SeamTolerance)
            p.Y -= C;
        else if (p.Y > C - SeamTolerance)
            p.Y = C - SeamTolerance;
    }
    return turned;
}

bool TPipeSlotList::CrossesOrLeaves(const TockePatternsLayouts& outline, int section) const
{
    if (!previewPart_ || outline.empty())
        return false;
    if (!AcrossTheSeam(outline, section))
        return CrossesPartOrLeavesOutline(outline);
    const double C = Circumference();
    // An outline may reach at most an eighth of a turn past the seam: with a circumference of 314
    // that is up to Y 353.25.
    if (std::any_of(outline.begin(), outline.end(), [C](const TTocka& p) { return p.Y > C + C / 8.0; }))
        return true;
    // Contour 0, the frame, is left out, because an outline that passes the seam would run over
    // its top edge. Only the cuts remain to be crossed.
    const TPartContours cuts(previewPart_->size() > 1 ? previewPart_->begin() + 1 : previewPart_->end(),
                             previewPart_->end());
    // The part beyond the seam lies at the start of the turn, so the whole outline is also tested
    // against the cuts one circumference lower, with its edges intact.
    TockePatternsLayouts lower = outline;
    for (TTocka& p : lower)
        p.Y -= C;
    return SlotCrossesContours(cuts, outline) || SlotCrossesContours(cuts, lower)
           || SlotLeavesOutline(mainContour_, OnOneTurn(outline));
}
