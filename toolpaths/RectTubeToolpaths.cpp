#include "toolpaths/RectTubeToolpaths.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/RangeHelpers.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"
#include "toolpaths/TubeToolpathParts.h"
#include "toolpaths/TubeWrapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

// The densification before the wrap and the simplification of the wrapped path.
constexpr double kRectTubeWrapStep = 2.0;
constexpr double kRectTubeSimplifyTolerance = 0.01;
constexpr double kRectTubeSimplifyMinLength = 2.0;

bool KeptOnRectTube(K kind)
{
    return kind == K::toInitial_V || kind == K::toFinal_V || kind == K::toBO_U || kind == K::toIK_U ||
           kind == K::toMARKER_U;
}

// The tube designer draws its development on the outer surface from the start of face U, its
// faces in the order of the section's outline: a point's height above the development's lower
// edge is its outline position on the outer section, as the wrap measures positions. In the
// unrolled frame the across coordinate X is the part's rotation centre less the layout Y, so
// the lower edge is the largest X of the end cuts, which run the development's full height
// (the part's frame, contour 0, lies a margin outside the development: a hole measured from
// it would land that margin off across its face). False for a part the tube designer did not
// make (its own record, not the session's tube modes, which a tube designed and deleted
// before leaves set over the pieces of an NC1 file) or a part without end cuts.
bool DesignerDevelopmentEdge(const TNestingSession& s, int part, const TToolpaths& slots, double& edge)
{
    if (part < 0 || part >= MAX_PARTS || s.designerParts[static_cast<size_t>(part)].kind != TDesignerKind::RectTube)
        return false;
    bool found = false;
    for (const TToolpathsArray& slot : slots) {
        if ((slot.toolpathOrderSHAPED != K::toInitial_V && slot.toolpathOrderSHAPED != K::toFinal_V) ||
            !HasToolpathPoints(slot))
            continue;
        for (const TPoint3D& q : *slot.toolpathsPoints) {
            edge = found ? std::max(edge, q.X) : q.X;
            found = true;
        }
    }
    return found && std::isfinite(edge);
}

// Moves a designer part's unrolled across coordinate to the wrap's measure: the height above
// the development's lower edge (edge - X) is an outer outline position, carried onto the
// section the wrap uses (the inner surface in the inner contour mode, whose corners are
// shorter), whose X = 0 lies at s0.
void ToWrapMeasure(TPointList3D& points, double edge, const TRectTubeSection& outer, const TRectTubeSection& wrap)
{
    for (TPoint3D& q : points)
        q.X = wrap.s0() - OutlinePositionOn(outer, wrap, edge - q.X);
}

void ReverseIfPresent(TOptPointList3D& l)
{
    if (l)
        std::reverse(l->begin(), l->end());
}

} // namespace

void AdjustBO_IK_SHAPED_RECT_TUBE(TToolpathFrame& frame, const TNestingSession& s,
                                  TToolpathsCollection& toolpathsCollection, int collectionCounter,
                                  int sourcePartIndex, double distanceZPomak, int max_subitems,
                                  const TTocka& AAKvRelativeCenterPoint)
{
    frame.FCuttingLineLength = ReadEditNumber("edCuttingLineLength", frame.edCuttingLineLength);
    if (collectionCounter < 0 || static_cast<size_t>(collectionCounter) >= toolpathsCollection.size())
        return;
    TToolpaths& slots = toolpathsCollection[static_cast<size_t>(collectionCounter)];
    TTubePart part;
    part.position = collectionCounter;
    part.part = sourcePartIndex;
    part.examined = std::max(0, std::min(max_subitems, MAX_CONTOURS));
    if (sourcePartIndex >= 0 && static_cast<size_t>(sourcePartIndex) < s.partsContoursList.size())
        part.examined =
            std::min(part.examined, static_cast<int>(s.partsContoursList[static_cast<size_t>(sourcePartIndex)].size()));
    else
        part.examined = 0;
    ClassifyTubeContours(s, part, slots, {});

    // Along the tube the holes take the end cuts' zero (the part's centre X): a further
    // half millimetre would cut every hole that much off where it was drawn.
    const double tx = AAKvRelativeCenterPoint.X;
    const double cy = sourcePartIndex >= 0 && sourcePartIndex < MAX_PARTS
                          ? s.centerPartsRotation[static_cast<size_t>(sourcePartIndex)].Y
                          : 0.0;
    const double H = frame.FProfileHeight, t = frame.FPipeTubeThickness;
    for (TToolpathsArray& slot : slots)
        if (TubeFaceOfPlacedKind(slot.toolpathOrderSHAPED) >= 0 && HasToolpathPoints(slot))
            PlaceUnrolled(slot, cy, H / 2.0 - t, tx, distanceZPomak);
}

