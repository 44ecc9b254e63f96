// The U and L builds of NC1 channels checked with GEOS. The pieces are loaded, nested and
// written as the profile layout DXF (whose kerf step, scalePolygonToolPathKerf_BEAMLAYERS,
// makes the kerf contours the builders read), as toolpath_dump does, over four pieces with
// the second deleted (positions 0, 1 and 2), with and without convertedToLProfile, with and
// without lead-outs, laid out by their faces and by their full perimeter with the stock's
// cuts (every face's initial and final cut). Checked:
// - every lead (the points a lead routine added) lies within its contour in the face plane
//   (X-Z on the web, Y-Z on a flange; on the outline within 0.05 mm) and crosses no other
//   contour of its part or of the neighbouring positions on the same plane;
// - every hole path's contour part is closed;
// - every contour with a role on a face (GEOS's own inside test of its first drawn point) has
//   a path of that face in its own slot and nowhere else;
// - every flange path lies across its flange within ±W/2 and, on the face layout, mapped back
//   inside its flange's outline;
// - each hole or inner-contour path mapped back through the placement table gives the kerf
//   contour the layout holds, and on pieces of the face layout that the layout did not turn
//   lies half the kerf inside the circle or rectangle the file draws (within 0.1 mm).
#include "GeosTestContext.h"

#include "Nc1LayoutRig.h"

#include "canvas/AreaReport.h"

#include "export/DxfLayoutWriters.h"
#include "geometry/BoundingRect.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ProfileUToolpaths.h"
#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace toolpaths;
using K = TToolpathOrderSHAPED;

namespace {

constexpr double kKerf = 2.0;

// The layout of toolpath_dump: loaded, nested, written; then part 1 deleted and the entry run.
struct TChannelLayout : nc1rig::TNc1ToolpathLayout {
    bool asL = false;

    TChannelLayout(bool l, bool leadOut, bool exportMode, bool fullLayout)
        : TNc1ToolpathLayout(Options(l, leadOut, exportMode, fullLayout)), asL(l)
    {
    }
    static nc1rig::TNc1LayoutOptions Options(bool l, bool leadOut, bool exportMode, bool fullLayout)
    {
        const char* both = "u_channel_holes_inner_contours_both_windings.nc1";
        nc1rig::TNc1LayoutOptions o;
        o.profileType = "U";
        o.files = {both, "u_channel_three_faces_notch_window.nc1", both, both};
        o.placed = 4;
        o.kerf = kKerf;
        o.fullLayout = fullLayout;
        o.stockCuts = fullLayout;
        o.leadOut = leadOut;
        o.exportMode = exportMode;
        o.asL = l;
        o.deleted = {1};
        return o;
    }
    // The part at a position and its index in the layout order.
    int PartAt(int position) const { return PartAtPosition(s, frame, position)->part; }
    // The layout turns every second kept piece of a U layout.
    bool Turned(int p) const
    {
        int k = 0;
        for (const int q : s.nestingOrderIndex) {
            if (q == p)
                return !asL && k % 2 == 1;
            k += s.deletedPatternIndex[static_cast<size_t>(q)] == -1 ? 1 : 0;
        }
        return false;
    }
};

class Geos {
public:
    ~Geos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_, g);
    }
    const GEOSGeometry* Polygon(const std::vector<TTocka>& pts)
    {
        GEOSCoordSequence* seq = Seq(pts, true);
        return Own(GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0));
    }
    const GEOSGeometry* Line(const std::vector<TTocka>& pts) { return Own(GEOSGeom_createLineString_r(ctx_, Seq(pts, false))); }
    bool Covers(const GEOSGeometry* g, const TTocka& p, double tolerance)
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, p.X, p.Y);
        bool in = GEOSCovers_r(ctx_, g, pt) == 1;
        if (!in) {
            double d = 1e300;
            GEOSDistance_r(ctx_, g, pt, &d);
            in = d <= tolerance;
        }
        GEOSGeom_destroy_r(ctx_, pt);
        return in;
    }
    bool Intersects(const GEOSGeometry* a, const GEOSGeometry* b) { return GEOSIntersects_r(ctx_, a, b) == 1; }
    double EdgeDistance(const GEOSGeometry* poly, const TTocka& p)
    {
        GEOSGeometry* b = GEOSBoundary_r(ctx_, poly);
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, p.X, p.Y);
        double d = 1e300;
        GEOSDistance_r(ctx_, b, pt, &d);
        GEOSGeom_destroy_r(ctx_, pt);
        GEOSGeom_destroy_r(ctx_, b);
        return d;
    }
    const GEOSGeometry* Boundary(const GEOSGeometry* poly) { return Own(GEOSBoundary_r(ctx_, poly)); }

