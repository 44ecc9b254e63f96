/*
 * Runs makePolygonToolPathKerf on whole sessions and checks the contours it leaves in
 * partsContoursList, then calls KerfCutContourLoops directly on small contours. A test adds parts
 * to a session, sets marks where needed, runs the function and reads the session back. Since the
 * run also moves each part's rotation centre to the parking spot, expected coordinates are given
 * relative to kPark. Outlines must grow by the kerf distance and holes must shrink by it, while
 * deleted parts, markers and refused parts keep their shape.
 */
#include "geometry/ToolPathKerf.h"

#include "KerfTestUtil.h"
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Used for both X and Y of the parking spot.
constexpr double kPark = 30000.0;

// The contour moved as the tool path moves its part (rotation centre to the parking spot).
PContour Parked(const TContour& c, TTocka centre)
{
    // The result is a new contour, so the source stays where it is. With centre (50, 25) the point
    // (0, 0) becomes (29950, 29975).
    auto out = NewContour();
    for (const auto& p : c)
        out->Add(p.X + kPark - centre.X, p.Y + kPark - centre.Y);
    return out;
}

// The count is tested first because First and Last need a point, and because a single point would
// otherwise be closed at distance 0.
bool Closed(const TContour& c) { return c.Count() >= 2 && kt::Dist(c.First(), c.Last()) <= 0.1; }

} // namespace

TEST(KerfToolPath, RectangleWithHoleIsOffsetOutsideAndInside)
{
    kt::Session s;
    auto outer = kt::Rect(0, 0, 100, 50);
    auto hole = kt::Rect(20, 10, 40, 30, true);
    s.AddPart({outer, hole});
    const TTocka centre{50, 25};
    // The references are parked but not offset, and are built before the run changes the session's
    // contours.
    auto outerP = Parked(*outer, centre);
    auto holeP = Parked(*hole, centre);

    makePolygonToolPathKerf(*s, 1.0);

    const TContour& o = *s->partsContoursList[0][0];
    const TContour& h = *s->partsContoursList[0][1];
    ASSERT_TRUE(Closed(o));
    ASSERT_TRUE(Closed(h));
    for (const auto& p : o) {
        // Corner middle points end where the search's 10-gon leaves the corner (about 0.9).
        EXPECT_NEAR(kt::ContourDist(p, *outerP), 1.0, 0.15);
        // No offset point may lie inside the parked part, which spans 30000 ± 50 by 30000 ± 25;
        // the 1e-9 margin tolerates rounding on the edges.
        EXPECT_FALSE(p.X > 29950 + 1e-9 && p.X < 30050 - 1e-9 && p.Y > 29975 + 1e-9 && p.Y < 30025 - 1e-9);
    }
    // The rounded rectangle: (100 + 2)(50 + 2) less the four corner remainders (4 - pi)·1.
    EXPECT_NEAR(kt::Area(o), 102.0 * 52.0 - (4.0 - M_PI), 2.0);
    for (const auto& p : h) {
        EXPECT_NEAR(kt::ContourDist(p, *holeP), 1.0, 0.15);
        // The parked hole spans 29970 to 29990 in X and 29985 to 30005 in Y. The strict comparison
        // demands that the path lies within it, which leaves about 18 by 18.
        EXPECT_TRUE(p.X > 29970 && p.X < 29990 && p.Y > 29985 && p.Y < 30005);
    }
    EXPECT_NEAR(kt::Area(h), 18.0 * 18.0, 1.0);
    EXPECT_TRUE(s->toolPathsAdded);
    EXPECT_TRUE(s->isPartListKerf);
    EXPECT_TRUE(s->partsContoursListToolPathsKerf.empty());
    EXPECT_EQ(s->partsContoursListDXFParams[0].FileName, "temp");
    EXPECT_GE(s->tockeKerfCheck.size(), 4u) << "the four outer corners are corner constructions";
    EXPECT_EQ(s.reporter.Count(), 0u);
}

namespace {
struct CircleCase {
    std::string name;
    bool hole;
    double expected;
};
class KerfToolPathCircle : public ::testing::TestWithParam<CircleCase> {};
} // namespace

