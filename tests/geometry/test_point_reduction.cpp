/*
 * The tests drive duplicate-point removal and contour thinning through a TNestingSession filled by
 * AddPart. Each cleaning call rewrites contours in the session and then records the part in an
 * index array, where an entry holding the part's own number means done and -1 means not yet. The
 * array entries are therefore checked along with the points, because they decide whether a later
 * call does anything. The pure helpers for the run cap and the area limit are tested on their own
 * first, then their effect inside ReducePolygonPoints.
 */
#include "geometry/PointReduction.h"

#include "GeometryTestUtil.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gtu;

namespace {
// Translates reduced points back to positions in the original contour, so that a test can state
// which points survive. The search returns the first equal point, so the closing repeat of a
// contour maps to 0 and not to its own index. A point that was not in the original gives -1.
std::vector<int> IndicesOf(const TContour& reduced, const TContour& original)
{
    std::vector<int> out;
    for (const auto& p : reduced) {
        const auto it = std::find(original.begin(), original.end(), p);
        out.push_back(it == original.end() ? -1 : static_cast<int>(it - original.begin()));
    }
    return out;
}
} // namespace

TEST(DuplicatePoints, Equality)
{
    // The tolerance has a fixed floor near zero and grows with the values: a gap of 1e-12 passes
    // at 0 while 2e-12 fails, yet at 1e6 a gap of 1e-7 still counts as equal.
    EXPECT_TRUE(DuplicateCoordinate(1.0, 1.0 + 1e-13));
    EXPECT_TRUE(DuplicateCoordinate(0.0, 1e-12));
    EXPECT_FALSE(DuplicateCoordinate(0.0, 2e-12));
    EXPECT_TRUE(DuplicateCoordinate(1e6, 1e6 + 1e-7)) << "relative tolerance for large values";
    EXPECT_FALSE(DuplicateCoordinate(1.0, 1.0 + 1e-9));
    EXPECT_TRUE(DuplicatePoint({3, 4}, {3, 4}));
    EXPECT_FALSE(DuplicatePoint({3, 4}, {3, 4.001}));
}

TEST(DuplicatePoints, RemovesRepeatsOnce)
{
    TNestingSession s;
    // Of the seven points, (0,0) three times and the pair at (5,0) collapse, which leaves (0,0),
    // (5,0), (5,5), (0,0). The null slot and the one-point contour behind it must be passed over
    // without harm.
    AddPart(s, {Contour({{0, 0}, {0, 0}, {0, 0}, {5, 0}, {5, 0 + 1e-13}, {5, 5}, {0, 0}}), nullptr,
                Contour({{1, 1}})});
    AddPart(s, {Contour({{1, 1}, {1, 1}})});
    AddPart(s, {Contour({{2, 2}, {2, 2}})});
    // A part counts as deleted when its entry holds its own index, so part 1 is marked with 1. The
    // next line marks part 2 as already cleaned in the same way.
    s.deletedPatternIndex[1] = 1;
    s.removedDuplicatePointsPatternsIndex[2] = 2;
    DeleteDuplicatePoints(s);
    const TContour& c = *s.partsContoursList[0][0];
    ASSERT_EQ(c.Count(), 4) << "three equal points become one; the closing repeat of the first stays";
    EXPECT_EQ(c[0], (TTocka{0, 0}));
    EXPECT_EQ(c[1], (TTocka{5, 0}));
    EXPECT_EQ(c[3], (TTocka{0, 0}));
    EXPECT_EQ(s.removedDuplicatePointsPatternsIndex[0], 0);
    EXPECT_EQ(s.partsContoursList[1][0]->Count(), 2) << "deleted part untouched";
    EXPECT_EQ(s.removedDuplicatePointsPatternsIndex[1], -1);
    EXPECT_EQ(s.partsContoursList[2][0]->Count(), 2) << "already cleaned";
    // Nothing for an empty set or when part 0 has no contours.
    TNestingSession e;
    DeleteDuplicatePoints(e);
    // An empty part 0 ends the whole pass, not just its own turn, so the repeats in part 1
    // survive.
    AddPart(e, {});
    AddPart(e, {Contour({{1, 1}, {1, 1}})});
    DeleteDuplicatePoints(e);
    EXPECT_EQ(e.partsContoursList[1][0]->Count(), 2);
}

