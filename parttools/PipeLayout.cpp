/*
 * Turns the pipe's measures and angles into the two end curves, a frame around them and the
 * contour list that the preview draws and the created part is built from. CalcLayoutPreview runs
 * first: BuildPart and ApplyShapedFrame work on the members it leaves, and CreatePipeLayout takes
 * the part's measures from the session fields it wrote. The slots come from slotsDraw, which must
 * be filled before that, as they can raise the frame. A refused computation puts the session
 * fields back and leaves no contour list, so no part can be created from it.
 */
#include "parttools/PipeLayout.h"

#include "geometry/Primitives.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parttools/CreatedPartContours.h"
#include "parttools/PipeCut.h"
#include "parttools/TubeSlotList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The phases of the two views: the front view puts the cut's extremes at Y = 0, H / 2 and H.
constexpr double FrontViewPhase = 90.0;
// Phase 0 puts the extremes a quarter turn on, at H / 4 and 3H / 4, so a V cut lies square to a U
// cut.
constexpr double TopViewPhase = 0.0;
// The frame's fitting and the created part's role tests.
constexpr double RoleFirstYTolerance = 1.0;
// Has to cover the kerf: the right curve ends at length plus kerf, so with length 1000 and kerf 2
// its largest X is 1002.
constexpr double RoleEndXTolerance = 10.0;
constexpr double RoleMinXSearchStart = 100000.0;
// The circle test.
constexpr int CircleMinPoints = 51;
constexpr double CircleSquareTolerance = 0.1;
constexpr double CircleMaxStep = 10.0;

std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The session fields a computation writes, to put back when it is refused.
struct TPipeSessionFields {
    double pipeThickness, pipeRadius, pipeLength, pipeWidth, pipeLayoutHeightValue;
    double tubeNestYHalfRadiusUp, tubeNestYWidthSlopeHeight;
    bool sheetCamTubesNesting;

    // Built before the first write to the session. A session field newly written by the
    // computation has to be added here and in Restore, or a refusal would leave it changed.
    explicit TPipeSessionFields(const TNestingSession& s)
        : pipeThickness(s.pipeThickness), pipeRadius(s.pipeRadius), pipeLength(s.pipeLength), pipeWidth(s.pipeWidth),
          pipeLayoutHeightValue(s.pipeLayoutHeightValue), tubeNestYHalfRadiusUp(s.tubeNestYHalfRadiusUp),
          tubeNestYWidthSlopeHeight(s.tubeNestYWidthSlopeHeight), sheetCamTubesNesting(s.sheetCamTubesNesting)
    {
    }
    void Restore(TNestingSession& s) const
    {
        s.pipeThickness = pipeThickness;
        s.pipeRadius = pipeRadius;
        s.pipeLength = pipeLength;
        s.pipeWidth = pipeWidth;
        s.pipeLayoutHeightValue = pipeLayoutHeightValue;
        s.tubeNestYHalfRadiusUp = tubeNestYHalfRadiusUp;
        s.tubeNestYWidthSlopeHeight = tubeNestYWidthSlopeHeight;
        s.sheetCamTubesNesting = sheetCamTubesNesting;
    }
};

// The reason the measures are refused before anything is computed, or "".
std::string CheckPipeInputs(const TPipeLayoutInputs& in)
{
    const double D = in.diameter, L = in.length, T = in.thickness;
    // The comparisons are negated so that NaN, which fails every > test, is refused too.
    if (!(D > 0.0) || !(L > 0.0) || !(T > 0.0) || !std::isfinite(D) || !std::isfinite(L) || !std::isfinite(T))
        return PipeZeroParameterText;
    // The wall must leave a bore: diameter 100 refuses a wall of 50 and takes 49.9.
    if (T >= D / 2.0)
        return PipeWallTooThickText;
    for (double a : {in.leftCutAngleU, in.rightCutAngleU, in.leftCutAngleV, in.rightCutAngleV, in.rightCutRotation})
        if (!std::isfinite(a))
            return PipeCutAngleText;
    // The rotation is only asked to be finite above, since it merely adds to the phase, while
    // these angles go into a tangent.
    for (double a : {in.leftCutAngleU, in.rightCutAngleU, in.leftCutAngleV, in.rightCutAngleV})
        if (!(std::fabs(a) < PipeMaxCutAngle))
            return PipeCutAngleText;
    if (in.pointsDensity < 1)
        return PipeDensityText;
    // A kerf of 0 passes here and is reported through kerfZero.
    if (!std::isfinite(in.kerfWidth) || in.kerfWidth < 0.0)
        return PipeZeroParameterText;
    return {};
}

