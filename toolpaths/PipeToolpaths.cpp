/*
 * Builds the tool paths of pipe parts in two collections: one is placed and wrapped onto a
 * cylinder for the simulation, the other stays in flat layout coordinates for the export. The
 * builder clears the old paths, settles the radius, and then takes a part through end cuts, holes,
 * leads and derived stages in that order. The stages feed one another: the leads go into
 * toolpathsPoints, the visual points are densified from it and wrapped, and the final points are
 * simplified from the wrapped ones. The export slots get their leads in a separate step, worked
 * out on the flat contour, so neither collection's leads depend on the other's.
 */
#include "toolpaths/PipeToolpaths.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/LeadInOut.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/RangeHelpers.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"
#include "toolpaths/TubeToolpathParts.h"
#include "toolpaths/TubeWrapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

// Longest step, in mm, of the visual points before they are wrapped. A straight flat segment that
// runs around the pipe needs points in between to follow the circle.
constexpr double kPipeVisualStep = 5.0;
constexpr double kPipeSimplifyTolerance = 0.01;
constexpr double kPipeSimplifyMinLength = 2.0;
// A lead point may lie this far outside the polygon of a curved contour and still count as on it.
constexpr double kPipeLeadOutlineTolerance = 0.05;
constexpr double kQuarterTurn = 1.5707963267948966;
// The quarter turn is divided by this count, so the points lie 5.625 degrees apart, from 0 to
// 84.375 degrees. The 90 degree point is the contour's own first point and is not added again.
constexpr int kPipeLeadArcPoints = 16;
constexpr double kPipeTangentLength = 4.0;

// The contour of a layout path in the lead plane: u = y (around), v = x (along).
struct TLayoutContour {
    // Parallel lists: u[i] and v[i] belong to the same contour point.
    std::vector<double> u, v;
    // Copies the coordinates, so the contour tested stays the one without a lead even after points
    // are inserted into the source list.
    explicit TLayoutContour(const TPointList3D& pts)
    {
        for (const TPoint3D& p : pts) {
            u.push_back(p.Y);
            v.push_back(p.X);
        }
    }
    // Even-odd inside, or (unless strict) within the tolerance of the outline; strict also
    // asks for a point clear of the outline. Fewer than three points contain nothing.
    bool Holds(double a, double b, bool strict) const
    {
        // Makes one pass over the edges, with j trailing i and starting at the last point, so that
        // an open list is closed by the edge from its last to its first point. The same pass
        // counts the crossings for the even-odd test and finds the smallest distance to the
        // outline.
        const size_t n = u.size();
        if (n < 3 || !std::isfinite(a) || !std::isfinite(b))
            return false;
        bool inside = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double du = u[i] - u[j], dv = v[i] - v[j];
            const double len2 = du * du + dv * dv;
            // Projects the point onto the edge and clamps to its ends. A repeated closing point
            // gives an edge of length 0, where t = 0 avoids a division by zero and measures to the
            // vertex itself.
            double t = len2 > 0.0 ? ((a - u[j]) * du + (b - v[j]) * dv) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(u[j] + t * du - a, v[j] + t * dv - b));
            // An edge counts only when its ends lie on different sides of b, with an end exactly
            // at b taken as not above. A vertex at that height is therefore not counted twice, and
            // the divisor v[j] - v[i] cannot be 0.
            if ((v[i] > b) != (v[j] > b) && a < u[i] + (u[j] - u[i]) * (b - v[i]) / (v[j] - v[i]))
                inside = !inside;
        }
        const bool near = nearest <= kPipeLeadOutlineTolerance;
        return strict ? inside && !near : inside || near;
    }
};

// Turns lead-plane coordinates back into a layout point: v becomes X and u becomes Y. The other
// fields keep the defaults of TPoint3D.
TPoint3D LayoutPoint(double u, double v)
{
    TPoint3D p;
    p.X = v;
    p.Y = u;
    return p;
}

