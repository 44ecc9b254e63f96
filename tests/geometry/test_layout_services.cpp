/*
 * Checks the services that place parts on the sheet: rotation centres, moves and turns, the test
 * against the sheet, rectangle containment and the choice of starting points. A test places parts
 * in a LayoutSession and calls Prepare, which derives the kerf-check contours and both lists of
 * centres that the later calls work from. Moves rewrite the contours and the stored centre
 * together, so the two must stay in step. Several tests also pass part indices out of range and
 * expect that nothing changes or that a negative answer comes back.
 */
#include "geometry/LayoutServices.h"

#include "GeometryTestUtil.h"
#include "geometry/BoundingRect.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace gtu;

// Copies the placed parts deeply into the kerf-check set, so that moving one set leaves the other
// alone, then computes the centres of both. It has to run after the last Place, because parts
// added later would have neither a kerf copy nor centres.
void gtu::LayoutSession::Prepare()
{
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    for (int i = 0; i < s->AllLoadedPartsCount; ++i) {
        NadjiSredisteRotacije(*s, s->partsContoursList, i);
        NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, i);
    }
}

TEST(LayoutServices, RotationCentres)
{
    LayoutSession L;
    // If the second contour counted, the centre would be (250, 250) instead of (20, 40).
    L.Place({Rect(10, 20, 30, 60), Rect(0, 0, 500, 500)});
    L.Place({});
    L.Prepare();
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{20, 40})) << "outer contour only";
    EXPECT_EQ(L.s->centerPartsRotationKERF[0], (TTocka{20, 40}));
    // A value the function could not compute itself, so any write to the entry would show.
    L.s->centerPartsRotation[1] = {7, 7};
    NadjiSredisteRotacije(*L.s, L.s->partsContoursList, 1);
    EXPECT_EQ(L.s->centerPartsRotation[1], (TTocka{7, 7})) << "no contours: unchanged";
    // A negative index, one past the end and an empty set must all leave the stored centres alone.
    NadjiSredisteRotacije(*L.s, L.s->partsContoursList, -1);
    NadjiSredisteRotacije(*L.s, L.s->partsContoursList, 5);
    NadjiSredisteRotacije(*L.s, PartsContoursList{}, 0);
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{20, 40}));
}

TEST(LayoutServices, TranslationToParkingPoint)
{
    LayoutSession L;
    L.Place({Rect(10, 20, 30, 60), Rect(15, 25, 20, 30)});
    L.Prepare();
    // The shift is the target minus the stored centre (20, 40), that is (29980, 29960), so the
    // corner (10, 20) arrives at (29990, 29980).
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, ParkX, ParkY);
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{30000, 30000}));
    // This reference is read again after the second move, so the points have to change in place.
    const TContour& outer = *L.s->partsContoursList[0][0];
    EXPECT_EQ(outer[0], (TTocka{29990, 29980}));
    EXPECT_EQ((*L.s->partsContoursList[0][1])[0], (TTocka{29995, 29985})) << "inner contours move too";
    TRectPoints r;
    nadjiItemRect(*L.s, 0, r);
    EXPECT_EQ(r.TopRight, (TTocka{30010, 30020}));
    EXPECT_EQ((*L.s->PartsContoursListKERF_CHECK[0][0])[0], (TTocka{10, 20})) << "other sets untouched";
    // Rounded to 8 decimals.
    L.s->centerPartsRotation[0] = {0, 0};
    // With the stored centre at zero the shift equals the target. The 1e-9 disappears in the
    // rounding and 0.123456789 becomes 0.12345679.
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, 1e-9, 0.123456789);
    EXPECT_EQ(outer[0].X, 29990.0);
    EXPECT_DOUBLE_EQ(outer[0].Y, 29980.12345679);
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, -1, 0, 0);
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 9, 0, 0);
}

