// The DXF reader: entities, units, markers, reading range, limits and damaged input.
#include "import/ContourChaining.h"
#include "import/DxfReader.h"

#include "DxfTestSupport.h"
#include "import/Splines.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace vltp;
using vltp::test::TDxfText;
using vltp::test::TLoad;
using V = vltp::test::TDxfText::TVertex;

namespace {

// Leaves the ENTITIES section open, so a caller appends its entities and must finish with
// EndEntities before it takes Lines() or Text(). The default 4 is the $INSUNITS code for
// millimetres; tests about units pass 0 for a unitless file, or nullopt.
TDxfText Doc(bool subclass = true, std::optional<int> insUnits = 4)
{
    TDxfText d(subclass);
    d.Header(insUnits).BeginEntities();
    return d;
}

// Writes the four sides end to end and counter-clockwise. Shared corners come from the same
// expressions, so neighbouring lines meet on equal numbers and the last one ends where the first
// began. It changes the given document and returns it, so further entities can be chained on.
TDxfText& SquareLines(TDxfText& d, double x, double y, double s, const std::string& layer = "0")
{
    d.Line(x, y, x + s, y, layer).Line(x + s, y, x + s, y + s, layer);
    d.Line(x + s, y + s, x, y + s, layer).Line(x, y + s, x, y, layer);
    return d;
}

// The limits start inside out, so the first point replaces all four of them. A contour without
// points would keep min above max.
struct TBox {
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
};
TBox BoxOf(const TContour& c)
{
    TBox b;
    for (const auto& p : c) {
        b.minX = std::min(b.minX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxX = std::max(b.maxX, p.X);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// ---- Entities ----

class SquareOfLinesIn : public ::testing::TestWithParam<bool> {};

// Straight lines are not sampled, so the box limits are compared exactly: the square starts at
// (10, 20) with side 100, which puts its left edge at 10 and its top at 20 + 100 = 120.
TEST_P(SquareOfLinesIn, FormsOnePartOfOneContour)
{
    TDxfText d = Doc(GetParam());
    SquareLines(d, 10, 20, 100).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 1u);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 10000.0, 1e-6);
    const TBox b = BoxOf(*l.Parts()[0][0]);
    EXPECT_EQ(b.minX, 10.0);
    EXPECT_EQ(b.maxY, 120.0);
}

INSTANTIATE_TEST_SUITE_P(Versions, SquareOfLinesIn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "with_subclass_markers" : "r12_style"; });

// Six line ends must shrink to four points: three corners and the closing point. The second pass
// shifts the start of the second line by 0.0005, and the count must stay 4, so a gap that small is
// bridged without storing both ends.
TEST(DxfLines, TwoLinesSharingAnEndBecomeOneRun)
{
    // The third line closes the triangle; each shared end is stored once.
    for (double offset : {0.0, 0.0005}) {
        TDxfText d = Doc();
        d.Line(1, 1, 50, 1).Line(50 + offset, 1, 50, 60).Line(50, 60, 1, 1).EndEntities();
        TLoad l;
        ASSERT_TRUE(l.Run(d.Lines())) << offset;
        ASSERT_EQ(l.PartCount(), 1);
        EXPECT_EQ(l.Parts()[0][0]->Count(), 4) << offset;
    }
}

// A zero coordinate of a LINE is expected back as 0.0001, in both x and y, while other values such
// as 10 stay exact. The count of 4 shows that the corner at the origin was not dropped.
TEST(DxfLines, LineFromTheOriginKeepsItsStartPoint)
{
    for (bool subclass : {false, true}) {
        TDxfText d = Doc(subclass);
        d.Line(0, 0, 10, 0).Line(10, 0, 10, 10).Line(10, 10, 0, 0).EndEntities();
        TLoad l;
        ASSERT_TRUE(l.Run(d.Lines())) << subclass;
        const TContour& c = *l.Parts()[0][0];
        ASSERT_EQ(c.Count(), 4);
        // Exact comparison is meant here: 0.0001 is the stored value itself, not a tolerance
        // around zero.
        EXPECT_EQ(c[0].X, 0.0001);
        EXPECT_EQ(c[0].Y, 0.0001);
        EXPECT_EQ(c[1].X, 10.0);
        EXPECT_EQ(c[1].Y, 0.0001);
    }
}

// An LWPOLYLINE has no placeholder point: a corner at the origin is a corner, with or
// without subclass markers and after a bulged vertex.
TEST(DxfLwPolylines, CornerAtTheOriginIsKept)
{
    // v may carry a third number per vertex, the bulge of the edge that starts there. area is the
    // expected size regardless of direction.
    struct Case { const char* name; bool subclass; std::vector<TDxfText::TVertex> v; double area; };
    // A bulge of 1 is a half circle over its edge. The edge from (100, 50) to (50, 50) is 50 long,
    // so the radius is 25 and the arc adds about 981.7 outside the 100 by 50 rectangle.
    const double halfDisc = std::numbers::pi * 25.0 * 25.0 / 2.0;
    const Case cases[] = {
        {"plain, no markers", false, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 5000.0},
        {"plain, markers", true, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 5000.0},
        {"origin after a bulge", true, {{100, 0}, {100, 50, 1.0}, {50, 50}, {0, 50}, {0, 0}}, 5000.0 + halfDisc},
        {"origin after a bulge, no markers", false, {{100, 0}, {100, 50, 1.0}, {50, 50}, {0, 50}, {0, 0}},
         5000.0 + halfDisc},
    };
    for (const auto& c : cases) {
        TDxfText d = Doc(c.subclass);
        d.LwPolyline(c.v, true).EndEntities();
        TLoad l;
        ASSERT_TRUE(l.Run(d.Lines())) << c.name;
        ASSERT_EQ(l.PartCount(), 1) << c.name;
        // The tolerance of 0.3 % leaves room for sampled arcs, about 15 to 18 here. A lost origin
        // corner would cut off a triangle of 100 * 50 / 2 = 2500, far outside it.
        EXPECT_NEAR(std::fabs(test::Area(*l.Parts()[0][0])), c.area, c.area * 0.003) << c.name;
    }
}

// The count follows from the point distance of 0.1 mm: 2 * pi * 5 / 0.1 = 314.16, and the whole
// part plus one is 315. A change of the sampling rule or of the default distance shows up here
// first.
TEST(DxfCircles, RadiusFiveAtPointOneHas315Points)
{
    TDxfText d = Doc();
    d.Circle(50, 50, 5).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    EXPECT_EQ(l.Parts()[0][0]->Count(), 315);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), std::numbers::pi * 25.0, 0.01);
}