// Two curves of one Y sampling meet or cross when a left point lies at or right of the
// right point of the same Y.
bool CutsMeet(const TockePatternsLayouts& left, const TockePatternsLayouts& right)
{
    // Compares by index, which stands for equal Y only because both curves have the same segment
    // count and radius and start at Y 0. Equal X already counts, as no material is left between
    // the cuts there.
    const size_t n = std::min(left.size(), right.size());
    for (size_t i = 0; i < n; ++i)
        if (left[i].X >= right[i].X)
            return true;
    return false;
}

TContour ContourOf(const TockePatternsLayouts& pts) { return TContour(pts); }

} // namespace

// Asks whether something was typed, not whether it is a number: a lone minus is a negative angle
// just begun, so its view is not computed yet.
bool PipeAngleTextGiven(const std::string& text)
{
    const std::string t = Trimmed(text);
    return !t.empty() && t != "-";
}

// Leaves layoutMainContour, both stored frames and the slots alone, which is why the computation
// clears the main contour itself.
void TPipeDesign::ResetLayoutPreviewContours()
{
    layoutContoursDrawFRONT = {};
    layoutContoursDrawTOP = {};
    layoutContoursDraw = {};
    layoutContoursDrawTRIMMED = {};
    layoutContoursDrawFRONT_TRIMMED = {};
    layoutContoursDrawTOP_TRIMMED = {};
    partsContoursListPreview.reset();
}

