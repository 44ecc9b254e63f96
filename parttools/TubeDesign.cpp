/*
 * Turns the measures and cut angles of a rectangular tube into an unrolled layout with its preview
 * part and, on demand, into the part for the nesting session. CalcLayoutPreview empties the old
 * layout, checks the entries, has tubeCut lay out the front and top views, picks or mixes them,
 * and passes the result to the slot list and the preview. A failed step goes through Refuse, which
 * leaves no preview part and keeps the reason. BuildTubePart works from that stored state alone,
 * so it needs a completed recomputation first.
 */
#include "parttools/TubeDesign.h"

#include "geometry/Primitives.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parttools/CreatedPartContours.h"
#include "platform/InterfaceTexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The layout's cuts meet or cross: somewhere the left cut point lies at or right of the
// right cut point of the same Y. The cuts are straight across the faces, so the corner
// samples and the first segment line are the points to compare.
bool CutsMeet(const TRectangularTube& t)
{
    // The test is negated so that equal X values count as meeting, and a NaN too, for which the
    // comparison is false.
    if (!(t.firstSegmentLine.P1.X < t.firstSegmentLine.P2.X))
        return true;
    for (int k = 1; k <= 4; ++k) {
        const TCornerCutPoints& c = t.Radius(k);
        // The two cuts of a corner may hold different numbers of samples; only indexes present in
        // both are compared.
        const size_t n = std::min(c[0].size(), c[1].size());
        for (size_t j = 0; j < n; ++j)
            if (!(c[0][j].X < c[1][j].X))
                return true;
    }
    return false;
}

// The right half of the mixed view: the right cut of `from` put into `into`.
void TakeRightCut(TRectangularTube& into, const TRectangularTube& from)
{
    // Index 1 of a corner's cut points and P2 of its lines belong to the right cut, index 0 and P1
    // to the left. Only the right ends are replaced, so the left cut of `into` stays.
    for (int k = 1; k <= 4; ++k) {
        into.Radius(k)[1] = from.Radius(k)[1];
        TRadiusSegmentLines& l = into.SegmentLines(k);
        const TRadiusSegmentLines& f = from.SegmentLines(k);
        l.bottomLine.P2 = f.bottomLine.P2;
        l.middleLine.P2 = f.middleLine.P2;
        l.topLine.P2 = f.topLine.P2;
    }
    into.firstSegmentLine.P2 = from.firstSegmentLine.P2;
}

} // namespace

void TTubeDesign::ResetLayoutPreviewContours()
{
    layoutContoursDraw = TRectangularTube{};
    layoutContoursDrawTOP = TRectangularTube{};
    layoutContoursDrawFRONT = TRectangularTube{};
    layoutMainContour.clear();
    partsContoursListPreview.reset();
    // The slot list shares the preview part, so it gets an empty layout and a null part too;
    // otherwise it would keep the old tube alive and go on measuring slots against it.
    slotList.SetLayout(TRectangularTube{}, {}, nullptr, kerfWidth, tubeLength, arcLength, tubeEdgeRadius);
}

void TTubeDesign::Refuse(const char* why, TTubeDesignReport& report, TTubePreviewFields& preview)
{
    // Both strings copy the text, so `why` may point into a local string of the caller.
    // BuildTubePart quotes refusal later.
    refusal = why;
    report.info = why;
    report.computed = false;
    preview.canDraw = false;
    ResetLayoutPreviewContours();
}

