// The rectangular-tube and pipe builders checked with GEOS on drawn holes and their kerf
// contours (TubeRig.h), at both positions of two kept parts with a deleted one between:
// - wrapped tube points lie on the rounded rectangle (their distance to the inner rectangle
//   is the corner radius) with the face code of their piece, and their outline position
//   gives back their unrolled place; end cuts are closed at their restarted start;
// - every hole and inner-contour path mapped back to the layout lies inside its drawn contour,
//   a round hole's half the kerf from the edge, and a contour on the first face only is the
//   path of exactly one slot of each collection (by GEOS's inside test of its first point);
// - the export's final end cut is numbered after every hole;
// - the pipe leads of both collections lie within their hole and cross none of its edges
//   (the export's in the layout plane, the simulation's in the unrolled plane).
#include "TubeRig.h"

#include "GeosTestContext.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/TubeWrapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace toolpaths;
using namespace tube;
using K = TToolpathOrderSHAPED;

namespace {

class Geos {
public:
    ~Geos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_, g);
    }
    GEOSCoordSequence* Seq(const std::vector<TTocka>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(pts.size()), 2);
        for (size_t i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), pts[i].X, pts[i].Y);
        return seq;
    }
    const GEOSGeometry* Own(GEOSGeometry* g)
    {
        owned_.push_back(g);
        return g;
    }
    const GEOSGeometry* Polygon(const std::vector<TTocka>& ring)
    {
        std::vector<TTocka> r = ring;
        if (r.front().X != r.back().X || r.front().Y != r.back().Y)
            r.push_back(r.front());
        return Own(GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, Seq(r)), nullptr, 0));
    }
    const GEOSGeometry* Polygon(const TContour& c)
    {
        std::vector<TTocka> r;
        for (const auto& q : c)
            r.push_back(TTocka{q.X, q.Y});
        return Polygon(r);
    }
    const GEOSGeometry* Line(const std::vector<TTocka>& pts)
    {
        return Own(GEOSGeom_createLineString_r(ctx_, Seq(pts)));
    }
    const GEOSGeometry* Buffer(const GEOSGeometry* g, double d) { return Own(GEOSBuffer_r(ctx_, g, d, 16)); }
    bool Contains(const GEOSGeometry* g, double x, double y)
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, x, y);
        const bool in = GEOSContains_r(ctx_, g, pt) == 1;
        GEOSGeom_destroy_r(ctx_, pt);
        return in;
    }
    bool Within(const GEOSGeometry* g, const GEOSGeometry* container) { return GEOSWithin_r(ctx_, g, container) == 1; }
    double Distance(const GEOSGeometry* g, double x, double y)
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, x, y);
        double d = 1e300;
        GEOSDistance_r(ctx_, g, pt, &d);
        GEOSGeom_destroy_r(ctx_, pt);
        return d;
    }
    double EdgeDistance(const GEOSGeometry* g, double x, double y)
    {
        GEOSGeometry* b = GEOSBoundary_r(ctx_, g);
        const double d = Distance(b, x, y);
        GEOSGeom_destroy_r(ctx_, b);
        return d;
    }

private:
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
    std::vector<GEOSGeometry*> owned_;
};

bool IsHoleOrInner(K k) { return k == K::toBO_U || k == K::toBO_V || k == K::toBO_O || k == K::toIK_U || k == K::toIK_V || k == K::toIK_O; }
bool IsHoleOrInnerOrMark(K k) { return IsHoleOrInner(k) || k == K::toMARKER_U || k == K::toMARKER_V || k == K::toMARKER_O; }

// The built layout with its part numbers by position.
struct TBuilt : TRig {
    explicit TBuilt(bool pipe, int contourMode = 0) : TRig(pipe)
    {
        values.FTubeContourMode = contourMode;
        AddPart(0.0, true, true);
        AddPart(1100.0, false, true);
        AddPart(2200.0, true, true);
        Build();
        // The first part's initial end cut lies at its layout x = 0, so at Z = base.
        base = Slot(0, cInitial).toolpathsPoints->front().Z;
    }
    int PartAt(int position) const { return position == 0 ? 0 : 2; }
    double base = 0.0; // |centre X of the first part|
    double RotationY(int position) const { return s.centerPartsRotation[static_cast<size_t>(PartAt(position))].Y; }