// A part whose kerf-check outline is not centred on it (the part's box grown by 1 with a tab
// reaching 20 beyond its right side): the move and the turn with the kerf carry the outline
// by the part's own offset and pivot, so it keeps every distance to the part's corners.
TEST(LayoutServices, MoveAndTurnCarryAnOffCentreKerfOutline)
{
    LayoutSession L;
    L.Place({Rect(100, 100, 200, 150)});
    L.Prepare();
    L.s->PartsContoursListKERF_CHECK[0][0] =
        std::make_shared<TContour>(std::vector<TTocka>{{99, 99}, {221, 99}, {221, 103}, {201, 103}, {201, 151},
                                                       {99, 151}, {99, 99}});
    // The tab pulls the outline's centre to (160, 125) while the part's stays at (150, 125). The
    // two must differ, or the test could not tell which one the move uses.
    NadjiSredisteRotacijeKERF(*L.s, L.s->PartsContoursListKERF_CHECK, 0);
    ASSERT_NE(L.s->centerPartsRotation[0], L.s->centerPartsRotationKERF[0]);
    // Lists the distance from every outline point to every part point. If all of them stay the
    // same, the two contours have moved as one rigid body.
    const auto distances = [&] {
        std::vector<double> d;
        for (const TTocka& k : *L.s->PartsContoursListKERF_CHECK[0][0])
            for (const TTocka& p : *L.s->partsContoursList[0][0])
                d.push_back(std::hypot(k.X - p.X, k.Y - p.Y));
        return d;
    };
    const std::vector<double> before = distances();
    const auto expectCarried = [&](const char* step) {
        const std::vector<double> now = distances();
        ASSERT_EQ(now.size(), before.size());
        for (size_t k = 0; k < now.size(); ++k)
            EXPECT_NEAR(now[k], before[k], 1e-6) << step << ", pair " << k;
    };
    PatternTranslationCenterWithKerf(*L.s, L.s->centerPartsRotation, L.s->centerPartsRotationKERF, 0, ParkX, ParkY);
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{ParkX, ParkY}));
    // The outline corner (99, 99) is 51 left of and 26 below the part's centre (150, 125). Moving
    // the outline by its own centre would have given 61 instead of 51.
    EXPECT_EQ((*L.s->PartsContoursListKERF_CHECK[0][0])[0], (TTocka{ParkX - 51, ParkY - 26}));
    expectCarried("move");
    PatternRotationNTWithKerf(*L.s, L.s->centerPartsRotation, 0, 30.0, 5.0);
    expectCarried("turn");
    // A turn by zero must not shift the outline against the part either.
    PatternRotationNTWithKerf(*L.s, L.s->centerPartsRotation, 0, 0.0, 0.0);
    expectCarried("turn by 0");
}

TEST(LayoutServices, ItemInTableRectangle)
{
    LayoutSession L;
    L.s->edgeDistance = 10;
    const int in = L.Place({Rect(10, 20, 100, 100)});
    // Its left side at x = 5 is on the sheet but within the edge distance of 10, so the answer
    // depends on the last argument.
    const int out = L.Place({Rect(5, 20, 100, 100)});
    const int far = L.Place({Rect(2000, 20, 2100, 100)});
    L.Prepare();
    EXPECT_TRUE(ItemInTable(*L.s, L.s->partsContoursList, {}, in, false)) << "touches the inset edge from inside";
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, {}, out, false));
    EXPECT_TRUE(ItemInTable(*L.s, L.s->partsContoursList, {}, out, true)) << "edge distance ignored";
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, {}, far, true));
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, {}, -1, false));
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, {}, 17, false));
    // It recomputes the centres first.
    L.s->centerPartsRotation[in] = {0, 0};
    ItemInTable(*L.s, L.s->partsContoursList, {}, in, false);
    // The zero written above is replaced by the middle of the rectangle: (10 + 100) / 2 = 55 and
    // (20 + 100) / 2 = 60.
    EXPECT_EQ(L.s->centerPartsRotation[in], (TTocka{55, 60}));
}

TEST(LayoutServices, ItemInTableIrregularNotch)
{
    LayoutSession L;
    // A U-shaped sheet: the notch x 40..60, y 50..100 is not sheet.
    const TockePatternsLayouts u{{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 50}, {40, 50}, {40, 100}, {0, 100}, {0, 0}};
    const int ok = L.Place({Rect(10, 10, 30, 30)});
    // Its corners at x = 30 and x = 70 lie in the two arms of the U, so testing points alone would
    // accept it; only its edges cross the notch.
    const int bridge = L.Place({Contour({{30, 80}, {70, 80}, {70, 90}, {30, 90}, {30, 80}})});
    // It fits the left arm in X but reaches y = 120, above the top of the sheet at 100.
    const int straddle = L.Place({Rect(30, 60, 35, 120)});
    L.Prepare();
    EXPECT_TRUE(ItemInTable(*L.s, L.s->partsContoursList, u, ok, false));
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, u, bridge, false)) << "every point inside, edges cross the notch";
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, u, straddle, false));
}

