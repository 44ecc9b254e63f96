// The point stages of a tool path checked with GEOS on three typical cuts: a slot, a hole of
// 20 mm and a web cut. Densifying keeps the polyline and leaves no step above the maximum;
// every point the simplification drops lies within 0.01 mm of the simplified polyline;
// closed paths stay closed through every stage; a restarted ring is the same ring.
#include "toolpaths/PointListOps.h"
#include "toolpaths/RangeHelpers.h"

#include "GeosTestContext.h"
#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace toolpaths;
using tpt::P;

namespace {

constexpr double kPi = std::numbers::pi;

class Geos {
public:
    ~Geos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_, g);
    }
    const GEOSGeometry* Line(const TPointList3D& l)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(l.size()), 2);
        for (unsigned i = 0; i < l.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, i, l[i].X, l[i].Y);
        return Own(GEOSGeom_createLineString_r(ctx_, seq));
    }
    const GEOSGeometry* Polygon(const TPointList3D& ring)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(ring.size()), 2);
        for (unsigned i = 0; i < ring.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, i, ring[i].X, ring[i].Y);
        return Own(GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0));
    }
    double Distance(const GEOSGeometry* g, const TPoint3D& p)
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, p.X, p.Y);
        double d = 1e300;
        GEOSDistance_r(ctx_, g, pt, &d);
        GEOSGeom_destroy_r(ctx_, pt);
        return d;
    }
    double Hausdorff(const GEOSGeometry* a, const GEOSGeometry* b)
    {
        double d = 1e300;
        GEOSHausdorffDistanceDensify_r(ctx_, a, b, 0.05, &d);
        return d;
    }
    bool Equal(const GEOSGeometry* a, const GEOSGeometry* b) { return GEOSEquals_r(ctx_, a, b) == 1; }
    double Area(const GEOSGeometry* a)
    {
        double v = 0;
        GEOSArea_r(ctx_, a, &v);
        return v;
    }

private:
    const GEOSGeometry* Own(GEOSGeometry* g)
    {
        owned_.push_back(g);
        return g;
    }
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
    std::vector<GEOSGeometry*> owned_;
};

// An arc from angle a0 to a1 (radians) about (cx, cy), n segments, end points included.
void Arc(TPointList3D& l, double cx, double cy, double r, double a0, double a1, int n)
{
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + (a1 - a0) * i / n;
        l.push_back(P(cx + r * std::cos(t), cy + r * std::sin(t)));
    }
}

// A slot 60 x 12 (two half circles joined by straight sides), closed.
TPointList3D Slot()
{
    TPointList3D l;
    Arc(l, 30, 0, 6, -kPi / 2, kPi / 2, 16);
    Arc(l, -30, 0, 6, kPi / 2, 3 * kPi / 2, 16);
    l.push_back(l.front());
    return l;
}

// A hole of 20 mm, 72 points, closed.
TPointList3D Hole()
{
    TPointList3D l;
    Arc(l, 100, 50, 10, 0, 2 * kPi, 72);
    l.back() = l.front();
    return l;
}

// A web cut: open, with straight runs of many points, a corner, a gentle bend and a notch.
TPointList3D WebCut()
{
    TPointList3D l;
    for (int i = 0; i <= 20; ++i)
        l.push_back(P(0, -150 + 5.0 * i));
    l.push_back(P(8, -42));
    Arc(l, 8 + 3000, -42, 3000, kPi, kPi - 0.02, 40); // a bend of 3 m radius
    l.push_back(P(l.back().X + 10, l.back().Y + 40));
    l.push_back(P(l.back().X, 150));
    return l;
}

struct CutCase {
    const char* name;
    TPointList3D (*make)();
    bool closed;
};

class ToolpathStagesGeos : public ::testing::TestWithParam<CutCase> {};

TEST_P(ToolpathStagesGeos, DensifySimplifyAndRestartKeepTheCut)
{
    const CutCase& c = GetParam();
    Geos geos;
    const TPointList3D path = c.make();
    constexpr double maxStep = 3.0;
    const auto dense = DensifyPoints(&path, maxStep);
    ASSERT_TRUE(dense);
    // The same polyline, every input point kept in order, no step above the maximum.
    EXPECT_LT(geos.Hausdorff(geos.Line(path), geos.Line(*dense)), 1e-9);
    size_t next = 0;
    for (size_t i = 0; i < dense->size(); ++i) {
        if (i > 0) {
            EXPECT_LE(PointDistance3D((*dense)[i - 1], (*dense)[i]), maxStep + 1e-12) << i;
        }
        if (next < path.size() && PointDistance3D((*dense)[i], path[next]) == 0.0)
            ++next;
    }
    EXPECT_EQ(next, path.size()) << "every input point appears in order";

    const TPointList3D simple = SimplifyPoints(&*dense, {}, 1.0, 0.01);
    const GEOSGeometry* simpleLine = geos.Line(simple);
    double worst = 0.0;
    for (const TPoint3D& p : *dense)
        worst = std::max(worst, geos.Distance(simpleLine, p));
    EXPECT_LE(worst, 0.01);
    EXPECT_EQ(PointDistance3D(simple.front(), path.front()), 0.0);
    EXPECT_EQ(PointDistance3D(simple.back(), path.back()), 0.0);
    const TPointList3D longSimple = SimplifyLongSegments(&*dense, 0.01, 1.0);
    const GEOSGeometry* longLine = geos.Line(longSimple);
    for (const TPoint3D& p : *dense)
        EXPECT_LE(geos.Distance(longLine, p), 0.01);

    if (!c.closed) {
        EXPECT_LT(simple.size(), dense->size()) << "the straight runs collapse";
        return;
    }
    // Closed through every stage, and never simplified.
    for (const TPointList3D* stage : {&path, &*dense, &simple, &longSimple})
        EXPECT_EQ(PointDistance3D(stage->front(), stage->back()), 0.0);
    EXPECT_EQ(simple.size(), dense->size());
    // Restarted at the middle of its lower edge: the same ring, starting and ending there.
    TPointList3D restarted = *dense;
    RestartPathAtEdgeMidpoint(&restarted, true);
    EXPECT_EQ(PointDistance3D(restarted.front(), restarted.back()), 0.0);
    EXPECT_NE(PointDistance3D(restarted.front(), dense->front()), 0.0);
    const GEOSGeometry* before = geos.Polygon(*dense);
    const GEOSGeometry* after = geos.Polygon(restarted);
    EXPECT_TRUE(geos.Equal(before, after));
    EXPECT_NEAR(geos.Area(before), geos.Area(after), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ToolpathStagesGeos,
                         ::testing::Values(CutCase{"Slot", Slot, true}, CutCase{"Hole20", Hole, true},
                                           CutCase{"WebCut", WebCut, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