    double WrapInto(double y) const
    {
        const double P = Perimeter();
        y = std::fmod(y, P);
        return y < 0 ? y + P : y;
    }
    // The layout point of a wrapped tube point of the simulation collection: holes along the
    // tube from the same zero as the end cuts.
    TTocka TubeLayoutPoint(const TPoint3D& q, int position) const
    {
        const TRectTubeSection sec = WrapSectionOf(frame, kH, kW, kR);
        const double s = RectTubePerimeterPosition(q, 0, sec.R, sec.H, sec.W);
        const double unrolled = sec.s0() - s;
        return TTocka{base - q.Z, WrapInto(RotationY(position) - unrolled)};
    }
    // The layout point of an unrolled pipe hole point of the simulation collection: around
    // the pipe as the end cuts, X = rotation centre Y - y.
    TTocka PipeLayoutPoint(const TPoint3D& q, int position) const
    {
        const double zFrame = base + 0.5 - (position % 2 == 0 ? kKerf / 2.0 : 0.0);
        return TTocka{zFrame - q.Z, WrapInto(RotationY(position) - q.X)};
    }
};

// The points of a path after the lead: the kerf contour's own count from the end.
std::vector<TPoint3D> ContourPart(const TPointList3D& pts, size_t contourPoints)
{
    return std::vector<TPoint3D>(pts.end() - static_cast<long>(std::min(contourPoints, pts.size())), pts.end());
}

class TubeGeos : public ::testing::TestWithParam<int> {};

TEST_P(TubeGeos, WrappedPointsLieOnTheRoundedRectangleWithTheirFaceAndPlace)
{
    TBuilt rig(false, GetParam());
    Geos geos;
    const TRectTubeSection sec = WrapSectionOf(rig.frame, kH, kW, kR);
    ASSERT_TRUE(sec.usable());
    const GEOSGeometry* inner = geos.Polygon(std::vector<TTocka>{{-sec.W / 2 + sec.R, -sec.H / 2 + sec.R},
                                                                  {sec.W / 2 - sec.R, -sec.H / 2 + sec.R},
                                                                  {sec.W / 2 - sec.R, sec.H / 2 - sec.R},
                                                                  {-sec.W / 2 + sec.R, sec.H / 2 - sec.R}});
    int checked = 0;
    for (const int pos : {0, 1})
        for (const bool exported : {false, true})
            for (int j = 0; j <= cCount; ++j) {
                const TToolpathsArray& t = exported ? rig.ExportSlot(pos, j) : rig.Slot(pos, j);
                if (!t.toolpathsPoints)
                    continue;
                // The export holds odd parts half a turn about the axis.
                const double sign = exported && pos == 1 ? -1.0 : 1.0;
                for (const TPoint3D& q : *t.toolpathsPoints) {
                    const double x = sign * q.X, y = sign * q.Y;
                    ASSERT_NEAR(geos.Distance(inner, x, y), sec.R, 1e-6) << pos << " " << j;
                    const double ix = sec.W / 2 - sec.R, iy = sec.H / 2 - sec.R;
                    const bool corner = std::abs(x) > ix + 1e-9 && std::abs(y) > iy + 1e-9;
                    int face = 0;
                    if (corner)
                        face = x > 0 ? (y > 0 ? rtfTopRightCorner : rtfBottomRightCorner)
                                     : (y > 0 ? rtfTopLeftCorner : rtfBottomLeftCorner);
                    else if (std::abs(y - sec.H / 2) < 1e-9)
                        face = rtfTop;
                    else if (std::abs(y + sec.H / 2) < 1e-9)
                        face = rtfBottom;
                    else
                        face = x > 0 ? rtfRight : rtfLeft;
                    ASSERT_EQ(q.pointFaceID, face) << x << " " << y;
                    ++checked;
                }
                // End cuts run once around, closed at their restarted start.
                if (t.toolpathOrderSHAPED == K::toInitial_V || t.toolpathOrderSHAPED == K::toFinal_V) {
                    ASSERT_GT(t.toolpathsPoints->size(), 3u);
                    const TPoint3D& a = t.toolpathsPoints->front();
                    const TPoint3D& b = t.toolpathsPoints->back();
                    EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Z == b.Z) << pos << " " << j;
                }
            }
    EXPECT_GT(checked, 1000);
}

