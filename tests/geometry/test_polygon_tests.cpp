/*
 * These tests pin down the yes/no questions and measures asked of a contour: containment, sheet
 * bounds, concavity, circle and rectangle likeness, direction, area and crossing by a circle.
 * Contours are stored in layout coordinates, while the point-in-polygon functions take view
 * coordinates, whose Y is the negated layout Y. Larger groups run as parameter tables, each row
 * naming one boundary of the rule. Absent, empty or out-of-range input gets a fixed answer in each
 * function, and those answers differ, so they are checked separately.
 */
#include "geometry/PolygonTests.h"

#include "GeometryTestUtil.h"
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gtu;

namespace {
// The layout square (0,0)-(10,10), closed by repeating its first point.
TockePatternsLayouts Square(bool closed = true)
{
    // The corners run counter-clockwise with Y up, which the direction tests rely on for their 0.
    TockePatternsLayouts a{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    if (closed)
        a.push_back({0, 0});
    return a;
}

// The point is given in view coordinates, so the layout point (5, 5) is written as 5, -5.
struct PipCase {
    // Used as the test's name suffix, so it must be unique within the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    double viewX, viewY;
    bool inside;
};
class PointInPolygon : public ::testing::TestWithParam<PipCase> {};
} // namespace

// Every point is tested in view coordinates against the square, open and closed, in both
// orientations, through all three entry points.
TEST_P(PointInPolygon, ViewCoordinates)
{
    const auto& c = GetParam();
    for (bool closed : {true, false}) {
        for (bool reversed : {false, true}) {
            TockePatternsLayouts sq = Square(closed);
            if (reversed)
                ReversePointArray(sq);
            // Built after the reversal, so the list and the array hold the same order in each of
            // the four variants.
            TContour list(sq);
            EXPECT_EQ(PtInPolygon(sq, c.viewX, c.viewY), c.inside) << "closed=" << closed << " reversed=" << reversed;
            EXPECT_EQ(PtInPolygonNegY(sq, c.viewX, c.viewY), c.inside);
            EXPECT_EQ(PtInPolygonList(&list, c.viewX, c.viewY), c.inside);
        }
    }
}
// The square is half-open: the edges at X = 0 and layout Y = 10 are inside, those at X = 10 and
// layout Y = 0 are outside. Squares laid side by side therefore do not both claim a point on their
// common edge. The rule must not depend on the orientation or on the closing point, since each row
// runs through all four variants.
INSTANTIATE_TEST_SUITE_P(PolygonTests, PointInPolygon,
    ::testing::Values(PipCase{"Centre", 5, -5, true},
                      PipCase{"LayoutCoordinatesAreOutside", 5, 5, false},
                      PipCase{"LeftEdgeInside", 0, -5, true},
                      PipCase{"RightEdgeOutside", 10, -5, false},
                      PipCase{"LargeLayoutYEdgeInside", 5, -10, true},
                      PipCase{"LayoutYZeroEdgeOutside", 5, 0, false},
                      PipCase{"VertexAtLayoutOrigin", 0, 0, false},
                      PipCase{"VertexLeftAtLargeY", 0, -10, true},
                      PipCase{"VertexRightAtLargeY", 10, -10, false},
                      PipCase{"FarAway", 50, -5, false},
                      PipCase{"LeftOfPolygon", -1, -5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonTests, PointInPolygonDegenerate)
{
    EXPECT_FALSE(PtInPolygon({}, 0, 0));
    EXPECT_FALSE(PtInPolygon({{1, 1}}, 1, -1));
    EXPECT_FALSE(PtInPolygon({{0, 0}, {10, 10}}, 5, -5)) << "two points enclose nothing";
    EXPECT_FALSE(PtInPolygonList(nullptr, 5, -5)) << "absent contour";
    TContour sq(Square());
    EXPECT_TRUE(PtInPolygonList(sq, 5, -5)) << "(x, -y) of the layout point (5, 5)";
    EXPECT_FALSE(PtInPolygon(Square(), std::nan(""), -5));
    // A concave U: the notch is outside.
    const TockePatternsLayouts u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // Layout (15, 20) lies between the legs, which stand at X 0 to 10 and 20 to 30. Layout (5, 20)
    // is in the left leg, and (15, 5) is in the base below the notch.
    EXPECT_FALSE(PtInPolygon(u, 15, -20));
    EXPECT_TRUE(PtInPolygon(u, 5, -20));
    EXPECT_TRUE(PtInPolygon(u, 15, -5));
}

// Here ext widens the sheet on all four sides, and Y is used as it stands, without the sign change
// of the polygon tests.
struct TableCase {
    const char* name;
    double x, y, ext;
    bool inside;
};
class PointInTable : public ::testing::TestWithParam<TableCase> {};
TEST_P(PointInTable, Bounds)
{
    const auto& c = GetParam();
    EXPECT_EQ(PtInTable(1000, 500, c.x, c.y, c.ext), c.inside);
}
// Unlike the polygon test, both ends are included: with an extension of 100, X runs from -100 to
// 1100 and Y from -100 to 600, so (1100, 600) is still inside.
INSTANTIATE_TEST_SUITE_P(PolygonTests, PointInTable,
    ::testing::Values(TableCase{"Inside", 500, 250, 0, true}, TableCase{"Corner", 0, 0, 0, true},
                      TableCase{"FarCorner", 1000, 500, 0, true}, TableCase{"JustRight", 1000.001, 250, 0, false},
                      TableCase{"InExtension", -99, 50, 100, true}, TableCase{"ExtensionEdge", 1100, 600, 100, true},
                      TableCase{"BeyondExtension", -101, 50, 100, false}, TableCase{"NegativeY", 10, -1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonTests, NoPartInsideTable)
{
    TNestingSession s;
    s.sheetWidth = 1000;
    s.sheetHeight = 500;
    EXPECT_TRUE(NoPartInsideTable(s)) << "no parts";
    AddPart(s, {Rect(0, 0, 10, 10)});
    AddPart(s, {Rect(0, 0, 10, 10)});
    // The position tested is the part's rotation centre and not its contour, so the rectangles'
    // own coordinates play no role here.
    s.centerPartsRotation[0] = {-99, 50};
    s.centerPartsRotation[1] = {5000, 5000};
    EXPECT_FALSE(NoPartInsideTable(s)) << "(-99, 50) lies in the sheet enlarged by 100";
    // The value 0 marks part 0 as deleted because an entry holds its own index; -1 makes the part
    // live again.
    s.deletedPatternIndex[0] = 0;
    EXPECT_TRUE(NoPartInsideTable(s)) << "the only part inside is deleted";
    s.deletedPatternIndex[0] = -1;
    s.centerPartsRotation[0] = {-101, 50};
    EXPECT_TRUE(NoPartInsideTable(s));
}

TEST(PolygonTests, ConcaveByRotationCentre)
{
    // One part for each kind of entry: a plain square, a U with a notch, a part without contours
    // and a part whose outer contour is null.
    PartsContoursList set{{Rect(0, 0, 10, 10)},
                          {Contour({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}})},
                          {},
                          {nullptr}};
    TcenterPartsRotation centres{};
    centres[0] = {5, 5};
    centres[1] = {15, 15}; // in the notch of the U
    // The answer rests on one point: a part is reported concave when its centre is not inside the
    // outer contour. This is why missing contours also answer true.
    EXPECT_FALSE(DaLiJePoligonKonkavanNT(set, centres, 0));
    EXPECT_TRUE(DaLiJePoligonKonkavanNT(set, centres, 1));
    // A negative index answers false, while an index past the tables answers true below. A caller
    // cannot read either value as an error sign.
    EXPECT_FALSE(DaLiJePoligonKonkavanNT(set, centres, -1));
    EXPECT_TRUE(DaLiJePoligonKonkavanNT(set, centres, 2)) << "no contours: centre not inside";
    EXPECT_TRUE(DaLiJePoligonKonkavanNT(set, centres, 3)) << "absent outer contour";
    EXPECT_TRUE(DaLiJePoligonKonkavanNT(set, centres, MAX_PARTS)) << "outside the tables, no crash";
}

namespace {
struct CircleCase {
    const char* name;
    PContour contour;
    bool circle;
};
class CircleRecognition : public ::testing::TestWithParam<CircleCase> {};

// Scales Y in place and returns the same contour, so it must be given a freshly made one. Scaling
// is about Y = 0, so a circle centred there keeps its centre: radius 20 with factor 1.005 gives a
// box of 40 by 40.2.
PContour Stretched(PContour c, double fy)
{
    for (auto& p : *c)
        p.Y *= fy;
    return c;
}
} // namespace

TEST_P(CircleRecognition, Table)
{
    TNestingSession s;
    // The candidate sits in slot 1 behind a large outer square, and the last two arguments of the
    // call are part and contour index.
    AddPart(s, {Rect(0, 0, 1000, 1000), GetParam().contour});
    EXPECT_EQ(DaLiJeKruznica(s, s.partsContoursList, 0, 1), GetParam().circle);
}
// Each refused row breaks one condition. Fifty points are too few where sixty pass. With radius
// 100, sixty chords are each about 10.47 long (200 * sin 3°), over the limit of 10, while radius
// 20 gives about 2.09.
INSTANTIATE_TEST_SUITE_P(PolygonTests, CircleRecognition,
    ::testing::Values(CircleCase{"SixtyPointsRadius20", Circle(100, 100, 20, 60, false), true},
                      CircleCase{"SixtyPointsClosed", Circle(100, 100, 20, 60, true), true},
                      CircleCase{"FiftyPointsTooFew", Circle(100, 100, 20, 50, false), false},
                      CircleCase{"BoxFortyByFortyPointTwo", Stretched(Circle(0, 0, 20, 60, false), 1.005), false},
                      CircleCase{"StepLongerThanTen", Circle(500, 500, 100, 60, true), false},
                      CircleCase{"Square", Rect(0, 0, 40, 40), false},
                      CircleCase{"EightyPointsClosed", Circle(0, 0, 20, 80, true), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonTests, CircleRecognitionAbsentInput)
{
    // Absence is tried at each level: no parts, a part without contours, a null slot, a negative
    // part index and a slot index past the end.
    TNestingSession s;
    EXPECT_FALSE(DaLiJeKruznica(s, s.partsContoursList, 0, 0)) << "empty set";
    AddPart(s, {});
    AddPart(s, {Rect(0, 0, 1, 1), nullptr});
    EXPECT_FALSE(DaLiJeKruznica(s, s.partsContoursList, 0, 0)) << "empty part entry";
    EXPECT_FALSE(DaLiJeKruznica(s, s.partsContoursList, 1, 1)) << "absent slot";
    EXPECT_FALSE(DaLiJeKruznica(s, s.partsContoursList, -1, 0));
    EXPECT_FALSE(DaLiJeKruznica(s, s.partsContoursList, 1, 7));
}

TEST(PolygonTests, Direction)
{
    TContour sq(Square());
    EXPECT_EQ(PolygonDirection(sq), 0) << "counter-clockwise with Y up";
    EXPECT_EQ(PolygonDirectionArray(Square()), 0);
    ReversePointList(sq);
    EXPECT_EQ(PolygonDirection(sq), 1);
    EXPECT_EQ(PolygonDirectionArray(ReversedPointArrayCopy(Square())), 1);
    // Input without an area falls to 1, the same value as a clockwise contour, so 1 alone does not
    // prove that a direction exists.
    EXPECT_EQ(PolygonDirection(*Contour({{3, 3}})), 1) << "single point";
    EXPECT_EQ(PolygonDirection(TContour{}), 1);
    EXPECT_EQ(PolygonDirection(static_cast<const TContour*>(nullptr)), 1);
    EXPECT_EQ(PolygonDirection(*Contour({{0, 0}, {5, 5}, {10, 10}})), 1) << "collinear is degenerate";
    // A NaN sum takes the other branch from a zero sum and gives 0, although both describe
    // unusable contours.
    EXPECT_EQ(PolygonDirectionArray({{0, 0}, {std::nan(""), 1}, {2, 2}}), 0) << "NaN sum";
}

TEST(PolygonTests, Area)
{
    // The closing repeat only adds an edge of zero length, so open and closed forms must give the
    // same area.
    EXPECT_DOUBLE_EQ(PolygonAreaForArray(Square(true)), 100.0);
    EXPECT_DOUBLE_EQ(PolygonAreaForArray(Square(false)), 100.0);
    EXPECT_DOUBLE_EQ(PolygonAreaForArray(ReversedPointArrayCopy(Square())), 100.0) << "non-negative";
    TContour sq(Square());
    EXPECT_DOUBLE_EQ(PolygonArea(sq), 100.0);
    EXPECT_EQ(PolygonArea(static_cast<const TContour*>(nullptr)), 0.0);
    EXPECT_EQ(PolygonArea(TContour{}), 0.0);
    EXPECT_EQ(PolygonAreaForArray({}), 0.0);
    EXPECT_EQ(PolygonAreaForArray({{4, 4}}), 0.0);
    EXPECT_DOUBLE_EQ(PolygonAreaForArray({{0, 0}, {4, 0}, {0, 3}}), 6.0);
}

namespace {
struct RectCase {
    const char* name;
    PContour outer;
    bool rectangle;
};
class RectangleLike : public ::testing::TestWithParam<RectCase> {};
} // namespace
TEST_P(RectangleLike, Table)
{
    TNestingSession s;
    AddPart(s, {GetParam().outer});
    EXPECT_EQ(IsItRectangle(s, 0), GetParam().rectangle);
}
// The verdict combines the share of the bounding box that is filled with the presence of long
// edges. Both 70 percent shapes are L-shaped: 21000 of 30000 passes with edges of 300 and 200,
// while 7000 of 10000 fails with no edge over 100. The last L fills 9900 of 10000 and passes
// without long edges. The triangle fills half of its box and fails despite its long sides.
INSTANTIATE_TEST_SUITE_P(PolygonTests, RectangleLike,
    ::testing::Values(
        RectCase{"Rect300x100", Rect(0, 0, 300, 100), true},
        RectCase{"RightTriangleFill50", Contour({{0, 0}, {300, 0}, {0, 100}}), false},
        RectCase{"Fill70TwoLongEdges", Contour({{0, 0}, {300, 0}, {300, 55}, {100, 55}, {100, 100}, {0, 100}}), true},
        RectCase{"Fill70ShortEdges", Contour({{0, 0}, {100, 0}, {100, 40}, {50, 40}, {50, 100}, {0, 100}}), false},
        RectCase{"Fill90ShortEdges", Contour({{0, 0}, {100, 0}, {100, 90}, {90, 90}, {90, 100}, {0, 100}, {0, 0}}), true},
        RectCase{"SinglePoint", Contour({{1, 1}}), false},
        RectCase{"Empty", NewContour(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonTests, RectangleAbsentInput)
{
    TNestingSession s;
    // Asked before any part exists, then for a part without contours, a null outer contour and a
    // negative index.
    EXPECT_FALSE(IsItRectangle(s, 0));
    AddPart(s, {});
    AddPart(s, {nullptr});
    EXPECT_FALSE(IsItRectangle(s, 0));
    EXPECT_FALSE(IsItRectangle(s, 1));
    EXPECT_FALSE(IsItRectangle(s, -1));
}

TEST(PolygonTests, CircleCrossesContour)
{
    const TTocka c{0, 0};
    // The circle is tested as a polygon with the given number of sides, here ten, with a corner at
    // (5, 0). The segment to (20, 1) leaves through the inside of a side, whereas the one to (20,
    // 0) meets only that corner and does not count.
    EXPECT_TRUE(FindLineCircleIntersections(c, 5, 10, *Contour({{0, 0}, {20, 1}})));
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 10, *Contour({{0, 0}, {20, 0}})))
        << "leaves exactly through the corner at angle 0";
    // At X = 6 the line passes outside the radius of 5. The single point and the empty contour
    // that follow have no edges to test.
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 10, *Contour({{6, -10}, {6, 10}})));
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 10, *Contour({{1, 1}})));
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 10, TContour{}));
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 0, *Contour({{0, 0}, {20, 1}}))) << "no sides";
    // The closing edge is not tested: only the edge back from (2, 10) to (20, 0) would cross.
    EXPECT_FALSE(FindLineCircleIntersections(c, 5, 10, *Contour({{20, 0}, {20, 10}, {2, 10}})));
    // The added last edge runs down X = 2 from Y = 10 to -10, straight through the circle.
    EXPECT_TRUE(FindLineCircleIntersections(c, 5, 10, *Contour({{20, 0}, {20, 10}, {2, 10}, {2, -10}})));
}