private:
    GEOSCoordSequence* Seq(const std::vector<TTocka>& pts, bool close)
    {
        const bool repeat = close && (pts.front().X != pts.back().X || pts.front().Y != pts.back().Y);
        const unsigned n = static_cast<unsigned>(pts.size()) + (repeat ? 1u : 0u);
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, i, pts[i % pts.size()].X, pts[i % pts.size()].Y);
        return seq;
    }
    const GEOSGeometry* Own(GEOSGeometry* g)
    {
        owned_.push_back(g);
        return g;
    }
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
    std::vector<GEOSGeometry*> owned_;
};

int FaceOf(K kind) { return (static_cast<int>(kind) - static_cast<int>(K::toBO_U)) % 3; }
bool IsLead(K kind) { return kind >= K::toBO_U && kind <= K::toIK_O; }

// A point in its face plane: (X, Z) on the web, (Y, Z) on a flange.
TTocka InPlane(const TPoint3D& q, int face) { return face == 1 ? TTocka{q.X, q.Z} : TTocka{q.Y, q.Z}; }

// The plane a path lies on: the web, or a flange side (the sign of X).
int PlaneOf(const TToolpathsArray& t)
{
    const int face = FaceOf(t.toolpathOrderSHAPED);
    return face == 1 ? 0 : (t.toolpathsPoints->back().X > 0 ? 1 : -1);
}

// A hole path: its contour part (the kerf contour's points, after the lead-in) and its leads.
struct TSplit {
    std::vector<TPoint3D> contour, leads;
};
TSplit Split(const TPointList3D& path, int count)
{
    // The contour part is the closed run of count points that starts after at most a full
    // arc lead-in and ends before at most a full arc lead-out.
    TSplit s;
    const size_t n = path.size(), m = static_cast<size_t>(count);
    size_t from = n >= m ? n - m : 0;
    for (size_t o = 0; o <= 24 && o + m <= n; ++o) {
        const TPoint3D& a = path[o];
        const TPoint3D& b = path[o + m - 1];
        if (a.X == b.X && a.Y == b.Y && a.Z == b.Z && n - (o + m) <= 12) {
            from = o;
            break;
        }
    }
    for (size_t i = 0; i < n; ++i)
        (i >= from && i < from + m ? s.contour : s.leads).push_back(path[i]);
    return s;
}

TRectPoints BoxOf(const TContour& c)
{
    TRectPoints r{{1e300, 1e300}, {}, {-1e300, -1e300}, {}};
    for (const TTocka& q : c) {
        r.BottomLeft = {std::min(r.BottomLeft.X, q.X), std::min(r.BottomLeft.Y, q.Y)};
        r.TopRight = {std::max(r.TopRight.X, q.X), std::max(r.TopRight.Y, q.Y)};
    }
    return r;
}

// The holes and inner contours the fixture draws, in the coordinates of their face (the
// file's), a circle (centre, radius) or a rectangle (corners).
struct TDrawnShape {
    int face; // 0 U, 1 V, 2 O
    double x0, y0, x1, y1, r;
};
constexpr TDrawnShape kDrawn[] = {
    {1, 150, 80, 0, 0, 10},    {1, 300, 50, 380, 110, 0}, {1, 500, 50, 580, 110, 0},
    {2, 200, 35, 0, 0, 9},     {2, 400, 20, 460, 50, 0},  {2, 600, 20, 660, 50, 0},
    {0, 250, 35, 0, 0, 9},     {0, 400, 20, 460, 50, 0},  {0, 600, 20, 660, 50, 0},
};

