// Engine 3 ("TRIANGULAR" nesting): the vertex finder, the outline centre and the
// utilisation, the collision test and moves, the point ring, the part tests and
// transforms, and the triangle kinds and position words. Exact oracles from hand-worked
// shapes; symmetric rules are checked both ways.
#include "EngineTestShapes.h"

#include "engines/vlt3/Engine3Geometry.h"
#include "engines/vlt3/Engine3Overlap.h"
#include "engines/vlt3/Engine3Triangles.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using shapes::Rect;

namespace {

// ---------------------------------------------------------------- helpers

// The points closed as the session stores contours (last point = first point).
std::vector<TTocka> Closed(std::vector<TTocka> pts)
{
    // The list must hold at least one point, since front() on an empty vector is undefined.
    // Pushing a copy of the vector's own first element is allowed by the standard even when the
    // push reallocates.
    pts.push_back(pts.front());
    return pts;
}

// Contours are stored exactly as given, outer contour first, then holes. Nothing is closed here,
// so a caller that needs the repeated last point passes the list through Closed first. An empty
// inner list gives a part with no contour at all, which later tests use as a missing part.
PartsContoursList SetOf(const std::vector<std::vector<std::vector<TTocka>>>& parts)
{
    PartsContoursList set;
    for (const auto& part : parts) {
        TPartContours p;
        for (const auto& c : part)
            p.push_back(shapes::Contour(c));
        set.push_back(std::move(p));
    }
    return set;
}

// One set with its centre table, engine records (every part on sheet 0) and input.
struct Layout {
    PartsContoursList set;
    TcenterPartsRotation centres{};
    // Left at their initial values the records put all parts on the same sheet, so parts can
    // collide by default. A test takes one part off that sheet by changing its tableID.
    vlt3::TPatternDXFParametersList records{};
    TEngineInput input;
};

// The set is filled first because both later steps read it: the input is sized from the number of
// parts, and the centres are worked out from the contours. A test that changes points or centres
// by hand afterwards has to keep the two in step itself. The layout lives on the heap, which keeps
// the per-part tables off the test's stack.
std::unique_ptr<Layout> LayoutOf(const std::vector<std::vector<std::vector<TTocka>>>& parts, double W = 3000,
                                 double H = 1500)
{
    auto l = std::make_unique<Layout>();
    l->set = SetOf(parts);
    l->input = shapes::Input(l->set.size(), W, H);
    shapes::Centres(l->set, l->centres);
    return l;
}

// Returns the points by value, so a list taken before a move or turn stays as it was and can be
// compared with the points afterwards. There is no range check: the part and the contour must
// exist. Contour 0 is the outer one.
std::vector<TTocka> PointsOf(const PartsContoursList& set, int part, int contour = 0)
{
    return set[static_cast<size_t>(part)][static_cast<size_t>(contour)]->Points();
}

// ---------------------------------------------------------------- vertex finder

struct TVertexCase {
    std::string name;
    std::vector<TTocka> contour;
    std::vector<TTocka> vertices;
    // With no value here the test checks only the vertices and their count. A given list may be
    // shorter than the vertex list, because not every vertex has to get a record.
    std::optional<std::vector<TKut>> angles;   // the angle records, where worked out
};

// A square edge cut into equal segments: from a to b in n steps, b excluded.
void AddEdge(std::vector<TTocka>& pts, TTocka a, TTocka b, int n)
{
    // Leaving b out lets edges be chained without a doubled corner. From (10, 10) to (110, 10) in
    // 5 steps this adds X = 10, 30, 50, 70 and 90; the corner (110, 10) then comes from the next
    // edge as its first point.
    for (int k = 0; k < n; ++k)
        pts.push_back({a.X + (b.X - a.X) * k / n, a.Y + (b.Y - a.Y) * k / n});
}

// The square (10, 10) .. (110, 110) with its sides cut into 5, 5, 5 and leftSteps segments.
std::vector<TTocka> SubdividedSquare(int leftSteps)
{
    // The three fixed sides give 15 points, the left side adds leftSteps and closing adds one. So
    // 4 steps make a contour of 20 points and 5 steps one of 21, the two sides of the limit up to
    // which the finder tests the last point.
    std::vector<TTocka> pts;
    AddEdge(pts, {10, 10}, {110, 10}, 5);
    AddEdge(pts, {110, 10}, {110, 110}, 5);
    AddEdge(pts, {110, 110}, {10, 110}, 5);
    AddEdge(pts, {10, 110}, {10, 10}, leftSteps);
    return Closed(pts);
}

class VertexTable : public ::testing::TestWithParam<TVertexCase> {};

TEST_P(VertexTable, FindsTheCornersAndTheirAngles)
{
    const TVertexCase& c = GetParam();
    const PartsContoursList set = SetOf({{c.contour}});
    PartsContoursList vertexSets;
    auto angles = std::make_unique<TVertexAngleTable>();
    TRecordingReporter reporter;
    const vlt3::TEngine3Messages messages{&reporter};

    const int count = vlt3::FindVertices(set, vertexSets, *angles, 0, true, messages);

    // The list went in empty and comes back with a slot for each possible part number, not just
    // for the one part in the set. That is why the result can be indexed by part number straight
    // away.
    ASSERT_EQ(vertexSets.size(), static_cast<size_t>(MAX_PARTS));
    EXPECT_EQ(count, static_cast<int>(c.vertices.size()));
    // The order matters as well as the points. The list begins at the first corner after the
    // contour's start, and the start point itself can only come last, through its repeat at the
    // end of the closed contour.
    EXPECT_EQ(PointsOf(vertexSets, 0), c.vertices);
    if (c.angles) {
        const std::vector<TKut>& got = (*angles)[0];
        // The number of records is checked against its own list, not against the vertex count: the
        // case with a vertex at (0, 0) has four vertices but three records. ASSERT stops the test
        // here on a mismatch, so the loop below cannot index past the shorter list.
        ASSERT_EQ(got.size(), c.angles->size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Kut, (*c.angles)[i].Kut) << "record " << i;
            EXPECT_EQ(got[i].Gravity, (*c.angles)[i].Gravity) << "record " << i;
        }
    }
    EXPECT_EQ(reporter.Count(), 0u);
}

