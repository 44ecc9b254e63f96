#include "geometry/IrregularSheet.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TockePatternsLayouts Square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

bool HasOrigin(const TockePatternsLayouts& pts)
{
    for (const auto& p : pts)
        if (p.X == 0.0 && p.Y == 0.0)
            return true;
    return false;
}

} // namespace

TEST(KerfIrregularSheet, SquareIsInsetByTheEdgeDistance)
{
    kt::Session s;
    TockePatternsLayouts outline = Square(100, 100, 1000);
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, outline, 10.0);
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline.front(), outline.back());
    for (size_t k = 0; k + 1 < outline.size(); ++k) {
        const TTocka p = outline[k];
        EXPECT_TRUE(std::fabs(p.X - 110) < 1e-6 || std::fabs(p.X - 1090) < 1e-6) << p.X;
        EXPECT_TRUE(std::fabs(p.Y - 110) < 1e-6 || std::fabs(p.Y - 1090) < 1e-6) << p.Y;
    }
    EXPECT_NEAR(kt::Area(*kt::FromArray(outline)), 980.0 * 980.0, 1e-3);
    ASSERT_EQ(s->partsContoursListToolPathsKerf.size(), 1u);
    ASSERT_EQ(s->partsContoursListToolPathsKerf[0].size(), 1u);
    EXPECT_TRUE(s->partsContoursListToolPathsKerf[0][0]->Empty());
    EXPECT_FALSE(s->initialCenterPoints.empty());
    for (const auto& p : s->initialCenterPoints)
        EXPECT_TRUE(p.X > 110 && p.X < 1090 && p.Y > 110 && p.Y < 1090);
}

TEST(KerfIrregularSheet, ClockwiseSquareIsInsetToo)
{
    kt::Session s;
    TockePatternsLayouts outline{{100, 100}, {100, 1100}, {1100, 1100}, {1100, 100}};
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, outline, 4.0);
    EXPECT_NEAR(kt::Area(*kt::FromArray(outline)), 992.0 * 992.0, 1e-3);
}

namespace {
struct PassCase {
    std::string name;
    double h;
    double inset;
};
class KerfIrregularSheetPasses : public ::testing::TestWithParam<PassCase> {};
} // namespace

TEST_P(KerfIrregularSheetPasses, RoundsHalfToEven)
{
    const auto& c = GetParam();
    kt::Session s;
    TockePatternsLayouts outline = Square(100, 100, 1000);
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, outline, c.h);
    const double side = 1000 - 2 * c.inset;
    EXPECT_NEAR(kt::Area(*kt::FromArray(outline)), side * side, 1e-3);
    EXPECT_EQ(outline.front(), outline.back());
}