// marked is the expected flag of the hole. Rows that are only about the layer pass -1 as the
// colour.
struct TMarkerCase {
    const char* name;
    std::string layer;
    int colour;
    bool marked;
};

class MarkerCircle : public ::testing::TestWithParam<TMarkerCase> {};

// The circle is written before the square, yet the square must come back as contour 0 and the
// circle as contour 1, so the order inside a part does not follow the file. The area of contour 0
// is the full 10000, without the hole taken off, and the outline itself must never carry the
// marker flag.
TEST_P(MarkerCircle, InsideASquareIsAHoleMarkedAsItsLayerOrColourSays)
{
    TDxfText d = Doc();
    d.Circle(50, 50, 10, GetParam().layer, GetParam().colour);
    SquareLines(d, 1, 1, 100).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 2u);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 10000.0, 1e-6);
    EXPECT_EQ(l.Marker(0, 1), GetParam().marked);
    EXPECT_FALSE(l.Marker(0, 0));
}

// Either sign is enough: the marker layer name in upper or mixed case, or colour 5 on some other
// layer. Colour 1 on the same CUT layer marks nothing, so it is the colour that decides there.
INSTANTIATE_TEST_SUITE_P(Markers, MarkerCircle,
                         ::testing::Values(TMarkerCase{"plain_hole", "0", -1, false},
                                           TMarkerCase{"marker_layer", "MARKERS", -1, true},
                                           TMarkerCase{"marker_layer_other_case", "Markers", -1, true},
                                           TMarkerCase{"colour_5", "CUT", 5, true},
                                           TMarkerCase{"colour_1", "CUT", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse order of the MarkerCircle cases: here the marker circle is the last entity read, and
// the square before it must still become the outline of the part.
TEST(DxfMarkers, MarkerEntityAfterTheOutlineDoesNotHideTheOutline)
{
    TDxfText d = Doc();
    SquareLines(d, 1, 1, 100);
    d.Circle(50, 50, 10, "MARKERS").EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 2u);
    EXPECT_TRUE(l.Marker(0, 1));
}

TEST(DxfMarkers, EmptyMarkerLayerMarksNothing)
{
    TDxfText d = Doc();
    d.Circle(50, 50, 10, "");
    SquareLines(d, 1, 1, 100).EndEntities();
    TLoad l;
    l.store->MarkersLayer = "";
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.Parts()[0].size(), 2u);
    EXPECT_FALSE(l.Marker(0, 1));
}

// Each corner loses r * r minus a quarter disc, so four corners lose (4 - pi) * r * r. For 100 by
// 60 with radius 10 that is 6000 - 85.84 = 5914.16.
double RoundedRectArea(double w, double h, double r) { return w * h - (4.0 - std::numbers::pi) * r * r; }

// A bulge belongs to the vertex where its arc starts. The last vertex (x, y + r) therefore bends
// towards the first one, and that corner exists only when the polyline is written as closed.
std::vector<V> RoundedRect(double x, double y, double w, double h, double r)
{
    // A bulge is the tangent of a quarter of the arc's angle: 90 / 4 = 22.5 degrees gives about
    // 0.414. A positive value turns counter-clockwise, which rounds the corners outwards because
    // the vertices run that way too.
    const double b = std::tan(std::numbers::pi / 8.0); // quarter circle, counter-clockwise
    return {{x + r, y, 0.0},         {x + w - r, y, b}, {x + w, y + r, 0.0}, {x + w, y + h - r, b},
            {x + w - r, y + h, 0.0}, {x + r, y + h, b}, {x, y + h - r, 0.0}, {x, y + r, b}};
}

class BulgedOutline : public ::testing::TestWithParam<bool> {};

// Both polyline forms must give the same shape. The tolerance of 2 still tells arcs from straight
// edges: with the bulges ignored each corner would lose 50 instead of 21.46, and the area would be
// 5800 instead of about 5914.
TEST_P(BulgedOutline, ClosedPolylineWithBulgesHasTheRoundedArea)
{
    TDxfText d = Doc();
    if (GetParam())
        d.Polyline(RoundedRect(10, 10, 100, 60, 10), true);
    else
        d.LwPolyline(RoundedRect(10, 10, 100, 60, 10), true);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 1u);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), RoundedRectArea(100, 60, 10), 2.0);
    const TBox b = BoxOf(*l.Parts()[0][0]);
    EXPECT_NEAR(b.minX, 10.0, 0.01);
    EXPECT_NEAR(b.maxX, 110.0, 0.01);
    EXPECT_NEAR(b.minY, 10.0, 0.01);
    EXPECT_NEAR(b.maxY, 70.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Polylines, BulgedOutline, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "polyline_vertices" : "lwpolyline"; });

// Four vertices become five points. First and last are compared for equality, so the closing point
// must be a copy of the first and not a value close to it.
TEST(DxfPolylines, ClosedLwPolylineGetsItsFirstPointAppended)
{
    TDxfText d = Doc();
    d.LwPolyline({{10, 10}, {60, 10}, {60, 40}, {10, 40}}, true).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    const TContour& c = *l.Parts()[0][0];
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c.First(), c.Last());
    EXPECT_NEAR(test::Area(c), 1500.0, 1e-9);
}

// The first arc runs from 270 to 90 degrees, so its end angle is smaller than its start and the
// sweep has to pass through 0 to give the right-hand half circle. The two halves make one full
// disc: 1200 + 314.16 = 1514.16.
TEST(DxfArcs, SlotOfTwoLinesAndTwoArcsChains)
{
    TDxfText d = Doc();
    d.Line(20, 10, 80, 10).Arc(80, 20, 10, 270, 90).Line(80, 30, 20, 30).Arc(20, 20, 10, 90, 270).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 1u);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 60.0 * 20.0 + std::numbers::pi * 100.0, 1.0);
}