// In vertex_at_origin the three records form a ring that skips (0, 0). At (100, 0) the neighbours
// are (0, 100) and (100, 100), which gives 45 degrees; at (0, 100) they are (100, 100) and,
// wrapping round, (100, 0), again 45. Only (100, 100) keeps its 90. In nearly_straight the bend at
// (110, 10) rises 5 over 100, or 2.9 degrees, hence 177.
INSTANTIATE_TEST_SUITE_P(
    Engine3, VertexTable,
    ::testing::Values(
        // The repeated last point becomes a vertex through the closing test.
        TVertexCase{"closed_square", Closed(Rect(10, 10, 110, 110)),
                    {{110, 10}, {110, 110}, {10, 110}, {10, 10}},
                    std::vector<TKut>{{90, "+"}, {90, "+"}, {90, "+"}, {90, "+"}}},
        // (210, 110) follows the vertex (210, 10) by less than 30 along the contour.
        TVertexCase{"corner_too_close",
                    Closed({{10, 10}, {210, 10}, {210, 110}, {200, 110}, {200, 210}, {10, 210}}),
                    {{210, 10}, {200, 110}, {200, 210}, {10, 210}, {10, 10}}, std::nullopt},
        // A bend of 177 degrees is no vertex.
        TVertexCase{"nearly_straight", Closed({{10, 10}, {110, 10}, {210, 15}, {210, 210}, {10, 210}}),
                    {{210, 15}, {210, 210}, {10, 210}, {10, 10}}, std::nullopt},
        // Twenty points: the last one is tested and repeats the first.
        TVertexCase{"twenty_points", SubdividedSquare(4), {{110, 10}, {110, 110}, {10, 110}, {10, 10}},
                    std::nullopt},
        // Twenty-one points: the last point is never tested.
        TVertexCase{"twenty_one_points", SubdividedSquare(5), {{110, 10}, {110, 110}, {10, 110}}, std::nullopt},
        // Only the vertices before (0, 0) get records; the first takes (0, 100), the vertex
        // before (0, 0), as its predecessor. The count includes (0, 0).
        TVertexCase{"vertex_at_origin", Closed(Rect(0, 0, 100, 100)), {{100, 0}, {100, 100}, {0, 100}, {0, 0}},
                    std::vector<TKut>{{45, "+"}, {90, "+"}, {45, "+"}}}),
    [](const auto& info) { return info.param.name; });

TEST(Engine3Vertices, ReplacesThePartsListAndLeavesOtherPartsAndMissingPartsAlone)
{
    const PartsContoursList set = SetOf({{Closed(Rect(10, 10, 110, 110))}, {Closed(Rect(10, 10, 210, 110))}});
    PartsContoursList vertexSets;
    auto angles = std::make_unique<TVertexAngleTable>();
    const vlt3::TEngine3Messages messages;
    vlt3::FindVertices(set, vertexSets, *angles, 1, true, messages);
    // The slot of a part that was not asked for still has a contour to read, one without points,
    // so indexing its first contour is valid.
    EXPECT_EQ(PointsOf(vertexSets, 0), std::vector<TTocka>{});
    const PContour first = vertexSets[1][0];

    // A second call gives the part a new list; without angles its table is emptied.
    EXPECT_EQ(vlt3::FindVertices(set, vertexSets, *angles, 1, false, messages), 4);
    // The handles are compared because the points cannot tell the two calls apart: both work on
    // the same contour. Code that keeps a handle from an earlier call therefore does not see the
    // new list.
    EXPECT_NE(vertexSets[1][0], first);
    EXPECT_TRUE((*angles)[1].empty());

    // -1 lies below the set, 2 is the first index past its two parts, and MAX_PARTS is the first
    // index past the per-part tables. Each gives a count of 0.
    for (int missing : {-1, 2, MAX_PARTS})
        EXPECT_EQ(vlt3::FindVertices(set, vertexSets, *angles, missing, true, messages), 0) << missing;
    // Only an empty vertex list was seen to be filled up to full size. This one has a single slot,
    // too few for part 1, and the call returns 0 although the part itself exists in the set.
    PartsContoursList shortTable(1);
    EXPECT_EQ(vlt3::FindVertices(set, shortTable, *angles, 1, true, messages), 0);
}

struct TAngleCase {
    std::string name;
    TTocka p1, p2, p3;
    double degrees;
};

class AngleTable : public ::testing::TestWithParam<TAngleCase> {};

TEST_P(AngleTable, InteriorAngleAtTheMiddlePointInWholeDegrees)
{
    const TAngleCase& c = GetParam();
    // Exact comparison of doubles works here because the result is already rounded to whole
    // degrees.
    EXPECT_EQ(ThreePointAngle(c.p1, c.p2, c.p3), c.degrees);
    EXPECT_EQ(ThreePointAngle(c.p3, c.p2, c.p1), c.degrees) << "either order of the neighbours";
}

