// Engine 2 ("RECTANGULAR" nesting): part preparation, the overlap rules, the candidate
// builders, and whole runs whose layouts are checked by the GEOS layout checker (written
// apart from the engine).
#include "Engine2Runs.h"

#include "engines/vlt2/Engine2Candidates.h"
#include "engines/vlt2/Engine2Geometry.h"
#include "engines/vlt2/Engine2Overlap.h"
#include "engines/vlt2/Engine2Run.h"
#include "model/NestingSession.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

using namespace shapes;
using namespace vlt2;
using namespace engine2_runs;

namespace {

// ---------------------------------------------------------------- helpers

// A run state over the given kerf and part sets for tests of single routines.
std::unique_ptr<RectRunState> StateOf(PartsContoursList parts, PartsContoursList kerf, double W = 3000,
                                      double H = 1500)
{
    // Both sets are moved into the layout, so later lines read the part count from the layout,
    // never from the emptied arguments.
    auto s = std::make_unique<RectRunState>();
    s->layout = NewEngineLayout(std::move(parts), std::move(kerf));
    // The sheet size is held twice, in the state and in its input, and both copies get the same
    // value here. A test that changes one of them has to change the other as well.
    s->input.sheetWidth = s->sheetWidth = W;
    s->input.sheetHeight = s->sheetHeight = H;
    // One entry of -1 for each part, so a lookup by part number stays in range.
    s->input.deletedPatternIndex.assign(s->layout->original.size(), -1);
    s->input.rotationStep = 90;
    // Has to come after the layout is in place, since it walks the layout's parts. The mirror test
    // reads the centres straight from the layout without working them out itself.
    for (int i = 0; i < s->PartCount(); ++i)
        RecordCentres(*s, i);
    return s;
}

std::unique_ptr<RectRunState> StateOf(const std::vector<std::vector<std::vector<TTocka>>>& parts, double W = 3000,
                                      double H = 1500)
{
    // The kerf outlines equal the part outlines here, so a test can reckon with one set of
    // coordinates. SetOf runs once for each argument, which lets a test drop a contour from the
    // kerf set alone.
    return StateOf(SetOf(parts), SetOf(parts), W, H);
}

TFixturePart RectWithHole(double w, double h, double hw, double hh, double k)
{
    // The hole is centred in the plate. The kerf grows the outside by k on each side but shrinks
    // the hole by k, because the cut takes room from both. For 480 x 480 with a 360 x 360 hole and
    // k = 3 the hole runs from 60 to 420, its kerf outline from 63 to 417, and the outer kerf from
    // -3 to 483. k must stay below half the hole's shorter side, or the inner kerf rectangle turns
    // inside out.
    const double x0 = (w - hw) / 2, y0 = (h - hh) / 2;
    return {{Rect(0, 0, w, h), Rect(x0, y0, x0 + hw, y0 + hh)},
            {Rect(-k, -k, w + k, h + k), Rect(x0 + k, y0 + k, x0 + hw - k, y0 + hh - k)}};
}

TFixturePart Disc(double r, double k)
{
    // 3 mm edges: the circle test of the classification takes it as a circle.
    const int n = static_cast<int>(std::ceil(2 * std::numbers::pi * r / 3.0));
    // The centre (r, r) puts the part's box corner at the origin. The kerf circle has the same
    // centre and point count, so its points lie k further out at the same angles.
    return {{Circle(r, r, r, n)}, {Circle(r, r, r + k, n)}};
}

// The guillotine cut of the usable sheet into rectangles: each cut leaves the gap between
// the two sides, so the pieces fit one sheet exactly with the gap kept.
void Guillotine(double x0, double y0, double x1, double y1, double gap, int depth, uint32_t& seed,
                std::vector<std::pair<double, double>>& out)
{
    // The recursion passes the seed by reference, so the second half goes on with the number
    // sequence where the first half left it. Swapping the two recursive calls or drawing one more
    // number would change all the following pieces.
    const double w = x1 - x0, h = y1 - y0;
    auto next = [&seed] {
        // Unsigned arithmetic wraps by definition, so a given seed yields the same pieces on every
        // platform. A library distribution would not promise that.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1.
        return (seed >> 8) / 16777216.0;
    };
    // Each level at most doubles the pieces, so depth 3 gives up to 8 and depth 4 up to 16. Pieces
    // below 160 in both directions are not cut again, which can make the count smaller.
    if (depth == 0 || (w < 160 && h < 160)) {
        out.emplace_back(w, h);
        return;
    }
    // Cutting across the longer side keeps the pieces from turning into strips. A square is cut
    // horizontally, as the comparison is strict.
    const bool vertical = w > h;
    // The cut falls between 30 and 70 percent of the side, so neither half becomes a sliver.
    const double f = 0.3 + 0.4 * next();
    if (vertical) {
        // Half the gap is taken from each side of the cut. With x0 = 0, w = 1000, f = 0.3 and gap
        // = 6 the cut is at 300 and the halves are 297 and 697 wide: 297 + 6 + 697 = 1000.
        const double cut = x0 + std::round(w * f);
        Guillotine(x0, y0, cut - gap / 2, y1, gap, depth - 1, seed, out);
        Guillotine(cut + gap / 2, y0, x1, y1, gap, depth - 1, seed, out);
    } else {
        const double cut = y0 + std::round(h * f);
        Guillotine(x0, y0, x1, cut - gap / 2, gap, depth - 1, seed, out);
        Guillotine(x0, cut + gap / 2, x1, y1, gap, depth - 1, seed, out);
    }
}

// ---------------------------------------------------------------- FindVertices

struct TVertexCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores. A space or a dash here would stop the suite from registering.
    const char* name;
    std::vector<TTocka> outer;
    std::vector<double> keptX;   // X of the kept points in order
};

class FindVerticesTable : public ::testing::TestWithParam<TVertexCase> {};

