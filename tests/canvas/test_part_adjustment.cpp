// The drop adjustment of the Move tool on sheets and profile layouts, and the closing-up of
// profile layout pieces.
#include "canvas/PartAdjustment.h"
#include "canvas/MouseInput.h"

#include "CanvasTestUtil.h"
#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace canvas_test;

namespace {

// A closed right triangle whose last point repeats the first. It is neither a rectangle nor a
// circle, so the adjustment treats it as a plain part with the full set of turns.
PContour Triangle(double x0, double y0, double size)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x0 + size, y0);
    c->Add(x0, y0 + size);
    c->Add(x0, y0);
    return c;
}

// Sets up a sheet nesting with an edge distance of 10. Parts are added together with their kerf
// contours, Adjust hands over the session's own centre lists, and the tests read the outcome from
// those lists or through Box.
struct TAdjustFixture : TSessionFixture {
    TAdjustFixture()
    {
        s->NESTING_TYPE = "COMPLEX MIX";
        s->edgeDistance = 10.0;
    }
    int AddPart(const PContour& outer) { return AddWithKerf(outer); }
    TRectPoints Box(int p) const
    {
        TRectPoints r{};
        nadjiItemRect(*s, p, r);
        return r;
    }
    void Adjust(int p) { AdjustPartOnSheet(*s, p, s->centerPartsRotation, s->centerPartsRotationKERF); }
};

// The comparisons are strict, so boxes that merely share an edge do not count as overlapping; a
// part may slide right up to its neighbour.
bool BoxesOverlap(const TRectPoints& a, const TRectPoints& b)
{
    return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y
        && b.BottomLeft.Y < a.TopRight.Y;
}

// ------------------------------------------------------------------ probe points

struct TProbeCase {
    std::string name;
    double cx, cy;
    // The order counts, because the points are tried in turn and the first one decides where some
    // parts end up.
    TockePatternsLayouts expected;
};

class ProbePoints : public ::testing::TestWithParam<TProbeCase> {};