// For acute_86_9 the arms from (1, 13) are (-1, -13) and (99, -13). Their dot product is -99 + 169
// = 70 and their lengths are 13.04 and 99.85, so the cosine is 0.054 and the angle 86.9, rounded
// to 87. For obtuse_near_right the dot product is -2500 + 2401 = -99, just negative, which gives
// 91.
INSTANTIATE_TEST_SUITE_P(
    Engine3, AngleTable,
    ::testing::Values(TAngleCase{"right", {0, 0}, {100, 0}, {100, 100}, 90},
                      TAngleCase{"straight", {0, 0}, {1, 0}, {2, 0}, 180},
                      TAngleCase{"opposite_the_longest_side_45", {0, 100}, {100, 0}, {100, 100}, 45},
                      TAngleCase{"flat_obtuse", {-100, 10}, {0, 0}, {100, 10}, 169},   // 168.58
                      TAngleCase{"obtuse_near_right", {0, 0}, {50, 49}, {100, 0}, 91},    // 91.16
                      // Acute angles opposite the longest side, whose three angles sum to 180
                      // only up to rounding noise: never read as obtuse.
                      TAngleCase{"acute_86_9", {0, 0}, {1, 13}, {100, 0}, 87},
                      TAngleCase{"acute_83_6", {0, 0}, {4, 26}, {100, 0}, 84},
                      TAngleCase{"acute_79_8", {0, 0}, {7, 36}, {100, 0}, 80}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- outline centre, utilisation

TEST(Engine3Geometry, OutlineCentreDividesByOneLessThanThePointCount)
{
    // The odd start value shows that the old content does not enter the sum. The five closed
    // points add up to 200 in X and in Y; 200 / 4 + 1 = 51. Passing the outline unclosed would
    // change both the sum's divisor and the result.
    TTocka c{-7, -7};
    vlt3::OutlineCentre(Closed(Rect(0, 0, 100, 100)), c);
    EXPECT_EQ(c, (TTocka{51, 51}));

    // Fewer than two points give no divisor: the centre stays.
    for (const TockePatternsLayouts& few : {TockePatternsLayouts{}, TockePatternsLayouts{{5, 5}}}) {
        TTocka kept{-7, -7};
        vlt3::OutlineCentre(few, kept);
        EXPECT_EQ(kept, (TTocka{-7, -7}));
    }
}

TEST(Engine3Geometry, BoxOfOnePointAndOfAMissingPart)
{
    // Part 0 has one contour with a single point, so its box shrinks to that point. Part 1 has no
    // contour and stands for a part that is missing although its index is inside the set.
    const PartsContoursList set = SetOf({{{{7, 9}}}, {}});
    TRectPoints box{};
    vlt3::ItemBoundingBox(set, 0, box);
    for (const TTocka& corner : {box.BottomLeft, box.BottomRight, box.TopRight, box.TopLeft})
        EXPECT_EQ(corner, (TTocka{7, 9}));
    // The box is left alone for a missing part, not zeroed. A caller that reuses one box over
    // several parts would go on with the corners of the part before.
    const TRectPoints untouched{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    for (int missing : {-1, 1, 2, MAX_PARTS}) {
        box = untouched;
        vlt3::ItemBoundingBox(set, missing, box);
        EXPECT_EQ(box.BottomLeft, untouched.BottomLeft) << missing;
        EXPECT_EQ(box.TopRight, untouched.TopRight) << missing;
    }
}

struct TUtilisationCase {
    std::string name;
    std::vector<std::vector<TTocka>> parts;
    // -1 marks a part as present. Index 0 already counts as deleted, so a test for values above
    // zero would miss the deleted_part case.
    std::vector<int32_t> deleted;   // deletedPatternIndex, one per part
    int32_t percent;
};

class UtilisationTable : public ::testing::TestWithParam<TUtilisationCase> {};

TEST_P(UtilisationTable, PlacedAreaAgainstTheUsedLength)
{
    const TUtilisationCase& c = GetParam();
    std::vector<std::vector<std::vector<TTocka>>> parts;
    for (const auto& p : c.parts)
        parts.push_back({p});
    // The layout's sheet size and the width and height passed to the calculation below are the
    // same 3000 x 1000; the two have to be changed together.
    auto l = LayoutOf(parts, 3000, 1000);
    l->input.deletedPatternIndex = c.deleted;
    EXPECT_EQ(vlt3::CalcUtilizationPercent(l->input, l->set, l->centres, 3000, 1000), c.percent);
}

// The percentage is the placed area over the placed area plus F, where F is the unused part of the
// used length. Two squares ending at X = 3000 give 2 / (2 + 1). One square that fills its whole
// used length leaves nothing unused, F is then taken as 1 and the result is 1 / (1 + 1), so 50 and
// not 100 is the expected value there.
INSTANTIATE_TEST_SUITE_P(
    Engine3, UtilisationTable,
    ::testing::Values(
        // 2 m^2 placed, used length 3000 x 1000: F = 1 m^2, 100 * 2 / 3 = 66.7.
        TUtilisationCase{"two_in_three",
                         {Closed(Rect(0, 0, 1000, 1000)), Closed(Rect(2000, 0, 3000, 1000))}, {-1, -1}, 67},
        // The used area is the placed area: F becomes 1 m^2, 100 * 1 / 2.
        TUtilisationCase{"no_unused_area", {Closed(Rect(0, 0, 1000, 1000))}, {-1}, 50},
        TUtilisationCase{"nothing_inside", {Closed(Rect(-2000, 0, -1000, 1000))}, {-1}, 0},
        TUtilisationCase{"deleted_part", {Closed(Rect(0, 0, 1000, 1000))}, {0}, 0},
        TUtilisationCase{"empty_set", {}, {}, 0}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- point ring

struct MemoryLimitGuard {
    // The destructor sets the limit to 0 instead of the value found on entry, so two guards must
    // not be nested: the inner one would lift the outer limit. Being a destructor, it also runs
    // when the block is left early, which keeps the low limit from reaching later tests.
    explicit MemoryLimitGuard(uint64_t bytes) { SetMemoryLimitBytes(bytes); }
    ~MemoryLimitGuard() { SetMemoryLimitBytes(0); }
};

std::vector<double> AnglesOf(const TockePatternsLayouts& ring, double cx, double cy)
{
    std::vector<double> out;
    for (const TTocka& p : ring) {
        // atan2 gives -180 to 180, so -90 has to become 270 for the expected lists. The small
        // tolerance keeps a point at angle 0 with a trace of negative noise near 0, where it would
        // otherwise turn into almost 360. Rounding to six decimals below then makes exact list
        // comparison possible.
        double a = std::atan2(p.Y - cy, p.X - cx) * 180.0 / std::numbers::pi;
        if (a < -1e-9)
            a += 360.0;
        out.push_back(std::round(a * 1e6) / 1e6);
    }
    return out;
}

TEST(Engine3Ring, FullTurnAndWrappingArc)
{
    vlt3::TEngine3Messages messages;
    // The list starts with a foreign point so that the comparison below also shows that the ring
    // replaces the old content.
    TockePatternsLayouts ring{{1, 1}};
    vlt3::BuildArcRing(20, 0, 360, 50, 60, 10, 0, ring, messages);
    std::vector<double> full;
    for (int k = 0; k < 20; ++k)
        full.push_back(18.0 * k);
    EXPECT_EQ(AnglesOf(ring, 50, 60), full);
    for (const TTocka& p : ring)
        EXPECT_NEAR(std::hypot(p.X - 50, p.Y - 60), 10.0, 1e-9);

    // Start 300, sweep 120: 306 .. 342 in the first round, 0 .. 54 in the second.
    vlt3::BuildArcRing(20, 300, 120, 0, 0, 10, 0, ring, messages);
    // The points sit on a fixed grid of multiples of 360 / 20 = 18 degrees, not at steps from the
    // start angle. The first multiple from 300 on is 306, and the last one up to 300 + 120 = 420
    // is 414, which is 54 in the second round. The list keeps this order of travel, so it does not
    // begin with the smallest angle.
    EXPECT_EQ(AnglesOf(ring, 0, 0), (std::vector<double>{306, 324, 342, 0, 18, 36, 54}));
    EXPECT_FALSE(messages.outOfMemory);
}

TEST(Engine3Ring, ReductionShortensTheYRadiusAndANegativeOneKeepsNoPoint)
{
    vlt3::TEngine3Messages messages;
    TockePatternsLayouts ring;
    vlt3::BuildArcRing(4, 0, 360, 0, 0, 10, 4, ring, messages);
    ASSERT_EQ(ring.size(), 4u);
    // Point 1 of four lies at 90 degrees, where the Y radius alone counts: 10 - 4 = 6. Point 0 at
    // 0 degrees still shows the full X radius of 10, so the reduced ring is an ellipse.
    EXPECT_NEAR(ring[1].Y, 6.0, 1e-12);
    EXPECT_NEAR(ring[0].X, 10.0, 1e-12);

    // The list is refilled first, because an empty result proves something only if there was a
    // point to remove.
    ring = {{1, 1}};
    vlt3::BuildArcRing(4, 0, 360, 0, 0, 10, -1, ring, messages);
    EXPECT_TRUE(ring.empty());

    // A count of 0 follows the radius: one point per 0.3 mm of a circle of radius 30.
    vlt3::BuildArcRing(0, 0, 360, 0, 0, 30, 0, ring, messages);
    // The circumference 188.5 divided by 0.3 is 628.3, so 628 points are expected. The count grows
    // with the radius, and with it the memory a ring needs.
    EXPECT_EQ(ring.size(), static_cast<size_t>(std::nearbyint(2 * std::numbers::pi * 30 / 0.3)));
}

TEST(Engine3Ring, OverTheMemoryLimitTheListStaysAndTheMessageShowsOncePerRun)
{
    TRecordingReporter reporter;
    vlt3::TEngine3Messages messages{&reporter};
    const TockePatternsLayouts before{{1, 2}, {3, 4}};
    TockePatternsLayouts ring = before;
    {
        // The inner block ends the guard before the checks, so they run without the low limit. The
        // second call repeats the failure with the same messages object; its outOfMemory flag
        // stays set, and only one message must have been recorded. Unlike the negative reduction,
        // which empties the list, this failure leaves the caller's old points in place.
        MemoryLimitGuard low(1);
        vlt3::BuildArcRing(20, 0, 360, 0, 0, 10, 0, ring, messages);
        vlt3::BuildArcRing(20, 0, 360, 0, 0, 10, 0, ring, messages);
    }
    EXPECT_EQ(ring, before);
    EXPECT_TRUE(messages.outOfMemory);
    ASSERT_EQ(reporter.Count(), 1u);
    const TRecordedMessage m = reporter.Messages()[0];
    EXPECT_EQ(m.kind, TMsgKind::Warning);
    EXPECT_EQ(m.caption, "Out of memory!");
    EXPECT_EQ(m.text, "Program is out of allowed memory, please try to reduce points density in program settings!");
}

// ---------------------------------------------------------------- overlap list and collision test

struct TOverlapCase {
    std::string name;
    std::vector<std::vector<TTocka>> a;   // part 0, outer contour first
    std::vector<std::vector<TTocka>> b;   // part 1
    // The list is decided by the boxes alone, the crossing by the edges. A listed pair may
    // therefore still be free, but a pair that is not listed is never a crossing in these cases.
    bool listed;                          // each in the other's overlap list
    bool crossing;                        // ItemOverlapsPlaced, either way round
};

class OverlapTable : public ::testing::TestWithParam<TOverlapCase> {};

TEST_P(OverlapTable, BothWays)
{
    const TOverlapCase& c = GetParam();
    auto l = LayoutOf({c.a, c.b});
    const vlt3::TEngine3Messages messages;
    // Each part takes a turn as the one being tested, with the other one as the placed part. The
    // answers must agree, or the outcome would depend on the order in which parts are placed.
    for (int p : {0, 1}) {
        const int other = 1 - p;
        const TOverlapedRectItems list = vlt3::CollectOverlappedRects(l->input, l->set, l->centres, l->records, p);
        EXPECT_EQ(list, c.listed ? TOverlapedRectItems{other} : TOverlapedRectItems{}) << "part " << p;
        EXPECT_EQ(vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, p, messages), c.crossing)
            << "part " << p;
    }
}

const std::vector<TTocka> kFrame = Closed(Rect(0, 0, 300, 300));
const std::vector<TTocka> kFrameHole = Closed(Rect(100, 100, 200, 200));

// Boxes need a real overlap to be listed: 99 against 100 counts, 100 against 100 does not. In
// apart_inside_overlapping_boxes the boxes share 150 to 200 in both directions, yet the first
// triangle ends at X + Y = 200 and the second starts at X + Y = 350, so no edges meet. Since only
// edges are compared, a part lying wholly within another one's contour is not reported either,
// which is what leaves the hole usable.
INSTANTIATE_TEST_SUITE_P(
    Engine3, OverlapTable,
    ::testing::Values(
        TOverlapCase{"boxes_share_an_edge", {Closed(Rect(0, 0, 100, 100))}, {Closed(Rect(100, 0, 200, 100))}, false,
                     false},
        TOverlapCase{"boxes_overlap_by_one", {Closed(Rect(0, 0, 100, 100))}, {Closed(Rect(99, 50, 199, 150))}, true,
                     true},
        // The vertex (100, 100) of b lies on a's long side: EdgesCross counts a point on the
        // line as on its left, so the touch is a crossing.
        TOverlapCase{"vertex_on_a_side", {Closed({{0, 0}, {200, 0}, {0, 200}})},
                     {Closed({{100, 100}, {250, 120}, {120, 250}})}, true, true},
        // Two triangles meeting at the vertex (100, 30) only, their boxes overlapping.
        TOverlapCase{"triangles_touch_at_a_vertex", {Closed({{0, 0}, {100, 30}, {30, 100}})},
                     {Closed({{100, 30}, {150, -50}, {60, -50}})}, true, true},
        TOverlapCase{"apart_inside_overlapping_boxes", {Closed({{0, 0}, {200, 0}, {0, 200}})},
                     {Closed({{200, 200}, {150, 200}, {200, 150}})}, true, false},
        // A part in the hole of a framed part crosses no edge: free.
        TOverlapCase{"part_in_a_hole", {kFrame, kFrameHole}, {Closed(Rect(120, 120, 180, 180))}, true, false}),
    [](const auto& info) { return info.param.name; });

TEST(Engine3Overlap, OtherSheetsAndDeletedPartsAreNeverListedOrTested)
{
    // The boxes share 50 to 100 in both directions and the outlines cross, so an empty list or a
    // free answer can come only from the sheet or deletion check.
    const auto a = Closed(Rect(0, 0, 100, 100));
    const auto b = Closed(Rect(50, 50, 150, 150));
    const vlt3::TEngine3Messages messages;
    for (const char* which : {"other_sheet", "deleted"}) {
        auto l = LayoutOf({{a}, {b}});
        if (std::string(which) == "other_sheet")
            l->records[1].tableID = 7;
        else
            l->input.deletedPatternIndex[1] = 1;
        EXPECT_TRUE(vlt3::CollectOverlappedRects(l->input, l->set, l->centres, l->records, 0).empty()) << which;
        EXPECT_FALSE(vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, 0, messages)) << which;
    }
}

TEST(Engine3Overlap, AFailingSearchShowsER5411AndRefusesThePosition)
{
    // The parts are 400 apart, so without the failure the answer would be false. The true below
    // can only come from the exception, which is caught inside the call, reported as a code and
    // treated like a collision.
    auto l = LayoutOf({{Closed(Rect(0, 0, 100, 100))}, {Closed(Rect(500, 500, 600, 600))}});
    TRecordingReporter reporter;
    vlt3::TEngine3Messages messages{&reporter};
    messages.onOverlapSearch = [] { throw std::runtime_error("search failed"); };
    EXPECT_TRUE(vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, 0, messages));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"ER5411"});
}