TPipeLayoutReport TPipeDesign::CalcLayoutPreview(TNestingSession& session, const TPipeLayoutInputs& in,
                                                 TPipePreviewFields& f)
{
    TPipeLayoutReport report;
    ResetLayoutPreviewContours();
    layoutMainContour.clear();
    const TPipeSessionFields before(session);
    // Serves refusals before and after the curves are computed, so it undoes the session writes
    // and empties the contours in either case. The density, the sectors and the view flags stay as
    // set.
    const auto refuse = [&](const std::string& why) {
        before.Restore(session);
        ResetLayoutPreviewContours();
        layoutMainContour.clear();
        f.canDraw = false;
        report.info = why;
        report.computed = false;
        return report;
    };

    const double D = in.diameter, T = in.thickness, L = in.length, k = in.kerfWidth;
    frontView = false;
    pipeCut.frontView = false;
    f.LFrontView = false;

    const int N = in.pointsDensity;
    // Set ahead of the checks, so the sectors follow the density even when the measures are
    // refused.
    pipeCut.curvePointsDensity = N;
    f.curvePointsDensity = N;
    sectors = PipeSectors(N);
    f.sectors = sectors;
    if (const std::string why = CheckPipeInputs(in); !why.empty())
        return refuse(why);

    session.pipeThickness = T;
    // Only the session's radius is rounded: diameter 100.125 stores 50.06, while the curves are
    // computed with 50.0625.
    session.pipeRadius = RoundToDecimals(D / 2.0, 2);
    session.pipeLength = L;
    session.pipeWidth = D;
    session.sheetCamTubesNesting = true;
    report.kerfZero = k == 0.0;
    const double H = std::numbers::pi * D;
    report.unfoldedLength = H;
    report.unfoldedLengthSet = true;
    session.pipeLayoutHeightValue = H;

    // The "Trim radii" lines (their P2.Y stay as they are).
    if (in.trimRadii) {
        // With kerf 2, wall 5 and length 1000 the lines stand at X 6 and 996, one wall inside each
        // end of a pipe that runs from 1 to 1001.
        pipeCut.LTrimLine.P1 = {k / 2.0 + T, -10.0};
        pipeCut.LTrimLine.P2.X = k / 2.0 + T;
        pipeCut.RTrimLine.P1 = {k / 2.0 + L - T, -10.0};
        pipeCut.RTrimLine.P2.X = k / 2.0 + L - T;
    } else {
        pipeCut.LTrimLine = {};
        pipeCut.RTrimLine = {};
    }
    f.canDraw = true;

    f.LLayoutLength = L;
    f.LKerfWidth = k;
    f.LTrimThickness = T;
    f.LDrawTrimRadiiLines = in.trimRadii;
    mixedView = false;
    f.mixedView = false;

    const bool leftU = PipeAngleTextGiven(in.leftUText), rightU = PipeAngleTextGiven(in.rightUText);
    const bool leftV = PipeAngleTextGiven(in.leftVText), rightV = PipeAngleTextGiven(in.rightVText);
    // A mixed view takes the left end from the U pair and the right end from the V pair, so both
    // pairs must be given and those two angles must not be 0.
    const auto mixed = [&] { return leftU && rightU && leftV && rightV && in.leftCutAngleU != 0.0 && in.rightCutAngleV != 0.0; };
    mixedView = mixed();

    // The curves are laid over length plus kerf, half a kerf beyond the pipe at each end; the face
    // rectangles start at k / 2 to match.
    const double R = D / 2.0, Lk = L + k, c = in.rightCutRotation;
    // Both ends of one view: the left end from X 0, the right end to L + k.
    const auto view = [&](TPipe& full, TPipe& trimmed, double leftAngle, double rightAngle, double phase) {
        // The results are not tested, since CheckPipeInputs has refused the arguments that would
        // make these calls return false. The last argument puts 0.2 into the session's two
        // offsets, which a refusal takes back.
        pipeCut.CalculateUnwrappedMitrePipe(session, 0.0, 0.0, R, Lk, T, leftAngle, phase, N, full.LeftCutPoints,
                                            trimmed.LeftCutTrimmedPoints, true);
        // The rotation enters the right end's phase only. It moves the curve's peaks along Y but
        // not its Y samples, so points of equal index still face each other in CutsMeet.
        pipeCut.CalculateUnwrappedMitrePipe(session, Lk, 0.0, R, Lk, T, rightAngle, c + phase, N, full.RightCutPoints,
                                            trimmed.RightCutTrimmedPoints, true);
    };
    // With both U angles 0 this is skipped and the top view serves, giving straight cuts when its
    // angles are 0 as well.
    if (leftU && rightU && (in.leftCutAngleU != 0.0 || in.rightCutAngleU != 0.0)) {
        frontView = true;
        pipeCut.frontView = true;
        f.LFrontView = true;
        view(layoutContoursDrawFRONT, layoutContoursDrawFRONT_TRIMMED, in.leftCutAngleU, in.rightCutAngleU,
             FrontViewPhase);
        f.LLeftCutAngleU = in.leftCutAngleU;
        f.LRightCutAngleU = in.rightCutAngleU;
    }
    // Computed even when the front view is in use, because a mixed view takes its right end from
    // here.
    if (leftV && rightV) {
        view(layoutContoursDrawTOP, layoutContoursDrawTOP_TRIMMED, in.leftCutAngleV, in.rightCutAngleV, TopViewPhase);
        f.LLeftCutAngleU = in.leftCutAngleU;
        f.LRightCutAngleU = in.rightCutAngleU;
        f.LLeftCutAngleV = in.leftCutAngleV;
        f.LRightCutAngleV = in.rightCutAngleV;
    }

    // The frame, in the record in use.
    const TockePatternsLayouts rectangle{{-PipeFrameMargin, -PipeFrameMargin},
                                         {L + PipeFrameMargin, -PipeFrameMargin},
                                         {L + PipeFrameMargin, H + PipeFrameMargin},
                                         {-PipeFrameMargin, H + PipeFrameMargin},
                                         {-PipeFrameMargin, -PipeFrameMargin}};
    (frontView ? layoutContoursDrawFRONT : layoutContoursDrawTOP).layoutFrame = rectangle;
    // Room for slots on face H that run up to an eighth of a turn past the seam: diameter 100
    // gives 314.16 + 39.27 + 0.4 = 353.83.
    DSTV_Frame_Extension_Y = H + H / 8.0 + 0.4;
    // These are copies, so the exchanged right end and the frame changes below leave the front and
    // top records as computed.
    layoutContoursDraw = frontView ? layoutContoursDrawFRONT : layoutContoursDrawTOP;
    layoutContoursDrawTRIMMED = frontView ? layoutContoursDrawFRONT_TRIMMED : layoutContoursDrawTOP_TRIMMED;
    mixedView = mixed();
    // A left U angle other than 0 has already put the front view in use, so only the right end
    // needs replacing.
    if (mixedView) {
        f.mixedView = true;
        layoutContoursDraw.RightCutPoints = layoutContoursDrawTOP.RightCutPoints;
        layoutContoursDrawTRIMMED.RightCutTrimmedPoints = layoutContoursDrawTOP_TRIMMED.RightCutTrimmedPoints;
    }

    TPipe& use = layoutContoursDraw;
    // A view whose texts are still being typed leaves nothing to show.
    if (use.LeftCutPoints.empty() || use.RightCutPoints.empty())
        return refuse({});
    // With trimmed radii the trimmed curves are tested too: each was moved to its end by itself,
    // so full curves that stay apart do not prove that the trimmed ones do.
    if (CutsMeet(use.LeftCutPoints, use.RightCutPoints)
        || (in.trimRadii
            && CutsMeet(layoutContoursDrawTRIMMED.LeftCutTrimmedPoints, layoutContoursDrawTRIMMED.RightCutTrimmedPoints)))
        return refuse(PipeCutsCrossText);

    // The frame fitted in X.
    double m = 0.0, M = L;
    // The left curve starts at X 0, so m stays 0, while the right one reaches length plus kerf;
    // without this fit the right margin would be one kerf too small.
    for (const TTocka& p : use.LeftCutPoints)
        m = std::min(m, p.X);
    for (const TTocka& p : use.RightCutPoints)
        M = std::max(M, p.X);
    TockePatternsLayouts& frame = use.layoutFrame;
    // Points 0, 3 and 4 are the left side, 4 closing the ring on 0; points 1 and 2 are the right
    // side.
    frame[0].X = frame[3].X = frame[4].X = m - PipeFrameMargin;
    frame[1].X = frame[2].X = M + PipeFrameMargin;

    // Entry 0 is the frame, 1 the left cut, 2 the right cut; BuildPart knows the frame by its
    // index alone.
    auto part = std::make_shared<TPartContours>();
    for (int i = 0; i < 3; ++i)
        part->push_back(std::make_shared<TContour>());

    // Slots above the frame: the frame grows to DSTV_Frame_Extension_Y and the shaped frame goes.
    bool above = false;
    // Starts so low that a pipe without slots never passes the test below.
    double top = -1e300;
    for (const TSlot& s : slotsDraw)
        if (!s.slotPoints.empty())
            top = std::max(top, SlotBoundingRectRounded(s.slotPoints).TopRight.Y);
    if (top > frame[2].Y) {
        above = true;
        report.shapedFrameOff = true;
        frame[2].Y = frame[3].Y = DSTV_Frame_Extension_Y;
    }

    (*part)[0] = std::make_shared<TContour>(ContourOf(frame));
    if (in.trimRadii) {
        (*part)[1] = std::make_shared<TContour>(ContourOf(layoutContoursDrawTRIMMED.LeftCutTrimmedPoints));
        (*part)[2] = std::make_shared<TContour>(ContourOf(layoutContoursDrawTRIMMED.RightCutTrimmedPoints));
    } else {
        (*part)[1] = std::make_shared<TContour>(ContourOf(use.LeftCutPoints));
        (*part)[2] = std::make_shared<TContour>(ContourOf(use.RightCutPoints));
    }
    // The left curve runs up in Y and the right one is appended backwards, so the points go round
    // the outline in one direction; appended forwards, the outline would cross itself. The closing
    // point is not stored here, BuildPart adds it.
    layoutMainContour = use.LeftCutPoints;
    layoutMainContour.insert(layoutMainContour.end(), use.RightCutPoints.rbegin(), use.RightCutPoints.rend());

    f.LLayoutHeight = pipeCut.layoutHeight;
    f.LPartsContoursList = part;
    f.LLayoutContoursDraw = layoutContoursDraw;
    f.LLayoutContoursDrawTRIMMED = layoutContoursDrawTRIMMED;
    f.LSlotsDraw = slotsDraw;

    // Kept so that ApplyShapedFrame can go back to the rectangle without a new computation.
    layoutRectangularFrame = frame;
    // The name frame refers into layoutContoursDraw, so the shaped outline lands in the layout
    // itself; the preview's own record was filled before and keeps the rectangle.
    if (in.shapedFrame && !above) {
        layoutShapedFrame = OffsetPolygonAlongNormals(layoutMainContour, PipeFrameMargin);
        frame = layoutShapedFrame;
    } else {
        frame = layoutRectangularFrame;
    }
    (*part)[0] = std::make_shared<TContour>(ContourOf(frame));
    partsContoursListPreview = part;
    report.computed = true;
    return report;
}