void LayoutTangentLead(TPointList3D& pts)
{
    if (pts.size() < 3)
        return;
    const TLayoutContour contour(pts);
    const TPoint3D p0 = pts.front();
    double d = 0.0;
    if (contour.Holds(p0.Y, p0.X + 0.01, true))
        d = 1.0;
    else if (contour.Holds(p0.Y, p0.X - 0.01, true))
        d = -1.0;
    else
        return;
    for (double s = kPipeTangentLength; s >= 0.05; s *= 0.5)
        if (contour.Holds(p0.Y, p0.X + d * s, false)) {
            TPoint3D lead = LayoutPoint(p0.Y, p0.X + d * s);
            pts.insert(pts.begin(), lead);
            return;
        }
}

// The centroid is taken before the insertion, so it is the mean of the contour's points alone.
// Lists of one or two points are left as they are.
void LayoutCentrePierce(TPointList3D& pts)
{
    if (pts.size() <= 2)
        return;
    const TPoint3D c = PathCentroid(&pts);
    pts.insert(pts.begin(), LayoutPoint(c.Y, c.X));
}

// Builds a quarter arc that ends at the first point in the direction of the first segment. It
// tries the side of the centroid first, then the opposite side, and after that the centre pierce.
// The list is changed only once a whole arc has passed the containment test or the pierce is
// chosen.
void LayoutArcLead(TPointList3D& pts, double R)
{
    // Written as !(R > 0.0) so that an undefined radius is turned away together with zero and
    // negative ones.
    if (pts.size() < 3 || !(R > 0.0) || !std::isfinite(R))
        return;
    const double u0 = pts.front().Y, v0 = pts.front().X;
    double tu = 0.0, tv = 0.0;
    bool found = false;
    // Takes the direction from the first point that differs from the start. Points repeated at the
    // start would otherwise give a length of 0 to divide by. An undefined distance ends the
    // search, and the path then gets no lead.
    for (size_t i = 1; i < pts.size() && !found; ++i) {
        const double dist = std::hypot(pts[i].Y - u0, pts[i].X - v0);
        if (std::isnan(dist))
            break;
        if (dist > 1e-9) {
            tu = (pts[i].Y - u0) / dist;
            tv = (pts[i].X - v0) / dist;
            found = true;
        }
    }
    if (!found)
        return;
    // Leaves a repeated closing point out of the mean, so that the start does not weigh twice. For
    // a square with corners (0,0), (10,0), (10,10), (0,10) and the start repeated, the mean is
    // (5,5) instead of (4,4). With at least three points in the list, count stays at 2 or more.
    size_t count = pts.size();
    if (std::abs(pts.back().Y - u0) <= 1e-9 && std::abs(pts.back().X - v0) <= 1e-9)
        --count;
    double cu = 0.0, cv = 0.0;
    for (size_t i = 0; i < count; ++i) {
        cu += pts[i].Y;
        cv += pts[i].X;
    }
    cu /= static_cast<double>(count);
    cv /= static_cast<double>(count);
    // The unit normal is the tangent turned by 90 degrees. A negative dot product with the
    // direction to the mean shows that it points away from it, and it is then flipped, so side 1.0
    // means towards the mean.
    double nu = -tv, nv = tu;
    if ((cu - u0) * nu + (cv - v0) * nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }
    const TLayoutContour contour(pts);
    TPointList3D lead;
    // Computes and tests the arc for one side in a single pass. A failed try leaves part of an arc
    // in lead, hence the clear at the start; after a success, lead holds the complete arc in
    // cutting order.
    const auto fits = [&](double side) {
        lead.clear();
        const double Cu = u0 + side * R * nu, Cv = v0 + side * R * nv;
        for (int c = 0; c < kPipeLeadArcPoints; ++c) {
            // With the start at (0,0), tangent (1,0), normal (0,1), R = 4 and side 1, the centre
            // is (0,4). Phi 0 gives (-4,4), and the last phi, 84.375 degrees, gives about
            // (-0.39,0.02). The path goes on from there to the start, moving along the tangent.
            const double phi = c * kQuarterTurn / kPipeLeadArcPoints;
            const double u = Cu - R * std::cos(phi) * tu - side * R * std::sin(phi) * nu;
            const double v = Cv - R * std::cos(phi) * tv - side * R * std::sin(phi) * nv;
            if (!contour.Holds(u, v, false))
                return false;
            lead.push_back(LayoutPoint(u, v));
        }
        return true;
    };
    // The second side is computed only if the first fails, so lead always belongs to the side that
    // was accepted.
    if (fits(1.0) || fits(-1.0)) {
        pts.insert(pts.begin(), lead.begin(), lead.end());
        return;
    }
    if (contour.Holds(cu, cv, true))
        LayoutCentrePierce(pts);
}