INSTANTIATE_TEST_SUITE_P(Distances, KerfIrregularSheetPasses,
                         ::testing::Values(PassCase{"h0_4_no_pass", 0.4, 0}, PassCase{"h2_5_two", 2.5, 2},
                                           PassCase{"h3_5_four", 3.5, 4}, PassCase{"negative", -3.0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(KerfIrregularSheet, ThinningKeepsAboutOnePointPerDistanceOnArcs)
{
    kt::Session s;
    // A half disc: a straight edge and an arc of radius 200 with 0.5-mm chords.
    TockePatternsLayouts outline;
    const double r = 200;
    const int n = static_cast<int>(M_PI * r / 0.5);
    for (int k = 0; k <= n; ++k) {
        const double t = M_PI * k / n;
        outline.push_back({500 + r * std::cos(t), 500 + r * std::sin(t)});
    }
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, outline, 0.4); // rounds to no pass: thinning only
    // h = 0.4 keeps every point whose chord is at least h (all 0.5-mm chords).
    EXPECT_GE(outline.size(), static_cast<size_t>(n));
    TockePatternsLayouts outline5 = outline;
    kt::Session s5;
    std::vector<TTocka> arc;
    for (int k = 0; k <= n; ++k) {
        const double t = M_PI * k / n;
        arc.push_back({500 + r * std::cos(t), 500 + r * std::sin(t)});
    }
    TockePatternsLayouts a5(arc.begin(), arc.end());
    scalePolygonToolPathKerf_IRREGULARSHEET(*s5, a5, 5.0);
    // About one point per 5 mm of arc (628 mm) plus the corners; 5 passes move it inward.
    EXPECT_GT(a5.size(), 100u);
    EXPECT_LT(a5.size(), 160u);
    EXPECT_FALSE(HasOrigin(a5));
}

TEST(KerfIrregularSheet, VertexOffsetOfACounterClockwiseCorner)
{
    const TockePatternsLayouts outline = Square(0, 0, 100);
    TTockeKerfLine r;
    IrregularSheetOffsetVertex({0, 0}, {100, 0}, {100, 100}, 1.0, true, outline, r);
    EXPECT_NEAR(r.middlePoint.X, 99, 1e-9);
    EXPECT_NEAR(r.middlePoint.Y, 1, 1e-9);
}

TEST(KerfIrregularSheet, CollinearVertexFindsAPointNearTheVertexInside)
{
    const TockePatternsLayouts outline = Square(0, 0, 100);
    TTockeKerfLine r;
    IrregularSheetOffsetVertex({0, 0}, {50, 0}, {100, 0}, 1.0, true, outline, r);
    EXPECT_LE(kt::Dist(r.middlePoint, {50, 0}), std::sqrt(2.0) + 1e-9);
    EXPECT_GT(r.middlePoint.Y, 0.0);
}

TEST(KerfIrregularSheet, VertexWithoutCrossingKeepsThePreviousMiddlePoint)
{
    const TockePatternsLayouts outline = Square(0, 0, 100);
    // Three equal points: no offset segment has a length, nothing crosses.
    TTockeKerfLine r;
    r.middlePoint = {7, 7};
    IrregularSheetOffsetVertex({50, 50}, {50, 50}, {50, 50}, 1.0, true, outline, r);
    EXPECT_EQ(r.middlePoint, (TTocka{7, 7}));
    // From (0, 0) it takes B's left offset (moved forward along the edge) when that lies inside.
    TTockeKerfLine z;
    IrregularSheetOffsetVertex({50, 50}, {50, 50}, {50, 50}, 1.0, true, outline, z);
    EXPECT_NEAR(z.middlePoint.X, 49, 1e-9);
    EXPECT_NEAR(z.middlePoint.Y, 49, 1e-9);
}

TEST(KerfIrregularSheet, NoStrayOriginAndShortOutlinesAreSafe)
{
    kt::Session s;
    // The first vertex has collinear edges lying on the outline's border and nothing inside
    // to fall back to: a sliver outline whose offsets leave it.
    TockePatternsLayouts sliver{{10, 10}, {20, 10}, {30, 10}, {20, 10.5}};
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, sliver, 3.0);
    EXPECT_FALSE(HasOrigin(sliver));
    for (TockePatternsLayouts tiny : {TockePatternsLayouts{{5, 5}}, TockePatternsLayouts{{5, 5}, {9, 9}},
                                      TockePatternsLayouts{}}) {
        scalePolygonToolPathKerf_IRREGULARSHEET(*s, tiny, 3.0);
        EXPECT_FALSE(HasOrigin(tiny));
    }
    EXPECT_EQ(s.reporter.Count(), 0u);
}

TEST(KerfIrregularSheet, VertexWithoutAnyOffsetPointAddsNothing)
{
    kt::Session s;
    // An outline whose first point is not a number: the first vertex yields no crossing and
    // no offset inside the outline, so the corner record is still empty there. That vertex
    // must add nothing (no (0, 0) point); the vertices next to it are lost as well.
    TockePatternsLayouts outline{{std::nan(""), std::nan("")}, {100, 100}, {1100, 100}, {1100, 1100}, {100, 1100}};
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, outline, 3.0);
    ASSERT_FALSE(outline.empty());
    EXPECT_FALSE(HasOrigin(outline));
    for (const auto& p : outline) {
        EXPECT_FALSE(std::isnan(p.X) || std::isnan(p.Y));
        EXPECT_NEAR(p.X, 1099.0, 1e-9) << "the one corner with two real neighbours, moved inward";
        EXPECT_NEAR(p.Y, 101.0, 1e-9);
    }
}

TEST(KerfIrregularSheet, EmptyOutlineIsLeftAlone)
{
    kt::Session s;
    s->initialCenterPoints = {{1, 1}};
    TockePatternsLayouts empty;
    scalePolygonToolPathKerf_IRREGULARSHEET(*s, empty, 5.0);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(s->initialCenterPoints.size(), 1u);
}