// Swaps the frame without recomputing the curves. Checking stores the current frame as the
// rectangle, so true may be passed only while the rectangle is in place. After a refused
// computation there is no list and only the layout's frame changes.
void TPipeDesign::ApplyShapedFrame(bool checked)
{
    TockePatternsLayouts& frame = layoutContoursDraw.layoutFrame;
    if (checked) {
        layoutRectangularFrame = frame;
        layoutShapedFrame = OffsetPolygonAlongNormals(layoutMainContour, PipeFrameMargin);
        frame = layoutShapedFrame;
    } else {
        frame = layoutRectangularFrame;
    }
    if (partsContoursListPreview && !partsContoursListPreview->empty())
        (*partsContoursListPreview)[0] = std::make_shared<TContour>(ContourOf(frame));
}

namespace {

// An outline across the seam of the development (face H, lying on to one eighth of a turn
// beyond Y = seam) restarted at its lowest point: the tool paths find the face of a
// contour by its first point, which must lie inside the development, not on or beyond the
// seam. Other outlines are kept as they are.
TockePatternsLayouts StartedBelowTheSeam(const TockePatternsLayouts& outline, double seam)
{
    // The size test comes first, as an empty outline has no front point. With the seam at 314.16,
    // an outline starting at Y 320 and reaching down to 300 is restarted at the 300 point; one
    // starting at 310 is kept.
    if (outline.size() < 3 || !(seam > 0.0) || outline.front().Y < seam - 1e-6)
        return outline;
    // The repeated closing point is taken off before the rotation and added anew after it; left
    // in, it would end up as a double point in the middle of the ring.
    const bool closed = outline.front() == outline.back();
    TockePatternsLayouts ring(outline.begin(), closed ? outline.end() - 1 : outline.end());
    const auto lowest = std::min_element(ring.begin(), ring.end(),
                                         [](const TTocka& a, const TTocka& b) { return a.Y < b.Y; });
    std::rotate(ring.begin(), lowest, ring.end());
    if (closed)
        ring.push_back(ring.front());
    return ring;
}

} // namespace