TEST(Engine3Overlap, MissingPartsAreFree)
{
    // Part 2 has no contour, 3 is the first index past the set. A missing part answers false, the
    // opposite of a failed search, although parts 0 and 1 do overlap.
    auto l = LayoutOf({{Closed(Rect(0, 0, 100, 100))}, {Closed(Rect(50, 50, 150, 150))}, {}});
    const vlt3::TEngine3Messages messages;
    for (int missing : {-1, 2, 3, MAX_PARTS})
        EXPECT_FALSE(vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, missing, messages))
            << missing;
}

TEST(Engine3Overlap, ContainmentPairBothWays)
{
    auto l = LayoutOf({{Closed(Rect(0, 0, 300, 300))}, {Closed(Rect(100, 100, 200, 200))},
                       {Closed(Rect(0, 0, 300, 300))}});
    // The result names part indices, not argument positions, so swapping the arguments gives the
    // same pair. With equal boxes each lies in the other; the second check overwrites the first,
    // and for the arguments 0 and 2 part 2 is reported as contained.
    const TContainmentPair ab = vlt3::BoxContainmentPair(l->set, l->centres, 1, 0);
    const TContainmentPair ba = vlt3::BoxContainmentPair(l->set, l->centres, 0, 1);
    EXPECT_EQ(std::make_pair(ab.contained, ab.containing), std::make_pair(1, 0));
    EXPECT_EQ(std::make_pair(ba.contained, ba.containing), std::make_pair(1, 0));
    // Equal boxes: the second step wins.
    const TContainmentPair eq = vlt3::BoxContainmentPair(l->set, l->centres, 0, 2);
    EXPECT_EQ(std::make_pair(eq.contained, eq.containing), std::make_pair(2, 0));
}