TEST_P(KerfToolPathCircle, ChordCircleBecomesCircleOfRadiusPlusOrMinusD)
{
    const auto& c = GetParam();
    kt::Session s;
    // The hole case keeps this square as its outline; the other case replaces it with the circle.
    // Both are centred on the origin, so the circle's centre lands exactly on the parking spot.
    TPartContours part{kt::Rect(-100, -100, 100, 100)};
    if (c.hole)
        part.push_back(kt::Circle(0, 0, 50, 300, true));
    else
        part[0] = kt::Circle(0, 0, 50, 300);
    s.AddPart(part);
    makePolygonToolPathKerf(*s, 1.0);
    const TContour& r = *s->partsContoursList[0][c.hole ? 1 : 0];
    // Without this check the loop below would also pass on an empty contour.
    ASSERT_GT(r.Count(), 100);
    for (const auto& p : r)
        EXPECT_NEAR(std::hypot(p.X - kPark, p.Y - kPark), c.expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Shapes, KerfToolPathCircle,
                         ::testing::Values(CircleCase{"outline", false, 51.0}, CircleCase{"hole", true, 49.0}),
                         [](const auto& info) { return info.param.name; });

TEST(KerfToolPath, DeletedAndMarkerPartsKeepTheirGeometry)
{
    kt::Session s;
    auto a = kt::Rect(0, 0, 10, 10);
    auto b = kt::Rect(0, 0, 20, 20);
    auto marker = kt::Contour({{2, 2}, {8, 8}});
    s.AddPart({a});
    s.AddPart({b, marker});
    // Part 0 is marked as deleted, and contour 1 of part 1 as a marker.
    s->deletedPatternIndex[0] = 0;
    s->partsContoursListMarkerExportDXF[1][1] = true;
    makePolygonToolPathKerf(*s, 1.0);
    const TContour& da = *s->partsContoursList[0][0];
    EXPECT_EQ(da.Count(), 5);
    EXPECT_EQ(da[0], (TTocka{kPark - 5, kPark - 5})) << "deleted part moved to the parking spot, not offset";
    EXPECT_EQ(s->partsContoursListDXFParams[0].FileName, "temp");
    const TContour& m = *s->partsContoursList[1][1];
    ASSERT_EQ(m.Count(), 3) << "marker copied, then closed";
    // The centre of part 1 is (10, 10), so (2, 2) lands 8 below the parking spot on each axis and
    // (8, 8) lands 2 below.
    EXPECT_EQ(m[0], (TTocka{kPark - 8, kPark - 8}));
    EXPECT_EQ(m[1], (TTocka{kPark - 2, kPark - 2}));
    EXPECT_GT(s->partsContoursList[1][0]->Count(), 5) << "the outline is offset with corner arcs";
}

TEST(KerfToolPath, PartWithTooManyContoursIsRefused)
{
    kt::Session s;
    TPartContours part{kt::Rect(0, 0, 1000, 1000)};
    // The holes are 2 by 2 squares on a grid of pitch 4 with 200 to a row, so they neither touch
    // each other nor leave the outline: the last one in a row ends at 808.
    for (int k = 0; k < MAX_CONTOURS; ++k)
        part.push_back(kt::Rect(10 + 4 * (k % 200), 10 + 4 * (k / 200), 12 + 4 * (k % 200), 12 + 4 * (k / 200), true));
    ASSERT_EQ(part.size(), static_cast<size_t>(MAX_CONTOURS + 1));
    s.AddPart(part);
    makePolygonToolPathKerf(*s, 1.0);
    // The refusal is reported once for the part, not once per contour.
    ASSERT_EQ(s.reporter.Count(), 1u);
    EXPECT_TRUE(s.reporter.Contains("more than the 201")) << s.reporter.Texts()[0];
    ASSERT_EQ(s->partsContoursList[0].size(), static_cast<size_t>(MAX_CONTOURS + 1));
    EXPECT_EQ(s->partsContoursList[0][0]->Count(), 5) << "the refused part keeps its contours";
}

TEST(KerfToolPath, ShortAndAbsentContoursAreSafe)
{
    kt::Session s;
    s.AddPart({kt::Rect(0, 0, 10, 10), kt::Contour({{5, 5}}), nullptr, kt::Contour({{2, 2}, {3, 3}}), NewContour()});
    makePolygonToolPathKerf(*s, 0.5);
    const auto& part = s->partsContoursList[0];
    // Contours that drop out keep their slot, so the indices still match the contours that were
    // added.
    ASSERT_EQ(part.size(), 5u);
    // The point reduction before the offset removes contours of at most one point.
    EXPECT_TRUE(part[1] == nullptr || part[1]->Count() <= 1);
    EXPECT_TRUE(part[2] == nullptr || part[2]->Empty());
    ASSERT_NE(part[3], nullptr);
    EXPECT_EQ(part[3]->Count(), 3) << "two points kept, then closed";
    EXPECT_TRUE(part[4] == nullptr || part[4]->Empty());
    // Each corner turns from one point into three, which adds 8 to the 5 points of the closed
    // square.
    EXPECT_EQ(part[0]->Count(), 5 + 8) << "a square with its four corner constructions";
}

TEST(KerfToolPath, NothingHappensWithoutAnOuterContour)
{
    kt::Session s;
    makePolygonToolPathKerf(*s, 1.0);
    EXPECT_FALSE(s->toolPathsAdded);
    // A part whose only contour is null must end the run just like an empty list, before the flag
    // is set.
    s->partsContoursList.push_back({nullptr});
    makePolygonToolPathKerf(*s, 1.0);
    EXPECT_FALSE(s->toolPathsAdded);
}

TEST(KerfToolPath, OpenContourIsClosed)
{
    kt::Session s;
    // The ends start out 0.05 apart.
    s.AddPart({kt::Contour({{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0.05}})});
    makePolygonToolPathKerf(*s, 1.0);
    const TContour& c = *s->partsContoursList[0][0];
    ASSERT_GE(c.Count(), 4);
    EXPECT_LE(std::fabs(c.First().X - c.Last().X), 0.1);
    EXPECT_LE(std::fabs(c.First().Y - c.Last().Y), 0.1);
}

TEST(KerfLoopCut, FirstAndLastEdgeCrossing)
{
    TContour c;
    for (const TTocka p : {TTocka{10, 0.5}, TTocka{10, 20}, TTocka{20, 20}, TTocka{20, 10}, TTocka{0.5, 10}})
        c.Add(p);
    // First edge (10,0)-(10,20) and last edge (20,10)-(0,10) cross at (10, 10).
    KerfCutContourLoops(c);
    // The first and last points both move onto the crossing. This drops the two tails, closes the
    // contour there and leaves the number of points as it was.
    EXPECT_EQ(c[0], (TTocka{10, 10}));
    EXPECT_EQ(c[4], (TTocka{10, 10}));
}

TEST(KerfLoopCut, EdgesOneApartCrossing)
{
    TContour c;
    for (const TTocka p :
         {TTocka{0, -10}, TTocka{0, 0}, TTocka{10, 0}, TTocka{10, 5}, TTocka{5, -5}, TTocka{5, -20}})
        c.Add(p.X + 100, p.Y + 100); // kerf points are positive
    // Edge 1 (0,0)-(10,0) and edge 3 (10,5)-(5,-5) cross at (7.5, 0).
    KerfCutContourLoops(c);
    // Both ends of the edge between the crossing ones collapse onto the crossing, so the loop
    // vanishes while the indices of the other points stay valid. Edge 3 falls from y = 5 to y = -5
    // and meets y = 0 halfway, at x = 7.5.
    EXPECT_EQ(c[2], (TTocka{107.5, 100}));
    EXPECT_EQ(c[3], (TTocka{107.5, 100}));
    EXPECT_EQ(c[0], (TTocka{100, 90}));
    EXPECT_EQ(c[5], (TTocka{105, 80}));
}

TEST(KerfToolPath, HoleCornersBeforeAnyCornerRecordAreOrdinaryVertices)
{
    // The round outline makes no corner construction, so when the square hole's corners
    // are reached the run holds no corner records: they are treated as ordinary vertices
    // (one point each on the inner bisector) instead of reading a record nothing filled.
    kt::Session s;
    s.AddPart({kt::Circle(0, 0, 100, 600), kt::Rect(-20, -20, 20, 20, true)});
    makePolygonToolPathKerf(*s, 1.0);
    EXPECT_TRUE(s->tockeKerfCheck.empty());
    const TContour& h = *s->partsContoursList[0][1];
    ASSERT_EQ(h.Count(), 5);
    EXPECT_EQ(h.First(), h.Last());
    for (int k = 0; k < 4; ++k) {
        // Each corner moves 1 along the diagonal towards the hole's centre, which is 0.707 per
        // axis: 20 becomes about 19.293. The absolute value lets one check serve all four corners.
        EXPECT_NEAR(std::fabs(h[k].X - kPark), 20.0 - std::sqrt(0.5), 1e-6);
        EXPECT_NEAR(std::fabs(h[k].Y - kPark), 20.0 - std::sqrt(0.5), 1e-6);
    }
}