// Works on copies of the last layout: a rotary part is the frame and two open cuts, a plain one
// the single closed outline, each followed by the slots. Contours and roles match index for index.
// Without a layout both stay empty, which CreatePipeLayout answers with NoLayout.
TPipePart TPipeDesign::BuildPart(bool rotary, double pipeLength) const
{
    TPipePart part;
    if (!partsContoursListPreview)
        return part;
    // A contour that is not a cut curve is closed here: the hand-off stores a contour with a
    // role as it is given.
    const auto add = [&](TockePatternsLayouts pts, const TCreatedContourRoles& roles, bool open) {
        if (!open && pts.size() > 2 && pts.front() != pts.back())
            pts.push_back(pts.front());
        part.contours.push_back(std::move(pts));
        part.roles.push_back(roles);
    };
    if (rotary) {
        for (size_t i = 0; i < partsContoursListPreview->size(); ++i) {
            const PContour& c = (*partsContoursListPreview)[i];
            TockePatternsLayouts pts = c ? c->Points() : TockePatternsLayouts{};
            TCreatedContourRoles roles;
            if (i == 0) {
                roles.layoutFrame = true;
            } else if (pts.size() > 2 && std::fabs(pts[0].Y) <= RoleFirstYTolerance) {
                double minX = RoleMinXSearchStart, maxX = 0.0;
                for (const TTocka& p : pts) {
                    minX = std::min(minX, p.X);
                    maxX = std::max(maxX, p.X);
                }
                roles.mainAK = true;
                roles.excludedBrokenSegments = true;
                if (std::fabs(minX) <= RoleEndXTolerance) {
                    roles.initialCut = true;
                    roles.finalCut = false;
                }
                // Tested second, so the final cut wins should a curve pass both tests.
                if (std::fabs(maxX - pipeLength) <= RoleEndXTolerance) {
                    roles.finalCut = true;
                    roles.initialCut = false;
                    // The left cut goes on running up in Y while the right one now runs down. This
                    // has to follow the test of the first point's Y, which lies a full
                    // circumference higher afterwards.
                    std::reverse(pts.begin(), pts.end());
                }
            }
            add(std::move(pts), roles, i > 0);
        }
    } else {
        add(layoutMainContour, {}, false);
    }
    // The left curve's last point lies a full turn after its first at Y 0, so its Y is the
    // circumference. Without a curve the 0 keeps every slot outline as it is.
    const double seam = layoutContoursDraw.LeftCutPoints.empty() ? 0.0 : layoutContoursDraw.LeftCutPoints.back().Y;
    for (const TSlot& s : slotsDraw) {
        TCreatedContourRoles roles;
        (IsCircleContour(s.slotPoints) ? roles.hole : roles.innerContour) = true;
        add(StartedBelowTheSeam(s.slotPoints, seam), roles, false);
    }
    return part;
}