// Only the right end is round here, and a plain line closes the left, so the expected area is 1200
// plus half a disc of radius 10, about 1357.1.
TEST(DxfArcs, ArcJoinsTheOutlineWithinTheChainingTolerance)
{
    // Arc end points lie on the 0.1 grid only approximately; chaining bridges the gaps.
    TDxfText d = Doc();
    d.Line(20, 10, 80, 10).Arc(80, 20, 10, 270, 90).Line(80, 30, 20, 30).Line(20, 30, 20, 10).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 60.0 * 20.0 + std::numbers::pi * 50.0, 1.0);
}

// ---- Splines ----

std::vector<std::pair<double, double>> ClosedSplineCtrl()
{
    // Nine control points around a square from 10 to 90, with the last equal to the first. A
    // B-spline stays within the hull of its control points, so the curve cannot leave that square.
    return {{50, 10}, {90, 10}, {90, 50}, {90, 90}, {50, 90}, {10, 90}, {10, 50}, {10, 10}, {50, 10}};
}

// The parameter is the SplineType of the store: 1 selects the uniform evaluator, 0 the rational
// one.
class ClosedSpline : public ::testing::TestWithParam<int> {};

// The two evaluators need not give the same curve, so the bounds are loose: the part must reach
// past 70 on the right and below 30 on the left and cover more than 3000, which a collapsed or
// half-read spline would miss.
TEST_P(ClosedSpline, ClosesItsRunAndBecomesAPart)
{
    TDxfText d = Doc();
    d.Spline(ClosedSplineCtrl(), 3).EndEntities();
    TLoad l;
    l.store->SplineType = GetParam();
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    const TBox b = BoxOf(*l.Parts()[0][0]);
    EXPECT_GT(b.maxX, 70.0);
    EXPECT_LT(b.minX, 30.0);
    EXPECT_GT(test::Area(*l.Parts()[0][0]), 3000.0);
}

INSTANTIATE_TEST_SUITE_P(Evaluators, ClosedSpline, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "uniform" : "rational"; });

// The spline must be worked out although another entity, and not the end of the section, follows
// it. Without its points the line from (100, 10) to (10, 10) would close nothing. The outline is
// recognised by its right edge near 100, since the loose arc lies around x = 500.
TEST(DxfSplines, SplineFollowedByAnArcIsStillEvaluated)
{
    TDxfText d = Doc();
    // The line closes the spline into an outline; the arc after it stays open.
    d.Spline({{10, 10}, {40, 80}, {70, -20}, {100, 10}}, 3).Line(100, 10, 10, 10).Arc(500, 500, 10, 0, 90);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    bool splineFound = false;
    for (const auto& part : l.Parts())
        for (const auto& c : part)
            if (BoxOf(*c).maxX > 99.0 && BoxOf(*c).maxX < 101.0)
                splineFound = true;
    EXPECT_TRUE(splineFound);
}

// The file gives no unit, so the reader's setting decides: 4 for millimetres, 1 for inches. The
// lowest point near 10 must move to 254 in inches, and the tolerance grows with the factor to
// 12.7, so unscaled points cannot pass.
TEST(DxfSplines, InchSplinePointsAreScaledLikeEveryOtherEntity)
{
    for (int units : {4, 1}) {
        TDxfText d = Doc(true, std::nullopt);
        d.Spline(ClosedSplineCtrl(), 3).EndEntities();
        TLoad l;
        l.env.insUnits = units;
        ASSERT_TRUE(l.Run(d.Lines()));
        const double f = units == 1 ? 25.4 : 1.0;
        EXPECT_NEAR(BoxOf(*l.Parts()[0][0]).minY, 10.0 * f, 0.5 * f) << units;
    }
}

// Both the file and the setting leave the unit open and no answer is queued. The spline must then
// keep its numbers, with the lowest point still near 10.
TEST(DxfSplines, UnitlessFileWithoutAChoiceReadsSplinesUnscaled)
{
    TDxfText d = Doc(true, 0);
    d.Spline(ClosedSplineCtrl(), 3).EndEntities();
    TLoad l;
    l.env.insUnits = 0;
    ASSERT_TRUE(l.Run(d.Lines()));
    EXPECT_NEAR(BoxOf(*l.Parts()[0][0]).minY, 10.0, 0.5);
}

// The test assumes nothing about where the contour starts or which way it runs: it looks through
// all points for the one nearest to (100, 10), the last control point.
TEST(DxfSplines, RationalSplineReachesItsEndPoint)
{
    TDxfText d = Doc();
    d.Spline({{10, 10}, {40, 80}, {70, -20}, {100, 10}}, 3).Line(100, 10, 10, 10).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    const TContour& c = *l.Parts()[0][0];
    double nearest = 1e300;
    for (const auto& p : c)
        nearest = std::min(nearest, std::hypot(p.X - 100.0, p.Y - 10.0));
    EXPECT_NEAR(nearest, 0.0, 1e-6);
}

// Two splines in one file each exceed the limit by five control points, yet the reporter must hold
// a single message. The result of the load is left open; only the message is checked.
TEST(DxfSplines, VertexLimitMessageIsShownOncePerLoad)
{
    std::vector<std::pair<double, double>> ctrl;
    // The points creep along x and switch between two heights, so no two neighbours coincide and
    // each of them counts as a vertex of its own.
    for (int i = 0; i < TBSpline::MaxVertices + 5; ++i)
        ctrl.push_back({1.0 + i * 0.01, 1.0 + (i % 2)});
    TDxfText d = Doc();
    d.Spline(ctrl, 3).Spline(ctrl, 3).EndEntities();
    TLoad l;
    TRecordingReporter reporter;
    l.env.reporter = &reporter;
    l.store->SplineType = 1;
    l.Run(d.Lines());
    EXPECT_EQ(reporter.Count(), 1u);
    EXPECT_TRUE(reporter.Contains("Maximum number of vertices reached."));
}