// Compares the points position by position: X is the outer loop and Y the inner one, and
// coordinates that are not positive are dropped.
TEST_P(ProbePoints, AroundTheRoundedCentreXMajorPositiveOnly)
{
    const TProbeCase& c = GetParam();
    const TockePatternsLayouts got = AdjustmentProbePoints(c.cx, c.cy);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].X, c.expected[i].X) << i;
        EXPECT_EQ(got[i].Y, c.expected[i].Y) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adjustment, ProbePoints,
    ::testing::Values(TProbeCase{"NearTheOrigin", 1.2, 1.2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
                      TProbeCase{"HalvesGoToEven", 10.5, 3.5, {{10, 2}, {10, 3}, {10, 4}, {11, 2}, {11, 3}, {11, 4},
                                                                {12, 2}, {12, 3}, {12, 4}}},
                      TProbeCase{"NegativeCentre", -5.0, 100.0, {}},
                      TProbeCase{"NotANumber", std::nan(""), 5.0, {}}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------------ modes

TEST(AdjustmentModes, EachItemSwitchesItsModeAndTheOtherOff)
{
    TNestingSession s;
    // The clicks work as toggles that exclude each other: selecting Simple turns Complex off, and
    // a second click on Simple switches it off without bringing Complex back, so having no mode at
    // all is a valid state.
    miPartadjustmentmodeClick(s);
    EXPECT_TRUE(s.partAdjustmentModeComplex);
    miPartadjustmentmodeSimpleClick(s);
    EXPECT_TRUE(s.partAdjustmentModeSimple);
    EXPECT_FALSE(s.partAdjustmentModeComplex);
    miPartadjustmentmodeSimpleClick(s);
    EXPECT_FALSE(s.partAdjustmentModeSimple);
    EXPECT_FALSE(s.partAdjustmentModeComplex);
}

// ------------------------------------------------------------------ turns on sheets

struct TTurnCase {
    std::string name;
    int shape;             // 0 triangle, 1 rectangle, 2 circle
    bool risen;            // the utilisation rose since the last drop
    double expectedAngle;  // accumulated after the adjustment
    // Asks for the position check. False means that the position is not tested, not that the part
    // must stay where it was.
    bool movedToFirstProbe;
};

class AdjustTurns : public ::testing::TestWithParam<TTurnCase> {};

// A long bar runs through the part's centre, so the part crosses it at every probe point
// and in every orientation: the accumulated angle counts the turns.
TEST_P(AdjustTurns, OrientationsTriedAtEveryProbePoint)
{
    const TTurnCase& c = GetParam();
    TAdjustFixture f;
    f.s->partAdjustmentModeComplex = true;
    // The part is added first, so it has index 0 and the bar index 1. The circle's centre is
    // deliberately off whole numbers to make the rounding of the probe point visible.
    const int p = f.AddPart(c.shape == 0   ? Triangle(400, 400, 60)
                            : c.shape == 1 ? Rect(400, 400, 460, 440)
                                           : Circle(500.3, 500.3, 30, 120));
    // The bar's height follows from the part's centre, so the centre has to be known before the
    // bar is added. The bar reaches 2 above and below it, more than the probe points' offset of
    // about 1.
    const double cy = f.s->centerPartsRotation[static_cast<size_t>(p)].Y;
    f.AddPart(Rect(100, cy - 2, 1500, cy + 2));
    // A rise from 10 to 20 since the last drop selects the short path with a single probe point.
    // Without it the test relies on the session's initial values not counting as a rise.
    if (c.risen) {
        f.s->prevNestingUtilizacija = 10;
        f.s->nestingUtilizacija = 20;
    }
    const TTocka centre = f.s->centerPartsRotation[static_cast<size_t>(p)];
    f.Adjust(p);
    EXPECT_NEAR(f.s->rotationAngleIndex[static_cast<size_t>(p)], c.expectedAngle, 1e-6);
    if (c.movedToFirstProbe) {
        // The first probe point is centre - 1 rounded: for the circle 500.3 - 1 = 499.3, so 499.
        // With each orientation refused, the part stays at this point and is not put back.
        EXPECT_NEAR(f.s->centerPartsRotation[static_cast<size_t>(p)].X, std::nearbyint(centre.X - 1), 1e-6);
        EXPECT_NEAR(f.s->centerPartsRotation[static_cast<size_t>(p)].Y, std::nearbyint(centre.Y - 1), 1e-6);
    }
    EXPECT_TRUE(f.s->overlapedPatternIndex[static_cast<size_t>(p)]);
    EXPECT_TRUE(f.s->ANestingMatrix.empty());
    // The adjustment must store the current utilisation as the previous one; otherwise the next
    // drop would still see the same rise and take the short path again.
    EXPECT_EQ(f.s->prevNestingUtilizacija, f.s->nestingUtilizacija);
}

// A plain part: 5 tests at each of 9 points, each point leaves it turned by -5 x 90; a
// rectangle: 4 tests of 90.0000005; a circle and a part dropped after the utilisation rose
// are not turned and only the first point is tried (the plain one is turned by 45 first).
INSTANTIATE_TEST_SUITE_P(
    Adjustment, AdjustTurns,
    ::testing::Values(TTurnCase{"PlainPart", 0, false, -9 * 5 * 90.0, false},
                      TTurnCase{"Rectangle", 1, false, -9 * 4 * 90.0000005, false},
                      TTurnCase{"Circle", 2, false, 0.0, true},
                      TTurnCase{"PlainPartAfterTheUtilisationRose", 0, true, 45.0, false},
                      TTurnCase{"RectangleAfterTheUtilisationRose", 1, true, 0.0, true}),
    [](const auto& info) { return info.param.name; });

// With nothing in the way the search ends at the first orientation that fits, so the accumulated
// angle stays at 90 instead of running through all the turns as it does across the bar.
TEST(AdjustOnSheet, FreePlainPartKeepsItsFirstFreeOrientation)
{
    TAdjustFixture f;
    f.s->partAdjustmentModeComplex = true;
    const int p = f.AddPart(Triangle(400, 400, 60));
    f.Adjust(p);
    EXPECT_NEAR(f.s->rotationAngleIndex[static_cast<size_t>(p)], 90.0, 1e-9);
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(p)]);
}