double XExtent(const TPointList3D& pts)
{
    if (pts.empty())
        return 0.0;
    double lo = pts.front().X, hi = lo;
    for (const TPoint3D& p : pts) {
        lo = std::min(lo, p.X);
        hi = std::max(hi, p.X);
    }
    return std::abs(hi - lo);
}

void ReverseList(TOptPointList3D& l)
{
    if (l)
        std::reverse(l->begin(), l->end());
}

bool IsPlacedKind(K kind) { return TubeFaceOfPlacedKind(kind) >= 0; }

} // namespace

// Works on the first stage of the export slots only. Call it once per part: after a lead has been
// inserted, the list starts with the lead, and a second call would take the lead's first point for
// the contour's start.
void GeneratePipeLayoutLeadInOut(TToolpathsCollection& collection, double leadInRadius, TLeadinoutType type,
                                 int currPartIndex, const TLeadInOutSettings& settings)
{
    if (currPartIndex < 0 || static_cast<size_t>(currPartIndex) >= collection.size())
        return;
    for (TToolpathsArray& path : collection[static_cast<size_t>(currPartIndex)]) {
        if (!IsLeadKind(path.toolpathOrderSHAPED) || !path.toolpathsPoints)
            continue;
        TPointList3D& pts = *path.toolpathsPoints;
        const double e = XExtent(pts);
        // An extent equal to the minimum diameter is still pierced. An extent of exactly 0, as an
        // empty list gives, goes on to the lead functions, which leave lists of fewer than three
        // points alone.
        if (e != 0.0 && e <= settings.minHoleDiameter)
            LayoutCentrePierce(pts);
        else if (type == TLeadinoutType::liTangent)
            LayoutTangentLead(pts);
        else
            LayoutArcLead(pts, leadInRadius);
    }
}

