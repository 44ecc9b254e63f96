/*
 * Checks the functions that measure the box, or the extreme coordinates, of a part's contour, a
 * kerf set or a plain point array. Most tests follow one pattern: fill the result with known
 * values, call, then compare either the measured numbers or the untouched values. A false return
 * must leave the result as it was. A true return does not promise a usable box, since a part
 * without contours and an empty contour also return true, with fixed values.
 */
#include "geometry/BoundingRect.h"

#include "GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gtu;

namespace {
// The corners hold eight different numbers and form no rectangle, so a write to even one
// coordinate shows.
const TRectPoints Sentinel{{11, 12}, {13, 14}, {15, 16}, {17, 18}};

void ExpectRect(const TRectPoints& r, double minX, double minY, double maxX, double maxY)
{
    EXPECT_EQ(r.BottomLeft, (TTocka{minX, minY}));
    EXPECT_EQ(r.BottomRight, (TTocka{maxX, minY}));
    EXPECT_EQ(r.TopRight, (TTocka{maxX, maxY}));
    EXPECT_EQ(r.TopLeft, (TTocka{minX, maxY}));
}
bool Unchanged(const TRectPoints& r)
{
    return r.BottomLeft == Sentinel.BottomLeft && r.BottomRight == Sentinel.BottomRight
        && r.TopRight == Sentinel.TopRight && r.TopLeft == Sentinel.TopLeft;
}

// The parts are used by index, so their order matters; a test that adds a part gets index 4.
struct Fixture : ::testing::Test {
    TNestingSession s;
    void SetUp() override
    {
        // Part 0: outer (2,3)-(7,9) and a wider hole; part 1: no contours; part 2: absent slot 0;
        // part 3: empty outer contour.
        AddPart(s, {Rect(2, 3, 7, 9), Rect(-50, -50, 50, 50)});
        AddPart(s, {});
        AddPart(s, {nullptr, Rect(0, 0, 1, 1)});
        AddPart(s, {NewContour()});
    }
};
} // namespace

TEST_F(Fixture, ItemRectMeasuresOuterContourOnly)
{
    TRectPoints r = Sentinel;
    EXPECT_TRUE(nadjiItemRect(s, 0, r));
    ExpectRect(r, 2, 3, 7, 9);
}

TEST_F(Fixture, ItemRectAbsentInputs)
{
    // The result is not refilled between the calls, because each of them must leave it alone.
    TRectPoints r = Sentinel;
    EXPECT_FALSE(nadjiItemRect(s, -1, r));
    EXPECT_TRUE(Unchanged(r));
    EXPECT_FALSE(nadjiItemRect(s, 2, r)) << "slot 0 holds no list";
    EXPECT_TRUE(Unchanged(r));
    EXPECT_FALSE(nadjiItemRect(s, 99, r)) << "beyond the set";
    EXPECT_TRUE(Unchanged(r));
    TNestingSession empty;
    EXPECT_FALSE(nadjiItemRect(empty, 0, r));
    EXPECT_TRUE(Unchanged(r));
}

TEST_F(Fixture, ItemRectOfPartWithoutContours)
{
    TRectPoints r = Sentinel;
    EXPECT_TRUE(nadjiItemRect(s, 1, r));
    // The entry exists but is empty, so the call succeeds with these fixed corners. They are not a
    // box: bottom right lies above bottom left.
    EXPECT_EQ(r.BottomLeft, (TTocka{-1, -1}));
    EXPECT_EQ(r.BottomRight, (TTocka{0, 0}));
    EXPECT_EQ(r.TopRight, (TTocka{-1, -1}));
    EXPECT_EQ(r.TopLeft, (TTocka{0, 0}));
}

TEST_F(Fixture, EmptyContourGivesScanStartValues)
{
    TRectPoints r = Sentinel;
    EXPECT_TRUE(nadjiItemRect(s, 3, r));
    // With no point to measure, the minimum keeps 1e6 and the maximum -1e6. The box is inside out,
    // which is how a caller can recognise it.
    ExpectRect(r, 1e6, 1e6, -1e6, -1e6);
}

TEST_F(Fixture, ItemRectKerfReadsGivenSet)
{
    // The numbers differ from part 0 of the session, so reading the session instead of the given
    // set would fail.
    PartsContoursList kerf{{Rect(-1, -2, 3, 4)}};
    TRectPoints r = Sentinel;
    EXPECT_TRUE(nadjiItemRect_KERF(kerf, 0, r));
    ExpectRect(r, -1, -2, 3, 4);
    r = Sentinel;
    EXPECT_FALSE(nadjiItemRect_KERF(kerf, -1, r));
    EXPECT_FALSE(nadjiItemRect_KERF(PartsContoursList{}, 0, r));
    EXPECT_FALSE(nadjiItemRect_KERF(kerf, 5, r));
    EXPECT_TRUE(Unchanged(r));
}