TEST(AdjustOnSheet, SimpleModeNeverTurnsAndSlidesToTheCorner)
{
    TAdjustFixture f;
    f.s->partAdjustmentModeSimple = true;
    const int p = f.AddPart(Triangle(400, 150, 60));
    f.Adjust(p);
    // Compared exactly: even a turn and its reversal could leave a tiny remainder, so an exact
    // zero means that no turn was added up.
    EXPECT_EQ(f.s->rotationAngleIndex[static_cast<size_t>(p)], 0.0);
    const TRectPoints r = f.Box(p);
    // The corner is the edge distance of 10 on both axes. The slide moves in steps and may stop up
    // to one step of 1 short of it, hence the wide tolerance.
    EXPECT_NEAR(r.BottomLeft.X, 10.0, 1.0 + 1e-6);
    EXPECT_NEAR(r.BottomLeft.Y, 10.0, 1.0 + 1e-6);
}

TEST(AdjustOnSheet, NegativeOrMissingPartChangesNothing)
{
    TAdjustFixture f;
    f.s->partAdjustmentModeSimple = true;
    const int p = f.AddPart(Rect(400, 400, 460, 440));
    // With one part in the session, -1 and 5 lie on either side of the valid range. Both calls
    // must return before they read a list.
    f.Adjust(-1);
    f.Adjust(5);
    EXPECT_EQ(f.Box(p).BottomLeft.X, 400.0);
}

// The lower left corner of a 50 x 50 part and the slide step expected for it.
struct TStepCase {
    std::string name;
    double x0, y0, expected;
};

class AdjustStep : public ::testing::TestWithParam<TStepCase> {};