// The drawn shape of the face whose extent holds the points' mean, both in the coordinates of
// drawn: the file's face coordinates start at the corner of the face's drawn outline.
const TDrawnShape* DrawnShapeOf(const TChannelLayout& l, const TPartContours& drawn, int p, int face,
                                const std::vector<TTocka>& pts)
{
    static thread_local TDrawnShape moved;
    int found = -1;
    size_t ak = 0;
    for (size_t j = 1; j < l.s.partsContoursList[static_cast<size_t>(p)].size(); ++j)
        if (l.s.partsMainAKContoursListExportDXF[static_cast<size_t>(p)][j] && ++found == face) {
            ak = j;
            break;
        }
    if (ak == 0)
        return nullptr;
    const TRectPoints box = BoxOf(*drawn[ak]);
    const double X0 = box.BottomLeft.X, Y0 = box.BottomLeft.Y;
    double mx = 0, my = 0;
    for (const TTocka& q : pts) {
        mx += q.X / static_cast<double>(pts.size());
        my += q.Y / static_cast<double>(pts.size());
    }
    for (const TDrawnShape& d : kDrawn) {
        if (d.face != face)
            continue;
        moved = d;
        moved.x0 += X0;
        moved.y0 += Y0;
        moved.x1 += X0;
        moved.y1 += Y0;
        const bool hit = d.r > 0 ? std::hypot(mx - moved.x0, my - moved.y0) < d.r
                                 : mx > moved.x0 && mx < moved.x1 && my > moved.y0 && my < moved.y1;
        if (hit)
            return &moved;
    }
    return nullptr;
}

// Where the layout put a piece's contours as drawn (partsContoursListCOPY): moved, or turned
// by 180 degrees and moved. Read from the hole control points, small circles that neither the
// reader's nor the layout's kerf step changes.
struct TPlacedCopy {
    bool turned = false;
    TTocka a{}; // moved: layout = copy + a; turned: layout = a - copy
    TTocka ToLayout(const TTocka& q) const { return turned ? TTocka{a.X - q.X, a.Y - q.Y} : TTocka{q.X + a.X, q.Y + a.Y}; }
    TTocka ToCopy(const TTocka& q) const { return turned ? TTocka{a.X - q.X, a.Y - q.Y} : TTocka{q.X - a.X, q.Y - a.Y}; }
};

TTocka MeanOf(const TContour& c)
{
    TTocka m{};
    for (const TTocka& q : c)
        m = {m.X + q.X / c.Count(), m.Y + q.Y / c.Count()};
    return m;
}

TPlacedCopy PlacedCopyOf(const TNestingSession& s, int p)
{
    const TPartContours& copy = s.partsContoursListCOPY[static_cast<size_t>(p)];
    std::vector<std::pair<TTocka, TTocka>> marks; // (copy, layout)
    for (size_t j = 1; j < copy.size(); ++j)
        if (s.partsBOControlPointsListExportDXF[static_cast<size_t>(p)][j] && copy[j] && !copy[j]->Empty())
            marks.push_back({MeanOf(*copy[j]), MeanOf(*ContourAt(s.partsContoursList, p, static_cast<int>(j)))});
    EXPECT_GE(marks.size(), 2u) << "part " << p;
    if (marks.empty())
        return {};
    for (const bool turned : {false, true}) {
        TPlacedCopy placed{turned, {}};
        const auto& [c0, l0] = marks.front();
        placed.a = turned ? TTocka{l0.X + c0.X, l0.Y + c0.Y} : TTocka{l0.X - c0.X, l0.Y - c0.Y};
        bool all = true;
        for (const auto& [c, l] : marks) {
            const TTocka q = placed.ToLayout(c);
            all = all && std::hypot(q.X - l.X, q.Y - l.Y) < 1e-6;
        }
        if (all)
            return placed;
    }
    ADD_FAILURE() << "part " << p << " is neither moved nor turned from its copy";
    return {};
}