// There are three ways out: a refusal with its reason, a silent stop at a missing V number, and
// the full run, which alone sets computed. The cut angle fields change only once the measures have
// passed, so after a refused measure they still hold the previous angles.
TTubeDesignReport TTubeDesign::CalcLayoutPreview(TNestingSession& session, const TTubeDesignInputs& in,
                                                 TTubePreviewFields& preview, TSlotFrameFields& frameSlot)
{
    TTubeDesignReport report;
    // The trim lines reach the end of the layout in use before this recomputation.
    const double previousEnd = layoutContoursDraw.radiusSegmentLines4.topLine.P1.Y;
    // Has to follow the read of previousEnd, because it replaces the layout that value comes from.
    ResetLayoutPreviewContours();
    refusal.clear();

    tubeWidth = sectionWidth = in.width;
    tubeHeight = sectionHeight = in.height;
    tubeEdgeRadius = in.radius;
    tubeThickness = in.thickness;
    tubeLength = in.length;
    kerfWidth = session.settingsMirror ? session.settingsMirror->edKerfWidth : 0.0;
    tubeCut.frontView = false;
    frontView = false;
    mixedView = false;
    preview.LFrontView = false;

    session.rectTubeThickness = in.thickness;
    session.rectTubeRadius = in.radius;
    session.rectTubeLength = in.length;
    session.rectTubeWidth = in.width;
    session.rectTubeHeight = in.height;
    session.sheetCamTubesNesting = true;

    report.kerfZero = kerfWidth == 0.0;

    const double k = kerfWidth, t = in.thickness, L = in.length;
    if (in.trimRadii) {
        // With kerf 2, thickness 3 and length 500 the trim lines stand at X = 1 + 3 = 4 and X = 1
        // + 500 - 3 = 498, one wall thickness inside each end.
        tubeCut.LTrimLine = TLine{{k / 2.0 + t, -10.0}, {k / 2.0 + t, previousEnd}};
        tubeCut.RTrimLine = TLine{{k / 2.0 + L - t, -10.0}, {k / 2.0 + L - t, previousEnd}};
    } else {
        tubeCut.LTrimLine = TLine{};
        tubeCut.RTrimLine = TLine{};
    }

    // Bad entries leave no preview part and say why.
    const std::string bad = CheckTubeDesignInputs(in);
    if (!bad.empty()) {
        Refuse(bad.c_str(), report, preview);
        return report;
    }
    preview.canDraw = true;

    // A corner unrolls to a quarter circle: radius 5 gives 5 * pi / 2 = 7.85398. The session gets
    // 7.854, while the layout goes on with the unrounded value.
    arcLength = in.radius * std::numbers::pi / 2.0;
    session.recTubeLayoutRadiusValue = RoundToDecimals(arcLength, 3);
    preview.LRadiusLayoutHeight = arcLength;
    preview.LLayoutLength = L;
    preview.LKerfWidth = k;
    preview.LTrimThickness = t;
    preview.LDrawTrimRadiiLines = in.trimRadii;

    leftCutAngleU = in.leftAngleU;
    rightCutAngleU = in.rightAngleU;
    leftCutAngleV = in.leftAngleV;
    rightCutAngleV = in.rightAngleV;

    // The front layout is needed only for a real U angle; with both at 0 the top layout alone
    // describes the tube.
    if (in.leftUText && in.rightUText && (in.leftAngleU != 0.0 || in.rightAngleU != 0.0)) {
        // Seen from the front the sides change places: a tube entered as 100 by 50 is laid out as
        // 50 by 100. The entered order comes back before the top layout.
        tubeWidth = in.height;
        tubeHeight = in.width;
        frontView = true;
        tubeCut.frontView = true;
        preview.LFrontView = true;
        preview.LLeftAngleU = in.leftAngleU;
        preview.LRightAngleU = in.rightAngleU;
        const std::string r = tubeCut.CalculateRotaryPlasmaLayoutFRONT(
            session, layoutContoursDrawFRONT, in.height, in.width, L, in.radius, in.leftAngleU, in.rightAngleU, k,
            in.rotaryTubeCut, true);
        if (!r.empty()) {
            Refuse(r.c_str(), report, preview);
            return report;
        }
    }
    // Neither info nor refusal is set on this way out, so the panel shows no fault and
    // BuildTubePart falls back to its message without a reason.
    if (!(in.leftVText && in.rightVText))
        return report; // a lone "-": the face's layout waits for the number
    tubeWidth = in.width;
    tubeHeight = in.height;
    preview.LLeftAngleU = in.leftAngleU;
    preview.LRightAngleU = in.rightAngleU;
    preview.LLeftAngleV = in.leftAngleV;
    preview.LRightAngleV = in.rightAngleV;
    {
        const std::string r = tubeCut.CalculateRotaryPlasmaLayoutTOP(session, layoutContoursDrawTOP, in.width,
                                                                     in.height, L, in.radius, in.leftAngleV,
                                                                     in.rightAngleV, k, in.rotaryTubeCut, frontView);
        if (!r.empty()) {
            Refuse(r.c_str(), report, preview);
            return report;
        }
    }

    layoutContoursDraw = frontView ? layoutContoursDrawFRONT : layoutContoursDrawTOP;
    // A left U angle other than 0 implies frontView here, so the base is the front layout and only
    // its right cut is exchanged. Left U 30 with right V 20 takes the left cut from the front
    // layout and the right cut from the top layout.
    mixedView = in.leftUText && in.rightUText && in.leftVText && in.rightVText && in.leftAngleU != 0.0 &&
                in.rightAngleV != 0.0;
    if (mixedView)
        TakeRightCut(layoutContoursDraw, layoutContoursDrawTOP);
    // Tested after the mixing, because two cuts that fit in their own layouts can still cross once
    // combined.
    if (CutsMeet(layoutContoursDraw)) {
        Refuse(TubeCutsMeetText, report, preview);
        return report;
    }

    partsContoursListPreview =
        std::make_shared<TPartContours>(TubePreviewPartContours(layoutContoursDraw, layoutContoursDraw.layoutFrame));
    layoutMainContour = TubeLayoutMainContour(layoutContoursDraw);
    // Kept before SetShapedFrame, which may overwrite layoutFrame and needs this copy to switch
    // back. It also needs the main outline and the preview part, so it cannot run earlier.
    layoutRectangularFrame = layoutContoursDraw.layoutFrame;
    SetShapedFrame(in.shapedFrame);

    slotList.SetLayout(layoutContoursDraw, layoutMainContour, partsContoursListPreview, k, L, arcLength, in.radius);
    slotList.rotaryTubeCut = in.rotaryTubeCut;
    slotList.CalculateNPRectanglesNPPoints(frameSlot);
    slotList.CreatePlacementWarningPolygons(layoutContoursDraw, frontView);
    preview.LLayoutHeight = layoutContoursDraw.radiusSegmentLines4.topLine.P1.Y;
    preview.LPartsContoursList = partsContoursListPreview;
    // The preview holds its own copy of the layout but shares the preview part, so a later change
    // of the frame has to be copied here again, while contour 0 follows by itself.
    preview.LLayoutContoursDraw = layoutContoursDraw;
    preview.LSlotsDraw = slotList.slotsDraw;
    preview.LCurrentSectionPlacement = slotList.currentSectionPlacement;
    preview.LRedSlotIndex = slotList.LRedSlotIndex;
    report.computed = true;
    return report;
}