namespace {
// A part against the inset rectangle of the 1000 x 500 sheet with edge distance 10. The
// inset rectangle holds a point when 10 <= x < 990 and 10 < y <= 490 (left and top edges
// in, right and bottom out), so parts lying on an inset edge sit on either side of it.
struct InsetCase {
    const char* name;
    PContour outer;
    bool result, crossing, outside;
};
class ItemInTableInset : public ::testing::TestWithParam<InsetCase> {};
} // namespace
TEST_P(ItemInTableInset, ResultAndSheetMarks)
{
    const InsetCase& c = GetParam();
    LayoutSession L;
    L.s->edgeDistance = 10;
    const int p = L.Place({c.outer});
    L.Prepare();
    // The marks start opposite to the expected ones: the test must write both.
    L.s->overlapedSheetPatternIndex[p] = !c.crossing;
    L.s->outOfSheetPatternIndex[p] = !c.outside;
    EXPECT_EQ(ItemInTable(*L.s, L.s->partsContoursList, {}, p, false), c.result);
    EXPECT_EQ(L.s->overlapedSheetPatternIndex[p], c.crossing) << "crossing the edge";
    EXPECT_EQ(L.s->outOfSheetPatternIndex[p], c.outside) << "out of the sheet";
}
// The marks follow from how many points the inset rectangle holds: all means it fits, some means
// crossing, none means outside. A part whose lower side is on y = 10 crosses, because those points
// count as out while its upper ones are in. A part starting at y = 490 crosses as well, since that
// edge counts as in, but at 490.5 it is outside. The part across the whole sheet has no point
// within the rectangle and so counts as outside although its edges pass through. A NaN point is
// never held.
INSTANTIATE_TEST_SUITE_P(LayoutServices, ItemInTableInset,
    ::testing::Values(
        InsetCase{"OnLeftAndTopInsetEdges", Rect(10, 20, 100, 490), true, false, false},
        InsetCase{"OnBottomInsetEdge", Rect(50, 10, 100, 60), false, true, false},
        InsetCase{"OnRightInsetEdge", Rect(900, 50, 990, 100), false, true, false},
        InsetCase{"LeftOfInsetUpToItsEdge", Rect(-50, 50, 10, 100), false, true, false},
        InsetCase{"RightOfInsetFromItsEdge", Rect(990, 50, 1100, 100), false, false, true},
        InsetCase{"BelowInsetUpToItsEdge", Rect(50, -40, 100, 10), false, false, true},
        InsetCase{"AboveInsetFromItsEdge", Rect(50, 490, 100, 600), false, true, false},
        InsetCase{"AboveInsetJustOffItsEdge", Rect(50, 490.5, 100, 600), false, false, true},
        InsetCase{"FarOutside", Rect(2000, 20, 2100, 100), false, false, true},
        InsetCase{"AcrossTheWholeSheet", Rect(-10, 100, 1010, 200), false, false, true},
        InsetCase{"InsideWithANaNPoint",
                  Contour({{50, 50}, {100, 50}, {std::nan(""), 70}, {100, 100}, {50, 100}, {50, 50}}), false, true,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutServices, OverlappedPartRect)
{
    LayoutSession L;
    const int big = L.Place({Rect(0, 0, 100, 100)});
    const int small = L.Place({Rect(10, 10, 20, 20)});
    const int twin = L.Place({Rect(0, 0, 100, 100)});
    const int apart = L.Place({Rect(200, 0, 300, 100)});
    L.Prepare();
    using P = std::pair<int, int>;
    // The contained part comes first and the containing one second, whichever way round they are
    // passed.
    EXPECT_EQ(FindOverlappedPartRect(*L.s, small, big), (P{small, big}));
    EXPECT_EQ(FindOverlappedPartRect(*L.s, big, small), (P{small, big})) << "symmetric";
    // Equal rectangles contain each other, so here the order of the arguments decides the order of
    // the pair.
    EXPECT_EQ(FindOverlappedPartRect(*L.s, big, twin), (P{twin, big})) << "equal rectangles: (b, a)";
    EXPECT_EQ(FindOverlappedPartRect(*L.s, big, apart), (P{-1, -1}));
    EXPECT_EQ(FindOverlappedPartRect(*L.s, -1, big), (P{-1, -1}));
    EXPECT_EQ(FindOverlappedPartRect(*L.s, big, 99), (P{-1, -1}));
    // The kerf variant takes the rectangles from the given set.
    PartsContoursList kerf = DeepCopyParts(L.s->partsContoursList);
    // In the kerf set the small part now spans x 90 to 120 and sticks out past the big one's right
    // side at 100, so it is no longer contained. The session's own contours would still give a
    // match.
    kerf[small][0] = Rect(90, 10, 120, 20);
    EXPECT_EQ(FindOverlappedPartRectKerf(*L.s, kerf, small, big), (P{-1, -1}));
    EXPECT_EQ(FindOverlappedPartRectKerf(*L.s, PartsContoursList{}, small, big), (P{-1, -1}));
}

namespace {
// Corners run from (x0, y0) along the lower side and then round to (x0, y1), with Y pointing up.
TRectPoints R(double x0, double y0, double x1, double y1) { return TRectPoints{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Two rectangles and the exact text expected for them, in either order.
struct ClassCase {
    const char* name;
    TRectPoints a, b;
    const char* text;
};
class Classify : public ::testing::TestWithParam<ClassCase> {};
} // namespace
TEST_P(Classify, BothOrders)
{
    // The old text must be overwritten on every call, not kept or appended to.
    std::string t = "junk";
    ClassifySegmentIntersection(GetParam().a, GetParam().b, t);
    EXPECT_EQ(t, GetParam().text);
    ClassifySegmentIntersection(GetParam().b, GetParam().a, t);
    EXPECT_EQ(t, GetParam().text);
}
// A height difference of 0.001 still counts as equal. Rectangles that share only a corner or a
// side have no common area and so do not intersect, while two strips that pass right through each
// other are a line cross.
INSTANTIATE_TEST_SUITE_P(LayoutServices, Classify,
    ::testing::Values(ClassCase{"Equal", R(0, 0, 10, 10), R(0, 0, 10, 10.001), "Parallel overlaped"},
                      ClassCase{"StackedSameWidth", R(0, 0, 10, 10), R(0, 5, 10, 15), "Parallel overlaped"},
                      ClassCase{"SideBySideSameHeight", R(0, 0, 10, 10), R(5, 0, 15, 10), "Parallel overlaped"},
                      ClassCase{"CornerOnly", R(0, 0, 10, 10), R(10, 10, 20, 20), "No intersections"},
                      ClassCase{"Apart", R(0, 0, 10, 10), R(30, 30, 40, 40), "No intersections"},
                      ClassCase{"PlusShape", R(0, 4, 10, 6), R(4, 0, 6, 10), "Line cross"},
                      ClassCase{"StackedTouching", R(0, 0, 10, 10), R(0, 10, 10, 20), "No intersections"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutServices, InitialCenterPoints)
{
    const TockePatternsLayouts rect{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};
    const auto pts = FindInitialCenterPoints(rect);
    ASSERT_EQ(pts.size(), 3u);
    for (size_t i = 0; i < pts.size(); ++i) {
        // Points lie 25 apart with a shift of 0.25, at 25.25, 50.25 and 75.25; the next one,
        // 100.25, would be off a sheet 100 wide.
        EXPECT_NEAR(pts[i].X, 25.0 * (i + 1) + 0.25, 0.01);
        EXPECT_NEAR(pts[i].Y, 25.0, 1e-9);
        // PtInPolygon takes Y with the opposite sign, hence the minus.
        EXPECT_TRUE(PtInPolygon(rect, pts[i].X, -pts[i].Y));
    }
    EXPECT_TRUE(FindInitialCenterPoints({}).empty());
    // Coinciding points span no width, so there is nowhere to put a point.
    EXPECT_TRUE(FindInitialCenterPoints({{1, 1}, {1, 1}}).empty());
    // Wider than 1250: at most 50 lines.
    const TockePatternsLayouts wide{{0, 0}, {3000, 0}, {3000, 50}, {0, 50}, {0, 0}};
    // At a spacing of 25 a width of 3000 would need about 120 lines, so the limit decides here.
    EXPECT_EQ(FindInitialCenterPoints(wide).size(), 50u);
}