// The step falls from 5 to 1 when the part is close to either the left or the bottom edge; one
// axis is enough. At 15 the fine step applies, at 25 it no longer does.
TEST_P(AdjustStep, OneMillimetreNearTheOriginEdges)
{
    TAdjustFixture f;
    const int p = f.AddPart(Rect(GetParam().x0, GetParam().y0, GetParam().x0 + 50, GetParam().y0 + 50));
    EXPECT_EQ(AdjustmentStepLength(*f.s, p), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Adjustment, AdjustStep,
                         ::testing::Values(TStepCase{"XAt15", 15, 500, 1.0}, TStepCase{"XAt25", 25, 25, 5.0},
                                           TStepCase{"YAt15", 500, 15, 1.0}, TStepCase{"FarAway", 800, 600, 5.0}),
                         [](const auto& info) { return info.param.name; });

// One part to adjust and the blocks already lying on the sheet, given as boxes so that the outcome
// can be checked by arithmetic alone.
struct TFreeCase {
    std::string name;
    bool simple;
    TRectPoints part;
    std::vector<TRectPoints> others;
};

// Builds a box from two opposite corners, listed in order round the rectangle starting at (x0,
// y0). The caller passes the smaller coordinates first; they are not sorted here.
TRectPoints R(double x0, double y0, double x1, double y1) { return TRectPoints{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

class AdjustFree : public ::testing::TestWithParam<TFreeCase> {};

// Checked by box arithmetic, not by the overlap test the slides use.
TEST_P(AdjustFree, NeverEndsOverlappingOrOffTheSheet)
{
    const TFreeCase& c = GetParam();
    TAdjustFixture f;
    (c.simple ? f.s->partAdjustmentModeSimple : f.s->partAdjustmentModeComplex) = true;
    for (const TRectPoints& o : c.others)
        f.AddPart(Rect(o.BottomLeft.X, o.BottomLeft.Y, o.TopRight.X, o.TopRight.Y));
    const int p = f.AddPart(Rect(c.part.BottomLeft.X, c.part.BottomLeft.Y, c.part.TopRight.X, c.part.TopRight.Y));
    f.Adjust(p);
    const TRectPoints r = f.Box(p);
    // The edge distance counts on all four sides. The small allowance absorbs rounding from the
    // repeated slide steps.
    EXPECT_GE(r.BottomLeft.X, f.s->edgeDistance - 1e-6);
    EXPECT_GE(r.BottomLeft.Y, f.s->edgeDistance - 1e-6);
    EXPECT_LE(r.TopRight.X, f.s->sheetWidth - f.s->edgeDistance + 1e-6);
    EXPECT_LE(r.TopRight.Y, f.s->sheetHeight - f.s->edgeDistance + 1e-6);
    for (int o = 0; o < p; ++o)
        EXPECT_FALSE(BoxesOverlap(r, f.Box(o))) << "part " << o;
    // It moved toward the origin.
    EXPECT_LE(r.BottomLeft.X, c.part.BottomLeft.X + 1.0);
    EXPECT_LE(r.BottomLeft.Y, c.part.BottomLeft.Y + 1.0);
}

// Each blocked case stops the slide from another side. In the last one the blocks form a corner at
// (400, 300), and the part at (500, 500) must stop against the upright block on its left and the
// flat one below. That the two blocks overlap each other does not matter, since only the adjusted
// part is compared with them.
INSTANTIATE_TEST_SUITE_P(
    Adjustment, AdjustFree,
    ::testing::Values(TFreeCase{"AloneSimple", true, R(700, 600, 800, 650), {}},
                      TFreeCase{"AloneComplex", false, R(700, 600, 800, 650), {}},
                      TFreeCase{"BesideABlockSimple", true, R(700, 100, 800, 150), {R(0, 0, 400, 300)}},
                      TFreeCase{"AboveABlockComplex", false, R(100, 700, 200, 750), {R(0, 0, 400, 300)}},
                      TFreeCase{"BetweenTwoBlocks", true, R(500, 500, 560, 530),
                                {R(0, 0, 400, 1500), R(0, 0, 3000, 300)}}),
    [](const auto& info) { return info.param.name; });

// The vertex contour and the tool paths start as copies of the outline: whatever the
// adjustment does to the part (probe move, turns, slides), they must still match it.
struct TCompanionCase {
    std::string name;
    bool simple;
    bool profiles;
};

class AdjustCompanions : public ::testing::TestWithParam<TCompanionCase> {};

// Runs the adjustment on a sheet or on a profile layout and then compares each companion contour
// with the outline point by point. A step that moves or turns the outline but forgets a companion
// leaves a difference that stays to the end.
TEST_P(AdjustCompanions, VertexContourAndToolPathsMoveWithThePart)
{
    const TCompanionCase& c = GetParam();
    TAdjustFixture f;
    if (c.profiles) {
        f.s->NESTING_TYPE = "PROFILES";
        f.s->sheetHeight = 300.0;
        f.s->edgeDistance = 0.0;
        f.s->itemsDistance = 5.0;
        f.mirror.edKerfWidth = 2.0;
    }
    (c.simple ? f.s->partAdjustmentModeSimple : f.s->partAdjustmentModeComplex) = true;
    const int p = f.AddPart(Triangle(700, 150, 60));
    const auto up = static_cast<size_t>(p);
    // A reference to the live outline, so that later reads see the adjusted points. This relies on
    // the adjustment editing the contour in place; if it swapped in a new contour object the
    // reference would no longer be valid.
    const TContour& outer = *f.s->partsContoursList[up][0];
    f.s->vertexPartsList.resize(up + 1);
    // The companions are copies and not shared pointers to the outline. A shared contour would
    // match it trivially and could hide a missing move.
    f.s->vertexPartsList[up] = {std::make_shared<TContour>(outer)};
    f.s->partsContoursListToolPathsKerf.resize(up + 1);
    f.s->partsContoursListToolPathsKerf[up] = {std::make_shared<TContour>(outer), std::make_shared<TContour>(outer)};
    // Taken by value before the adjustment, because the outline itself is about to change.
    const TTocka before = outer[0];
    if (c.profiles)
        ASSERT_TRUE(AdjustPartOnProfileLayout(*f.s, p, f.s->centerPartsRotation, f.s->centerPartsRotationKERF));
    else
        f.Adjust(p);
    // The companions match the outline from the start, so without a real movement the comparison
    // would pass for nothing.
    ASSERT_GT(std::hypot(outer[0].X - before.X, outer[0].Y - before.Y), 1.0) << "the part was adjusted";
    // The ASSERT leaves only this lambda, which is enough to keep the loop from reading past the
    // end of a contour with fewer points.
    const auto same = [&](const TContour& k, const char* what) {
        ASSERT_EQ(k.Count(), outer.Count()) << what;
        for (int i = 0; i < k.Count(); ++i) {
            EXPECT_NEAR(k[i].X, outer[i].X, 1e-6) << what << " point " << i;
            EXPECT_NEAR(k[i].Y, outer[i].Y, 1e-6) << what << " point " << i;
        }
    };
    same(*f.s->vertexPartsList[up][0], "vertex contour");
    for (const PContour& k : f.s->partsContoursListToolPathsKerf[up])
        same(*k, "tool path");
}

INSTANTIATE_TEST_SUITE_P(Adjustment, AdjustCompanions,
                         ::testing::Values(TCompanionCase{"SheetSimple", true, false},
                                           TCompanionCase{"SheetComplexTurns", false, false},
                                           TCompanionCase{"ProfileLayout", false, true}),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------------ profile layouts

struct TProfileFixture : TAdjustFixture {
    // Runs after the sheet fixture's constructor and overrides its nesting type and edge distance.
    // The layout is a bar of 6000 x 300, with a part distance of 5 and a kerf width of 2.
    TProfileFixture()
    {
        s->NESTING_TYPE = "PROFILES";
        s->sheetWidth = 6000.0;
        s->sheetHeight = 300.0;
        s->edgeDistance = 0.0;
        s->itemsDistance = 5.0;
        mirror.edKerfWidth = 2.0;
    }
    double MinX(int p) const { return Box(p).BottomLeft.X; }
    // Returns false when the adjustment was refused, so a test can tell a refusal from an
    // adjustment that happened to end in the same place.
    bool AdjustProfile(int p)
    {
        return AdjustPartOnProfileLayout(*s, p, s->centerPartsRotation, s->centerPartsRotationKERF);
    }
};

TEST(AdjustOnProfileLayout, EndsAKerfAllowanceAndThePartDistanceFurtherOn)
{
    TProfileFixture f;
    f.s->partAdjustmentModeComplex = true;
    f.AddPart(Rect(0, 0, 1000, 100));
    // The part lies wholly inside the first one, with its centre at (550, 50). That gives the
    // probe point (549, 49), and with the final 2.3 x 2 + 5 = 9.6 the centre ends at 558.6 and the
    // left edge at 508.6.
    const int p = f.AddPart(Rect(500, 20, 600, 80));
    // No slide runs (the part overlaps at its probe point); the move to the probe point
    // (549, 49) and the final move of 2.3 x 2 + 5 remain.
    ASSERT_TRUE(f.AdjustProfile(p));
    EXPECT_NEAR(f.s->centerPartsRotation[static_cast<size_t>(p)].X, 549.0 + 9.6, 1e-6);
    EXPECT_NEAR(f.MinX(p), 499.0 + 9.6, 1e-6);
}

// A part in a big part's hole slides along the hole (the kerf test sees the hole) whether or
// not a tube designed and deleted before left the session's tube modes set: neither part is
// a tube, so the tubes' outer-contour test, which finds the part inside the big one's
// outline, is not used.
TEST(AdjustOnProfileLayout, StaleTubeModesDoNotChooseTheOverlapTest)
{
    std::vector<double> ends;
    // The first round gives ends[0] without the tube modes, the second ends[1] with them; both
    // must come out the same.
    for (const bool stale : {false, true}) {
        TProfileFixture f;
        f.s->partAdjustmentModeComplex = true;
        const PContour hole = Rect(100, 10, 900, 90);
        const int frame = f.AddPart(Rect(0, 0, 1000, 100));
        f.s->partsContoursList[static_cast<size_t>(frame)].push_back(hole);
        // The kerf list gets its own copy of the hole, as with the outlines. Without an entry here
        // the kerf test would see a solid plate and refuse each slide.
        f.s->PartsContoursListKERF_CHECK[static_cast<size_t>(frame)].push_back(std::make_shared<TContour>(*hole));
        const int p = f.AddPart(Rect(400, 30, 500, 70));
        f.s->rectTubeNesting = f.s->pipeNesting = f.s->tubePipeFrame = stale;
        ASSERT_TRUE(f.AdjustProfile(p));
        ends.push_back(f.MinX(p));
    }
    // Without a slide, the probe point and the final move alone would leave the left edge at 399 +
    // 9.6 = 408.6, so a value below 350 shows that the part did slide.
    EXPECT_LT(ends[0], 350.0) << "the part slides along the hole";
    EXPECT_DOUBLE_EQ(ends[1], ends[0]);
}

TEST(AdjustOnProfileLayout, KerfWidthNotANumberStopsBeforeThePartMoves)
{
    TProfileFixture f;
    TRecordingReporter reporter;
    f.s->reporter = &reporter;
    f.s->partAdjustmentModeSimple = true;
    f.mirror.edKerfWidthIsNumber = false;
    const int p = f.AddPart(Rect(500, 20, 600, 80));
    EXPECT_FALSE(f.AdjustProfile(p));
    EXPECT_EQ(f.MinX(p), 500.0);
    // The single message is checked before the second attempt, so the list holds just what the
    // first refusal reported.
    ASSERT_EQ(reporter.Texts(), std::vector<std::string>{KerfWidthNotANumberText});
    f.mirror.edKerfWidthIsNumber = true;
    // Here the field does count as a number, so the flag is not enough: the value itself must also
    // be finite before anything is moved.
    f.mirror.edKerfWidth = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(f.AdjustProfile(p));
    EXPECT_EQ(f.MinX(p), 500.0);
}

TEST(ProfilePieces, PieceZeroKeepsThePartDistanceFromTheStart)
{
    TProfileFixture f;
    const int p = f.AddPart(Rect(2, 0, 500, 100));
    ASSERT_EQ(p, 0);
    // A shift of -10 from X = 2 would end before the start of the layout. The call returns false,
    // yet the piece does not stay at 2: it is set to the part distance of 5. False therefore does
    // not mean that nothing moved.
    EXPECT_FALSE(TryShiftProfilePiece(*f.s, p, "I", -10.0));
    EXPECT_NEAR(f.MinX(p), 5.0, 1e-9);
}

// The step is 10 plus a tenth of the piece number: 50 gives 15, and 200 would give 30 but is held
// at 25.
TEST(ProfilePieces, FirstStepGrowsWithThePieceNumberUpTo25)
{
    EXPECT_DOUBLE_EQ(ProfileSlideStep(0), 10.0);
    EXPECT_DOUBLE_EQ(ProfileSlideStep(50), 15.0);
    EXPECT_DOUBLE_EQ(ProfileSlideStep(200), 25.0);
}

TEST(ProfilePieces, SlideToStartStopsAtTheLayoutStart)
{
    TProfileFixture f;
    // This part only takes index 0, so that the piece under test is number 1 and does not fall
    // under the special rule for piece zero. At X = 5000 it is out of the way.
    f.AddPart(Rect(5000, 0, 5100, 100));
    const int p = f.AddPart(Rect(1012, 0, 1500, 100));
    // The lower-case letter must select the same handling as "I".
    f.s->profileTypesListExportDXF[static_cast<size_t>(p)] = "i";
    // The -1 says that there is no previous piece, so the empty box passed with it carries no
    // position to close up against.
    AdjustProfilePiece(*f.s, -1, p, TRectPoints{});
    // Steps of 10.1, 10 and 5 until the layout's 4 mm margin refuses one; the piece then
    // starts on the bar, not over its start.
    EXPECT_GE(f.MinX(p), 0.0);
    EXPECT_LT(f.MinX(p), 5.0);
}

// The clearance is the previous piece's right edge minus this piece's left edge plus the wanted
// gap: 500 - 600 + 0 = -100, and with a gap of 5 it is -95. A negative result is thus the room
// left to move towards the previous piece.
TEST(ProfilePieces, ClearanceToThePreviousPiece)
{
    TProfileFixture f;
    const int q = f.AddPart(Rect(0, 0, 500, 100));
    const int p = f.AddPart(Rect(600, 0, 900, 100));
    double d = 1.0;
    ASSERT_TRUE(ProfileClearance(*f.s, q, p, 0.0, d));
    EXPECT_NEAR(d, -100.0, 1e-9);
    ASSERT_TRUE(ProfileClearance(*f.s, q, p, 5.0, d));
    EXPECT_NEAR(d, -95.0, 1e-9);
    EXPECT_FALSE(ProfileClearance(*f.s, q, 7, 0.0, d));
    // On failure the output is set to 0 and does not keep the -95 of the call before, so a caller
    // has to test the return value: 0 could also be a real clearance.
    EXPECT_EQ(d, 0.0);
    // No shared height.
    const int high = f.AddPart(Rect(600, 200, 900, 290));
    EXPECT_FALSE(ProfileClearance(*f.s, q, high, 0.0, d));
}

TEST(ProfilePieces, IPieceClosesUpAgainstThePreviousOneWithoutOverlap)
{
    TProfileFixture f;
    const int q = f.AddPart(Rect(0, 0, 500, 100));
    const int p = f.AddPart(Rect(600, 0, 900, 100));
    f.s->profileTypesListExportDXF[static_cast<size_t>(p)] = "I";
    AdjustProfilePiece(*f.s, q, p, f.Box(q));
    // The piece starts 100 away and has to end between 500 and 510. The lower bound rules out an
    // overlap; the upper one allows the part distance plus 5 for stepping.
    EXPECT_GE(f.MinX(p), 500.0 - 1e-6);
    EXPECT_LE(f.MinX(p), 500.0 + f.s->itemsDistance + 5.0);
}

TEST(ProfilePieces, LayoutSpacingKeepsTheGap)
{
    TProfileFixture f;
    f.mirror.FEnableLayoutsGapWidth = true;
    f.mirror.edLayoutSpacing = 20.0;
    const int q = f.AddPart(Rect(0, 0, 500, 100));
    const int p = f.AddPart(Rect(600, 0, 900, 100));
    f.s->profileTypesListExportDXF[static_cast<size_t>(p)] = "U";
    AdjustProfilePiece(*f.s, q, p, f.Box(q));
    // With the spacing switched on, the gap of 20 is measured from the previous piece's end at
    // 500, so the piece may not start before 520.
    EXPECT_GE(f.MinX(p), 500.0 + 20.0 - 1e-6);
}

TEST(ProfilePieces, BPieceEndsTenMillimetresBackFromItsLastStep)
{
    TProfileFixture f;
    f.AddPart(Rect(5000, 0, 5100, 100));
    const int p = f.AddPart(Rect(1000, 0, 1400, 100));
    f.s->profileTypesListExportDXF[static_cast<size_t>(p)] = "B";
    // The final +10 is applied after the last accepted step, which had already reached 0. Unlike
    // an "I" piece, whose first step depends on its number, this one starts with steps of 30.
    AdjustProfilePiece(*f.s, -1, p, TRectPoints{});
    // -30 x 33 to 10, -20 refused, -10 to 0, then +10.
    EXPECT_NEAR(f.MinX(p), 10.0, 1e-9);
}

TEST(ProfilePieces, OtherTypesStayInPlace)
{
    TProfileFixture f;
    const int p = f.AddPart(Rect(1000, 0, 1400, 100));
    f.s->profileTypesListExportDXF[static_cast<size_t>(p)] = "L";
    AdjustProfilePiece(*f.s, -1, p, TRectPoints{});
    EXPECT_EQ(f.MinX(p), 1000.0);
    // A piece index of -1 must be ignored; the call passes if it returns without touching the
    // lists.
    AdjustProfilePiece(*f.s, -1, -1, TRectPoints{});
}

// An edge from P to Q, the height at which it is read and the X expected there. The flag chooses
// an end when the edge is level and its height alone does not fix one X.
struct TEdgeCase {
    std::string name;
    TTocka P, Q;
    bool larger;
    double y, expected;
};

class EdgeX : public ::testing::TestWithParam<TEdgeCase> {};

// A sloped edge is interpolated: from (0, 0) to (10, 20) at height 5 this gives 10 x 5 / 20 = 2.5.
// The level edge from X 3 to 9 gives 9 when the larger end is wanted. Swapping the ends must not
// matter, because contours may run in either direction.
TEST_P(EdgeX, AtHeight)
{
    const TEdgeCase& c = GetParam();
    EXPECT_NEAR(EdgeXAtHeight(c.P, c.Q, c.larger, c.y), c.expected, 1e-12);
    // The edge read backwards gives the same X.
    EXPECT_NEAR(EdgeXAtHeight(c.Q, c.P, c.larger, c.y), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(ProfilePieces, EdgeX,
                         ::testing::Values(TEdgeCase{"Sloped", {0, 0}, {10, 20}, true, 5, 2.5},
                                           TEdgeCase{"LevelLarger", {3, 7}, {9, 7}, true, 7, 9},
                                           TEdgeCase{"LevelSmaller", {3, 7}, {9, 7.0000005}, false, 7, 3},
                                           TEdgeCase{"Vertical", {4, 0}, {4, 10}, false, 6, 4}),
                         [](const auto& info) { return info.param.name; });

} // namespace

namespace {

// A left release of the Move tool over part point (x, y).
TCanvasMouseResult ReleaseMoveTool(TSessionFixture& f, double x, double y)
{
    // A fresh state without a press before it, so the caller has to set CurrIndex and CurrFunction
    // itself. Since nothing is dragged, a change of position after the release comes from the
    // adjustment.
    TCanvasMouseState st;
    double fx = 0, fy = 0;
    f.zoom.SceneToWindow(x, -y, fx, fy);
    return CanvasMouseUp(*f.s, st, TCanvasButton::Left, static_cast<int>(std::lround(fx)),
                         static_cast<int>(std::lround(fy)));
}

// The release of the Move tool runs the adjustment when a mode is on and the cursor lies
// over the sheet's quadrant.
struct TDropCase {
    std::string name;
    bool simple, complex;
    // The release position is independent of the part, which lies on the sheet in each case; this
    // separates the cursor's condition from the part's own position.
    double cursorX, cursorY;  // part coordinates of the release
    bool adjusted;
};

class AdjustAtRelease : public ::testing::TestWithParam<TDropCase> {};

TEST_P(AdjustAtRelease, RunsOnlyWithAModeOverTheSheet)
{
    const TDropCase& c = GetParam();
    TAdjustFixture f;
    f.s->partAdjustmentModeSimple = c.simple;
    f.s->partAdjustmentModeComplex = c.complex;
    f.s->loadingItemsDraw = 3;
    const int p = f.AddPart(Rect(700, 600, 800, 650));
    f.s->CurrIndex = p;
    f.s->CurrFunction = "Move";
    ReleaseMoveTool(f, c.cursorX, c.cursorY);
    // The part starts at X = 700 and the adjustment slides it towards the origin, so a smaller
    // left edge is enough to show that it ran.
    const bool moved = f.Box(p).BottomLeft.X < 700.0;
    EXPECT_EQ(moved, c.adjusted);
}

// Either mode alone is enough over the sheet. With no mode, or with the cursor at X = -50, the
// part has to stay where it is.
INSTANTIATE_TEST_SUITE_P(Adjustment, AdjustAtRelease,
                         ::testing::Values(TDropCase{"SimpleOverTheSheet", true, false, 750, 625, true},
                                           TDropCase{"ComplexOverTheSheet", false, true, 750, 625, true},
                                           TDropCase{"NoMode", false, false, 750, 625, false},
                                           TDropCase{"CursorLeftOfTheSheet", true, false, -50, 625, false}),
                         [](const auto& info) { return info.param.name; });

TEST(AdjustAtReleaseOnProfiles, KerfNotANumberOnAProfileLayoutLetsTheReleaseFinish)
{
    TProfileFixture f;
    TRecordingReporter reporter;
    f.s->reporter = &reporter;
    f.s->partAdjustmentModeSimple = true;
    f.mirror.edKerfWidthIsNumber = false;
    f.s->loadingItemsDraw = 3;
    const int p = f.AddPart(Rect(500, 20, 600, 80));
    f.s->CurrIndex = p;
    f.s->CurrFunction = "Move";
    // The adjustment gives up inside the release because the kerf width is not a number. The
    // release must still run to its end: the part stays at 500, a repaint is requested and the
    // message has been reported.
    const TCanvasMouseResult r = ReleaseMoveTool(f, 550, 50);
    EXPECT_EQ(f.MinX(p), 500.0);
    EXPECT_TRUE(r.repaint);
    EXPECT_TRUE(reporter.Contains(KerfWidthNotANumberText));
}

} // namespace