TPipeCreateResult CreatePipeLayout(TNestingSession& session, TSettingsMirror* mirror, const TPipeDesign& design,
                                   bool rotary, bool shapedFrame, double pipeLength, const TPartHandOffHooks& hooks)
{
    const TPipePart part = design.BuildPart(rotary, pipeLength);
    if (part.contours.empty())
        return TPipeCreateResult::NoLayout;
    // The settings boxes the part's preparation reads: plain parts may be turned over and
    // coloured, a rotary layout may not. A refused hand-off leaves them as they were.
    const bool inverseBefore = mirror ? mirror->chbxInverseItem : false;
    const bool colourBefore = mirror ? mirror->chbxEnableColor : false;
    if (mirror) {
        mirror->chbxInverseItem = !rotary;
        mirror->chbxEnableColor = !rotary;
    }

    // The part is never turned over: the flag is cleared before the window makes the part's
    // mirror button.
    TPartHandOffHooks pipeHooks = hooks;
    // The lambda refers to this call's session and hooks, so pipeHooks must not be kept beyond it.
    // The caller's own hook runs last and finds the flags already cleared.
    pipeHooks.partAdded = [&](int p) {
        session.canItemsInverse = false;
        session.reflectionPatternIndex[static_cast<size_t>(p)] = false;
        if (hooks.partAdded)
            hooks.partAdded(p);
    };
    TCreatedPart created;
    created.contours = part.contours;
    created.roles = part.roles;
    // The measures come from the session as the last computation left them, so the radius is the
    // rounded one; width and height are both the diameter.
    created.wallThickness = session.pipeThickness;
    created.designer.kind = TDesignerKind::Pipe;
    created.designer.rotary = rotary;
    created.designer.shapedFrame = shapedFrame;
    created.designer.yHalfRadiusUp = created.designer.yWidthSlopeHeight = rotary ? RotaryNestOffset : 0.0;
    created.designer.length = session.pipeLength;
    created.designer.width = created.designer.height = session.pipeWidth;
    created.designer.radius = session.pipeRadius;
    created.designer.thickness = session.pipeThickness;
    created.designer.layoutValue = session.pipeLayoutHeightValue;
    created.sessionFields = [shapedFrame](TNestingSession& s) {
        s.rotaryLayoutManualNested = shapedFrame;
        s.tubePipeFrame = true;
        s.pipeNesting = true;
    };
    // The destructor also runs when the hand-off throws, so the boxes are put back then as well.
    struct TRestoreBoxes {
        TSettingsMirror* mirror;
        bool inverse, colour, keep = false;
        ~TRestoreBoxes()
        {
            if (mirror && !keep) {
                mirror->chbxInverseItem = inverse;
                mirror->chbxEnableColor = colour;
            }
        }
    } restore{mirror, inverseBefore, colourBefore};
    const THandOffResult r = HandOffCreatedPart(session, PipeItemName, created, pipeHooks);
    restore.keep = r == THandOffResult::Added;
    return restore.keep ? TPipeCreateResult::Added : TPipeCreateResult::Refused;
}