// ---- Units ----

struct TUnitCase {
    const char* name;
    int setting;                  // DXF_PARSER_INSUNITS
    std::optional<int> insUnits;  // $INSUNITS of the file
    // Taken in order, one for each question. nullopt stands for a dialog closed without a choice.
    std::vector<std::optional<TUnitChoice>> answers;
    // Millimetres for one unit of the file, so 25.4 for inches.
    double factor;
    // How often the user must have been asked, which also catches a needless question when the
    // unit is already known.
    size_t questions;
};

class Units : public ::testing::TestWithParam<TUnitCase> {};

// The square checks lines and the circle checks a centre and a radius. Areas grow with the square
// of the factor, so in inches 100 becomes 64516, while the right edge of the circle goes from 6 +
// 2 = 8 to 203.2. The circle lies inside the square and so is contour 1.
TEST_P(Units, DecideTheScaleOfEveryCoordinate)
{
    TDxfText d = Doc(true, GetParam().insUnits);
    SquareLines(d, 1, 1, 10).Circle(6, 6, 2).EndEntities();
    TLoad l;
    l.env.insUnits = GetParam().setting;
    for (const auto& a : GetParam().answers)
        l.dialogs.unitAnswers.push_back(a);
    ASSERT_TRUE(l.Run(d.Lines()));
    const double f = GetParam().factor;
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 100.0 * f * f, 1e-6 * f * f);
    EXPECT_NEAR(BoxOf(*l.Parts()[0][1]).maxX, 8.0 * f, 0.01 * f);
    EXPECT_EQ(l.dialogs.unitQuestions.size(), GetParam().questions);
}

