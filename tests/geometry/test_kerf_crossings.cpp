/*
 * Pins down when a segment counts as crossing a polyline, and which point the self-intersection
 * search reports for a part. The search tests go through Check, which puts the part in a fresh
 * session, runs the search and returns its point, with NoPoint meaning nothing was found. Contours
 * are built so that one rule at a time decides the result.
 */
#include "geometry/Crossings.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KerfSegmentCrossesPolyline, ProperCrossingOnly)
{
    auto poly = kt::Contour({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(SegmentCrossesPolyline(poly.get(), {5, -5}, {5, 5}));
    EXPECT_FALSE(SegmentCrossesPolyline(poly.get(), {5, -5}, {5, 0})) << "ends exactly on the polyline";
    // The segment meets the line from (10, 10) back to (0, 0) at (3.8, 3.8), but an open contour
    // gets no implied closing edge.
    EXPECT_FALSE(SegmentCrossesPolyline(poly.get(), {2, 5}, {8, 1})) << "crosses only the missing closing edge";
    EXPECT_FALSE(SegmentCrossesPolyline(nullptr, {5, -5}, {5, 5}));
    auto one = kt::Contour({{0, 0}});
    EXPECT_FALSE(SegmentCrossesPolyline(one.get(), {-5, -5}, {5, 5}));
}

namespace {

TPartContours Part(std::initializer_list<PContour> cs) { return TPartContours(cs); }

PContour Densified(std::initializer_list<TTocka> corners, int total)
{
    // The same polyline with extra points on its edges, total points in all.
    std::vector<TTocka> c(corners);
    const int edges = static_cast<int>(c.size()) - 1;
    auto out = NewContour();
    // Integer division leaves a remainder: 4 corners and total 102 give 101 / 3 = 33 points per
    // edge, 99 in all. Needs at least two corners.
    const int perEdge = (total - 1) / edges;
    int added = 0;
    for (int e = 0; e < edges; ++e)
        for (int k = 0; k < perEdge; ++k, ++added) {
            const double t = static_cast<double>(k) / perEdge;
            out->Add(c[e].X + t * (c[e + 1].X - c[e].X), c[e].Y + t * (c[e + 1].Y - c[e].Y));
        }
    // Fills that remainder just left of the last corner, here at 0.003 and 0.002, leaving one
    // place for the corner itself.
    while (out->Count() < total - 1)
        out->Add(c.back().X - 0.001 * (total - out->Count()), c.back().Y);
    out->Add(c.back());
    return out;
}

TTocka Check(TPartContours part, bool circle = false)
{
    kt::Session s;
    const int i = s.AddPart(std::move(part));
    s->partsContoursListDXFParams[static_cast<size_t>(i)].Circle = circle;
    // Starts off as an ordinary point, so a NoPoint result must have been written by the search.
    TTocka r{5, 5};
    FindPartSelfIntersection(*s, i, r);
    return r;
}

} // namespace

TEST(KerfFindPartSelfIntersection, CleanSquareGivesNone)
{
    EXPECT_EQ(Check(Part({kt::Rect(0, 0, 10, 10)})), NoPoint);
}

TEST(KerfFindPartSelfIntersection, BowTieCrossing)
{
    // Edges y = 1.2x and y = 9.8 - 0.8x meet at x = 4.9, y = 5.88.
    const TTocka r = Check(Part({kt::Contour({{0, 0}, {10, 12}, {11, 1}, {1, 9}})}));
    EXPECT_NEAR(r.X, 4.9, 1e-9);
    EXPECT_NEAR(r.Y, 5.88, 1e-9);
}

TEST(KerfFindPartSelfIntersection, ContourAbove101PointsIsNoSource)
{
    auto big = Densified({{0, 0}, {10, 12}, {11, 1}, {1, 9}}, 102);
    ASSERT_EQ(big->Count(), 102);
    EXPECT_EQ(Check(Part({big})), NoPoint);
}

TEST(KerfFindPartSelfIntersection, SharedXAtEndPointsIsSkipped)
{
    // The diagonals do cross at (5, 5), but their end points share x = 0 and x = 10.
    EXPECT_EQ(Check(Part({kt::Contour({{0, 0}, {10, 10}, {10, 0}, {0, 10}})})), NoPoint);
}

TEST(KerfFindPartSelfIntersection, HoleStartingOnOuterFirstPoint)
{
    auto outer = kt::Rect(0, 0, 100, 100);
    // The hole touches the outline's corner with its third point, and that shared point is
    // reported.
    auto hole = kt::Contour({{10, 10}, {20, 10}, {0, 0}, {10, 20}, {10, 10}});
    const TTocka r = Check(Part({outer, hole}));
    EXPECT_EQ(r, (TTocka{0, 0}));
}

TEST(KerfFindPartSelfIntersection, OversizedHole)
{
    // The outline 20 x 5 (area 100) has more than 101 points, so no contour is a source of
    // the crossing pass and only the hole-size rule speaks.
    auto outer = Densified({{0, 0}, {20, 0}, {20, 5}, {0, 5}, {0, 0}}, 120);
    auto hole95 = kt::Contour({{1, 0.25}, {20, 0.25}, {20, 5.25}, {1, 5.25}, {1, 0.25}}); // 19 x 5
    auto hole90 = kt::Contour({{1, 0.25}, {19, 0.25}, {19, 5.25}, {1, 5.25}, {1, 0.25}}); // 18 x 5
    EXPECT_EQ(Check(Part({outer, hole95})), (TTocka{1, 0.25})) << "100 / 95 < 1.1";
    EXPECT_EQ(Check(Part({outer, hole90})), NoPoint) << "100 / 90 > 1.1";
}

TEST(KerfFindPartSelfIntersection, CircleAndBadIndexGiveNone)
{
    // The same bow tie yields a crossing when the circle flag is off.
    EXPECT_EQ(Check(Part({kt::Contour({{0, 0}, {10, 12}, {11, 1}, {1, 9}})}), true), NoPoint);
    kt::Session s;
    TTocka r{3, 3};
    FindPartSelfIntersection(*s, -1, r);
    EXPECT_EQ(r, NoPoint);
    // Reset so the second call is judged on its own.
    r = {3, 3};
    FindPartSelfIntersection(*s, 5, r);
    EXPECT_EQ(r, NoPoint);
}

TEST(KerfFindPartSelfIntersection, ShortContoursAreReadSafely)
{
    auto outer = kt::Rect(0, 0, 100, 100);
    EXPECT_EQ(Check(Part({outer, kt::Contour({{50, 50}}), nullptr, NewContour()})), NoPoint);
    EXPECT_EQ(Check(Part({nullptr})), NoPoint);
    EXPECT_EQ(Check(Part({})), NoPoint);
}