void TTubeDesign::SetShapedFrame(bool on)
{
    if (!partsContoursListPreview || partsContoursListPreview->empty())
        return;
    TockePatternsLayouts frame;
    if (on) {
        // The offset starts from the main outline and not from the current frame, so switching on
        // twice does not move the frame outward twice.
        layoutShapedFrame = OffsetPolygonAlongNormals(layoutMainContour, TubeShapedFrameDistance);
        frame = layoutShapedFrame;
    } else {
        frame = layoutRectangularFrame;
    }
    // Copied before the next line moves the points out of `frame`.
    layoutContoursDraw.layoutFrame = frame;
    (*partsContoursListPreview)[0] = std::make_shared<TContour>(std::move(frame));
}

std::string TTubeDesign::BuildTubePart(bool rotary, TCreatedPart& out) const
{
    // The roles below are given by contour index, so exactly the full set of preview contours is
    // accepted.
    if (!partsContoursListPreview || partsContoursListPreview->size() != static_cast<size_t>(TubePreviewContours))
        return TubeNoLayoutText(refusal);
    // Three slots make 25 contours in a rotary part and 4 in a plain one.
    const size_t layoutContours = rotary ? TubePreviewContours : 1;
    if (layoutContours + slotList.slotsDraw.size() > static_cast<size_t>(MAX_CONTOURS))
        return SlotLimitMessage(TTubeSlotList::SlotLimit(rotary));
    for (size_t i = 0; i < slotList.slotsDraw.size(); ++i)
        if (slotList.CrossesPartOrLeavesOutline(slotList.slotsDraw[i].slotPoints))
            return TubeSlotOutsideText(static_cast<int>(i));

    TCreatedPart part;
    part.maxContours = MAX_CONTOURS;
    part.wallThickness = tubeThickness;
    part.designer = DesignerRecord(rotary);
    part.contours.reserve(layoutContours + slotList.slotsDraw.size());
    part.roles.reserve(layoutContours + slotList.slotsDraw.size());
    if (rotary) {
        const TPartContours& preview = *partsContoursListPreview;
        for (int i = 0; i < TubePreviewContours; ++i) {
            AppendContourPoints(part.contours, preview[static_cast<size_t>(i)].get());
            TCreatedContourRoles r;
            if (i == 0) {
                r.layoutFrame = true;
            } else if (i <= 12 || i == 21) {
                // Contours 1 to 12 and 21 are strips, which leaves 13 to 20 as the eight cut
                // curves.
                r.strip = true;
                r.excludedBrokenSegments = true;
            } else {
                r.mainAK = true;
                r.excludedBrokenSegments = true;
                TockePatternsLayouts& c = part.contours.back();
                // Read before any reversal, which would put another point in front.
                const double firstX = c.empty() ? 0.0 : c.front().X;
                // For a length of 500 a curve starting at X = 2 is an initial cut and one at X =
                // 498 a final cut; one at exactly 250 is neither.
                r.initialCut = firstX < tubeLength / 2.0;
                r.finalCut = firstX > tubeLength / 2.0;
                if (r.finalCut)
                    ReverseContourPoints(c);
            }
            // roles and contours run in parallel: each contour needs its entry at the same index.
            part.roles.push_back(r);
        }
    } else {
        part.contours.push_back(layoutMainContour);
        part.roles.emplace_back();
    }
    for (const TSlot& s : slotList.slotsDraw) {
        part.contours.push_back(s.slotPoints);
        TCreatedContourRoles r;
        (IsCircleContour(s.slotPoints) ? r.hole : r.innerContour) = true;
        part.roles.push_back(r);
    }
    // `out` is written only here, after the last refusal, so a refused call leaves it as it was.
    out = std::move(part);
    return {};
}