void AdjustBO_IK_SHAPED_PIPE(TToolpathFrame& frame, const TNestingSession& s,
                             TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                             double distanceZPomak, int max_subitems, double oToolpathY,
                             const TTocka& AAKvRelativeCenterPoint)
{
    // All three numbers are read before the first field is assigned, so an edit text that throws
    // leaves the three frame values as they were. They are also refreshed when the position turns
    // out to be outside the collection.
    const double line = ReadEditNumber("edCuttingLineLength", frame.edCuttingLineLength);
    const double cut = ReadEditNumber("edCutHeight", frame.edCutHeight);
    const double pierce = ReadEditNumber("edPierceHeight", frame.edPierceHeight);
    frame.FCuttingLineLength = line;
    frame.FCutHeight = cut;
    frame.FPierceHeight = pierce;
    if (collectionCounter < 0 || static_cast<size_t>(collectionCounter) >= toolpathsCollection.size())
        return;
    TToolpaths& slots = toolpathsCollection[static_cast<size_t>(collectionCounter)];
    // The export collection may be shorter than the simulation's. The pointer is then null, and
    // the callback below skips the export copy while the simulation slots are still classified.
    TToolpaths* exportSlots = static_cast<size_t>(collectionCounter) < frame.FToolpathsCollection_Pipe_Tube.size()
                                  ? &frame.FToolpathsCollection_Pipe_Tube[static_cast<size_t>(collectionCounter)]
                                  : nullptr;
    TTubePart part;
    part.position = collectionCounter;
    part.part = sourcePartIndex;
    part.examined = 0;
    // The number of contours examined is the smallest of the three limits and never negative; a
    // source part outside the session's list keeps 0.
    if (sourcePartIndex >= 0 && static_cast<size_t>(sourcePartIndex) < s.partsContoursList.size())
        part.examined = std::max(0, std::min({max_subitems, MAX_CONTOURS,
                                              static_cast<int>(s.partsContoursList[static_cast<size_t>(sourcePartIndex)].size())}));
    // The callback copies contour j into export slot j in layout coordinates. The placing and
    // shifting further down touch the simulation slots only, so the export copy stays flat.
    ClassifyTubeContours(s, part, slots, [&](int j, K kindU) {
        if (exportSlots == nullptr || static_cast<size_t>(j) >= exportSlots->size())
            return;
        TToolpathsArray& e = (*exportSlots)[static_cast<size_t>(j)];
        ContourToToolpath(e, ContourAt(s.partsContoursList, sourcePartIndex, j));
        e.toolpathOrderSHAPED = kindU;
    });

    const double W = frame.FProfileWidth, t = frame.FPipeTubeThickness, k = frame.FKerfWidth, R = frame.FEdgeRadius;
    const double tx = AAKvRelativeCenterPoint.X + 0.5;
    const bool even = collectionCounter % 2 == 0;
    for (TToolpathsArray& slot : slots) {
        const K kind = slot.toolpathOrderSHAPED;
        if (!IsPlacedKind(kind) || !HasToolpathPoints(slot))
            continue;
        // On the surface as the end cuts lie: X = rotation centre Y - y around the pipe, so
        // that a hole turns the same way round the pipe and from the same zero as the end
        // cuts; only the distance along the pipe is the contours' own.
        PlaceUnrolled(slot, oToolpathY, W / 2.0 - t, even ? tx - k / 2.0 : tx, distanceZPomak);
        const bool control = kind == K::toCONTROL_U || kind == K::toCONTROL_V || kind == K::toCONTROL_O;
        if (control) {
            // The half kerf here works against the one in the placement. With k = 2, an even part
            // is placed from tx - 1 and moved by +1.5, ending at tx + 0.5; an odd part is placed
            // from tx and moved by -1.5, ending at tx - 1.5.
            if (!even)
                OffsetToolpathPoints(slot, 0, 0, -(k / 2.0 + 0.5));
            else if (kind == K::toCONTROL_V)
                OffsetToolpathPoints(slot, 0, 0, k / 2.0 + 0.5);
            else
                OffsetToolpathPoints(slot, R / 2.0, 0, k / 2.0 + 0.5);
        }
        if (even && (kind == K::toBO_O || kind == K::toIK_O || kind == K::toMARKER_O))
            OffsetToolpathPoints(slot, 0.0, 0.0, 0.5);
    }
}

std::string PipeRadiusText(double diameter, double wall, bool innerMode)
{
    char text[300];
    // snprintf never writes past the buffer and always terminates the text; %g prints a diameter
    // of 60.0 as 60.
    std::snprintf(text, sizeof text,
                  "The pipe tool paths need a positive radius (diameter %g, wall %g, %s contour): no paths are built. "
                  "The G-code export is refused.",
                  diameter, wall, innerMode ? "inner" : "outer");
    return text;
}

