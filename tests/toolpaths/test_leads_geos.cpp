// Every lead lies within its contour in the contour's face plane (X-Z on the web, Y-Z on the
// flanges), checked with GEOS: holes of 6 and 20 mm and a slot, in both windings, at both
// position parities, on every face, with arc and tangent leads and the lead-out, for the I
// and the U profile. A lead is the polyline from its first point to P0 (lead-in) or from PN
// to its last point (lead-out); a centre pierce is the line from the centroid to P0. A lead
// may touch the contour's outline within 0.05 mm (the chord a polygonal contour puts past a
// tangent arc).
#include "toolpaths/LeadInOut.h"

#include "GeosTestContext.h"
#include "LeadTestShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolpaths;
using namespace leadtest;

namespace {

class PlaneGeos {
public:
    explicit PlaneGeos(bool web) : web_(web) {}
    ~PlaneGeos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_.Handle(), g);
    }
    const GEOSGeometry* Line(const TPointList3D& l)
    {
        return Own(GEOSGeom_createLineString_r(ctx_.Handle(), Seq(l)));
    }
    // The contour as a polygon grown by the outline tolerance.
    const GEOSGeometry* Region(const TPointList3D& ring)
    {
        GEOSGeometry* poly =
            GEOSGeom_createPolygon_r(ctx_.Handle(), GEOSGeom_createLinearRing_r(ctx_.Handle(), Seq(ring)), nullptr, 0);
        Own(poly);
        return Own(GEOSBuffer_r(ctx_.Handle(), poly, 0.05 + 1e-9, 32));
    }
    bool Covers(const GEOSGeometry* a, const GEOSGeometry* b) { return GEOSCovers_r(ctx_.Handle(), a, b) == 1; }

private:
    GEOSCoordSequence* Seq(const TPointList3D& l)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_.Handle(), static_cast<unsigned>(l.size()), 2);
        for (unsigned i = 0; i < l.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_.Handle(), seq, i, PlaneA(l[i], web_), l[i].Z);
        return seq;
    }
    const GEOSGeometry* Own(GEOSGeometry* g)
    {
        owned_.push_back(g);
        return g;
    }
    geostest::TContext ctx_;
    bool web_;
    std::vector<GEOSGeometry*> owned_;
};

enum class HoleShape { Circle6, Circle20, Slot };

struct GeosRow {
    std::string name;
    HoleShape shape;
    bool ccw;
    K kind;
    int position;
    bool profileI;
    TLeadinoutType type;
};

std::vector<GeosRow> AllRows()
{
    std::vector<GeosRow> rows;
    const std::pair<HoleShape, const char*> shapes[] = {
        {HoleShape::Circle6, "d6"}, {HoleShape::Circle20, "d20"}, {HoleShape::Slot, "slot"}};
    const std::pair<K, const char*> kinds[] = {{K::toBO_U, "BO_U"}, {K::toBO_V, "BO_V"}, {K::toBO_O, "BO_O"},
                                               {K::toIK_U, "IK_U"}, {K::toIK_V, "IK_V"}, {K::toIK_O, "IK_O"}};
    for (const auto& [shape, sn] : shapes)
        for (bool ccw : {false, true})
            for (const auto& [kind, kn] : kinds)
                for (int position : {0, 1})
                    for (bool profileI : {true, false})
                        for (TLeadinoutType type : {TLeadinoutType::liArc, TLeadinoutType::liTangent})
                            rows.push_back({std::string(sn) + (ccw ? "_ccw_" : "_cw_") + kn + "_" +
                                                std::to_string(position) + (profileI ? "_I_" : "_U_") +
                                                (type == TLeadinoutType::liArc ? "arc" : "tangent"),
                                            shape, ccw, kind, position, profileI, type});
    return rows;
}

class LeadWithinContour : public ::testing::TestWithParam<GeosRow> {};

TEST_P(LeadWithinContour, InItsFacePlane)
{
    const GeosRow& r = GetParam();
    const bool web = IsWebKind(r.kind);
    const TPointList3D hole = r.shape == HoleShape::Circle6    ? Circle(web, 6.0, r.ccw)
                              : r.shape == HoleShape::Circle20 ? Circle(web, 20.0, r.ccw)
                                                               : Slot(web, 12.0, 40.0, r.ccw);
    // Minimum hole diameter 5.0: the 6 mm hole is above it, so every shape gets the lead step.
    TToolpathsCollection atPosition(static_cast<size_t>(r.position) + 1, TToolpaths(1));
    atPosition[r.position][0].toolpathOrderSHAPED = r.kind;
    atPosition[r.position][0].toolpathsPoints = hole;
    GenerateLeadInOut(atPosition, 10.0, 4.0, r.type, r.position, r.profileI ? "I" : "U", {5.0, "", true});
    const TPointList3D& got = *atPosition[r.position][0].toolpathsPoints;

    // Where the contour's own points sit in the result.
    size_t front = got.size();
    for (size_t k = 0; k + hole.size() <= got.size(); ++k) {
        bool same = true;
        for (size_t i = 0; i < hole.size() && same; ++i)
            same = got[k + i].X == hole[i].X && got[k + i].Y == hole[i].Y && got[k + i].Z == hole[i].Z;
        if (same) {
            front = k;
            break;
        }
    }
    ASSERT_LT(front, got.size()) << "the contour's points are kept in order";
    const size_t back = got.size() - front - hole.size();
    EXPECT_TRUE(back == 0 || back == 1 || back == 12) << back;

    PlaneGeos g(web);
    const GEOSGeometry* region = g.Region(hole);
    if (front > 0) {
        TPointList3D in(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(front) + 1);
        EXPECT_TRUE(g.Covers(region, g.Line(in))) << "lead-in of " << front << " points";
        for (size_t i = 0; i < front; ++i) // every inserted point is a point of the face plane
            EXPECT_EQ(web ? got[i].Y : got[i].X, web ? hole[0].Y : hole[0].X);
    }
    if (back > 0) {
        TPointList3D out(got.end() - static_cast<std::ptrdiff_t>(back) - 1, got.end());
        EXPECT_TRUE(g.Covers(region, g.Line(out))) << "lead-out of " << back << " points";
    }
    // The 20 mm hole and the slot are wide enough for every lead-in in one of its two forms.
    if (r.shape != HoleShape::Circle6 && r.kind != K::toIK_V) {
        EXPECT_EQ(front, r.type == TLeadinoutType::liArc ? 24u : 1u);
    }
    // The 6 mm hole is too small for the 4 mm arc tangent at P0: the centre pierce takes its
    // place (the inner contour's arc, reflected across the line normal to its longest chord,
    // can fit).
    if (r.shape == HoleShape::Circle6 && r.type == TLeadinoutType::liArc && r.kind != K::toIK_V) {
        EXPECT_EQ(front, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, LeadWithinContour, ::testing::ValuesIn(AllRows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