// A setting of 4 or 1 wins over the unit in the file. A setting of 0 leaves it to the file, and
// the question comes when the file says 0, says nothing, or names a unit other than inches and
// millimetres, such as 6 for metres. A closed dialog is shown once more; closed again, the file is
// read unscaled.
INSTANTIATE_TEST_SUITE_P(
    Choices, Units,
    ::testing::Values(TUnitCase{"setting_millimetres", 4, 1, {}, 1.0, 0},
                      TUnitCase{"setting_inches", 1, 4, {}, 25.4, 0},
                      TUnitCase{"file_inches", 0, 1, {}, 25.4, 0},
                      TUnitCase{"file_millimetres", 0, 4, {}, 1.0, 0},
                      TUnitCase{"unitless_answered_inches", 0, 0, {TUnitChoice{1, false}}, 25.4, 1},
                      TUnitCase{"unitless_answered_millimetres", 0, 0, {TUnitChoice{0, false}}, 1.0, 1},
                      TUnitCase{"unitless_closed_twice", 0, 0, {std::nullopt, std::nullopt}, 1.0, 2},
                      TUnitCase{"no_header_asked_once", 0, std::nullopt, {TUnitChoice{1, false}}, 25.4, 1},
                      TUnitCase{"other_unit_code_asks", 0, 6, {TUnitChoice{0, false}}, 1.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The true in the answer extends it to the later files of the call. The second file states
// millimetres and is still read in inches: its area is 100 * 25.4 * 25.4 = 64516, with one
// question for both files.
TEST(DxfUnits, ApplyToAllFilesSkipsTheQuestionAndTheFileUnits)
{
    TDxfText a = Doc(true, 0);
    SquareLines(a, 1, 1, 10).EndEntities();
    TDxfText b = Doc(true, 4);
    SquareLines(b, 1, 1, 10).EndEntities();
    TLoad l;
    l.env.insUnits = 0;
    l.dialogs.unitAnswers.push_back(TUnitChoice{1, true});
    ASSERT_TRUE(l.Run({a.Lines(), b.Lines()}));
    ASSERT_EQ(l.PartCount(), 2);
    EXPECT_EQ(l.dialogs.unitQuestions.size(), 1u);
    EXPECT_NEAR(test::Area(*l.Parts()[1][0]), 100.0 * 25.4 * 25.4, 1e-3);
}

// ---- Reading range and skipped entities ----

TEST(DxfRange, TextEndsTheReadingOfAForeignFile)
{
    // One square stands on each side of the TEXT entity. Only the first may become a part, since
    // reading stops at the text.
    TDxfText d = Doc();
    SquareLines(d, 1, 1, 10);
    d.Group(0, "TEXT").Group(8, "0").Group(10, 5.0).Group(20, 5.0).Group(40, 2.5).Group(1, "label");
    SquareLines(d, 100, 1, 10).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    EXPECT_EQ(l.PartCount(), 1);
}

// A 999 comment turns on the reading rules for the program's own layouts. The square on the Frame
// layer comes before the first Shapes entity and is skipped, and TEXT does not end the reading as
// it does in a foreign file, so the squares at x = 100 and x = 200 both become parts.
TEST(DxfRange, OwnSheetLayoutIsReadFromItsFirstShapesEntity)
{
    TDxfText d = Doc();
    d.Group(999, "Veltrop sheet layout");
    SquareLines(d, 1, 1, 10, "Frame");
    SquareLines(d, 100, 1, 10, "Shapes");
    d.Group(0, "TEXT").Group(8, "Shapes").Group(10, 5.0).Group(20, 5.0).Group(40, 2.5).Group(1, "label");
    SquareLines(d, 200, 1, 20, "Shapes").EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 2);
    EXPECT_NEAR(BoxOf(*l.Parts()[0][0]).minX, 100.0, 1e-9);
}

// Each ignored entity carries coordinates under the same group codes as real geometry, placed far
// from the square at 300, 700 and 900. A stray point would push the box beyond 1 + 100 = 101 or
// raise the count above the four corners and the closing point. The square inside the block
// definition must not appear either.
TEST(DxfRange, InsertAndOtherEntitiesAddNoPoints)
{
    TDxfText d(true);
    d.Header(4);
    d.Group(0, "SECTION").Group(2, "BLOCKS").Group(0, "BLOCK").Group(2, "B1").Group(10, 0.0).Group(20, 0.0);
    SquareLines(d, 0, 0, 5).Group(0, "ENDBLK").Group(0, "ENDSEC");
    d.BeginEntities();
    SquareLines(d, 1, 1, 100);
    d.Group(0, "INSERT").Group(8, "0").Group(2, "B1").Group(10, 300.0).Group(20, 300.0).Group(41, 2.0).Group(50, 30.0);
    d.Group(0, "POINT").Group(8, "0").Group(10, 700.0).Group(20, 700.0);
    d.Group(0, "HATCH").Group(8, "0").Group(10, 0.0).Group(20, 0.0).Group(10, 900.0).Group(20, 900.0);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    const TBox b = BoxOf(*l.Parts()[0][0]);
    EXPECT_EQ(b.maxX, 101.0);
    EXPECT_EQ(b.maxY, 101.0);
    EXPECT_EQ(l.Parts()[0][0]->Count(), 5);
}

// This refusal ends the whole call, unlike a damaged file, which is left out alone. The first file
// keeps its part, the second is refused, and the good third file is not loaded, so the count stays
// at 1 and the call returns false.
TEST(DxfProfiles, OwnProfilesLayoutIsRefusedAndEarlierFilesStay)
{
    TDxfText a = Doc();
    SquareLines(a, 1, 1, 10).EndEntities();
    TDxfText b = Doc();
    b.Group(999, "Veltrop").Group(999, "Segments");
    SquareLines(b, 1, 1, 10).EndEntities();
    TLoad l;
    TRecordingReporter reporter;
    l.env.reporter = &reporter;
    l.env.nestingType = "PROFILES";
    EXPECT_FALSE(l.Run({a.Lines(), b.Lines(), a.Lines()}));
    EXPECT_EQ(l.PartCount(), 1);
    EXPECT_TRUE(reporter.Contains("Re-loading profile layer(s) created for SheetCam rotary plugin is not supported yet!"));
}

// 70 files of 30 separate circles offer 2100 parts. The count must stop at MAX_PARTS over the
// whole call and not per file, and reaching the limit is no failure: the load still returns true.
TEST(DxfLimits, PartLimitHoldsAcrossTheFilesOfACall)
{
    TDxfText d = Doc();
    for (int i = 0; i < 30; ++i)
        d.Circle(10.0 + 30.0 * i, 10.0, 5.0);
    d.EndEntities();
    const auto lines = d.Lines();
    std::vector<std::vector<std::string>> files(70, lines);
    TLoad l;
    ASSERT_TRUE(l.Run(files));
    EXPECT_EQ(l.PartCount(), MAX_PARTS);
}

// ---- Damaged input ----

// Each damaged file names the line of its fault: the first line that reads `at`. The file is
// refused alone: the good file before it keeps its part; alone, it gives no part.
struct TBadCase {
    const char* name;
    std::string text;
    // Compared with whole lines after splitting. For a bad value it is the value itself; for a
    // spline with bad knots it is the entity name, because the fault belongs to no single line.
    const char* at;
};

class DamagedFile : public ::testing::TestWithParam<TBadCase> {};

// The same bad file is loaded twice. Alone it makes the call fail; after a good file the call
// succeeds, and the last diagnostic points to file 2. File and line numbers both count from 1,
// hence the + 1 on the index.
TEST_P(DamagedFile, FailsCleanlyWithADiagnosticNamingTheLine)
{
    TDxfText good = Doc();
    SquareLines(good, 1, 1, 10).EndEntities();
    const auto bad = SplitDxfLines(GetParam().text);
    {
        TLoad alone;
        EXPECT_FALSE(alone.Run({bad}));
        EXPECT_EQ(alone.PartCount(), 0);
    }
    TLoad l;
    EXPECT_TRUE(l.Run({good.Lines(), bad}));
    EXPECT_EQ(l.PartCount(), 1) << "the good file's part";
    ASSERT_FALSE(l.store->diagnostics.empty());
    const auto& d = l.store->diagnostics.back();
    EXPECT_EQ(d.file, 2) << d.text;
    const auto at = std::find(bad.begin(), bad.end(), std::string(GetParam().at));
    ASSERT_NE(at, bad.end());
    EXPECT_EQ(d.line, at - bad.begin() + 1) << d.text;
}

const std::string kEntities = "0\nSECTION\n2\nENTITIES\n";

// A cubic spline with 4 control points needs 4 + 3 + 1 = 8 knots. The equal_knots case has all 8
// but with one value, so the curve has no parameter range; the mismatch case gives only 3. The
// number cases cover text, an infinity, and 1e999, which is too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedFile,
    ::testing::Values(
        TBadCase{"non_numeric_coordinate", kEntities + "0\nLINE\n8\n0\n10\nabc\n20\n5\n30\n0\n11\n1\n21\n1\n0\nENDSEC\n", "abc"},
        TBadCase{"infinite_coordinate", kEntities + "0\nLINE\n8\n0\n10\ninf\n20\n5\n30\n0\n11\n1\n21\n1\n0\nENDSEC\n", "inf"},
        TBadCase{"overflowing_coordinate", kEntities + "0\nLINE\n8\n0\n10\n1e999\n20\n5\n30\n0\n0\nENDSEC\n", "1e999"},
        TBadCase{"binary_dxf", "AutoCAD Binary DXF\r\n\x1a\n" + kEntities, "AutoCAD Binary DXF"},
        TBadCase{"equal_knots", kEntities + "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n"
                                             "40\n1\n40\n1\n40\n1\n40\n1\n40\n1\n40\n1\n40\n1\n40\n1\n"
                                             "10\n1\n20\n1\n10\n2\n20\n2\n10\n3\n20\n1\n10\n4\n20\n2\n0\nENDSEC\n", "SPLINE"},
        TBadCase{"knot_count_mismatch", kEntities + "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n3\n73\n4\n74\n0\n"
                                                    "40\n0\n40\n0.5\n40\n1\n"
                                                    "10\n1\n20\n1\n10\n2\n20\n2\n10\n3\n20\n1\n10\n4\n20\n2\n0\nENDSEC\n", "SPLINE"},
        TBadCase{"non_numeric_radius", kEntities + "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n30\n0\n40\nxyz\n0\nENDSEC\n", "xyz"},
        TBadCase{"non_numeric_bulge", kEntities + "0\nLWPOLYLINE\n8\n0\n100\nAcDbPolyline\n90\n2\n70\n0\n"
                                                  "10\n1\n20\n1\n42\nnope\n10\n5\n20\n5\n0\nENDSEC\n", "nope"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfDamaged, DiagnosticNamesTheFileAndLine)
{
    TLoad l;
    EXPECT_FALSE(l.Run(SplitDxfLines(kEntities + "0\nLINE\n8\n0\n10\nabc\n20\n5\n0\nENDSEC\n")));
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    EXPECT_EQ(l.store->diagnostics[0].file, 1);
    EXPECT_EQ(l.store->diagnostics[0].line, 10);
}

// One file is passed with an empty second list. The call must fail, and the part from the
// successful load before it must be gone as well.
TEST(DxfDamaged, ListsOfDifferentLengthAreRefused)
{
    TDxfText d = Doc();
    SquareLines(d, 1, 1, 10).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    EXPECT_FALSE(LoadDxfFiles(*l.store, l.env, {d.Lines()}, {}));
    EXPECT_EQ(l.PartCount(), 0);
}

// Two files without any geometry, one without lines and one of plain text, must fail the call
// without leaving a part behind.
TEST(DxfDamaged, EmptyAndNonDxfFilesGiveNoPart)
{
    TLoad l;
    EXPECT_FALSE(l.Run({std::vector<std::string>{}, SplitDxfLines("hello\nworld\n")}));
    EXPECT_EQ(l.PartCount(), 0);
}

// Cuts the text at every seventh character, so files end inside group codes, numbers and entity
// names, starting with an empty file. The result is ignored because a long enough piece already
// holds the complete square and may load.
TEST(DxfDamaged, TruncatedFilesNeverThrow)
{
    TDxfText d = Doc();
    SquareLines(d, 1, 1, 10).Circle(5, 5, 2).LwPolyline(RoundedRect(20, 20, 30, 30, 5), true);
    d.Spline(ClosedSplineCtrl(), 3).EndEntities();
    const std::string text = d.Text();
    for (size_t cut = 0; cut < text.size(); cut += 7) {
        TLoad l;
        EXPECT_NO_THROW(l.Run(SplitDxfLines(text.substr(0, cut))));
    }
}

// The empty third line has to survive: group codes and values are told apart by their position in
// pairs, so a dropped line would shift all that follow, and line numbers in messages would be
// wrong too. The final line break adds no fifth line.
TEST(SplitDxfLines, TrimsBlanksAndControlCharactersAndKeepsEmptyLines)
{
    const auto lines = SplitDxfLines("  0\r\nLINE \t\r\n\r\n\x01 10\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "LINE");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "10");
}

} // namespace

namespace {

// ---- Resource limits ----

TEST(DxfLimits, PointBudgetEndsTheLoadCleanly)
{
    // Twenty circles of radius 40 stand 100 apart, so none touches another and each one adds its
    // full number of points to the budget.
    TDxfText d = Doc();
    for (int i = 0; i < 20; ++i)
        d.Circle(100.0 * (i + 1), 100.0, 40.0);
    d.EndEntities();
    TLoad l;
    l.env.maxPoints = 10000;
    // Running out of points fails the whole file. The circles already finished are not kept as
    // parts.
    EXPECT_FALSE(l.Run(d.Lines()));
    EXPECT_EQ(l.PartCount(), 0);
    ASSERT_FALSE(l.store->diagnostics.empty());
    const auto& diag = l.store->diagnostics.back();
    EXPECT_NE(diag.text.find("points"), std::string::npos);
    // The circle whose points break the budget is named: 10000 points at 0.1 mm hold the
    // first three circles of 40 mm (2514 points each) and end inside the fourth.
    const auto lines = d.Lines();
    // The line counts from 1 and 0 means that no line is named, so this check has to come before
    // the subtraction below.
    ASSERT_GT(diag.line, 0);
    EXPECT_EQ(lines[static_cast<size_t>(diag.line - 1)], "CIRCLE");
    // Three circles take 7542 points and the fourth would bring the total to 10056. Because the
    // line counts from 1, the range ends just behind the named line and so includes it, which
    // makes the count 4.
    EXPECT_EQ(std::count(lines.begin(), lines.begin() + diag.line, std::string("CIRCLE")), 4) << diag.line;
}

// Every end point coincides with the ends of all the other lines, the worst case for a search of
// neighbours. The load must succeed within its limits and give one part.
TEST(DxfLimits, StackedEntitiesChainWithoutBlowingUp)
{
    // Thousands of copies of one line on one spot: chaining must stay near-linear.
    TDxfText d = Doc();
    for (int i = 0; i < 20000; ++i)
        d.Line(1.5, 1.5, 11.5, 1.5);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    EXPECT_EQ(l.PartCount(), 1);
}

// Calls the chaining directly, so the exception itself can be seen. The 100 runs lie on one spot,
// which gives each of them many candidates to try.
TEST(ChainingBudget, ExhaustedBudgetFailsTheChaining)
{
    TRuns runs;
    for (int i = 0; i < 100; ++i) {
        TRun r;
        r.Add(TTocka{1.5, 1.5});
        r.Add(TTocka{11.5, 1.5});
        runs.push_back(r);
    }
    TPartsSegmentsListInfo info;
    PartsContoursList set;
    auto markers = std::make_unique<ContourFlagTable>();
    TWorkBudget budget;
    // Ten units of work cannot cover 100 runs. The chaining must then throw and not return with a
    // partial result.
    budget.left = 10;
    EXPECT_THROW(createPartContours(runs, info, 0.1, set, *markers, &budget), EWorkLimit);
}

// A missing dialog object is allowed. With the unit left open by both the file and the setting,
// the square keeps its side of 10 and its area of 100.
TEST(DxfDialogs, WithoutDialogsAUnitlessFileIsReadUnscaled)
{
    TDxfText d = Doc(true, 0);
    SquareLines(d, 1, 1, 10).EndEntities();
    TLoad l;
    l.env.insUnits = 0;
    l.env.dialogs = nullptr;
    ASSERT_TRUE(l.Run(d.Lines()));
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 100.0, 1e-9);
}

} // namespace

// One coordinate bound for both readers: a value beyond 1e7 mm refuses the file with a
// diagnostic naming its line, so no overflowed area or NaN is reported as a part.
struct TBoundCase {
    const char* name;
    // The right edge of a rectangle 100 high, in millimetres because the file's unit code is 4.
    double x;
    bool loads;
};
class CoordinateBound : public ::testing::TestWithParam<TBoundCase> {};

// In a refused case the value first appears as the end of the first LINE, and that line must be
// named although later entities repeat it. For 1e308 the area would overflow a double, which is
// what the finite check guards against in the case that loads.
TEST_P(CoordinateBound, RefusesValuesBeyondTenKilometres)
{
    const auto& c = GetParam();
    test::TDxfText t;
    t.Header(4).BeginEntities();
    t.Line(0, 0, c.x, 0).Line(c.x, 0, c.x, 100).Line(c.x, 100, 0, 100).Line(0, 100, 0, 0);
    t.EndEntities();
    const auto lines = t.Lines();
    test::TLoad l;
    EXPECT_EQ(l.Run(lines), c.loads);
    if (c.loads) {
        ASSERT_EQ(l.PartCount(), 1);
        EXPECT_TRUE(std::isfinite(test::Area(*l.Parts()[0][0])));
        return;
    }
    EXPECT_TRUE(l.store->parts.empty());
    ASSERT_FALSE(l.store->diagnostics.empty());
    const auto& d = l.store->diagnostics.front();
    EXPECT_NE(d.text.find("1e7"), std::string::npos) << d.text;
    ASSERT_GT(d.line, 0);
    ASSERT_LE(d.line, static_cast<int>(lines.size()));
    // The named line holds the offending value, and it is the first such line.
    const auto beyond = [](const std::string& s) {
        // A line counts only when all of it reads as a number, so entity and layer names are
        // passed over.
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // Written as a negated <= so that NaN, which fails every comparison, counts as beyond the
        // bound too.
        return end != s.c_str() && *end == 0 && !(std::fabs(v) <= 1e7);
    };
    EXPECT_TRUE(beyond(lines[static_cast<size_t>(d.line - 1)])) << lines[static_cast<size_t>(d.line - 1)];
    EXPECT_EQ(std::find_if(lines.begin(), lines.end(), beyond) - lines.begin() + 1, d.line);
}

// 1e15 would still give a finite area, so that case shows that the bound itself refuses the file
// and not only an overflow. 1.5e7 lies just above the limit, and 10000 is ordinary work.
INSTANTIATE_TEST_SUITE_P(DxfDamaged, CoordinateBound,
                         ::testing::Values(TBoundCase{"Huge1e308", 1e308, false}, TBoundCase{"Huge1e15", 1e15, false},
                                           TBoundCase{"JustAbove1e7", 1.5e7, false},
                                           TBoundCase{"TenMetres", 10000.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines end and start 10 apart, at (10, 0) and (20, 0), so they cannot be chained. One
// diagnostic must cover the file, not one for each loose line.
TEST(DxfDamaged, FileWithoutAClosedContourSaysSo)
{
    test::TDxfText t;
    t.Header(4).BeginEntities().Line(0, 0, 10, 0).Line(20, 0, 30, 5).EndEntities();
    test::TLoad l;
    EXPECT_FALSE(l.Run(t.Lines()));
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    EXPECT_EQ(l.store->diagnostics[0].file, 1);
    EXPECT_NE(l.store->diagnostics[0].text.find("no closed contour"), std::string::npos);
}

// An open outline beside a part is left out with a warning naming the file and the line of
// the outline's entity; a file of a call that gives no part names its first open outline.
TEST(DxfDamaged, OpenOutlinesAreNamedByTheirLine)
{
    // The two files separate the two kinds of message. The first gives a part, so its open outline
    // is only a warning to the reporter. The second gives none, so it gets the only stored
    // diagnostic, while the call still succeeds thanks to the first file.
    test::TDxfText a;
    a.Header(4).BeginEntities().LwPolyline({{1, 1}, {50, 1}, {50, 50}, {1, 50}}, true);
    a.LwPolyline({{100, 1}, {150, 1}, {150, 50}, {100, 50}}, false).EndEntities();
    test::TDxfText b;
    b.Header(4).BeginEntities().Line(0, 0, 5, 0).Polyline({{0, 100}, {50, 100}, {50, 150}, {10, 150}}, false);
    b.EndEntities();
    const auto linesA = a.Lines(), linesB = b.Lines();
    test::TLoad l;
    TRecordingReporter reporter;
    l.env.reporter = &reporter;
    ASSERT_TRUE(l.Run({linesA, linesB}));
    EXPECT_EQ(l.PartCount(), 1);
    // The inner search finds the closed polyline and the outer one starts just after it, so this
    // is the open one. The last + 1 turns the index into a line number.
    const int secondPolyline =
        static_cast<int>(std::find(std::find(linesA.begin(), linesA.end(), "LWPOLYLINE") + 1, linesA.end(),
                                   "LWPOLYLINE") - linesA.begin()) + 1;
    const std::string warning = "file1.dxf, line " + std::to_string(secondPolyline) +
                                ": 1 outline is not closed (open lines or arcs) and was left out";
    EXPECT_TRUE(reporter.Contains(warning)) << warning;
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    const auto& d = l.store->diagnostics[0];
    EXPECT_EQ(d.file, 2);
    EXPECT_NE(d.text.find("no closed contour found"), std::string::npos) << d.text;
    // The single LINE stands first in the second file but does not count as an outline, so the
    // open POLYLINE after it is the one named.
    EXPECT_EQ(d.line, std::find(linesB.begin(), linesB.end(), "POLYLINE") - linesB.begin() + 1) << d.text;
}

TEST(DxfDamaged, EmptyFileOfACallIsNamed)
{
    test::TDxfText a;
    a.Header(4).BeginEntities().LwPolyline({{1, 1}, {50, 1}, {50, 50}, {1, 50}}, true).EndEntities();
    test::TLoad l;
    ASSERT_TRUE(l.Run({a.Lines(), std::vector<std::string>{}}));
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    EXPECT_EQ(l.store->diagnostics[0].file, 2);
    EXPECT_EQ(l.store->diagnostics[0].line, 0);
    EXPECT_EQ(l.store->diagnostics[0].text, "the file is empty");
}

// A file that is not DXF text is refused as such before any question is asked; a drawing of
// open lines and arcs only says that it has no closed contour and gives no part. Each names
// its line: a fixed one, or the first line holding `entity` (the entity that breaks the rule).
struct TNotAPartCase {
    const char* name;
    std::string text;
    const char* cause;
    // Compared only when entity is nullptr; 0 then means that the diagnostic names no line. Rows
    // with an entity pass 0 as a filler.
    int line;
    const char* entity = nullptr;
};
class NotAPart : public ::testing::TestWithParam<TNotAPartCase> {};

// The question is checked only for files that are not DXF text at all. The other rows check the
// cause, the line and the missing part.
TEST_P(NotAPart, IsRefusedWithItsCauseAndNoQuestion)
{
    const auto& c = GetParam();
    test::TLoad l;
    l.env.insUnits = 0; // a unitless file would ask for its unit
    // With an answer ready, a question asked too early would still leave its trace in
    // unitQuestions.
    l.dialogs.unitAnswers.push_back(TUnitChoice{});
    EXPECT_FALSE(l.Run(SplitDxfLines(c.text)));
    EXPECT_EQ(l.PartCount(), 0);
    ASSERT_FALSE(l.store->diagnostics.empty());
    const auto& d = l.store->diagnostics.front();
    EXPECT_NE(d.text.find(c.cause), std::string::npos) << d.text;
    if (c.entity == nullptr) {
        EXPECT_EQ(d.line, c.line) << d.text;
    } else {
        const auto lines = SplitDxfLines(c.text);
        const auto first = std::find(lines.begin(), lines.end(), std::string(c.entity));
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(d.line, first - lines.begin() + 1) << d.text;
    }
    // A message may quote nothing raw from a binary file: each byte must be 0x20 or above. The
    // cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char ch : d.text)
        EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << d.text;
    if (std::string(c.cause) == "not a DXF file") {
        EXPECT_TRUE(l.dialogs.unitQuestions.empty());
    }
}

// The arc is the third entity, yet it is the one to be named: a single straight line does not
// count as an outline while there is an arc to point to.
std::string OpenLinesAndAnArc()
{
    test::TDxfText t;
    t.Header(0).BeginEntities().Line(0, 0, 100, 0).Line(0, 50, 100, 80).Arc(200, 200, 30, 0, 120).EndEntities();
    return t.Text();
}

// Two loose lines: no run is an outline, the first run's entity is named.
std::string OpenLinesOnly()
{
    test::TDxfText t;
    t.Header(0).BeginEntities().Line(0, 0, 100, 0).Line(0, 50, 100, 80).EndEntities();
    return t.Text();
}

// Entities the reader does not read: no line applies (line 0).
std::string TextOnly()
{
    test::TDxfText t;
    t.Header(0).BeginEntities();
    t.Group(0, "TEXT").Group(8, "0").Group(10, 5.0).Group(20, 5.0).Group(40, 2.5).Group(1, "hello");
    t.EndEntities();
    return t.Text();
}

// The part that breaks the bound is named, not the first part of the file.
std::string SmallSquareThenOneOfTwoKilometres()
{
    // The small square is an LWPOLYLINE and the large part a POLYLINE, so the search for the
    // entity name can only find the second one.
    test::TDxfText t;
    t.Header(4).BeginEntities().LwPolyline({{1, 1}, {20, 1}, {20, 20}, {1, 20}}, true);
    t.Polyline({{5000, 1}, {2e6, 1}, {2e6, 2e6}, {5000, 2e6}}, true).EndEntities();
    return t.Text();
}

// Each coordinate is well below the bound of 1e7 and passes it. The side of 1999999 mm then breaks
// the separate limit of 1000000 mm on the size of a part.
std::string SquareOfTwoKilometres()
{
    test::TDxfText t;
    t.Header(4).BeginEntities().LwPolyline({{1, 1}, {2e6, 1}, {2e6, 2e6}, {1, 2e6}}, true).EndEntities();
    return t.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NotAPart,
    ::testing::Values(TNotAPartCase{"program", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\n>\0\x01\0", 16), "not a DXF file", 1},
                      TNotAPartCase{"random_bytes", std::string("\x93\x11\xfe" "a\n\x05\x99\n\0\0\n", 11), "not a DXF file", 1},
                      TNotAPartCase{"other_text", "Dear reader,\nthis is a letter.\n", "not a DXF file", 1},
                      TNotAPartCase{"binary_after_a_good_start", std::string("0\nSECTION\n2\nENTITIES\n0\nLI\0NE\n", 29),
                                    "not a DXF file", 6},
                      TNotAPartCase{"open_lines_and_an_arc", OpenLinesAndAnArc(), "no closed contour found", 0, "ARC"},
                      TNotAPartCase{"open_lines_only", OpenLinesOnly(), "no closed contour found", 0, "LINE"},
                      TNotAPartCase{"no_entity_read", TextOnly(), "holds no line, arc", 0},
                      TNotAPartCase{"part_of_two_kilometres", SquareOfTwoKilometres(),
                                    "more than the 1000000 mm a part may measure", 0, "LWPOLYLINE"},
                      TNotAPartCase{"second_part_of_two_kilometres", SmallSquareThenOneOfTwoKilometres(),
                                    "more than the 1000000 mm a part may measure", 0, "POLYLINE"}),
    [](const auto& info) { return std::string(info.param.name); });