TEST_P(FindVerticesTable, KeepsTheSignificantPoints)
{
    const TVertexCase& c = GetParam();
    PartsContoursList set = SetOf({{c.outer}});
    PartsContoursList vertexSet;
    TVertexAngleTable angles;
    // The two stale points would show up in the size check, above all in the case that expects no
    // points, if FindVertices appended to the list instead of starting it afresh.
    TockePatternsLayouts layout{{7, 7}, {8, 8}};   // a caller's earlier layout
    // The first of the two flags is Replace: it makes the reduced outline take the place of the
    // contour in the set itself, which the point counts below check next to the separate vertex
    // set.
    FindVertices(set, vertexSet, angles, layout, true, true, 0);
    // Has to stop the test on a mismatch, because the loop indexes the layout by the expected
    // count.
    ASSERT_EQ(layout.size(), c.keptX.size());
    for (size_t k = 0; k < c.keptX.size(); ++k)
        EXPECT_DOUBLE_EQ(layout[k].X, c.keptX[k]) << k;
    // With too few points the contour stays in the set as an object with no points; it does not
    // become null.
    ASSERT_NE(ContourAt(set, 0, 0), nullptr);
    EXPECT_EQ(ContourAt(set, 0, 0)->Count(), static_cast<int>(c.keptX.size()));
    EXPECT_EQ(ContourAt(vertexSet, 0, 0)->Count(), static_cast<int>(c.keptX.size()));
}