void CreateToolpathCollection_SHAPED_3D_RECT_TUBE(TToolpathBuildContext& context)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;

    ReleaseTubeCollections(frame, s);
    frame.FTubeType = "Rect.Tube";
    ReadTubeBuildParameters(frame, context.values);
    const double W = frame.FProfileWidth, H = frame.FProfileHeight, R = frame.FEdgeRadius;
    const double t = frame.FPipeTubeThickness;
    frame.FProfileDiagonalRadius = std::sqrt(W * W + H * H) / 2.0;
    frame.FRectTubeInnerDiagonalRadius = std::sqrt((W - 2.0 * t) * (W - 2.0 * t) + (H - 2.0 * t) * (H - 2.0 * t)) / 2.0;
    frame.FRectTubeInnerRadius = R - t;
    // The orientation test reads the section the wrap put the points on.
    const TRectTubeSection wrapSection = WrapSectionOf(frame, H, W, R);
    if (!wrapSection.usable()) {
        // No rounded rectangle to wrap onto: every wrapped list would stay empty, and an
        // export of empty paths would be a program without cuts.
        char text[300];
        std::snprintf(text, sizeof text,
                      "The rectangular tube tool paths need a tube section with flat sides (height %g, width %g, "
                      "corner radius %g, wall %g, %s contour): no paths are built. The G-code export is refused.",
                      H, W, R, t, frame.FTubeContourMode == TTubeContourMode::rtcmInnerContour ? "inner" : "outer");
        context.reporter.Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
        context.refuseExport = true;
        return;
    }
    const bool keepDense = frame.chkLinesSegmentation && !frame.gCodeSaveMode;

    ForEachTubePart(context, [&](const TTubePart& part) {
        TToolpaths& slots = frame.FToolpathsCollection[static_cast<size_t>(part.position)];
        const int w = part.position;
        const bool odd = w % 2 != 0;

        FillTubeEndCuts(frame, s, part, false);
        for (TToolpathsArray& slot : slots)
            if (HasToolpathPoints(slot))
                PlaceUnrolled(slot, part.rotationCentreY, H / 2.0 - t, part.centreX, part.shift);
        if (odd)
            ExchangeOddEndCuts(slots, EndCutSlots(slots), true);
        AdjustBO_IK_SHAPED_RECT_TUBE(frame, s, frame.FToolpathsCollection, w, part.part, part.shift, part.contours,
                                     part.centre);

        double edge = 0.0;
        const bool designer = DesignerDevelopmentEdge(s, part.part, slots, edge);
        for (TToolpathsArray& slot : slots) {
            const K kind = slot.toolpathOrderSHAPED;
            if (!KeptOnRectTube(kind)) {
                slot.toolpathsPoints.reset();
                continue;
            }
            if (HasToolpathPoints(slot)) {
                slot.tempToolpathPoints2D = DensifyPoints(ListOf(slot.toolpathsPoints), kRectTubeWrapStep);
                if (designer)
                    ToWrapMeasure(*slot.tempToolpathPoints2D, edge, TRectTubeSection{W, H, R}, wrapSection);
                slot.toolpathsPoints.emplace();
                WrapToRectTube_Simulation(frame, ListOf(slot.tempToolpathPoints2D), w, part.length, H, W, R,
                                          ListOf(slot.toolpathsPoints));
                if (kind == K::toInitial_V || kind == K::toFinal_V)
                    RestartPathAtEdgeMidpoint(ListOf(slot.toolpathsPoints), odd);
                slot.tempToolpathPoints2D.reset();
            }
            if (odd && slot.toolpathsPoints) {
                MirrorToolpathPoints(slot, TAxisSet{true, false, false}, 0, 0, 0);
                MirrorToolpathPoints(slot, TAxisSet{false, true, false}, 0, 0, 0);
            }
            const TPointList3D* pts = ListOf(slot.toolpathsPoints);
            if (kind == K::toInitial_V &&
                !RectTubeCutOrientation(pts, w, wrapSection.R, wrapSection.H, wrapSection.W))
                ReverseIfPresent(slot.toolpathsPoints);
            else if (kind == K::toFinal_V &&
                     RectTubeCutOrientation(pts, w, wrapSection.R, wrapSection.H, wrapSection.W))
                ReverseIfPresent(slot.toolpathsPoints);
        }

        for (TToolpathsArray& slot : slots) {
            if (!slot.toolpathsPoints)
                continue;
            CopyPoint3DList(slot.visualToolpathsPoints, ListOf(slot.toolpathsPoints));
            SetTubeFaceRects(frame, part.length);
            slot.finalToolpathsPoints = SimplifyLongSegments(ListOf(slot.visualToolpathsPoints),
                                                             kRectTubeSimplifyTolerance, kRectTubeSimplifyMinLength);
            if (!keepDense)
                CopyPoint3DList(slot.visualToolpathsPoints, ListOf(slot.finalToolpathsPoints));
            const K kind = slot.toolpathOrderSHAPED;
            if ((kind == K::toBO_U || kind == K::toIK_U) && slot.finalToolpathsPoints &&
                IsCylinderPathClockwise(ListOf(slot.finalToolpathsPoints))) {
                ReverseIfPresent(slot.toolpathsPoints);
                ReverseIfPresent(slot.finalToolpathsPoints);
                ReverseIfPresent(slot.visualToolpathsPoints);
            }
        }
    });

    // The export collection: the same slots, the wrapped points with the half turn of odd parts.
    if (frame.FProfilesLayoutsParameters.empty())
        return;
    TToolpathsCollection& exp = frame.FToolpathsCollection_Pipe_Tube;
    exp.resize(frame.FToolpathsCollection.size());
    for (size_t i = 0; i < frame.FToolpathsCollection.size(); ++i) {
        const TToolpaths& simSlots = frame.FToolpathsCollection[i];
        exp[i].assign(simSlots.size(), TToolpathsArray{});
        for (size_t j = 0; j < simSlots.size(); ++j) {
            const TToolpathsArray& from = simSlots[j];
            TToolpathsArray& to = exp[i][j];
            to.toolpathOrderSHAPED = from.toolpathOrderSHAPED;
            to.toolpathOrder_NON_SHAPED = from.toolpathOrder_NON_SHAPED;
            to.mirrored = from.mirrored;
            to.adjustmentLine = from.adjustmentLine;
            to.toolpathOrderNum = from.toolpathOrderNum;
            CopyPoint3DListMirrored(to.toolpathsPoints, ListOf(from.toolpathsPoints), static_cast<int>(i));
        }
    }
}

} // namespace toolpaths