// ---------------------------------------------------------------- moves

TEST(Engine3Moves, MoveByLowersYAndMoveToItsOwnCentreKeepsThePoints)
{
    // The first X has nine decimals on purpose: rounding to eight, which the second half of the
    // test looks for, would not show on a shorter number.
    auto l = LayoutOf({{Closed(Rect(10.123456789, 20, 110, 120)), Closed(Rect(40, 50, 60, 70))}});
    const std::vector<TTocka> outer = PointsOf(l->set, 0);
    const std::vector<TTocka> hole = PointsOf(l->set, 0, 1);
    const TTocka centre = l->centres[0];

    // A positive last argument moves the part down, towards smaller Y, while the X argument has
    // its usual sign. Holes and the centre entry must shift by the same amounts, or later steps
    // would work with a centre that no longer fits the contour.
    vlt3::MovePartBy(l->set, l->centres, 0, 2, 1);
    for (int c : {0, 1}) {
        const std::vector<TTocka>& was = c == 0 ? outer : hole;
        const std::vector<TTocka> now = PointsOf(l->set, 0, c);
        for (size_t k = 0; k < was.size(); ++k)
            EXPECT_EQ(now[k], (TTocka{was[k].X + 2, was[k].Y - 1})) << c << " " << k;
    }
    EXPECT_EQ(l->centres[0], (TTocka{centre.X + 2, centre.Y - 1}));

    vlt3::MovePartBy(l->set, l->centres, 0, -2, -1);
    // Even a move by nothing rewrites the points, rounded to eight decimals: 10.123456789 becomes
    // 10.12345679, a change of 1e-9 and so within the tolerance below. The centre entry ends at
    // the target that was passed in.
    vlt3::MovePartCentreTo(l->set, l->centres, 0, centre.X, centre.Y);
    const std::vector<TTocka> back = PointsOf(l->set, 0);
    for (size_t k = 0; k < outer.size(); ++k) {
        EXPECT_NEAR(back[k].X, outer[k].X, 1e-8);
        EXPECT_EQ(back[k].X, RoundToDecimals(back[k].X, 8));
    }
    EXPECT_EQ(l->centres[0], centre);
}