// The index of the part's face outline of face (0 U, 1 V, 2 O: the first three outlines).
int OutlineOf(const TNestingSession& s, int p, int face)
{
    int found = -1;
    for (size_t j = 1; j < s.partsContoursList[static_cast<size_t>(p)].size(); ++j)
        if (s.partsMainAKContoursListExportDXF[static_cast<size_t>(p)][j] && ++found == face)
            return static_cast<int>(j);
    ADD_FAILURE() << "part " << p << " has no outline of face " << face;
    return 0;
}

// The part's centre and shift as the builder derives them.
struct TPartFrame {
    double cX = 0, cY = 0, shift = 0;
};

TPartFrame FrameOf(const TChannelLayout& l, int p, double base)
{
    TPartFrame f;
    std::vector<int> ak;
    for (size_t j = 1; j < l.s.partsContoursList[static_cast<size_t>(p)].size(); ++j)
        if (l.s.partsMainAKContoursListExportDXF[static_cast<size_t>(p)][j])
            ak.push_back(static_cast<int>(j));
    TRectPoints rect{};
    nadjiSubItemRect(l.s, p, ak.at(1), rect);
    EXPECT_TRUE(TryGetShapedProfileCenterX(l.s, p, f.cX));
    f.cY = rect.BottomLeft.Y + (rect.TopRight.Y - rect.BottomLeft.Y) / 2.0;
    f.shift = base - f.cX;
    return f;
}

// A placed point read back through the placement table to layout coordinates.
TTocka LayoutPoint(K kind, bool even, const TPoint3D& q, const TPartFrame& f, const TToolpathFrame& fr)
{
    const double cx0 = f.cX + 0.5, W = fr.FProfileWidth, halfKerf = fr.FKerfWidth / 2.0;
    const int face = FaceOf(kind);
    double x = 0, y = 0;
    if (face == 1) {
        const double extra = kind == K::toBO_V ? 0.5 : 0.0;
        y = f.cY - q.X;
        x = even ? cx0 - halfKerf + f.shift + extra - q.Z : cx0 + f.shift - extra - q.Z;
    } else {
        const bool plusX = (face == 2) == even;
        y = plusX ? q.Y + W / 2 - 0.5 : 2 * f.cY - W / 2 + 0.5 - q.Y;
        x = even ? cx0 - halfKerf + f.shift + 0.5 - q.Z : cx0 + f.shift - 0.5 - q.Z;
    }
    return TTocka{x, y};
}

bool IsCut(K kind) { return kind >= K::toInitial_U && kind <= K::toFinal_O; }
int CutFaceOf(K kind) { return (static_cast<int>(kind) - static_cast<int>(K::toInitial_U)) % 3; }

// The offset a flange's cuts take across it: minus the middle Y of the part's lowest left end
// of that face.
double FaceEndOffset(const TNestingSession& s, const ContourFlagTable& left, int p)
{
    for (size_t j = 0; j < s.partsContoursList[static_cast<size_t>(p)].size(); ++j)
        if (left[static_cast<size_t>(p)][j]) {
            double lo = 1e300, hi = -1e300;
            for (const TTocka& q : *ContourAt(s.partsContoursList, p, static_cast<int>(j))) {
                lo = std::min(lo, q.Y);
                hi = std::max(hi, q.Y);
            }
            return -(lo + hi) / 2.0;
        }
    ADD_FAILURE() << "part " << p << " has no left face end";
    return 0.0;
}