TEST_F(Fixture, SubItemRect)
{
    TRectPoints r = Sentinel;
    EXPECT_TRUE(nadjiSubItemRect(s, 0, 1, r));
    ExpectRect(r, -50, -50, 50, 50);
    r = Sentinel;
    EXPECT_FALSE(nadjiSubItemRect(s, 0, 2, r)) << "one above the last contour index";
    EXPECT_FALSE(nadjiSubItemRect(s, -1, 0, r));
    // The same part makes nadjiItemRect return true; asking for a single contour of it fails.
    EXPECT_FALSE(nadjiSubItemRect(s, 1, 0, r)) << "empty part entry";
    // Contour 1 of this part exists, but the part counts as absent because its slot 0 is null.
    EXPECT_FALSE(nadjiSubItemRect(s, 2, 1, r)) << "slot 0 holds no list";
    EXPECT_TRUE(Unchanged(r));
}

TEST(BoundingRect, ShapeArray)
{
    TRectPoints r = Sentinel;
    EXPECT_FALSE(nadjiSubItemRectSHAPE({}, r));
    EXPECT_TRUE(Unchanged(r));
    EXPECT_TRUE(nadjiSubItemRectSHAPE({{5, 5}}, r));
    ExpectRect(r, 5, 5, 5, 5);
    // The sides come from different points: left and top from the second, bottom from the third,
    // right from the first.
    EXPECT_TRUE(nadjiSubItemRectSHAPE({{5, 5}, {-3, 8}, {1, -2}}, r));
    ExpectRect(r, -3, -2, 5, 8);
}

TEST(BoundingRect, NaNCoordinateIsTaken)
{
    // The NaN stands in the middle, so it must both replace the 1 before it and survive the 3
    // after it. Y is measured apart and stays right.
    const TockePatternsLayouts pts{{1, 1}, {std::nan(""), 2}, {3, 3}};
    const TRectPoints r = BoundingRectOfPoints(pts.data(), 3);
    EXPECT_TRUE(std::isnan(r.BottomLeft.X));
    EXPECT_TRUE(std::isnan(r.TopRight.X));
    EXPECT_EQ(r.BottomLeft.Y, 1.0);
    EXPECT_EQ(r.TopRight.Y, 3.0);
}

// A contour far from the origin (a drawing in site coordinates, a layout kilometres long)
// has its own box: the near edge is its own nearest point, on every side of the origin.
TEST(BoundingRect, ContourBeyondAMillimetreMillionHasItsOwnBox)
{
    // For 2.0e6 the box begins at X 2000010, so a minimum that merely started at 1e6 would never
    // move; for -3.5e6 the same holds for a maximum started at -1e6. The offset 1.0e6 puts points
    // on both sides of that value.
    for (const double o : {2.0e6, -3.5e6, 1.0e6}) {
        const TockePatternsLayouts pts{{o + 10, o + 5}, {o + 40, o - 20}, {o + 25, o + 30}};
        const TRectPoints r = BoundingRectOfPoints(pts.data(), 3);
        ExpectRect(r, o + 10, o - 20, o + 40, o + 30);
        TNestingSession s;
        auto c = NewContour();
        for (const auto& p : pts)
            c->Add(p);
        s.partsContoursList.push_back({c});
        TKrajnjeLijevoDesno lr{7, 7};
        ASSERT_TRUE(nadjiKrajnjuLijevuIKrajnjuDesnuTocku(s, 0, 0, lr));
        EXPECT_EQ(lr.lijevoX, o + 10);
        EXPECT_EQ(lr.desnoX, o + 40);
    }
}

TEST_F(Fixture, ExtremeLeftRight)
{
    TKrajnjeLijevoDesno lr{7, 7};
    EXPECT_TRUE(nadjiKrajnjuLijevuIKrajnjuDesnuTocku(s, 0, 0, lr));
    EXPECT_EQ(lr.lijevoX, 2.0);
    EXPECT_EQ(lr.desnoX, 7.0);
    lr = {7, 7};
    EXPECT_FALSE(nadjiKrajnjuLijevuIKrajnjuDesnuTocku(s, -1, 0, lr));
    EXPECT_FALSE(nadjiKrajnjuLijevuIKrajnjuDesnuTocku(s, 1, 0, lr));
    EXPECT_FALSE(nadjiKrajnjuLijevuIKrajnjuDesnuTocku(s, 2, 0, lr));
    EXPECT_EQ(lr.lijevoX, 7.0);
    EXPECT_EQ(lr.desnoX, 7.0);
}

TEST_F(Fixture, ExtremeTopStartsAtZero)
{
    s.partsContoursList.push_back({Contour({{-4, -5}, {3, -2}})});
    TKrajnjeDesnoGornja t{9, 9};
    EXPECT_TRUE(nadjiKrajnjuGornjuTocku(s, 4, 0, t));
    EXPECT_EQ(t.desnoX, 3.0);
    // The search for the top begins at 0 while the one for the right edge does not rest on it, so
    // a contour wholly below the X axis reports 0 and not its real top of -2.
    EXPECT_EQ(t.gornjaY, 0.0) << "all Y negative gives 0";
    EXPECT_TRUE(nadjiKrajnjuGornjuTocku(s, 0, 0, t));
    EXPECT_EQ(t.desnoX, 7.0);
    EXPECT_EQ(t.gornjaY, 9.0);
    t = {9, 9};
    EXPECT_FALSE(nadjiKrajnjuGornjuTocku(s, 0, 5, t));
    EXPECT_EQ(t.gornjaY, 9.0);
}