// ---------------------------------------------------------------- part tests and transforms

struct TInsideCase {
    std::string name;
    std::vector<TTocka> part;
    TockePatternsLayouts outline;   // empty: the rectangular sheet 1000 x 500
    bool inside;
};

class InsideTable : public ::testing::TestWithParam<TInsideCase> {};

TEST_P(InsideTable, RectangularOrIrregularSheet)
{
    const TInsideCase& c = GetParam();
    auto l = LayoutOf({{c.part}}, 1000, 500);
    l->input.edgeDistance = 10;
    l->input.irregularSheet = c.outline;
    // The centre is spoilt on purpose. The check at the end expects the middle of the box again,
    // also where the answer is false, so the inside test is not free of side effects: it writes to
    // the centre table.
    l->centres[0] = TTocka{-1, -1};
    EXPECT_EQ(vlt3::IsPartInsideSheet(l->input, l->set, l->centres, 1000, 500, 0), c.inside);
    TRectPoints box{};
    vlt3::ItemBoundingBox(l->set, 0, box);
    EXPECT_EQ(l->centres[0], (TTocka{(box.BottomLeft.X + box.TopRight.X) / 2, (box.BottomLeft.Y + box.TopRight.Y) / 2}))
        << "the centre entry is refreshed";
}

// A U-shaped outline: the notch x 400 .. 600 reaches down from the top to y = 200.
const TockePatternsLayouts kNotched{{0, 0}, {1000, 0}, {1000, 500}, {600, 500}, {600, 200},
                                    {400, 200}, {400, 500}, {0, 500}};

// The margin of 10 on a 1000 x 500 sheet leaves 10 to 990 and 10 to 490; a box exactly on these
// limits is inside, one starting at 9.5 is not. Once an outline is given the sheet size no longer
// limits the part, which is why 1400 to 1600 passes. In across_the_notch the corners at (300, 300)
// and (700, 300) lie in the two arms while the edge between them crosses the gap, so testing
// points alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Engine3, InsideTable,
    ::testing::Values(TInsideCase{"box_on_the_margin", Closed(Rect(10, 10, 990, 490)), {}, true},
                      TInsideCase{"box_over_the_margin", Closed(Rect(9.5, 10, 200, 200)), {}, false},
                      TInsideCase{"centre_on_x_zero", Closed(Rect(-50, 100, 50, 200)), {}, false},
                      TInsideCase{"outline_beyond_the_sheet", Closed(Rect(1400, 100, 1600, 200)),
                                  {{0, 0}, {2000, 0}, {2000, 500}, {0, 500}}, true},
                      TInsideCase{"inside_a_notched_outline", Closed(Rect(100, 100, 300, 400)), kNotched, true},
                      // Every point lies inside the outline, but the part spans the notch.
                      TInsideCase{"across_the_notch", Closed(Rect(300, 100, 700, 300)), kNotched, false}),
    [](const auto& info) { return info.param.name; });