TEST(PointReduction, RunCapAndAcceptance)
{
    // The flag selects between two scales of caps. The upper bounds belong to the lower step: 100
    // points still give 20 and 101 give 40, as 3000 give 20 and 3001 give 30.
    EXPECT_EQ(ReductionRunCap(100, false), 20);
    EXPECT_EQ(ReductionRunCap(101, false), 40);
    EXPECT_EQ(ReductionRunCap(250, true), 2);
    EXPECT_EQ(ReductionRunCap(500, true), 5);
    EXPECT_EQ(ReductionRunCap(1000, true), 10);
    EXPECT_EQ(ReductionRunCap(2000, true), 15);
    EXPECT_EQ(ReductionRunCap(3000, true), 20);
    EXPECT_EQ(ReductionRunCap(3001, true), 30);
    EXPECT_TRUE(ReductionAccepted(1000, 1499.999));
    EXPECT_FALSE(ReductionAccepted(1000, 1500)) << "a change of exactly 500 is refused";
    EXPECT_FALSE(ReductionAccepted(1000, 500));
    EXPECT_TRUE(ReductionAccepted(1000, 500.001));
}

TEST(PointReduction, CircleOfHundredChords)
{
    TNestingSession s;
    s.ARC_POINTS_DISTANCE = 0.5;
    AddPart(s, {Circle(0, 0, 10, 100, true)});
    // Copied by value, because the call below puts a new list into the slot and the expected
    // indices refer to the old points.
    const TContour original = *s.partsContoursList[0][0];
    ReducePolygonPoints(s, s.partsContoursList, 0, true, false);
    // The last kept point, P[100], repeats P[0] and is found at index 0.
    const std::vector<int> expected{0, 1, 11, 21, 22, 32, 42, 43, 53, 63, 64, 74, 84, 0};
    // Survivors come as start, middle and end of runs of 20 steps: 1, 11, 21, then 22, 32, 42, and
    // so on up to 84. The points after 84 shrink to the closing one.
    EXPECT_EQ(IndicesOf(*s.partsContoursList[0][0], original), expected);
    EXPECT_EQ(s.reducedPatternsIndex[0], 0);
    EXPECT_EQ(s.allItemsPointsCount, 100);
}

TEST(PointReduction, LongSegmentsKeptAndClosed)
{
    TNestingSession s;
    s.ARC_POINTS_DISTANCE = 0.5;
    // Each chord is about 157 long (2000 * sin 4.5°), far above the distance of 0.5, so no vertex
    // is dropped and the 41st point is the added closing one.
    AddPart(s, {Circle(0, 0, 1000, 40, false)});
    ReducePolygonPoints(s, s.partsContoursList, 0, true, false);
    const TContour& c = *s.partsContoursList[0][0];
    ASSERT_EQ(c.Count(), 41);
    EXPECT_EQ(c.Last(), c.First()) << "an open contour is closed with its first point";
}

TEST(PointReduction, AreaChangeRefused)
{
    // A large circle of short chords: start-middle-end thinning cuts off more than 500.
    TNestingSession s;
    s.ARC_POINTS_DISTANCE = 5;
    AddPart(s, {Circle(0, 0, 500, 600, true)});
    const TContour before = *s.partsContoursList[0][0];
    const auto kept = ReducedContourPoints(before, 5, ReductionRunCap(600, false));
    // Confirms with the same helpers that this circle really breaks the area limit. Without it, a
    // changed fixture could satisfy the count check below for another reason.
    ASSERT_FALSE(ReductionAccepted(PolygonArea(before), PolygonAreaForArray(kept)));
    ReducePolygonPoints(s, s.partsContoursList, 0, true, false);
    EXPECT_EQ(s.partsContoursList[0][0]->Count(), before.Count()) << "contour stays as it was";
    EXPECT_EQ(s.reducedPatternsIndex[0], 0) << "marked anyway";
}