TDesignerPart TTubeDesign::DesignerRecord(bool rotary) const
{
    TDesignerPart d;
    d.kind = TDesignerKind::RectTube;
    d.rotary = rotary;
    d.yHalfRadiusUp = rotary ? tubeCut.radiusLayoutHeight / 2.0 : 0.0;
    // The flat part between the corners: width 100 with radius 5 gives 90. Once a part exists,
    // tubeWidth is the entered width again.
    d.yWidthSlopeHeight = rotary ? tubeWidth - 2.0 * tubeEdgeRadius : 0.0;
    d.length = tubeLength;
    d.width = sectionWidth;
    d.height = sectionHeight;
    d.radius = tubeEdgeRadius;
    d.thickness = tubeThickness;
    d.layoutValue = RoundToDecimals(arcLength, 3);
    return d;
}

std::string TubeMeasureRangeMessage(const char* caption)
{
    // The cast prints the limit as 100000; std::to_string of the double would add six decimals.
    return InterfaceFormat(std::string(TubeMeasureRangeText),
                           {InterfaceText(std::string(caption)), std::to_string(static_cast<long>(TubeMaxMeasure))});
}

std::string CheckTubeDesignInputs(const TTubeDesignInputs& in)
{
    const std::pair<double, const char*> measures[] = {{in.length, "Length"},
                                                       {in.radius, "Corner radius"},
                                                       {in.thickness, "Thickness"},
                                                       {in.height, "Height"},
                                                       {in.width, "Width"}};
    std::string faults;
    // The negated range test also refuses NaN. Faults are collected, so two bad measures give two
    // sentences in one message.
    for (const auto& [v, caption] : measures)
        if (!(v > 0.0 && v <= TubeMaxMeasure)) {
            if (!faults.empty())
                faults += ' ';
            faults += TubeMeasureRangeMessage(caption);
        }
    if (!faults.empty())
        return faults;
    // For 100 by 50 the half is 25: a radius of 25 still passes, a thickness of 25 does not, as
    // the walls would close the tube.
    const double half = std::min(in.width, in.height) / 2.0;
    if (in.radius > half)
        return TubeRadiusTooLargeText;
    if (in.thickness >= half)
        return TubeThicknessTooLargeText;
    return {};
}

void SetTubePartSessionFields(TNestingSession& session, bool shapedFrame)
{
    session.rotaryLayoutManualNested = shapedFrame;
    session.tubePipeFrame = true;
    session.rectTubeNesting = true;
}

std::string TubeSlotOutsideText(int index)
{
    return "Slot/hole/rectangle " + std::to_string(index + 1) +
           " crosses the tube's contours or leaves its outline! The layout was not created.";
}

std::string TubeNoLayoutText(const std::string& reason)
{
    return reason.empty() ? std::string("There is no tube layout to create!")
                          : "There is no tube layout to create: " + reason;
}

std::vector<TSketchLine> CutAngleSketchLines(bool top, double leftAngle, double rightAngle, int w, int h)
{
    // Rounds halves away from zero: 2.5 pixels become 3.
    const auto r = [](double v) { return static_cast<int>(std::lround(v)); };
    std::vector<TSketchLine> lines;
    const double a = std::fabs(leftAngle), b = std::fabs(rightAngle);
    if (top) {
        // The slope is drawn at 2.5 pixels per degree, not as the true angle: in a box 60 high, 20
        // degrees runs from (0, 60) to (50, 0) and -20 from (-1, 0) to (49, 60). At 0 the line
        // stands at X = -1, outside the box.
        lines.push_back(leftAngle > 0.0 ? TSketchLine{0, h, r(2.5 * a), 0} : TSketchLine{-1, 0, r(2.5 * a) - 1, h});
        lines.push_back(rightAngle >= 0.0 ? TSketchLine{r(w - 2.5 * b), h, w, 0} : TSketchLine{w, h, r(w - 2.5 * b), 0});
        return lines;
    }
    // The front view uses 1.5 pixels per degree, so 30 degrees reaches X = 45. An angle of 0 still
    // yields a left line, placed outside the box at X = -10.
    if (leftAngle > 0.0)
        lines.push_back({0, h, r(1.5 * a), 0});
    else if (leftAngle < 0.0)
        lines.push_back({0, 0, r(1.5 * a), h});
    else
        lines.push_back({-10, 0, -10, h});
    if (rightAngle > 0.0)
        lines.push_back({r(w - 1.5 * b), h, w, 0});
    else if (rightAngle < 0.0)
        lines.push_back({w, h, r(w - 1.5 * b), 0});
    return lines;
}