TEST(Engine3PartTests, ShapeTests)
{
    const std::vector<TTocka> circle72 = Closed(shapes::Circle(500, 500, 50, 72));   // edges of 4.36
    std::vector<TTocka> longEdge = circle72;
    // Moving one point by 6 lengthens at least one of the edges next to it, and that single edge
    // is enough for the part to stop counting as circular.
    longEdge[10] = TTocka{longEdge[10].X + 6, longEdge[10].Y};
    auto l = LayoutOf({{Closed(Rect(0, 0, 200, 200))},
                       {Closed({{0, 0}, {200, 0}, {100, 200}})},
                       {circle72},
                       {longEdge},
                       {Closed({{0, 0}, {200, 0}, {200, 40}, {40, 40}, {40, 160}, {200, 160}, {200, 200}, {0, 200}})},
                       {{{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}, {0, 0}}}});
    struct Row {
        int part;
        bool rectangular, circular, centreOutside;
    };
    // Part 4 is open to the right, so its box centre (100, 100) falls into the gap between the
    // arms. Part 5 is a square of side 4 with midpoints: its edges of 2 are shorter than those of
    // the circle, yet it must be rectangular and not circular, so short edges alone do not decide.
    for (const Row& r : {Row{0, true, false, false}, Row{1, false, false, false}, Row{2, false, true, false},
                         Row{3, false, false, false}, Row{4, false, false, true}, Row{5, true, false, false}}) {
        EXPECT_EQ(vlt3::IsMostlyRectangular(l->set, r.part), r.rectangular) << r.part;
        EXPECT_EQ(vlt3::IsCircularPart(l->set, r.part), r.circular) << r.part;
        EXPECT_EQ(vlt3::IsCentreOutsidePart(l->set, l->centres, r.part), r.centreOutside) << r.part;
    }
}

TEST(Engine3PartTests, TurnBy180AndMirror)
{
    const std::vector<TTocka> part = Closed({{0, 0}, {200, 0}, {0, 100}});
    const std::vector<TTocka> hole = Closed({{10, 10}, {50, 10}, {10, 30}});
    auto l = LayoutOf({{part, hole}});
    const TTocka c = l->centres[0];   // (100, 50)
    vlt3::RotatePartAboutCentre(l->set, l->centres, 0, 180, 0);
    for (int k : {0, 1}) {
        const std::vector<TTocka>& was = k == 0 ? part : hole;
        const std::vector<TTocka> now = PointsOf(l->set, 0, k);
        for (size_t i = 0; i < was.size(); ++i) {
            // Half a turn maps each point p to 2c - p. The hole turns about the part's centre and
            // not its own: (10, 10) goes to (190, 90). The tolerance is needed because the sine of
            // 180 degrees is not exactly zero in floating point.
            EXPECT_NEAR(now[i].X, 2 * c.X - was[i].X, 1e-9);
            EXPECT_NEAR(now[i].Y, 2 * c.Y - was[i].Y, 1e-9);
        }
    }
    EXPECT_EQ(l->centres[0], c);

    auto m = LayoutOf({{part}});
    TMirrorFlags flags{};
    vlt3::MirrorPartX(m->set, m->centres, flags, 0);
    EXPECT_EQ(PointsOf(m->set, 0), part) << "a part that may not be mirrored stays";
    flags[0] = true;
    vlt3::MirrorPartX(m->set, m->centres, flags, 0);
    // Mirroring about X = 100 replaces X by 200 - X and keeps the order of the points, so the
    // contour now runs the other way round. Code that depends on the direction of travel has to
    // allow for that.
    EXPECT_EQ(PointsOf(m->set, 0), Closed({{200, 0}, {0, 0}, {200, 100}}));
    EXPECT_EQ(m->centres[0], c);
}

TEST(Engine3PartTests, ExtentOfTheNestedPartsAndTheListSearch)
{
    auto l = LayoutOf({{Closed(Rect(0, 0, 100, 100))}, {Closed({{300, 10}, {700, 50}, {300, 90}})},
                       {Closed(Rect(5000, 0, 5100, 100))}},
                      1000, 500);
    TNestedPartsRect extent;
    ASSERT_TRUE(vlt3::NestedPartsRect(l->input, l->set, l->centres, 1000, 500, extent));
    // The rightmost point is the triangle's tip, a real contour point and not a corner of a box.
    // The part at X = 5000 lies off the 1000 wide sheet and does not count.
    EXPECT_EQ(extent.Rightmost(), (TTocka{700, 50}));
    l->input.deletedPatternIndex.assign(3, 0);
    vlt3::NestedPartsRect(l->input, l->set, l->centres, 1000, 500, extent);
    // The same extent object is passed again and must not keep the earlier 700. With all parts
    // deleted it holds a far-off value, so Rightmost() is no real position when nothing is nested.
    EXPECT_EQ(extent.Rightmost().X, -50000);

    EXPECT_TRUE(vlt3::IndexInList({3, 7, 9}, 7));
    EXPECT_FALSE(vlt3::IndexInList({3, 7, 9}, 8));
    EXPECT_FALSE(vlt3::IndexInList({}, 0));
}