TEST(PointReduction, PartRules)
{
    TNestingSession s;
    s.ARC_POINTS_DISTANCE = 0.5;
    s.isSheetCamDXF = true;
    auto hole = Circle(0, 0, 5, 100, true);
    auto marker = Circle(0, 0, 3, 100, true);
    // One slot for each rule: outer contour, hole, marker, one-point contour and null.
    AddPart(s, {Circle(0, 0, 10, 100, true), hole, marker, Contour({{1, 1}}), nullptr});
    s.partsContoursListMarkerExportDXF[0][2] = true;
    // The deep copy shares no lists with the main set, so equal counts later prove that the
    // reduction was written to both. It is taken before part 1 is added and so holds part 0 only.
    s.partsContoursList_SC = DeepCopyParts(s.partsContoursList);
    // The hole alone has enough points to be thinned. It stays at 101 because the size of the
    // outer contour decides for the whole part.
    AddPart(s, {Circle(0, 0, 10, 11, false), Circle(0, 0, 5, 100, true)});
    PartsContoursList& set = s.partsContoursList;
    ReducePolygonPoints(s, set, 0, true, false);
    EXPECT_LT(set[0][0]->Count(), 101);
    EXPECT_LT(set[0][1]->Count(), 101) << "holes are reduced";
    EXPECT_NE(set[0][1], hole) << "a new list replaces the old one";
    EXPECT_EQ(hole->Count(), 101) << "the old list keeps its points";
    EXPECT_EQ(set[0][2], marker) << "marker contour untouched";
    EXPECT_EQ(set[0][3], nullptr) << "a one-point contour is removed";
    EXPECT_EQ(s.partsContoursList_SC[0][1]->Count(), set[0][1]->Count()) << "SheetCam copy follows";
    EXPECT_EQ(s.partsContoursList_SC[0][0]->Count(), set[0][0]->Count());

    ReducePolygonPoints(s, set, 1, true, false);
    EXPECT_EQ(set[1][1]->Count(), 101) << "outer contour of 11 points: part left alone";
    EXPECT_EQ(s.reducedPatternsIndex[1], 1);

    // Second call does nothing until the entry is reset.
    auto again = Circle(0, 0, 10, 100, true);
    set[0][0] = again;
    ReducePolygonPoints(s, set, 0, true, false);
    EXPECT_EQ(set[0][0], again);
    s.reducedPatternsIndex[0] = -1;
    ReducePolygonPoints(s, set, 0, true, false);
    EXPECT_NE(set[0][0], again);

    // Invalid input.
    ReducePolygonPoints(s, set, -1, true, false);
    ReducePolygonPoints(s, set, MAX_PARTS, true, false);
    ReducePolygonPoints(s, set, 50, true, false);
    // Index 50 lies inside the tables but past the two parts of the set, and it is still marked.
    // With an empty set the call returns before marking, so entry 3 keeps its -1.
    EXPECT_EQ(s.reducedPatternsIndex[50], 50) << "an index beyond the set is only marked";
    PartsContoursList empty;
    ReducePolygonPoints(s, empty, 3, true, false);
    EXPECT_EQ(s.reducedPatternsIndex[3], -1);
}

TEST(PointReduction, NonFiniteDistanceStillEnds)
{
    // No length comparison can be relied on to stop a run with these distances, so the loop must
    // end by other means and still leave at least a triangle.
    for (double d : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        TNestingSession s;
        s.ARC_POINTS_DISTANCE = d;
        AddPart(s, {Circle(0, 0, 10, 200, true)});
        ReducePolygonPoints(s, s.partsContoursList, 0, true, true);
        EXPECT_GE(s.partsContoursList[0][0]->Count(), 3);
    }
    // Comparisons with NaN are false, so thirty such points match neither each other nor any
    // distance limit. The result must still come back with points in it.
    const TContour withNaN(std::vector<TTocka>(30, TTocka{std::nan(""), 0}));
    EXPECT_FALSE(ReducedContourPoints(withNaN, 0.5, 20).empty());
}