// In StraightRun seven points go in and six come out: only (10, 0) at index 2 is dropped, while
// (20, 0) at the even index 4 stays because the 20 mm edge follows it. TooFewPoints fixes the
// lower limit, where two points are no outline and nothing is kept.
INSTANTIATE_TEST_SUITE_P(
    Engine2, FindVerticesTable,
    ::testing::Values(
        TVertexCase{"Square", Rect(0, 0, 100, 100), {0, 100, 100, 0}},
        // A straight bottom run of 5 mm steps: only odd indices and points before a long edge stay.
        TVertexCase{"StraightRun", {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {20, 20}, {0, 20}}, {0, 5, 15, 20, 20, 0}},
        TVertexCase{"TooFewPoints", {{0, 0}, {10, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Engine2Vertices, SquareCornersAreConvexRightAngles)
{
    PartsContoursList set = SetOf({{Rect(0, 0, 100, 100)}});
    PartsContoursList vertexSet;
    TVertexAngleTable angles;
    TockePatternsLayouts layout;
    FindVertices(set, vertexSet, angles, layout, false, true, 0);
    // Checked before the loop, which would pass without a single comparison on an empty list.
    ASSERT_EQ(angles[0].size(), 4u);
    for (const TKut& k : angles[0]) {
        // An exact comparison: the right angle has to come out as 90 without a rounding remainder.
        EXPECT_EQ(k.Kut, 90.0);
        EXPECT_EQ(k.Gravity, "+");
    }
    EXPECT_EQ(ContourAt(set, 0, 0)->Count(), 4);   // without Replace the contour stays
}

TEST(Engine2Vertices, MissingPartsAndIndicesDoNothing)
{
    // Three kinds of bad index: negative, past the one part of this set, and past the fixed limit
    // MAX_PARTS. In each case both the output list and the stored contour must stay as they were,
    // even though Replace is on.
    PartsContoursList set = SetOf({{Rect(0, 0, 10, 10)}});
    PartsContoursList vertexSet;
    TVertexAngleTable angles;
    TockePatternsLayouts layout;
    FindVertices(set, vertexSet, angles, layout, true, true, -1);
    FindVertices(set, vertexSet, angles, layout, true, true, 5);
    FindVertices(set, vertexSet, angles, layout, true, true, MAX_PARTS + 3);
    EXPECT_TRUE(layout.empty());
    EXPECT_EQ(ContourAt(set, 0, 0)->Count(), 4);
}

TEST(Engine2Vertices, MirrorWantedWhenTheMassLiesRight)
{
    // An L whose long foot points right: the left points lie at the box's left side.
    auto s = StateOf({{{{0, 0}, {300, 0}, {300, 50}, {50, 50}, {50, 200}, {0, 200}}}});
    // Left of the centre X = 150: 0 + 50 + 50 + 0 from the left side; right of it: 0 + 0.
    EXPECT_TRUE(MirrorWanted(s->layout->original, s->layout->originalCentres, 0));
    // A tie must not ask for a mirror, otherwise symmetric parts would be flipped without gain.
    auto sym = StateOf({{Rect(0, 0, 100, 50)}});
    EXPECT_FALSE(MirrorWanted(sym->layout->original, sym->layout->originalCentres, 0));   // L = R
}

// ---------------------------------------------------------------- ring points

TEST(Engine2Ring, TwentyPointsOfAFullCircle)
{
    TockePatternsLayouts ring;
    bool shown = false;
    // Radius 10 around (50, 60) over the full 360 degrees. The 20 points do not repeat the first
    // one at the end, so the list size equals the count asked for.
    BuildArcRing(20, ring, 0, 10, 50, 60, 360, 0, nullptr, &shown);
    ASSERT_EQ(ring.size(), 20u);
    for (const TTocka& p : ring)
        EXPECT_NEAR(std::hypot(p.X - 50, p.Y - 60), 10, 1e-9);
    // The list still holds the first circle, whose points are at least 78.1 - 10 = 68.1 away from
    // the origin. A distance of 1 therefore also shows that the old points were replaced.
    BuildArcRing(20, ring, 0, std::nan(""), 0, 0, 360, 0, nullptr, &shown);
    EXPECT_NEAR(std::hypot(ring[0].X, ring[0].Y), 1.0, 1e-12);   // an unusable radius is 1
}

// ---------------------------------------------------------------- overlap rules

struct TOverlapCase {
    const char* name;
    std::vector<std::vector<TTocka>> placed;   // part 0, on the sheet
    std::vector<std::vector<TTocka>> tested;   // part 1
    bool overlap;
};

class OverlapTable : public ::testing::TestWithParam<TOverlapCase> {};

TEST_P(OverlapTable, BothWays)
{
    const TOverlapCase& c = GetParam();
    // The verdict may not depend on which part is the placed one. Swapping the two turns a small
    // part inside a large one into a large part laid around a small one, where the tested part has
    // no vertex inside the other.
    for (int order = 0; order < 2; ++order) {
        auto s = order == 0 ? StateOf({c.placed, c.tested}) : StateOf({c.tested, c.placed});
        const int tested = order == 0 ? 1 : 0;
        EXPECT_EQ(ItemOverlapsPlaced(*s, tested), c.overlap) << (order == 0 ? "tested over placed" : "swapped");
    }
}

// Shared borders are allowed: in TouchingBoxesOnly both boxes meet at X = 100 and do not overlap.
// The two hole cases differ only in position: 100 to 150 lies wholly in the hole from 50 to 250,
// while 20 to 80 runs over the hole's edge at X = 50 into the material.
INSTANTIATE_TEST_SUITE_P(
    Engine2, OverlapTable,
    ::testing::Values(
        TOverlapCase{"Apart", {Rect(0, 0, 100, 100)}, {Rect(200, 0, 300, 100)}, false},
        TOverlapCase{"TouchingBoxesOnly", {Rect(0, 0, 100, 100)}, {Rect(100, 0, 150, 100)}, false},
        TOverlapCase{"CrossingEdges", {Rect(0, 0, 100, 100)}, {Rect(50, 50, 150, 150)}, true},
        TOverlapCase{"SmallInsideLarge", {Rect(0, 0, 300, 300)}, {Rect(100, 100, 150, 150)}, true},
        TOverlapCase{"IdenticalBoxes", {Rect(0, 0, 100, 100)}, {Rect(0, 0, 100, 100)}, true},
        TOverlapCase{"InsideAHole", {Rect(0, 0, 300, 300), Rect(50, 50, 250, 250)}, {Rect(100, 100, 150, 150)}, false},
        TOverlapCase{"OverlappingTheFrameOfAHole",
                     {Rect(0, 0, 300, 300), Rect(50, 50, 250, 250)},
                     {Rect(20, 100, 80, 150)},
                     true},
        // Parts lying exactly on one another: no edge crosses and no vertex lies strictly
        // inside the other.
        TOverlapCase{"IdenticalLs",
                     {{{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}},
                     {{{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}},
                     true},
        TOverlapCase{"IdenticalTriangles", {{{0, 0}, {200, 0}, {100, 150}}}, {{{0, 0}, {200, 0}, {100, 150}}}, true},
        TOverlapCase{"IdenticalPlatesWithHoles",
                     {{{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}, Rect(10, 10, 30, 30)},
                     {{{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}, Rect(10, 10, 30, 30)},
                     true},
        // An L's notch: the box overlaps but no point of either lies in the other.
        TOverlapCase{"InTheNotchOfAnL",
                     {{{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}},
                     {Rect(80, 80, 180, 180)},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Engine2Overlap, OnlyPartsOfTheSheetBeingFilledCount)
{
    auto s = StateOf({{Rect(0, 0, 300, 300)}, {Rect(100, 100, 150, 150)}});
    // Part 1 lies wholly inside part 0 throughout, so the sheet number alone decides the two
    // answers below.
    s->input.currTableID = 3;
    s->items[0].tableID = 0;
    s->items[1].tableID = 3;
    EXPECT_FALSE(ItemOverlapsPlaced(*s, 1));
    s->items[0].tableID = 3;
    EXPECT_TRUE(ItemOverlapsPlaced(*s, 1));
}

TEST(Engine2Overlap, ARectangleIsNeverJudgedByTheHoleSample)
{
    auto s = StateOf({{Rect(0, 0, 300, 300)}, {Rect(100, 100, 150, 150)}});
    // The same geometry as SmallInsideLarge, where the full test reports an overlap. An undecided
    // answer here leaves the verdict to the other rules; a decided one could pass off solid
    // material as a hole.
    const THoleAnswer a = HolePlacementTest(*s, ItemOverlapCandidates(*s, 1), 1);
    EXPECT_FALSE(a.decided);
}

TEST(Engine2Overlap, AFailedSearchRefusesThePosition)
{
    // The parts are 400 mm apart in both directions, so the lost contour is the one thing that
    // could disturb the first answer: it must neither crash nor count as an overlap.
    auto s = StateOf({{Rect(0, 0, 100, 100)}, {Rect(500, 500, 600, 600)}});
    TRecordingReporter reporter;
    s->reporter = &reporter;
    s->layout->kerf[0][0].reset();   // part 0 loses its outer contour: the filter skips it
    EXPECT_FALSE(ItemOverlapsPlaced(*s, 1));
    // A filter that throws (the run's sheet ids read past the table) shows the code and refuses.
    auto broken = StateOf({{Rect(0, 0, 100, 100)}, {Rect(50, 50, 150, 150)}});
    broken->reporter = &reporter;
    TRectRunHooks hooks;
    // The hook throws in the middle of the search and so stands for any failure of the filter.
    hooks.onOverlapSearch = [] { throw std::runtime_error("filter failed"); };
    broken->hooks = &hooks;
    // On a failure the answer has to be "overlaps": a refused position costs one candidate,
    // whereas a free verdict could let an overlap into the layout. These two boxes overlap anyway,
    // from 50 to 100, so it is the recorded code that shows the failure path was taken.
    EXPECT_TRUE(ItemOverlapsPlaced(*broken, 1));
    EXPECT_TRUE(reporter.Contains("ER5411"));
}

// ---------------------------------------------------------------- builders

TEST(Engine2Builders, TheFirstPartGetsTheLowerLeftCorner)
{
    // Both builders have to agree on an empty sheet, whichever of them a run uses.
    for (auto build : {PlaceItemCandidatePoints, PlaceItemCandidateScan}) {
        auto s = StateOf({{Rect(0, 0, 200, 100)}});
        s->edge = s->input.edgeDistance = 5;
        s->largeSide = 200;
        build(*s, 0);
        ASSERT_EQ(s->candidates.size(), 1u);
        // Candidates are positions of the part's centre: edge distance 5 plus half of 200 gives X
        // = 105, and 5 plus half of 100 gives Y = 55.
        EXPECT_DOUBLE_EQ(s->candidates[0].X, 105);
        EXPECT_DOUBLE_EQ(s->candidates[0].Y, 55);
    }
}

TEST(Engine2Builders, AnIrregularSheetAddsItsSamplePoints)
{
    auto s = StateOf({{Rect(0, 0, 200, 100)}});
    // This outline is the plain rectangle of the sheet, so any extra candidates come from the
    // sample points and not from a different shape.
    s->input.irregularSheet = {{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}};
    s->input.initialCentres = {{500, 500}, {900, 700}};
    PlaceItemCandidatePoints(*s, 0);
    // The two sample points come on top of the single candidate of an empty sheet and keep their
    // order, which puts (900, 700) last.
    ASSERT_EQ(s->candidates.size(), 3u);
    EXPECT_DOUBLE_EQ(s->candidates[2].X, 900);
}

struct TBuilderCase {
    const char* name;
    std::function<void(RectRunState&, int)> build;
    // Copied into the state before the build; the scan builder runs with both a large and a small
    // value.
    double largeSide;
};

class BuilderTable : public ::testing::TestWithParam<TBuilderCase> {};

// With 200 placed parts, no kept candidate lies inside a placed part or off the usable sheet.
TEST_P(BuilderTable, KeptCandidatesAreFreeAndOnTheSheet)
{
    std::vector<std::vector<std::vector<TTocka>>> parts;
    // Twenty columns and ten rows of 100 mm squares at a pitch of 110. The last square starts at
    // (2100, 1000), so the block ends at X = 2200 and Y = 1100 and leaves free room to its right
    // and above it on the 3000 x 1500 sheet. The 10 mm lanes between the squares are too narrow
    // for the 60 x 40 part.
    for (int i = 0; i < 200; ++i) {
        const double x = 10 + (i % 20) * 110.0, y = 10 + (i / 20) * 110.0;
        parts.push_back({Rect(x, y, x + 100, y + 100)});
    }
    parts.push_back({Rect(0, 0, 60, 40)});
    auto s = StateOf(parts);
    s->edge = s->input.edgeDistance = 3;
    s->gap = 6;
    s->largeSide = GetParam().largeSide;
    // Only the 200 squares are listed as nested; part 200 is the one to be placed and must stay
    // out of the list.
    for (int i = 0; i < 200; ++i)
        s->nestedList.push_back(i);
    // StateOf leaves the part at the origin, where it covers a corner of square 0. It has to be
    // off the sheet before candidates are built.
    ParkPart(*s, 200, true);
    GetParam().build(*s, 200);
    int kept = 0;
    // Rejected candidates stay in the list with a coordinate of -1 or less, so each reader has to
    // skip them, and the size of the list is not the number of usable positions.
    for (const TTocka& p : s->candidates) {
        if (!(p.X > -1 && p.Y > -1))
            continue;
        ++kept;
        EXPECT_TRUE(p.X > 3 && p.X < 2997 && p.Y > 3 && p.Y < 1497) << p.X << "," << p.Y;
        // The stored contours have Y with the opposite sign to the candidates, hence the minus in
        // the point test.
        for (int i = 0; i < 200; ++i)
            EXPECT_FALSE(PointInContour(OuterContour(s->layout->kerf, i), p.X, -p.Y)) << p.X << "," << p.Y;
    }
    // Without this check a builder that rejected everything would pass.
    EXPECT_GT(kept, 0);
    // Kept neighbours must not go down in X; equal values are fine. A pair with a rejected entry
    // is skipped, since the marker value says nothing about order.
    for (size_t k = 1; k < s->candidates.size(); ++k) {
        if (s->candidates[k].X > -1 && s->candidates[k - 1].X > -1) {
            EXPECT_LE(s->candidates[k - 1].X, s->candidates[k].X);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine2, BuilderTable,
                         ::testing::Values(TBuilderCase{"CandidatePoints", PlaceItemCandidatePoints, 200},
                                           TBuilderCase{"ScanLargeParts", PlaceItemCandidateScan, 200},
                                           TBuilderCase{"ScanSmallParts", PlaceItemCandidateScan, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Engine2Builders, WithoutRotationPointsInsidePlacedPartsStay)
{
    // The counterpart of the table above: the same builder drops points inside placed parts there,
    // but with noRotation set it has to leave them in the list.
    auto s = StateOf({{Rect(10, 10, 500, 500)}, {Rect(0, 0, 100, 100)}});
    s->nestedList = {0};
    s->largeSide = 500;
    s->noRotation = true;
    ParkPart(*s, 1, true);
    PlaceItemCandidatePoints(*s, 1);
    int inside = 0;
    for (const TTocka& p : s->candidates)
        inside += PointInContour(OuterContour(s->layout->kerf, 0), p.X, -p.Y) ? 1 : 0;
    EXPECT_GT(inside, 0);
}

TEST(Engine2Builders, AHoleCandidateSurvivesUnlessTheHoleIsAMarker)
{
    for (bool marker : {false, true}) {
        // The hole is 600 mm wide and the new part 100 mm, so size can never be the reason for a
        // missing candidate; only the marker flag changes between the two passes.
        auto s = StateOf({{Rect(10, 10, 810, 810), Rect(110, 110, 710, 710)}, {Rect(0, 0, 100, 100)}});
        s->nestedList = {0};
        s->largeSide = 800;
        s->excludeSubitemsChoice = 1;
        auto table = std::make_shared<ContourFlagTable>();
        (*table)[0][1] = marker;
        // Indexed by part and then contour, where contour 0 is the outline; [0][1] is therefore
        // the hole of part 0.
        s->input.markerContours = table;
        ParkPart(*s, 1, true);
        PlaceItemCandidatePoints(*s, 1);
        // Rejected candidates cannot be counted by mistake, as their marker value lies far outside
        // the range 110 to 710.
        int inHole = 0;
        for (const TTocka& p : s->candidates)
            inHole += (p.X > 110 && p.X < 710 && p.Y > 110 && p.Y < 710) ? 1 : 0;
        // One line for both passes: an unmarked hole must yield at least one candidate, a marked
        // one none.
        EXPECT_EQ(inHole > 0, !marker);
    }
}

TEST(Engine2Builders, TheScanListGrowsPastAHundredThousandPoints)
{
    // One placed part with 13000 holes larger than the small part: eight points each.
    std::vector<std::vector<TTocka>> plate{Rect(10, 10, 20, 20)};
    // 200 holes to a row at a pitch of 50 make 65 rows, so the holes reach X = 10090 and Y = 3340.
    // At eight points each that is 104000 points, just past the hundred thousand.
    for (int k = 0; k < 13000; ++k) {
        const double x = 100 + (k % 200) * 50.0, y = 100 + (k / 200) * 50.0;
        plate.push_back(Rect(x, y, x + 40, y + 40));
    }
    // The sheet is made far larger than the field of holes, so that its borders do not cut the
    // list short.
    auto s = StateOf({plate, {Rect(0, 0, 10, 10)}}, 100000, 100000);
    s->nestedList = {0};
    s->largeSide = 20;
    s->excludeSubitemsChoice = 1;
    ParkPart(*s, 1, true);
    PlaceItemCandidateScan(*s, 1);
    EXPECT_GT(s->candidates.size(), 100000u);
}

TEST(Engine2Builders, FillGapsOnAnEmptySheetEndsWithTheSheetCentre)
{
    auto s = StateOf({{Rect(0, 0, 100, 30)}}, 1000, 500);
    ParkPart(*s, 0, false);
    FillGapsRect(*s, 0);
    ASSERT_FALSE(s->candidates.empty());
    // The sheet is 1000 x 500, so its centre is (500, 250). It closes the list as the last resort
    // after the grid.
    EXPECT_DOUBLE_EQ(s->candidates.back().X, 500);
    EXPECT_DOUBLE_EQ(s->candidates.back().Y, 250);
    // The last entry is left out because the sheet centre at 500 lies beyond the grid. The part is
    // 100 wide, which limits the grid to X = 200.
    for (size_t k = 0; k + 1 < s->candidates.size(); ++k)
        EXPECT_LE(s->candidates[k].X, 200 + 1e-9);   // grid up to X = 2 w
}

// ---------------------------------------------------------------- whole runs

struct TRunCase {
    const char* name;
    double W, H;
    // An upper limit on the cuts in a row, not a count: depth 3 means at most 8 pieces.
    int pieces;         // guillotine depth
    int minUtilisation; // the fixture's floor, percent of the used length
};

class GuillotineRuns : public ::testing::TestWithParam<TRunCase> {};

TEST_P(GuillotineRuns, NestWithoutOverlapAboveTheFloor)
{
    const TRunCase& c = GetParam();
    RunFixture f;
    std::vector<std::pair<double, double>> pieces;
    uint32_t seed = 7;
    // e is half the gap and k the width of the kerf on one side. At a gap of 6 they are 3 and
    // about 1.76, so the cut area starts about 4.76 mm inside each sheet edge.
    const double e = f.gap / 2, k = f.gap / 1.7 / 2;
    Guillotine(e + k, e + k, c.W - e - k, c.H - e - k, f.gap, c.pieces, seed, pieces);
    std::vector<TFixturePart> parts;
    // Each part is made smaller than its piece by k on every side, so that its kerf outline fills
    // the piece exactly and the distance between two kerf outlines is the gap left by the cuts.
    for (const auto& [w, h] : pieces)
        parts.push_back(RectPart(w - 2 * k, h - 2 * k, k));
    f.Load(parts, c.W, c.H);
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, c.W, c.H);
    EXPECT_GE(r.utilisation, c.minUtilisation);
    // A perfect layout exists by construction, but the engine is a heuristic; it is held to half
    // of the pieces, rounded down.
    EXPECT_GE(r.check.placed, static_cast<int>(pieces.size()) / 2) << "of " << pieces.size();
    // Same input, same coordinates.
    const TRunResult again = f.Run();
    // Guards the loop, which uses the index of the first result on both.
    ASSERT_EQ(again.parts.size(), r.parts.size());
    for (size_t i = 0; i < r.parts.size(); ++i)
        EXPECT_EQ(OuterContour(again.parts, static_cast<int>(i))->Points(),
                  OuterContour(r.parts, static_cast<int>(i))->Points());
}

INSTANTIATE_TEST_SUITE_P(Engine2, GuillotineRuns,
                         ::testing::Values(TRunCase{"SmallSheetEightPieces", 1000, 500, 3, 70},
                                           TRunCase{"ShopSheetSixteenPieces", 3000, 1500, 4, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

// Parts that lengthen the layout by nearly their whole width (squares beside squares) are
// still placed when the sheet has room for them there and nowhere else.
struct TRoomCase {
    const char* name;
    double W, H;
    std::vector<TFixturePart> parts;
    // Has to stay the last member with its default, so that cases can leave it out of their
    // braces.
    double gap = 6.0;   // at 0 the parts touch one another and the sheet's edges
};

// GoogleTest finds this by argument lookup. Without it a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const TRoomCase& c, std::ostream* os) { *os << c.name; }

class RoomBesideThePlacedParts : public ::testing::TestWithParam<TRoomCase> {};

TEST_P(RoomBesideThePlacedParts, EveryPartIsPlaced)
{
    const TRoomCase& c = GetParam();
    RunFixture f;
    // Set ahead of Load and Run, so both work with the same distance.
    f.gap = c.gap;
    f.Load(c.parts, c.W, c.H);
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, c.W, c.H);
    // Stricter than the guillotine runs: here each part has to be on the sheet, not just a share
    // of them.
    EXPECT_EQ(r.check.placed, static_cast<int>(c.parts.size())) << "parts left off a sheet with room for them";
}

std::vector<TFixturePart> RectanglesGrowing(int count, double w, double h, double dw, double dh)
{
    // Part i measures w + dw * i by h + dh * i with no kerf. The twenty rectangles thus grow from
    // 100 x 80 to 480 x 270, and steps of 0 give equal parts.
    std::vector<TFixturePart> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(RectPart(w + dw * i, h + dh * i, 0));
    return parts;
}

// The sheets are too low for a second row, which leaves only the place to the right. Two 480
// squares use 960 of 1040 mm and the height of 520 leaves just 40 mm; on the 3000 x 1100 sheet
// 1000 + 900 + 900 = 2800 mm have to go side by side.
INSTANTIATE_TEST_SUITE_P(
    Engine2, RoomBesideThePlacedParts,
    ::testing::Values(TRoomCase{"TwoFramesSideBySide", 1040, 520,
                                {RectWithHole(480, 480, 360, 360, 3), RectWithHole(480, 480, 360, 360, 3)}},
                      TRoomCase{"TwoPlainSquaresSideBySide", 1040, 520, {RectPart(480, 480, 3), RectPart(480, 480, 3)}},
                      TRoomCase{"ThreeSquaresInARow", 1000, 360,
                                {RectPart(320, 320, 3), RectPart(320, 320, 3), RectPart(320, 320, 3)}},
                      TRoomCase{"SquaresOnAShopSheet", 3000, 1100,
                                {RectPart(1000, 1000, 3), RectPart(900, 900, 3), RectPart(900, 900, 3)}},
                      TRoomCase{"ThreeSquaresAtGapZero", 1000, 500, RectanglesGrowing(3, 100, 100, 0, 0), 0.0},
                      TRoomCase{"TwentyRectanglesAtGapZero", 3000, 1500, RectanglesGrowing(20, 100, 80, 20, 10), 0.0},
                      TRoomCase{"DiscsAndFramesAtGapZero", 1000, 500,
                                {RectWithHole(300, 300, 200, 200, 0), Disc(40, 0), Disc(40, 0), Disc(25, 0),
                                 RectWithHole(300, 200, 150, 100, 0), Disc(25, 0)},
                                0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The kerf outlines the run tests against hold their parts at every items distance: the
// ring of a small circle and the vertex reduction of an outline drawn with many points
// (its kerf outline lies on the part itself at the distance 0).
struct TKerfHoldCase {
    const char* name;
    double gap;
    // The kerf width given to the parts is half of the gap in each case: 0 for 0, 0.025 for 0.05
    // and 3 for 6. A new case should keep the two in step.
    std::vector<TFixturePart> parts;
};

void PrintTo(const TKerfHoldCase& c, std::ostream* os) { *os << c.name; }

TLayoutPart LayoutPartOfSet(const PartsContoursList& set, int i)
{
    // Contour 0 becomes the outline and the others become holes. An empty slot is skipped before
    // emplace_back is reached, so it leaves no empty hole behind. The index has to be within the
    // set.
    TLayoutPart p;
    for (size_t c = 0; c < set[static_cast<size_t>(i)].size(); ++c)
        if (const PContour& k = set[static_cast<size_t>(i)][c])
            (c == 0 ? p.outer : p.holes.emplace_back()) = k->Points();
    return p;
}

TFixturePart Polygon(double r, int n, double k)
{
    // Built like Disc but with a free point count, so the edges are far longer than 3 mm: about 9
    // mm for r = 25 with 17 points and about 24 mm for r = 150 with 40. These outlines go through
    // the vertex reduction instead of the circle ring.
    return {{Circle(r, r, r, n)}, {Circle(r, r, r + k, n)}};
}

class KerfOutlineHoldsItsPart : public ::testing::TestWithParam<TKerfHoldCase> {};

TEST_P(KerfOutlineHoldsItsPart, ThroughTheRun)
{
    const TKerfHoldCase& c = GetParam();
    RunFixture f;
    f.gap = c.gap;
    f.Load(c.parts, 1000, 600);
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 1000, 600);
    // Parked parts are checked too, since an outline that is too small would be wrong wherever the
    // part lies. Index i names the same part in both sets.
    for (int i = 0; i < static_cast<int>(r.parts.size()); ++i) {
        const TCoverage cover = KerfCoverage(LayoutPartOfSet(r.parts, i), LayoutPartOfSet(r.kerf, i));
        // The small tolerance only absorbs rounding; at the gap 0 the outline and the part share
        // their border.
        EXPECT_LE(cover.uncoveredArea, 1e-3) << "part " << i << " reaches out of its kerf outline";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine2, KerfOutlineHoldsItsPart,
    ::testing::Values(TKerfHoldCase{"SmallCirclesAtGapZero", 0.0, {Disc(25, 0), Disc(40, 0), Disc(60, 0)}},
                      TKerfHoldCase{"SmallCirclesAtATwentiethOfAMillimetre", 0.05, {Disc(25, 0.025), Disc(40, 0.025)}},
                      TKerfHoldCase{"ManyPointedOutlinesAtGapZero", 0.0,
                                    {Polygon(25, 17, 0), Polygon(150, 40, 0), Polygon(200, 90, 0)}},
                      TKerfHoldCase{"ManyPointedOutlinesAtTheDefaultGap", 6.0,
                                    {Polygon(25, 17, 3), Polygon(150, 40, 3), Polygon(200, 90, 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The run's figure: the parts' material over the strip up to their right edge, over the
// whole sheet when a part left off (a stop ends the run before its turn) would fit the
// sheet beyond that strip.
TEST(Engine2Runs, TheFigureCountsTheWholeSheetWhileAPartLeftOffHasRoomBesideTheStrip)
{
    // The sheet has 720000 square millimetres and each part 20000, so all six cover 16.7 percent
    // of it.
    const double W = 1200, H = 600;
    std::vector<TFixturePart> parts;
    for (int i = 0; i < 6; ++i)
        parts.push_back(RectPart(200, 100, 3));
    // Counts a part as placed when its outline is not parked, which ties the expected figure to
    // the returned contours and not to the engine's own sums.
    const auto placedArea = [](const TRunResult& r) {
        double a = 0.0;
        for (size_t i = 0; i < r.parts.size(); ++i)
            if (!LiesParked(OuterContour(r.parts, static_cast<int>(i))->Points()))
                a += 200.0 * 100.0;
        return a;
    };
    {
        RunFixture f;
        f.Load(parts, W, H);
        TRectRunHooks hooks;
        // The hook gets a plain pointer; the fixture owns the session and outlives the run.
        RunSession* session = f.s.get();
        hooks.onPoll = [session](int poll) {
            if (poll >= 3)
                session->AllThreadsClosed.store(true);
        };
        const TRunResult r = f.Run(&hooks);
        // Both limits are needed: with nothing placed the figure would say nothing, and with all
        // six placed there would be no part left off to bring the whole sheet into the sum.
        ASSERT_GT(r.check.placed, 0);
        ASSERT_LT(r.check.placed, 6) << "the stop came too late to leave a part off";
        // Three placed parts, for example, give 100 * 60000 / 720000 = 8.33 and so a figure of 8.
        EXPECT_EQ(r.utilisation, static_cast<int>(std::nearbyint(100.0 * placedArea(r) / (W * H))));
    }
    {
        RunFixture f;
        f.Load(parts, W, H);
        const TRunResult r = f.Run();
        ASSERT_EQ(r.check.placed, 6);
        // Over the whole sheet six parts would give 17. The strip is shorter than the sheet, so
        // the same material has to give a higher figure.
        EXPECT_GT(r.utilisation, static_cast<int>(std::nearbyint(100.0 * placedArea(r) / (W * H))))
            << "the strip up to the parts' right edge, not the whole sheet";
    }
}

TEST(Engine2Runs, RectanglesWithHolesAndSmallCircles)
{
    RunFixture f;
    std::vector<TFixturePart> parts;
    for (int i = 0; i < 4; ++i)
        parts.push_back(RectWithHole(400, 300, 250, 180, 3));
    for (int i = 0; i < 6; ++i)
        parts.push_back(Disc(40, 3));
    for (int i = 0; i < 6; ++i)
        parts.push_back(RectPart(200 + 20 * i, 120, 3));
    f.Load(parts, 2000, 1000);
    // The discs are 80 mm across and fit the 250 x 180 holes of the frames, so this run mixes
    // placing in holes with placing beside parts.
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 2000, 1000);
    // Ten of the 16 loaded parts is the floor; a complete layout is not asked for.
    EXPECT_GE(r.check.placed, 10);
    EXPECT_GT(r.utilisation, 0);
}

TEST(Engine2Runs, NotchedIrregularSheet)
{
    RunFixture f;
    std::vector<TFixturePart> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back(RectPart(250, 150, 3));
    f.Load(parts, 1500, 1000);
    // A sheet with a notch cut into its top edge.
    f.s->irregularSheet = {{0, 0}, {1500, 0}, {1500, 1000}, {900, 1000}, {900, 400}, {600, 400}, {600, 1000}, {0, 1000}};
    // A plain grid of 7 by 5 points over the sheet's box, not filtered by the outline: (700, 500),
    // for instance, lies in the notch and is no usable centre.
    for (double x = 100; x < 1500; x += 200)
        for (double y = 100; y < 1000; y += 200)
            f.s->initialCenterPoints.push_back({x, y});
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 1500, 1000);
    EXPECT_GT(r.check.placed, 0);
}

// A part whose corners all lie inside a notched outline but whose edge crosses the notch is
// not inside the sheet.
TEST(Engine2Runs, AnEdgeAcrossTheNotchIsOutside)
{
    auto s = StateOf({{Rect(500, 600, 1000, 700)}}, 1500, 1000);
    // The notch floor at Y = 650 lies between the part's lower edge at 600 and its upper edge at
    // 700, so a test of the corners alone would accept the part.
    s->input.irregularSheet = {{0, 0}, {1500, 0}, {1500, 1000}, {900, 1000}, {900, 650}, {600, 650}, {600, 1000}, {0, 1000}};
    // Corners (500, 600), (1000, 600), (1000, 700), (500, 700): all inside, the top edge crosses the notch.
    EXPECT_FALSE(InsideSheet(*s, 0));
}

struct TModeCase {
    const char* name;
    bool half, remain, fillGaps;
};

class KeptPartRuns : public ::testing::TestWithParam<TModeCase> {};

// Parts already on sheet 3 stay; the new parts are nested around them without covering them.
TEST_P(KeptPartRuns, OnSheetThreeTheKeptPartsAreRespected)
{
    const TModeCase& c = GetParam();
    RunFixture f;
    std::vector<TFixturePart> parts;
    for (int i = 0; i < 3; ++i)
        parts.push_back(RectPart(300, 200, 3));
    // Six narrow strips, 150 to 200 mm long and 40 or 45 mm high, small enough to go above and
    // beside the kept parts.
    for (int i = 0; i < 6; ++i)
        parts.push_back(RectPart(150 + 10 * i, 40 + 5 * (i % 2), 3));
    f.Load(parts, 2000, 1000);
    // Parts 0 .. 2 lie on the sheet in its lower-left corner.
    for (int i = 0; i < 3; ++i)
        for (PartsContoursList* set : {&f.s->partsContoursList, &f.s->PartsContoursListKERF_CHECK})
            for (PContour& cont : (*set)[static_cast<size_t>(i)])
                for (TTocka& p : *cont) {
                    // The part and its kerf outline get the same shift, otherwise the outline
                    // would no longer surround the part. The last term sets the 300 mm wide parts
                    // at a pitch of 320, which leaves 20 mm between them.
                    p.X += 5000 + 100 + 1000 * i + 10 + 320 * i;
                    p.Y += 3000 + 10;
                }
    f.s->currTableID = 3;
    f.s->HALF_NESTING_STARTS = c.half;
    f.s->NEST_REMAIN = c.remain;
    f.s->NEST_REMAIN_FILL_GAPS = c.fillGaps;
    // Copies of the points, taken before the run, because the comparison below needs coordinates
    // that the run cannot have touched.
    std::vector<std::vector<TTocka>> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(OuterContour(f.s->partsContoursList, i)->Points());
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 2000, 1000);
    if (!c.half) {   // the half start keeps only the left half of what lies on the sheet
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(OuterContour(r.parts, i)->Points(), before[static_cast<size_t>(i)]) << "kept part " << i;
    }
    // The three kept parts alone do not satisfy this; at least one new part has to be nested
    // around them.
    EXPECT_GT(r.check.placed, 3);
}

INSTANTIATE_TEST_SUITE_P(Engine2, KeptPartRuns,
                         ::testing::Values(TModeCase{"HalfStart", true, false, false},
                                           TModeCase{"Remain", false, true, false},
                                           TModeCase{"RemainFillGaps", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The right half of a half start is parked left of and below the sheet with its own box,
// not at the sheet corner where the next placement could meet it.
TEST(Engine2Runs, HalfStartParksTheRightHalfOffTheSheet)
{
    RunFixture f;
    f.Load({RectPart(300, 200, 3), RectPart(300, 200, 3)}, 2000, 1000);
    for (int i = 0; i < 2; ++i)
        for (PartsContoursList* set : {&f.s->partsContoursList, &f.s->PartsContoursListKERF_CHECK})
            for (PContour& cont : (*set)[static_cast<size_t>(i)])
                for (TTocka& p : *cont) {
                    // The pitch of 1500 leaves part 0 at the left and puts part 1 in the right
                    // half of the 2000 mm sheet, so the half start has one part to keep and one to
                    // park.
                    p.X += 5000 + 100 + 1000 * i + 10 + 1500 * i;
                    p.Y += 3000 + 10;
                }
    f.s->HALF_NESTING_STARTS = true;
    f.s->DRAW_TEST = true;               // the first picture shows the set-up's parking
    f.s->AllThreadsClosed.store(true);   // only the set-up runs
    const TRunResult r = f.Run();
    // The snapshot has to exist before it is read; the run takes it only because painting is
    // switched on above.
    ASSERT_TRUE(f.s->firstSnapshot);
    // Makes sure that part 1 was in the picture at all; without it a snapshot that lacks the part
    // would pass.
    bool seen = false;
    for (const TEngineProgressPart& p : f.s->firstSnapshot->parts) {
        if (p.partIndex == 0) {
            EXPECT_TRUE(p.onSheet);   // the left half stays
        }
        if (p.partIndex != 1)
            continue;
        seen = true;
        // Every point of the outline is tested, as a part parked by one corner or its centre could
        // still reach over the sheet.
        for (const TTocka& q : p.contours[0]) {
            EXPECT_LT(q.X, 0.0);
            EXPECT_LT(q.Y, 0.0);
        }
    }
    EXPECT_TRUE(seen);
}

TEST(Engine2Runs, SmallCirclesGetATwentyPointRingUnlessMemoryRunsOut)
{
    for (bool starved : {false, true}) {
        RunFixture f;
        f.Load({Disc(50, 3), Disc(50, 3)}, 1000, 500);
        // Only the set-up runs, which is where the kerf outline of a small circle is replaced by
        // the ring.
        f.s->AllThreadsClosed.store(true);
        if (starved)
            SetMemoryLimitBytes(1);
        const TRunResult r = f.Run();
        // The limit is global to the process. It has to be lifted straight after the run, ahead of
        // the checks, or it would starve the following tests as well.
        SetMemoryLimitBytes(0);
        const int points = OuterContour(r.kerf, 0)->Count();
        if (starved) {
            // The disc was drawn with ceil(314.16 / 3) = 105 points, so more than 21 means that
            // the ring did not replace them.
            EXPECT_GT(points, 21);   // the full kerf contour stays
            int boxes = 0;
            for (const auto& m : f.s->messages.Messages())
                boxes += m.caption == OutOfMemoryCaption ? 1 : 0;
            // Two discs are loaded but a single message is expected: the user is told once for a
            // run, not once for each part.
            EXPECT_EQ(boxes, 1);
        } else {
            EXPECT_EQ(points, 21);
        }
    }
}

TEST(Engine2Runs, SessionFieldsAndProgressPainting)
{
    RunFixture f;
    f.Load({RectPart(100, 100, 3), RectPart(200, 100, 3)}, 1000, 500);
    f.s->DRAW_TEST = true;
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 1000, 500);
    EXPECT_GT(f.s->repaints.load(), 0);
    EXPECT_EQ(f.s->kojiNesting, "TN");
    // Still set after the run has returned, so a caller cannot take it as a sign that the engine
    // is at work.
    EXPECT_TRUE(f.s->nestingTNInProgress.load());
    EXPECT_EQ(f.s->allItemsPointsCountVERTICES_KERF, 8);   // two reduced kerf rectangles
    EXPECT_EQ(f.s->pointCount.load(), 8);
    EXPECT_EQ(f.s->allRectangularPartsCount, 2);
}

TEST(Engine2Runs, FinishCutsTheSetsToTheLoadedParts)
{
    RunFixture f;
    f.Load({RectPart(100, 100, 3), RectPart(100, 100, 3), RectPart(100, 100, 3)}, 1000, 500);
    // Set after Load, so the sets hold one part more than the session counts as loaded.
    f.s->AllLoadedPartsCount = 2;
    const TRunResult r = f.Run();
    EXPECT_EQ(r.parts.size(), 2u);
    // Both sets must be cut alike, because a part and its kerf outline are matched by index.
    EXPECT_EQ(r.kerf.size(), 2u);
}

TEST(Engine2Runs, BadIndicesAreSkipped)
{
    RunFixture f;
    f.Load({RectPart(100, 100, 3), RectPart(120, 100, 3), RectPart(140, 100, 3)}, 1000, 500);
    // The list of duplicates mixes one valid number with one too large and one negative. The valid
    // entry must still work while the others are passed over.
    f.s->quantityPatternIndex[0].itemDuplicatesCount = 3;
    f.s->quantityPatternIndex[0].itemsDuplicates[0] = 1;
    f.s->quantityPatternIndex[0].itemsDuplicates[1] = 5000;   // not a part number
    f.s->quantityPatternIndex[0].itemsDuplicates[2] = -7;
    f.s->PartsContoursListKERF_CHECK.pop_back();               // part 2 has no kerf contours
    const TRunResult r = f.Run();
    ExpectSoundLayout(r, 1000, 500);
    // Without a kerf outline the part cannot be tested for overlap, so it has to end up parked and
    // not at an untested position.
    EXPECT_TRUE(LiesParked(OuterContour(r.parts, 2)->Points()));
    EXPECT_EQ(r.check.placed, 2);
}

TEST(Engine2Runs, EmptySetsAndMissingSession)
{
    RunFixture f;
    f.Load({RectPart(100, 100, 3)}, 1000, 500);
    PartsContoursList none1, none2;
    // Nothing to nest is a normal end with the result 0, not an error.
    EXPECT_EQ(RunEngine2(*f.s, TEngineParameters{f.s.get(), {}, {}}, none1, none2), 0);
    PartsContoursList parts, kerf;
    // The parts are there but the kerf set is empty, the second way in which the input can be
    // unusable. Working on a copy keeps the session's own set out of the call.
    CopyPartsContours(f.s->partsContoursList, parts);
    EXPECT_EQ(RunEngine2(*f.s, TEngineParameters{f.s.get(), {}, {}}, parts, kerf), 0);
}

// A stop at the k-th poll ends the run with no overlap; a part whose trial was not
// accepted is parked, not left where it may overlap.
class StopAtPoll : public ::testing::TestWithParam<int> {};

TEST_P(StopAtPoll, EndsWithASoundLayout)
{
    RunFixture f;
    std::vector<TFixturePart> parts;
    // Widths grow from 150 to 315 and heights cycle through 90, 100 and 110, so the parts differ
    // and stops fall into trials of varied shapes.
    for (int i = 0; i < 12; ++i)
        parts.push_back(RectPart(150 + 15 * i, 90 + 10 * (i % 3), 3));
    f.Load(parts, 1200, 600);
    const int k = GetParam();
    TRectRunHooks hooks;
    RunSession* session = f.s.get();
    int lastPoll = 0;
    // lastPoll is captured by reference so the test can read it after the run; the session pointer
    // is captured by value.
    hooks.onPoll = [&, session](int poll) {
        lastPoll = poll;
        if (poll >= k)
            session->AllThreadsClosed.store(true);
    };
    const TRunResult r = f.Run(&hooks);
    ExpectSoundLayout(r, 1200, 600);
    // One poll beyond k is allowed for. A run that is finished before its k-th poll passes as well
    // and is then simply checked as a full run.
    EXPECT_LE(lastPoll, k + 1);   // the run ends at the poll that saw the stop
}

// The stops lie close together over the first polls and further apart later on, so both the set-up
// and the placing of later parts are interrupted.
INSTANTIATE_TEST_SUITE_P(Engine2, StopAtPoll, ::testing::Values(1, 2, 3, 5, 8, 13, 21, 34, 55),
                         [](const auto& info) { return "Poll" + std::to_string(info.param); });

} // namespace