// Every part test answers a missing part quietly, also at the index MAX_PARTS of a set
// that holds it (beyond every per-part table).
TEST(Engine3PartTests, MissingPartsAndTheIndexBeyondTheTables)
{
    // Three ways to be missing are set up: part 1 has no contour, part 2 holds a null contour, and
    // resizing adds empty parts behind them. The last slot gets a proper square, so at the index
    // MAX_PARTS only the check against the table size can stop a call from reading or writing past
    // the centre and flag tables.
    PartsContoursList set = SetOf({{Closed(Rect(0, 0, 100, 100))}, {}, {}});
    set[2] = TPartContours{nullptr};
    set.resize(MAX_PARTS + 1);
    set[MAX_PARTS] = TPartContours{shapes::Contour(Closed(Rect(0, 0, 100, 100)))};
    auto centres = std::make_unique<TcenterPartsRotation>();
    TEngineInput input = shapes::Input(set.size(), 1000, 500);
    TMirrorFlags flags{};
    // All flags are set so that a refusal to mirror comes from the missing part and not from a
    // flag that forbids it.
    flags.fill(true);
    for (int i : {-1, 1, 2, 3 + MAX_PARTS, MAX_PARTS}) {
        EXPECT_FALSE(vlt3::IsPartInsideSheet(input, set, *centres, 1000, 500, i)) << i;
        EXPECT_FALSE(vlt3::IsMostlyRectangular(set, i)) << i;
        EXPECT_FALSE(vlt3::IsCircularPart(set, i)) << i;
        EXPECT_FALSE(vlt3::IsCentreOutsidePart(set, *centres, i)) << i;
        vlt3::RotatePartAboutCentre(set, *centres, i, 90, 0);
        vlt3::MirrorPartX(set, *centres, flags, i);
        vlt3::MovePartBy(set, *centres, i, 5, 5);
        vlt3::MovePartCentreTo(set, *centres, i, 5, 5);
        std::string kind = "x", word = "x";
        vlt3::ClassifyTriangle(set, i, kind);
        // The two kinds of output differ: the triangle kind is cleared for a missing part, while
        // the position words keep what the caller had. A caller must set a position word before
        // the call if it wants to notice that nothing was found.
        EXPECT_EQ(kind, "") << i;
        vlt3::TEngine3Messages messages;
        vlt3::TrianglePositionOf(set, i, word);
        vlt3::TriangleCornerPositionOf(set, i, word, messages);
        EXPECT_EQ(word, "x") << i;
    }
    // The part beyond the tables went through the turn, mirror and both moves above; unchanged
    // points show that each of them was refused as a whole.
    EXPECT_EQ(PointsOf(set, MAX_PARTS), Closed(Rect(0, 0, 100, 100)));
}

// ---------------------------------------------------------------- triangle kinds and words

struct TTriangleCase {
    std::string name;
    std::vector<TTocka> part;
    std::string kind;
    std::string side;     // "x": unchanged
    std::string corner;   // "x": unchanged
};

class TriangleTable : public ::testing::TestWithParam<TTriangleCase> {};

TEST_P(TriangleTable, KindSideAndCorner)
{
    const TTriangleCase& c = GetParam();
    const PartsContoursList set = SetOf({{c.part}});
    // The start value must disappear in every case, whereas the x used for the two words below has
    // to survive where no word is found.
    std::string kind = "stale";
    vlt3::ClassifyTriangle(set, 0, kind);
    EXPECT_EQ(kind, c.kind);
    std::string side = "x";
    vlt3::TrianglePositionOf(set, 0, side);
    EXPECT_EQ(side, c.side);
    std::string corner = "x";
    vlt3::TEngine3Messages messages;
    vlt3::TriangleCornerPositionOf(set, 0, corner, messages);
    EXPECT_EQ(corner, c.corner);
}

// A point near a centre line of the box decides against the right-angled kind. For
// right_angle_at_c1 the lines are X = 100 and Y = 100 and all three points lie 100 away from both;
// for isosceles_near_square the apex (100, 180) sits on X = 100. In tall_isosceles the height 300
// exceeds 2 x 100 and the legs of 304 exceed the base of 100, so the later rule replaces the
// earlier result. A width of 5e9 is beyond the 32-bit limit of 2147483647, which stops both words
// but not the kind.
INSTANTIATE_TEST_SUITE_P(
    Engine3, TriangleTable,
    ::testing::Values(
        // No point near a centre line: right-angled, whatever the other rules gave; the
        // ring about c3 has no point inside.
        TTriangleCase{"right_angle_at_c1", Closed({{0, 0}, {200, 0}, {0, 200}}), "Pravokutni", "Up", "UpLeft"},
        TTriangleCase{"right_angle_at_c2", Closed({{0, 0}, {200, 0}, {200, 200}}), "Pravokutni", "Up", "UpRight"},
        TTriangleCase{"right_angle_at_c3", Closed({{200, 200}, {0, 200}, {200, 0}}), "Pravokutni", "Down",
                      "DownRight"},
        // Apex at the top middle, box 200 x 180.
        TTriangleCase{"isosceles_near_square", Closed({{0, 0}, {200, 0}, {100, 180}}), "Jednakostranicni", "Up",
                      "UpRight"},
        // h > 2 w makes it shallow, the legs longer than the base then make it acute.
        TTriangleCase{"tall_isosceles", Closed({{0, 0}, {100, 0}, {50, 300}}), "Siljasti", "Up", "UpRight"},
        TTriangleCase{"shallow", Closed({{0, 0}, {400, 0}, {200, 100}}), "Jednakostranicni-plitki", "Up",
                      "UpRight"},
        TTriangleCase{"pointing_down", Closed({{0, 200}, {100, 0}, {200, 200}}), "Jednakostranicni", "Down",
                      "DownLeft"},
        TTriangleCase{"pointing_right", Closed({{0, 0}, {200, 100}, {0, 200}}), "Jednakostranicni", "Right",
                      "DownLeft"},
        TTriangleCase{"pointing_left", Closed({{200, 0}, {200, 200}, {0, 100}}), "Jednakostranicni", "Left",
                      "DownRight"},
        // Width 10: the rings about c2 and c4 are not built, so the word is "DownLeft"; all
        // four side test points lie inside, so the side word stays.
        TTriangleCase{"box_ten_wide", Closed(Rect(0, 0, 10, 100)), "Pravokutni", "x", "DownLeft"},
        // A box beyond 32 bits leaves both words.
        TTriangleCase{"box_beyond_32_bits", Closed({{0, 0}, {5e9, 0}, {2.5e9, 1e9}}), "Jednakostranicni-plitki",
                      "x", "x"}),
    [](const auto& info) { return info.param.name; });

} // namespace