TEST_P(TubeGeos, HolePathsMapBackInsideTheirDrawnContoursAndFirstFaceContoursFillOneSlot)
{
    TBuilt rig(false, GetParam());
    Geos geos;
    for (const int pos : {0, 1}) {
        const int p = rig.PartAt(pos);
        const TPartContours& drawn = rig.drawn[static_cast<size_t>(p)];
        const TPartContours& copy = rig.s.partsContoursListCOPY[static_cast<size_t>(p)];
        const GEOSGeometry* face1 = geos.Polygon(*copy[cOuter]);
        const GEOSGeometry* face2 = geos.Polygon(*copy[cFace2]);
        for (int j = 0; j < cCount; ++j) {
            if (j == cOuter || !drawn[static_cast<size_t>(j)])
                continue;
            const GEOSGeometry* hole = geos.Polygon(*drawn[static_cast<size_t>(j)]);
            const TTocka first = copy[static_cast<size_t>(j)]->First();
            const bool firstFaceOnly = geos.Contains(face1, first.X, first.Y) && !geos.Contains(face2, first.X, first.Y);
            // The paths (of hole and inner-contour kinds) whose centre lies in the drawn contour.
            for (const bool exported : {false, true}) {
                int slots = 0;
                const TToolpaths& all = (exported ? rig.frame.FToolpathsCollection_Pipe_Tube
                                                  : rig.frame.FToolpathsCollection)[static_cast<size_t>(pos)];
                for (const TToolpathsArray& t : all) {
                    if (!IsHoleOrInner(t.toolpathOrderSHAPED) || !t.toolpathsPoints || t.toolpathsPoints->empty())
                        continue;
                    TPointList3D pts = *t.toolpathsPoints;
                    if (exported && pos == 1)
                        for (TPoint3D& q : pts) {
                            q.X = -q.X;
                            q.Y = -q.Y;
                        }
                    double cx = 0, cy = 0;
                    for (const TPoint3D& q : pts) {
                        const TTocka l = rig.TubeLayoutPoint(q, pos);
                        cx += l.X / static_cast<double>(pts.size());
                        cy += l.Y / static_cast<double>(pts.size());
                    }
                    if (!geos.Contains(hole, cx, cy))
                        continue;
                    ++slots;
                    for (const TPoint3D& q : pts) {
                        const TTocka l = rig.TubeLayoutPoint(q, pos);
                        ASSERT_TRUE(geos.Contains(hole, l.X, l.Y)) << pos << " " << j << " " << l.X << " " << l.Y;
                        if (j != cInner) {
                            ASSERT_NEAR(geos.EdgeDistance(hole, l.X, l.Y), kKerf / 2.0, 0.05) << pos << " " << j;
                        }
                    }
                }
                EXPECT_EQ(slots, firstFaceOnly ? 1 : 0) << pos << " " << j << " export " << exported;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ContourModes, TubeGeos, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Outer" : "Inner"); });

class StockGeos : public ::testing::TestWithParam<bool> {};

TEST_P(StockGeos, TheExportsFinalEndCutIsNumberedAfterEveryHole)
{
    TBuilt rig(GetParam());
    for (const int pos : {0, 1}) {
        int lastHole = -1, finalCut = -1, finals = 0;
        for (const TToolpathsArray& t : rig.frame.FToolpathsCollection_Pipe_Tube[static_cast<size_t>(pos)]) {
            if (IsHoleOrInnerOrMark(t.toolpathOrderSHAPED) && t.toolpathsPoints && !t.toolpathsPoints->empty())
                lastHole = std::max(lastHole, t.toolpathOrderNum);
            if (t.toolpathOrderSHAPED == K::toFinal_V) {
                finalCut = t.toolpathOrderNum;
                ++finals;
            }
        }
        EXPECT_EQ(finals, 1);
        EXPECT_GE(lastHole, 0);
        EXPECT_GT(finalCut, lastHole) << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(Stock, StockGeos, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Pipe" : "RectTube"); });

struct LeadCase {
    const char* name;
    int leadType; // rgLeadinOut
    double minHole;
};
class PipeLeadsGeos : public ::testing::TestWithParam<LeadCase> {};

TEST_P(PipeLeadsGeos, LeadsOfBothCollectionsLieWithinTheirHoleAndCrossNothing)
{
    const LeadCase& c = GetParam();
    TRig rig(true);
    rig.frame.rgLeadinOut = c.leadType;
    rig.values.FMinHoleDiameter = c.minHole;
    rig.AddPart(0.0);
    rig.AddPart(1100.0, false);
    rig.AddPart(2200.0);
    rig.Build();
    Geos geos;
    int leads = 0;
    for (const int pos : {0, 1}) {
        const int p = pos == 0 ? 0 : 2;
        for (const int j : {int(cHole6Ccw), int(cHole6Cw), int(cHole20Ccw), int(cHole20Cw), int(cInner)}) {
            const TContour& kerf = *rig.s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(j)];
            const size_t n = static_cast<size_t>(kerf.Count());
            for (const bool exported : {false, true}) {
                const TToolpathsArray& t = exported ? rig.ExportSlot(pos, j) : rig.Slot(pos, j);
                ASSERT_TRUE(t.toolpathsPoints) << pos << " " << j;
                const TPointList3D& pts = *t.toolpathsPoints;
                ASSERT_GE(pts.size(), n);
                // The plane of the collection: layout (x, y) for the export, unrolled (X, Z).
                const auto plane = [&](const TPoint3D& q) { return exported ? TTocka{q.X, q.Y} : TTocka{q.X, q.Z}; };
                std::vector<TTocka> ring;
                for (const TPoint3D& q : ContourPart(pts, n))
                    ring.push_back(plane(q));
                const GEOSGeometry* contour = geos.Buffer(geos.Polygon(ring), 0.05);
                std::vector<TTocka> lead;
                for (size_t i = 0; i + n <= pts.size(); ++i)
                    lead.push_back(plane(pts[i])); // the lead and the contour's first point
                if (lead.size() < 2)
                    continue;
                ++leads;
                EXPECT_TRUE(geos.Within(geos.Line(lead), contour))
                    << c.name << " position " << pos << " contour " << j << (exported ? " export" : " simulation");
            }
        }
    }
    // At least the leads of the eight hole paths of the simulation collection (a tangent lead
    // from a contour's corner runs along its edge and is left out).
    EXPECT_GE(leads, 8);
}

INSTANTIATE_TEST_SUITE_P(Leads, PipeLeadsGeos,
                         ::testing::Values(LeadCase{"Arc", 0, 5.0}, LeadCase{"Tangent", 1, 5.0},
                                           LeadCase{"ArcNoCentrePierce", 0, 0.0},
                                           LeadCase{"TangentNoCentrePierce", 1, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PipeGeos, HolePathsMapBackInsideTheirDrawnHolesInBothCollections)
{
    TBuilt rig(true);
    Geos geos;
    for (const int pos : {0, 1}) {
        const int p = rig.PartAt(pos);
        for (const THoleDrawing& h : Holes()) {
            const GEOSGeometry* hole = geos.Polygon(*rig.drawn[static_cast<size_t>(p)][static_cast<size_t>(h.contour)]);
            const size_t n = static_cast<size_t>(rig.s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(h.contour)]->Count());
            for (const bool exported : {false, true}) {
                const TToolpathsArray& t = exported ? rig.ExportSlot(pos, h.contour) : rig.Slot(pos, h.contour);
                ASSERT_TRUE(t.toolpathsPoints);
                for (const TPoint3D& q : ContourPart(*t.toolpathsPoints, n)) {
                    const TTocka l = exported ? TTocka{q.X, q.Y} : rig.PipeLayoutPoint(q, pos);
                    ASSERT_TRUE(geos.Contains(hole, l.X, l.Y))
                        << pos << " " << h.contour << " " << exported << " " << l.X << " " << l.Y;
                    ASSERT_NEAR(geos.EdgeDistance(hole, l.X, l.Y), kKerf / 2.0, 0.05) << pos << " " << h.contour;
                }
            }
        }
    }
}

} // namespace
