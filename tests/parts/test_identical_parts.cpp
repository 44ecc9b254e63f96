// Identical part count and the likeness of quantity records.
#include "PartsTestUtil.h"
#include "parts/IdenticalParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

using namespace ptu;

TEST(IdenticalParts, TranslatedCopiesAreCountedInOrder)
{
    Session s;
    for (int i = 0; i < 3; ++i)
        s.Add({RectCW(100.0 + 300 * i, 50.0 * i, 200, 100)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 3);
    const TQuantityItems& r = s->quantityPatternIndex[0];
    EXPECT_EQ(r.itemDuplicatesCount, 2);
    EXPECT_EQ(r.itemsDuplicates[0], 1);
    EXPECT_EQ(r.itemsDuplicates[1], 2);
    EXPECT_EQ(r.itemsDuplicates[2], -1);
    EXPECT_EQ(r.numOfSubitems, 1);
    EXPECT_DOUBLE_EQ(r.rectLinesLength, 600.0);
    EXPECT_EQ(r.lengthOfAllLines, 600);
    EXPECT_EQ(r.lengthStratPointsAllSubitems, 0);
    EXPECT_EQ(r.numPointsMainContour, 5);
    EXPECT_EQ(r.areaMainContour, 20000);
    EXPECT_EQ(r.areaSubitems, 20000);
    EXPECT_EQ(r.originalItemsCount, 1);
    EXPECT_EQ(s->allItemsPointsCount, 15);
}

TEST(IdenticalParts, SinglePartCountsOnce)
{
    Session s;
    s.Add({RectCW(0, 0, 10, 10)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 1);
    EXPECT_EQ(s->quantityPatternIndex[0].itemDuplicatesCount, 0);
    EXPECT_EQ(s->quantityPatternIndex[0].originalItemsCount, -1);
}

TEST(IdenticalParts, BadIndexOrEmptySessionGivesZero)
{
    Session s;
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 0);
    s.Add({RectCW(0, 0, 10, 10)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", -1), 0);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 1), 0);
}

TEST(IdenticalParts, ResetWithoutCompute)
{
    Session s;
    s.Add({RectCW(0, 0, 10, 10)});
    s.Add({RectCW(50, 0, 10, 10)});
    ASSERT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
    for (const auto& [text, reason] : std::vector<std::pair<std::string, std::string>>{
             {"", "SELECTED"}, {"----", "SELECTED"}, {"1. a", "DELETED"}}) {
        ASSERT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
        EXPECT_EQ(KalkulirajBrojItema(*s, false, text, reason, 0), 0) << text << reason;
        EXPECT_EQ(s->quantityPatternIndex[0].itemDuplicatesCount, -1);
        EXPECT_EQ(s->quantityPatternIndex[0].itemsDuplicates[0], -1);
    }
    // Without the compute flag a live list text still computes.
    EXPECT_EQ(KalkulirajBrojItema(*s, false, "1. a", "SELECTED", 0), 2);
}

TEST(IdenticalParts, DeletedPartIsNoCandidateAndAddsNoPoints)
{
    Session s;
    s.Add({RectCW(0, 0, 10, 10)});
    s.Add({RectCW(50, 0, 10, 10)});
    s->deletedPatternIndex[1] = 1;
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 1);
    EXPECT_EQ(s->allItemsPointsCount, 5);
}

TEST(IdenticalParts, HalfTurnWithOffCentreHoleIsNotIdentical)
{
    Session s;
    // A plate with a hole near its lower-left corner and the same plate turned by 180 degrees.
    s.Add({RectCW(0, 0, 400, 200), RectCW(20, 20, 30, 30)});
    s.Add({RectCW(1000, 0, 400, 200), RectCW(1350, 150, 30, 30)});
    // The hole in the same place is identical.
    s.Add({RectCW(2000, 0, 400, 200), RectCW(2020, 20, 30, 30)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
    EXPECT_EQ(s->quantityPatternIndex[0].itemsDuplicates[0], 2);
    EXPECT_EQ(s->quantityPatternIndex[0].numOfSubitems, 2);
}

struct PointCountCase {
    const char* name;
    int referencePoints;
    int candidatePoints;
    bool identical;
};

class OuterPointCount : public ::testing::TestWithParam<PointCountCase> {};

TEST_P(OuterPointCount, Tolerance)
{
    const auto& c = GetParam();
    Session s;
    // The points lie on one edge, so perimeter and areas stay the same.
    s.Add({RectCWPoints(0, 0, 100, 50, c.referencePoints - 1)});
    s.Add({RectCWPoints(500, 0, 100, 50, c.candidatePoints - 1)});
    ASSERT_EQ(s->partsContoursList[0][0]->Count(), c.referencePoints);
    ASSERT_EQ(s->partsContoursList[1][0]->Count(), c.candidatePoints);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), c.identical ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(IdenticalParts, OuterPointCount,
                         ::testing::Values(PointCountCase{"Same", 12, 12, true}, PointCountCase{"Twelve17", 12, 17, true},
                                           PointCountCase{"Twelve18", 12, 18, false},
                                           PointCountCase{"TenEleven", 10, 11, false},
                                           PointCountCase{"ElevenSixteen", 11, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A part of another size is another part, however close its area.
struct SizeCase {
    const char* name;
    double width;
    bool identical;
};

class OuterSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OuterSize, OnlyTheSameSizeIsACopy)
{
    Session s;
    s.Add({RectCW(0, 0, 400, 250)}); // 100000
    s.Add({RectCW(1000, 0, GetParam().width, 250)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), GetParam().identical ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(IdenticalParts, OuterSize,
                         ::testing::Values(SizeCase{"Same", 400.0, true}, SizeCase{"WithinATenthOfAMillimetre", 400.05, true},
                                           SizeCase{"TwoTenthsWider", 400.2, false},
                                           SizeCase{"TwentyWiderWithinTheAreaMargin", 420.0, false},
                                           SizeCase{"BeyondTheAreaMargin", 420.002, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Parts parked beside the sheet lie at large, fractional coordinates; a copy groups with its
// part wherever either lies, and a part merely close in its measures never does.
struct PlacedAreaCase {
    const char* name;
    double x0, y0, x1, y1;
};

class PlacedCopies : public ::testing::TestWithParam<PlacedAreaCase> {};

TEST_P(PlacedCopies, GroupsWhereverThePartsLie)
{
    const auto& c = GetParam();
    Session s;
    s.Add({RectCW(c.x0, c.y0, 250, 200)}); // 50000 mm^2, perimeter 900
    s.Add({RectCW(c.x1, c.y1, 250, 200)});
    // Within the area margin of the signature (45000 mm^2, perimeter 900) but another part.
    s.Add({RectCW(c.x1 + 500.0, c.y1, 300, 150)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 1), 2);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 2), 1);
}

INSTANTIATE_TEST_SUITE_P(IdenticalParts, PlacedCopies,
                         ::testing::Values(PlacedAreaCase{"NearTheOrigin", 0, 0, 1000, 0},
                                           PlacedAreaCase{"ParkedAtHeightZero", -10125.3, -100.0, -10150.7, -75.0},
                                           PlacedAreaCase{"LargerAreaRoundsUp", 2488.321790170732, 27508.64474279251,
                                                          -11320.478759600042, 23712.68860998314},
                                           PlacedAreaCase{"SmallerAreaRoundsDown", 22238.671117087863, 17754.193444828088,
                                                          -28201.423532306828, 22686.84929928871}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdenticalParts, SymmetricBetweenTwoParts)
{
    Session s;
    s.Add({LShapeCW(0, 0, 200, 100)});
    s.Add({LShapeCW(300, 300, 200, 100)});
    s.Add({CircleCW(800, 800, 50, 40)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 1), 2);
    EXPECT_EQ(s->quantityPatternIndex[1].itemsDuplicates[0], 0);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 2), 1);
}

// A part moved, turned, started at another point or walked the other way round is a copy;
// its mirror image or a part of another size is not, though every measure of the
// signature but the outline agrees (an L part and its mirror image have the same
// perimeter, areas and point count).
struct CopyOutlineCase {
    const char* name;
    bool mirror;
    double angleDegrees;
    bool reverse;
    int shift;
    double width; // the L's width (the reference's is 200)
    bool identical;
};

// The L of LShapeCW, width w, mirrored in x first when asked, turned about the origin,
// moved to (3000, -500), its points walked backwards and started `shift` points later.
PContour TransformedL(const CopyOutlineCase& c)
{
    const PContour base = LShapeCW(0, 0, c.width, 100);
    std::vector<TTocka> pts;
    for (int i = 0; i + 1 < base->Count(); ++i) // without the repeated first point
        pts.push_back(TTocka{(*base)[i].X, (*base)[i].Y});
    if (c.reverse)
        std::reverse(pts.begin(), pts.end());
    std::rotate(pts.begin(), pts.begin() + c.shift, pts.end());
    const double a = c.angleDegrees * std::numbers::pi / 180.0;
    auto out = NewContour();
    for (const TTocka& p : pts) {
        const double x = c.mirror ? -p.X : p.X;
        out->Add(3000.0 + x * std::cos(a) - p.Y * std::sin(a), -500.0 + x * std::sin(a) + p.Y * std::cos(a));
    }
    out->Add(out->First());
    return out;
}

class OutlineCopies : public ::testing::TestWithParam<CopyOutlineCase> {};

TEST_P(OutlineCopies, KeepTheirHandAndSize)
{
    const auto& c = GetParam();
    Session s;
    s.Add({LShapeCW(0, 0, 200, 100)});
    s.Add({TransformedL(c)});
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), c.identical ? 2 : 1);
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 1), c.identical ? 2 : 1);
    KalkulirajBrojItemaAll(*s);
    EXPECT_EQ(s->quantityPatternIndex[0].itemDuplicatesCount, c.identical ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    IdenticalParts, OutlineCopies,
    ::testing::Values(CopyOutlineCase{"Moved", false, 0, false, 0, 200, true},
                      CopyOutlineCase{"TurnedQuarterStartShifted", false, 90, false, 2, 200, true},
                      CopyOutlineCase{"HalfTurnWalkedBackwards", false, 180, true, 3, 200, true},
                      CopyOutlineCase{"TurnedByThirtyThreeDegrees", false, 33, false, 1, 200, true},
                      CopyOutlineCase{"MirrorImage", true, 0, false, 0, 200, false},
                      CopyOutlineCase{"MirrorImageWalkedBackwards", true, 0, true, 0, 200, false},
                      CopyOutlineCase{"MirrorImageTurned", true, 90, false, 4, 200, false},
                      CopyOutlineCase{"TenWider", false, 0, false, 0, 210, false},
                      CopyOutlineCase{"TenWiderTurned", false, 90, false, 1, 210, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdenticalParts, HoleInTheMirroredPlaceIsAnotherPart)
{
    Session s;
    // The corner distances of the holes differ by less than the signature's margin.
    s.Add({RectCW(0, 0, 400, 200), RectCW(100, 20, 30, 30)});
    s.Add({RectCW(1000, 0, 400, 200), RectCW(1270, 20, 30, 30)});
    // The same plate turned by a quarter: its hole where the turn puts it.
    s.Add({RectCW(2000, 0, 200, 400), RectCW(2150, 100, 30, 30)});
    // Turned by a quarter with the hole where the mirror image has it.
    s.Add({RectCW(3000, 0, 200, 400), RectCW(3150, 270, 30, 30)});
    KalkulirajBrojItemaAll(*s);
    const TQuantityItems& r = s->quantityPatternIndex[0];
    ASSERT_EQ(r.itemDuplicatesCount, 1);
    EXPECT_EQ(r.itemsDuplicates[0], 2);
    EXPECT_EQ(s->quantityPatternIndex[1].itemDuplicatesCount, 1);
    EXPECT_EQ(s->quantityPatternIndex[1].itemsDuplicates[0], 3);
}

TEST(SignaturesAlike, RectLinesLengthTolerance)
{
    TQuantityItems a, b;
    a.rectLinesLength = 100.0;
    b.rectLinesLength = 105.0;
    EXPECT_TRUE(SignaturesAlike(a, b));
    EXPECT_TRUE(SignaturesAlike(b, a));
    b.rectLinesLength = 105.01;
    EXPECT_FALSE(SignaturesAlike(a, b));
    EXPECT_FALSE(SignaturesAlike(b, a));
    EXPECT_TRUE(SignaturesAlike(a, a));
}

TEST(SignaturesAlike, CountsMustBeEqualAndLargeValuesDoNotOverflow)
{
    TQuantityItems a, b;
    b.numOfSubitems = 2;
    EXPECT_FALSE(SignaturesAlike(a, b));
    TQuantityItems c, d;
    c.areaMainContour = INT32_MAX;
    d.areaMainContour = INT32_MIN;
    EXPECT_FALSE(SignaturesAlike(c, d));
}