// The old collections are released before the radius is checked, so a refused build leaves no
// paths of an earlier one behind.
void CreateToolpathCollection_SHAPED_3D_PIPE(TToolpathBuildContext& context)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;

    ReleaseTubeCollections(frame, s);
    frame.FTubeType = "Pipe";
    ReadTubeBuildParameters(frame, context.values);
    const double D = frame.FPipeDiameter, t = frame.FPipeTubeThickness, W = frame.FProfileWidth;
    frame.FProfileDiagonalRadius = D / 2.0;
    // With D = 60 and t = 3 the inner radius is 27 and the outer 30. With t = 30 the inner radius
    // is 0: the inner contour mode refuses the build, while the outer mode goes on with 30.
    frame.FPipeInnerRadius = (D - 2.0 * t) / 2.0;
    frame.FPipeOuterRadius = D / 2.0;
    const bool innerMode = frame.FTubeContourMode == TTubeContourMode::rtcmInnerContour;
    const double radius = innerMode ? frame.FPipeInnerRadius : frame.FPipeOuterRadius;
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        // Every angle of the wrap and of the export divides by the radius.
        context.reporter.Show(TMsgKind::Warning, std::string(), PipeRadiusText(D, t, innerMode), TMsgButtons::Ok);
        context.refuseExport = true;
        return;
    }
    const TLeadInOutSettings leadSettings = LeadInOutSettingsOf(frame, context.values);
    const TLeadinoutType leadType = LeadInOutTypeOf(frame.rgLeadinOut);
    // The dense visual points are kept only when line segmentation is on and no G-code is being
    // saved; otherwise the simplified points replace them below.
    const bool keepDense = frame.chkLinesSegmentation && !frame.gCodeSaveMode;

    ForEachTubePart(context, [&](const TTubePart& part) {
        const int w = part.position;
        TToolpaths& slots = frame.FToolpathsCollection[static_cast<size_t>(w)];
        TToolpaths& exportSlots = frame.FToolpathsCollection_Pipe_Tube[static_cast<size_t>(w)];

        FillTubeEndCuts(frame, s, part, true);
        // Places the end cuts while the slots hold nothing else. AdjustBO_IK_SHAPED_PIPE places
        // the holes itself, so running this loop after it would move them twice.
        for (TToolpathsArray& slot : slots)
            if (HasToolpathPoints(slot))
                PlaceUnrolled(slot, part.rotationCentreY, W / 2.0 - t, part.centreX, part.shift);
        if (w % 2 != 0) {
            // The slot numbers are looked up once, before either exchange, and serve both
            // collections.
            const std::array<int, 2> ends = EndCutSlots(slots);
            ExchangeOddEndCuts(exportSlots, ends, true);
            ExchangeOddEndCuts(slots, ends, false);
        }
        AdjustBO_IK_SHAPED_PIPE(frame, s, frame.FToolpathsCollection, w, part.part, part.shift, part.contours,
                                part.rotationCentreY, part.centre);
        // Must follow the placement, because the leads are built in the placed coordinates, and
        // must precede the loop below, which derives the visual and final points from the list
        // that now contains them.
        GenerateLeadInOut(frame.FToolpathsCollection, frame.FThicknessWeb, DefaultLeadInRadius, leadType, w,
                          frame.FProfileType, leadSettings);

        for (TToolpathsArray& slot : slots) {
            if (!slot.toolpathsPoints)
                continue;
            // Densifying has to come before the wrap, which bends the list in place. The final
            // points are then simplified from the bent list, not from the flat one.
            slot.visualToolpathsPoints = DensifyPoints(ListOf(slot.toolpathsPoints), kPipeVisualStep);
            SetTubeFaceRects(frame, part.length);
            WrapToPipe_Simulation(ListOf(slot.visualToolpathsPoints), radius, frame.FPipeOuterRadius);
            slot.finalToolpathsPoints = SimplifyLongSegments(ListOf(slot.visualToolpathsPoints),
                                                             kPipeSimplifyTolerance, kPipeSimplifyMinLength);
            if (!keepDense)
                CopyPoint3DList(slot.visualToolpathsPoints, ListOf(slot.finalToolpathsPoints));
            const K kind = slot.toolpathOrderSHAPED;
            const TPointList3D* fin = ListOf(slot.finalToolpathsPoints);
            // The direction is judged on the final points, and both derived lists are turned
            // together so that they run the same way; toolpathsPoints keeps its order. Initial and
            // final cuts use opposite tests, so the two ends are brought to opposite orientations.
            bool reverse = false;
            if (kind == K::toInitial_V)
                reverse = !PipeCutOrientation(fin);
            else if (kind == K::toFinal_V)
                reverse = PipeCutOrientation(fin);
            else if (kind == K::toBO_U || kind == K::toIK_U)
                reverse = IsCylinderPathClockwise(fin);
            if (reverse) {
                ReverseList(slot.finalToolpathsPoints);
                ReverseList(slot.visualToolpathsPoints);
            }
        }
        GeneratePipeLayoutLeadInOut(frame.FToolpathsCollection_Pipe_Tube, DefaultLeadInRadius, leadType, w,
                                    leadSettings);
    });
}

} // namespace toolpaths