// A point of a face-end cut read back through the cut placement to layout coordinates: on the
// web X = (rotation centre Y) - y; on face O Y = y + oO at even positions and -(y + oO) at odd
// ones, on face U the other way round; Z = cX - x + shift.
TTocka CutLayoutPoint(int face, bool even, const TPoint3D& q, const TPartFrame& f, double rotationY, double across)
{
    const double x = f.cX + f.shift - q.Z;
    if (face == 1)
        return {x, rotationY - q.X};
    return {x, (face == 2) == even ? q.Y - across : -q.Y - across};
}

struct TBuildCase {
    const char* name;
    bool asL, leadOut, exportMode, fullLayout;
};

class ChannelGeos : public ::testing::TestWithParam<TBuildCase> {};

TEST_P(ChannelGeos, LeadsInsideRolesInTheirSlotsPathsMapBackOntoTheKerfContours)
{
    const TBuildCase& c = GetParam();
    TChannelLayout l(c.asL, c.leadOut, c.exportMode, c.fullLayout);
    ASSERT_EQ(l.frame.FToolpathsCollection.size(), 3u);
    Geos geos;
    const int p0 = l.PartAt(0);
    double base = 0;
    ASSERT_TRUE(TryGetShapedProfileCenterX(l.s, p0, base));
    base = std::fabs(base);

    // Contour parts of every hole and inner contour, per position, on their planes.
    struct TRing {
        int position, slot, plane;
        const GEOSGeometry* line;
    };
    std::vector<TRing> rings;
    for (int position = 0; position < 3; ++position) {
        const int p = l.PartAt(position);
        const TToolpaths& slots = l.frame.FToolpathsCollection[static_cast<size_t>(position)];
        for (size_t j = 0; j < slots.size(); ++j) {
            const TToolpathsArray& t = slots[j];
            if (!IsLead(t.toolpathOrderSHAPED))
                continue;
            const TContour& kerf = *ContourAt(l.s.partsContoursList, p, static_cast<int>(j));
            const TSplit sp = Split(*t.toolpathsPoints, kerf.Count());
            std::vector<TTocka> ring;
            for (const TPoint3D& q : sp.contour)
                ring.push_back(InPlane(q, FaceOf(t.toolpathOrderSHAPED)));
            rings.push_back({position, static_cast<int>(j), PlaneOf(t), geos.Line(ring)});
        }
    }

    int leads = 0, checked = 0, inside = 0, flangePaths = 0, faceEndCuts = 0;
    for (int position = 0; position < 3; ++position) {
        const int p = l.PartAt(position);
        const bool even = c.asL || position % 2 == 0;
        const TPartFrame f = FrameOf(l, p, base);
        const TToolpaths& slots = l.frame.FToolpathsCollection[static_cast<size_t>(position)];
        // The contours as drawn, and as the layout placed them.
        const TPartContours& copy = l.s.partsContoursListCOPY[static_cast<size_t>(p)];
        const TPlacedCopy placed = PlacedCopyOf(l.s, p);
        TPartContours drawn = DeepCopyParts({copy})[0];
        for (auto& dc : drawn)
            if (dc)
                for (TTocka& q : *dc)
                    q = placed.ToLayout(q);

        // Face polygons of the drawn part (U, V, O: the first three face outlines).
        std::vector<const GEOSGeometry*> faces;
        for (size_t j = 0; j < drawn.size() && faces.size() < 3; ++j)
            if (l.s.partsMainAKContoursListExportDXF[static_cast<size_t>(p)][j])
                faces.push_back(geos.Polygon(drawn[j]->Points()));
        ASSERT_EQ(faces.size(), 3u);

        for (size_t j = 0; j + 1 < slots.size(); ++j) {
            const bool hole = l.s.partsBOContoursListExportDXF[static_cast<size_t>(p)][j] &&
                              !l.s.partsBOControlPointsListExportDXF[static_cast<size_t>(p)][j];
            const bool inner = l.s.partsIKContoursListExportDXF[static_cast<size_t>(p)][j];
            const TToolpathsArray& t = slots[j];
            if ((hole || inner) && j < drawn.size()) {
                int face = -1;
                for (int g = 0; g < 3; ++g)
                    if (geos.Covers(faces[static_cast<size_t>(g)], drawn[j]->First(), 0.0))
                        face = g;
                ASSERT_GE(face, 0) << position << " " << j;
                const K first = inner ? K::toIK_U : K::toBO_U;
                EXPECT_EQ(static_cast<int>(t.toolpathOrderSHAPED), static_cast<int>(first) + face) << position << " " << j;
            }
            // A face-end cut: mapped back, the face end the layout's kerf step made, which runs
            // outside the drawn face at half the kerf less 0.01 (the offset of a face outline), its
            // two cut points 0.1 beside it (and the corner construction within a micrometre).
            if (IsCut(t.toolpathOrderSHAPED) && HasToolpathPoints(t)) {
                const int face = CutFaceOf(t.toolpathOrderSHAPED);
                const double across = FaceEndOffset(l.s, face == 0 ? l.s.uLT : l.s.oLT, p);
                const GEOSGeometry* outline = geos.Polygon(copy[static_cast<size_t>(OutlineOf(l.s, p, face))]->Points());
                const TContour& end = *ContourAt(l.s.partsContoursList, p, static_cast<int>(j));
                for (const TPoint3D& q : *t.toolpathsPoints) {
                    const TTocka b =
                        CutLayoutPoint(face, even, q, f, l.s.centerPartsRotation[static_cast<size_t>(p)].Y, across);
                    double best = 1e300;
                    for (const TTocka& k : end)
                        best = std::min(best, std::hypot(k.X - b.X, k.Y - b.Y));
                    EXPECT_LT(best, 1e-6) << c.name << " position " << position << " slot " << j;
                    const TTocka d = placed.ToCopy(b);
                    EXPECT_FALSE(geos.Covers(outline, d, 0.0)) << c.name << " position " << position << " slot " << j;
                    EXPECT_NEAR(geos.EdgeDistance(outline, d), kKerf / 2 - 0.01, 0.1 + 1e-3)
                        << c.name << " position " << position << " slot " << j << ": " << d.X << " " << d.Y;
                }
                ++faceEndCuts;
            }
            if (!IsLead(t.toolpathOrderSHAPED))
                continue;
            const int face = FaceOf(t.toolpathOrderSHAPED);
            const TContour& kerf = *ContourAt(l.s.partsContoursList, p, static_cast<int>(j));
            const TSplit sp = Split(*t.toolpathsPoints, kerf.Count());
            ASSERT_EQ(sp.contour.size(), static_cast<size_t>(kerf.Count()));
            // Closed contour part.
            EXPECT_NEAR(sp.contour.front().X, sp.contour.back().X, 1e-9);
            EXPECT_NEAR(sp.contour.front().Y, sp.contour.back().Y, 1e-9);
            EXPECT_NEAR(sp.contour.front().Z, sp.contour.back().Z, 1e-9);
            // Leads within the contour, crossing no other contour on the plane.
            std::vector<TTocka> ring, lead;
            for (const TPoint3D& q : sp.contour)
                ring.push_back(InPlane(q, face));
            const GEOSGeometry* poly = geos.Polygon(ring);
            for (const TPoint3D& q : sp.leads) {
                lead.push_back(InPlane(q, face));
                EXPECT_TRUE(geos.Covers(poly, lead.back(), 0.05))
                    << c.name << " position " << position << " slot " << j << ": " << q.X << " " << q.Y << " " << q.Z;
                ++leads;
            }
            if (lead.size() >= 2) {
                const GEOSGeometry* leadLine = geos.Line(lead);
                for (const TRing& r : rings) {
                    if (!(r.position == position && r.slot == static_cast<int>(j)) && r.plane == PlaneOf(t) &&
                        std::abs(r.position - position) <= 1) {
                        EXPECT_FALSE(geos.Intersects(leadLine, r.line)) << position << " " << j << " vs " << r.position
                                                                        << " " << r.slot;
                    }
                }
            }
            // A flange path lies on its flange: across it within ±W/2 and, mapped back, inside the
            // flange's outline, which the face layout keeps as drawn (turned with its piece). The
            // face layout turns a piece about the middle of its frame, which reaches past face u
            // by the empty fourth band: there the turned pieces' flanges miss the plane of the
            // placement table, so only the pieces it left as they lie are held to ±W/2.
            if (face != 1) {
                const double W = l.frame.FProfileWidth;
                if (c.fullLayout || !l.Turned(p)) {
                    for (const TPoint3D& q : *t.toolpathsPoints)
                        EXPECT_LE(std::fabs(q.Y), W / 2) << c.name << " position " << position << " slot " << j;
                }
                if (!c.fullLayout) {
                    const GEOSGeometry* flange = geos.Polygon(
                        ContourAt(l.s.partsContoursList, p, OutlineOf(l.s, p, face))->Points());
                    for (const TPoint3D& q : sp.contour)
                        EXPECT_TRUE(geos.Covers(flange, LayoutPoint(t.toolpathOrderSHAPED, even, q, f, l.frame), 1e-6))
                            << c.name << " position " << position << " slot " << j;
                }
                ++flangePaths;
            }
            // Mapped back: the kerf contour, and half the kerf inside the shape the file draws (the
            // reader's offset; the full layout's kerf step leaves it, circles as every opening).
            std::vector<TTocka> back;
            for (const TPoint3D& q : sp.contour)
                back.push_back(placed.ToCopy(LayoutPoint(t.toolpathOrderSHAPED, even, q, f, l.frame)));
            const TDrawnShape* shape = DrawnShapeOf(l, copy, p, face, back);
            ASSERT_NE(shape, nullptr) << c.name << " position " << position << " slot " << j;
            ++inside;
            for (const TPoint3D& q : sp.contour) {
                const TTocka b = LayoutPoint(t.toolpathOrderSHAPED, even, q, f, l.frame);
                double best = 1e300;
                for (const TTocka& k : kerf)
                    best = std::min(best, std::hypot(k.X - b.X, k.Y - b.Y));
                EXPECT_LT(best, 1e-6) << position << " " << j;
                ++checked;
                const TTocka d = placed.ToCopy(b);
                if (shape->r > 0) {
                    EXPECT_NEAR(std::hypot(d.X - shape->x0, d.Y - shape->y0), shape->r - kKerf / 2, 0.1)
                        << c.name << " position " << position << " slot " << j;
                } else {
                    const double edge = std::min({d.X - shape->x0, shape->x1 - d.X, d.Y - shape->y0, shape->y1 - d.Y});
                    EXPECT_NEAR(edge, kKerf / 2, 0.1) << c.name << " position " << position << " slot " << j;
                }
            }
        }
    }
    EXPECT_GT(leads, 0);
    EXPECT_GT(checked, 0);
    EXPECT_GE(flangePaths, 18); // a hole and two inner contours on each flange at three positions
    EXPECT_EQ(inside, 27); // the nine holes and inner contours of each piece
    // The full layout's stock cuts: each face's initial and final cut at every position.
    EXPECT_EQ(faceEndCuts, c.fullLayout ? 18 : 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, ChannelGeos,
                         ::testing::Values(TBuildCase{"U", false, false, false, false},
                                           TBuildCase{"UExportLeadOut", false, true, true, false},
                                           TBuildCase{"L", true, false, false, false},
                                           TBuildCase{"LExportLeadOut", true, true, true, false},
                                           TBuildCase{"UFull", false, false, false, true},
                                           TBuildCase{"UFullExportLeadOut", false, true, true, true},
                                           TBuildCase{"LFull", true, false, false, true},
                                           TBuildCase{"LFullExportLeadOut", true, true, true, true}),
                         [](const ::testing::TestParamInfo<TBuildCase>& i) { return std::string(i.param.name); });

} // namespace
