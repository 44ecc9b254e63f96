/*
 * The tests fix the behaviour of the small geometry functions: distances, angles, rounding,
 * segment and line crossings, triangles, circle centres and circle fitting. Much of the weight is
 * on the edges of each definition, such as which end of an angle range is included or whether
 * touching counts as crossing. Failure is signalled in different ways, by NaN or infinity, by the
 * point (-1, -1), or by a false return, and each group checks the form its function uses. Exact
 * comparison is used where the result must be exact, and a tolerance where trigonometry or roots
 * round.
 */
#include "geometry/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {
constexpr double Pi = std::numbers::pi;
// The point (-1, -1) stands for no crossing, so a real crossing at exactly that place could not be
// told apart. No expected crossing in these tests lies there.
bool IsNone(const TTocka& p) { return p.X == -1.0 && p.Y == -1.0; }
} // namespace

TEST(Primitives, DistancesAndPoints)
{
    EXPECT_DOUBLE_EQ(UdaljenostDvajuTocaka(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5.0);
    EXPECT_EQ(PointDistance(2, 3, 2, 3), 0.0);
    EXPECT_EQ(MidPoint(0, 0, 10, -4), (TTocka{5, -2}));
    // First minus second: 5 - 2 gives 3 and 7 - 10 gives -3.
    EXPECT_EQ(PointDifference({5, 7}, {2, 10}), (TTocka{3, -3}));
    // The angle is in degrees. A tolerance is needed because the cosine of 90 degrees is not
    // exactly zero in floating point, so X comes out near 1.
    const TTocka p = PointAtAngle({1, 1}, 2, 90);
    EXPECT_NEAR(p.X, 1.0, 1e-12);
    EXPECT_NEAR(p.Y, 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(DegreesToRadians(180), Pi);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(Pi / 2), 90.0);
}

TEST(Primitives, VectorAngle)
{
    // The Y component comes first, as in std::atan2, so (1, 0) points up and gives a quarter turn.
    // It is no drop-in for atan2, which gives pi for (0, -1) and 0 at the origin where this
    // function gives NaN.
    EXPECT_DOUBLE_EQ(VectorAngle(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(VectorAngle(1, 0), Pi / 2);
    EXPECT_DOUBLE_EQ(VectorAngle(-1, 0), -Pi / 2);
    EXPECT_NEAR(VectorAngle(1, -1), 3 * Pi / 4, 1e-12);
    EXPECT_TRUE(std::isnan(VectorAngle(0, -1))) << "no value on the negative X axis";
    EXPECT_TRUE(std::isnan(VectorAngle(0, 0))) << "no value at the origin";
}

struct AngleCase {
    const char* name;
    double in;
    double out;
};
class NormalizeAngle : public ::testing::TestWithParam<AngleCase> {};
TEST_P(NormalizeAngle, InRange)
{
    const double r = NormalizeAngle360(GetParam().in);
    EXPECT_DOUBLE_EQ(r, GetParam().out);
    // Checked apart from the value, because 360 itself must never come out.
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 360.0);
}
// Adding 360 to -1e-20 rounds to exactly 360, which is outside the half-open range, so this input
// has to end as 0. The huge value is ten billion full turns plus 90, which repeated subtraction of
// 360 could not handle in reasonable time.
INSTANTIATE_TEST_SUITE_P(Primitives, NormalizeAngle,
    ::testing::Values(AngleCase{"Zero", 0, 0}, AngleCase{"Full", 360, 0}, AngleCase{"Double", 720, 0},
                      AngleCase{"Minus30", -30, 330}, AngleCase{"Minus720", -720, 0},
                      AngleCase{"Over", 370.5, 10.5}, AngleCase{"Huge", 3.6e12 + 90, 90},
                      AngleCase{"TinyNegative", -1e-20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, NormalizeAngleEndsForNonFinite)
{
    // Adding or subtracting full turns never brings an infinite angle into range, so the function
    // must answer NaN and not loop.
    EXPECT_TRUE(std::isnan(NormalizeAngle360(std::nan(""))));
    EXPECT_TRUE(std::isnan(NormalizeAngle360(INFINITY)));
    EXPECT_TRUE(std::isnan(NormalizeAngle360(-INFINITY)));
}

TEST(Primitives, AngleOnCircle)
{
    const TTocka c{3, 4};
    // All four points lie at distance 5 from (3, 4). The range here is open at 0 and closed at 2
    // pi, the reverse of NormalizeAngle360, so the two results cannot be mixed without care.
    EXPECT_DOUBLE_EQ(nadjiKutTockeNaKruznici(c, {8, 4}), 2 * Pi) << "+X gives 2pi, not 0";
    EXPECT_DOUBLE_EQ(nadjiKutTockeNaKruznici(c, {-2, 4}), Pi);
    EXPECT_DOUBLE_EQ(nadjiKutTockeNaKruznici(c, {3, 9}), Pi / 2);
    EXPECT_DOUBLE_EQ(nadjiKutTockeNaKruznici(c, {3, -1}), 3 * Pi / 2);
}

struct RoundCase {
    const char* name;
    double value;
    int decimals;
    double out;
};
class RoundDecimals : public ::testing::TestWithParam<RoundCase> {};
TEST_P(RoundDecimals, Exact)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(GetParam().value, GetParam().decimals), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Primitives, RoundDecimals,
    ::testing::Values(RoundCase{"UpOneDecimal", 1.25, 1, 1.3}, RoundCase{"NegativeTowardZero", -1.26, 1, -1.2},
                      RoundCase{"StoredBelowHalf", 1.005, 2, 1.0},
                      RoundCase{"StoredAboveHalf", 2.345, 2, 2.35}, RoundCase{"HalfUp", 2.5, 0, 3},
                      RoundCase{"NegativeHalf", -2.5, 0, -2}, RoundCase{"NegativeDecimals", 7.6, -3, 8},
                      RoundCase{"EightDecimals", 0.123456784, 8, 0.12345678}),
    [](const auto& info) { return std::string(info.param.name); });

// The bulge is the tangent of a quarter of the arc's angle, so 180 degrees gives tan 45° = 1 and
// 90 degrees gives tan 22.5°.
TEST(Primitives, BulgeFromRadius)
{
    // A half circle: chord = diameter gives bulge 1.
    EXPECT_NEAR(BulgeFromRadius({0, 0}, {10, 0}, 5), 1.0, 1e-12);
    // Quarter circle of radius 10: bulge tan(22.5 deg).
    EXPECT_NEAR(BulgeFromRadius({10, 0}, {0, 10}, 10), std::tan(Pi / 8), 1e-12);
    // Impossible input is not reported otherwise, so a caller has to test the result with
    // std::isfinite.
    EXPECT_FALSE(std::isfinite(BulgeFromRadius({1, 1}, {1, 1}, 5))) << "coincident points";
    EXPECT_TRUE(std::isnan(BulgeFromRadius({0, 0}, {20, 0}, 5))) << "chord longer than the diameter";
}

TEST(Primitives, CrossProductAndPointOnSegment)
{
    const VLTTocka a{0, 0}, b{10, 0};
    // The sign tells the side: looking from a to b, a positive value lies to the left. Here it is
    // 10 * 5 = 50, twice the area of the triangle.
    EXPECT_EQ(CrossProduct3(a, b, {5, 5}), 50.0);
    EXPECT_EQ(CrossProduct3(a, b, {5, -5}), -50.0);
    EXPECT_TRUE(PointOnSegment({5, 0}, a, b));
    EXPECT_TRUE(PointOnSegment({0, 0}, a, b)) << "end point";
    // Beyond the end, 5e-9 is accepted and 0.001 refused; sideways, 1e-6 is already too far for
    // this segment of length 10.
    EXPECT_TRUE(PointOnSegment({10 + 5e-9, 0}, a, b)) << "within the tolerance";
    EXPECT_FALSE(PointOnSegment({10.001, 0}, a, b)) << "collinear beyond the end";
    EXPECT_FALSE(PointOnSegment({5, 1e-6}, a, b));
}

// Each row states three different answers for the same pair of segments, since the three functions
// disagree as soon as the segments only touch.
struct SegCase {
    const char* name;
    TTocka a1, a2, b1, b2;
    bool intersect; // SegmentsIntersect (closed, touching counts)
    bool cross;     // SegmentsCross
    bool point;     // SegmentIntersectionPoint gives a point
};
class Segments : public ::testing::TestWithParam<SegCase> {};
TEST_P(Segments, AllThreeTests)
{
    const auto& c = GetParam();
    EXPECT_EQ(SegmentsIntersect(&c.a1, &c.a2, &c.b1, &c.b2), c.intersect);
    EXPECT_EQ(SegmentsIntersect(&c.b1, &c.b2, &c.a1, &c.a2), c.intersect) << "symmetric";
    EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross);
    // Swapping the segments must not change whether a point is found, just as for
    // SegmentsIntersect above.
    EXPECT_EQ(!IsNone(SegmentIntersectionPoint(c.a1, c.a2, c.b1, c.b2)), c.point);
    EXPECT_EQ(!IsNone(SegmentIntersectionPoint(c.b1, c.b2, c.a1, c.a2)), c.point) << "symmetric";
}
// SegmentsIntersect counts any contact, and SegmentIntersectionPoint needs a crossing inside both
// segments. SegmentsCross stands between them: an end lying on the other line acts as if it were
// on its left side. In the right-hand T the ends at (5, 0) and (5, -5) then fall on different
// sides and count as a crossing; in the left-hand T both fall on the left and do not. Collinear
// pairs have no two sides and never cross in this table.
INSTANTIATE_TEST_SUITE_P(Primitives, Segments,
    ::testing::Values(
        SegCase{"ProperCross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true, true},
        SegCase{"Disjoint", {0, 0}, {1, 0}, {5, 5}, {6, 6}, false, false, false},
        SegCase{"MeetAtEnds", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true, false, false},
        SegCase{"TTouchRightSide", {0, 0}, {10, 0}, {5, 0}, {5, -5}, true, true, false},
        SegCase{"TTouchLeftSide", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true, false, false},
        SegCase{"Parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false, false},
        SegCase{"CollinearOverlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true, false, false},
        SegCase{"CollinearApart", {0, 0}, {10, 0}, {11, 0}, {15, 0}, false, false, false},
        SegCase{"Coincident", {0, 0}, {10, 0}, {0, 0}, {10, 0}, true, false, false},
        SegCase{"DegeneratePointOnSegment", {0, 0}, {10, 0}, {4, 0}, {4, 0}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, SegmentsIntersectAbsentPoint)
{
    const VLTTocka a{0, 0}, b{10, 10}, c{0, 10}, d{10, 0};
    EXPECT_TRUE(SegmentsIntersect(&a, &b, &c, &d));
    // The points are passed by address, and a null one gives false; the first and the last
    // argument are tried.
    EXPECT_FALSE(SegmentsIntersect(nullptr, &b, &c, &d));
    EXPECT_FALSE(SegmentsIntersect(&a, &b, &c, nullptr));
}

TEST(Primitives, SegmentIntersectionPointValue)
{
    const TTocka p = SegmentIntersectionPoint({0, 0}, {10, 10}, {0, 10}, {10, 0});
    EXPECT_DOUBLE_EQ(p.X, 5.0);
    EXPECT_DOUBLE_EQ(p.Y, 5.0);
    // Both ends of the first segment coincide, so it has no direction and the division has no
    // usable result, even though the point lies on the other segment.
    EXPECT_TRUE(IsNone(SegmentIntersectionPoint({1, 1}, {1, 1}, {0, 0}, {2, 2}))) << "NaN becomes none";
}

// Segments that share an end point only touch, also where the parameters' rounding at
// coordinates near the parking position would put the shared point a hair inside both
// (each a short segment ending on a polygon vertex and the vertex's long edge: the kerf
// candidate test).
TEST(Primitives, SegmentsSharingAnEndPointNeverCrossFarFromTheOrigin)
{
    struct Case {
        // The segment q-v is the short one, v is the shared vertex and p-v is the long edge. In
        // the first case the lengths are about 3 and 439.
        TTocka q, v, p;
    };
    const Case cases[] = {
        {{30034.6496, 29847.3801}, {30036.1152, 29849.9603}, {29698.6722, 29569.0547}},
        {{29925.4621, 29792.4797}, {29924.7104, 29789.8693}, {29889.2425, 29727.2751}},
        {{29717.7548, 30275.4123}, {29719.3963, 30275.7871}, {30118.8363, 30557.5892}},
    };
    // The four calls vary which segment comes first and at which end v stands. Each arrangement
    // subtracts different coordinates and so rounds differently, and one good order would not
    // prove the others.
    for (const Case& c : cases) {
        EXPECT_TRUE(IsNone(SegmentIntersectionPoint(c.q, c.v, c.p, c.v))) << c.v.X;
        EXPECT_TRUE(IsNone(SegmentIntersectionPoint(c.q, c.v, c.v, c.p))) << c.v.X;
        EXPECT_TRUE(IsNone(SegmentIntersectionPoint(c.p, c.v, c.q, c.v))) << c.v.X;
        EXPECT_TRUE(IsNone(SegmentIntersectionPoint(c.v, c.q, c.v, c.p))) << c.v.X;
    }
}

TEST(Primitives, LineIntersection)
{
    // The lines are Y = X and Y = 4 - X, which meet at (2, 2), already past the ends of both given
    // segments.
    const TTocka p = LineIntersectionPoint({0, 0}, {1, 1}, {0, 4}, {1, 3});
    EXPECT_DOUBLE_EQ(p.X, 2.0);
    EXPECT_DOUBLE_EQ(p.Y, 2.0);
    // Infinite lines: the crossing may lie beyond both segments.
    const TTocka q = LineIntersectionPoint({0, 0}, {1, 0}, {5, 1}, {5, 2});
    EXPECT_DOUBLE_EQ(q.X, 5.0);
    EXPECT_DOUBLE_EQ(q.Y, 0.0);
    const TTocka par = LineIntersectionPoint({0, 0}, {1, 0}, {0, 1}, {1, 1});
    // Only one coordinate has to be non-finite, so a caller must check both before using the
    // point.
    EXPECT_FALSE(std::isfinite(par.X) && std::isfinite(par.Y)) << "parallel lines have no crossing";
}

TEST(Primitives, PointsClockwise)
{
    EXPECT_TRUE(PointsClockwise(0, 0, 0, 10, 10, 10));   // up, then right: clockwise with Y up
    EXPECT_FALSE(PointsClockwise(0, 0, 10, 0, 10, 10));  // right, then up: counter-clockwise
    EXPECT_TRUE(PointsClockwise(0, 0, 5, 5, 10, 10));    // collinear
}

TEST(Primitives, Triangles)
{
    // With half the perimeter at 6, the area is the root of 6 * 3 * 2 * 1 = 36. For sides 1, 1 and
    // 5 one factor turns negative, so the root gives NaN.
    EXPECT_NEAR(TriangleAreaHeron(3, 4, 5), 6.0, 1e-6);
    EXPECT_TRUE(std::isnan(TriangleAreaHeron(1, 1, 5))) << "violates the triangle inequality";
    EXPECT_EQ(TriangleCentroid({0, 0}, {3, 0}, {0, 6}), (TTocka{1, 2}));
    EXPECT_EQ(TriangleCentroidOfPoints({0, 0}, {3, 0}, {0, 6}), (TTocka{1, 2}));
    // The first side is the one opposite the wanted angle: in the 3-4-5 triangle the side 5 faces
    // the right angle. For the next line the cosine is (1 + 4 - 3) / 4 = 0.5, hence 60 degrees.
    EXPECT_NEAR(AngleFromSides(5, 3, 4), 90.0, 1e-12);
    EXPECT_NEAR(AngleFromSides(std::sqrt(3.0), 1, 2), 60.0, 1e-9);
    // The absolute value keeps the result acute: the obtuse 120 deg angle gives 60.
    EXPECT_NEAR(AngleFromSides(std::sqrt(3.0), 1, 1), 60.0, 1e-9);
    // The arguments are a known angle, the side facing it, and the side facing the wanted angle:
    // sin 90° * 3 / 5 = 0.6, about 36.87 degrees.
    EXPECT_NEAR(AngleBySineRule(90, 5, 3), RadiansToDegrees(std::asin(0.6)), 1e-12);
    EXPECT_TRUE(std::isnan(AngleBySineRule(90, 1, 2))) << "sine beyond 1";
}

TEST(Primitives, CircleCentres)
{
    // The three points lie at distance 5 from (2, 2). The second method gets the same points, so
    // both must agree on the centre, though with a looser tolerance.
    const TTocka a = CircleCenterFromThreePoints(7, 2, 2, 7, -3, 2);
    EXPECT_NEAR(a.X, 2.0, 1e-12);
    EXPECT_NEAR(a.Y, 2.0, 1e-12);
    const TTocka b = CircleCenterByBisectors(7, 2, 2, 7, -3, 2);
    EXPECT_NEAR(b.X, 2.0, 1e-9);
    EXPECT_NEAR(b.Y, 2.0, 1e-9);
    const TTocka c = CircleCenterFromThreePoints(0, 0, 1, 1, 2, 2);
    EXPECT_FALSE(std::isfinite(c.X) && std::isfinite(c.Y)) << "collinear points";
}

struct TriAngleCase {
    const char* name;
    TTocka p1, p2, p3;
    double deg;
};
class TriangleAngle : public ::testing::TestWithParam<TriAngleCase> {};
TEST_P(TriangleAngle, AtMiddlePoint)
{
    const auto& c = GetParam();
    // The comparison is exact, which works only because the function returns rounded degrees.
    EXPECT_EQ(TriangleAngleCalculation(c.p1.X, c.p1.Y, c.p2.X, c.p2.Y, c.p3.X, c.p3.Y), c.deg);
}
// The angle is measured at p2. In both acute rows it is atan(0.1), about 5.71 degrees, and comes
// back as 6; they differ in whether the longer side runs to p3 or to p1.
INSTANTIATE_TEST_SUITE_P(Primitives, TriangleAngle,
    ::testing::Values(TriAngleCase{"Collinear", {0, 0}, {5, 0}, {10, 0}, 180},
                      TriAngleCase{"RightAngle", {10, 0}, {0, 0}, {0, 10}, 90},
                      TriAngleCase{"Obtuse120", {-1, 0}, {0, 0}, {0.5, std::sqrt(3.0) / 2}, 120},
                      TriAngleCase{"AcuteLongSideP2P3", {10, 0}, {0, 0}, {10, 1}, 6},
                      TriAngleCase{"AcuteLongSideP1P2", {1, 10}, {0, 0}, {0, 10}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, FloorToIndexIsDefinedForEveryDouble)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* name; double value; int expected; };
    // Converting NaN or a double outside the range of int is undefined in C++, so the limits must
    // be applied before the cast. NaN then lands on the lower limit, and 3e9 on the upper one.
    const Case cases[] = {
        {"inside", 3.7, 3},        {"lower end", 0.0, 0},       {"just below upper", 9.99, 9},
        {"upper end", 9.0, 9},     {"above", 1e300, 9},         {"below", -0.5, 0},
        {"plus infinity", inf, 9}, {"minus infinity", -inf, 0}, {"NaN", nan, 0},
        {"beyond int range", 3e9, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloorToIndex(c.value, 0, 9), c.expected) << c.name;
}

// The fitted circle of points on one circle is that circle, wherever the points lie on it
// and however far from the origin; points that fix no circle give no answer.
TEST(Primitives, FitCircleToPoints)
{
    // Angles are in degrees and both ends of the span are produced, hence the division by n - 1,
    // which needs at least two points.
    const auto arc = [](double cx, double cy, double r, double from, double span, int n) {
        std::vector<TTocka> pts;
        for (int i = 0; i < n; ++i) {
            const double t = (from + span * i / (n - 1)) * std::numbers::pi / 180.0;
            pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
        return pts;
    };
    // The first circle starts at 0.47 degrees with steps of 360 / 285, so no point lies on an axis
    // extreme and a centre taken from the bounding box would be off. The others cover an arc of
    // only a quarter turn, a small circle whose coordinates dwarf its radius, and the minimum of
    // three points.
    struct TCase {
        const char* name;
        std::vector<TTocka> pts;
        double cx, cy, r;
    } cases[] = {
        {"grid_without_extremes", arc(40, 60, 5, 0.47, 360 - 360.0 / 285, 285), 40, 60, 5},
        {"quarter_arc", arc(-3, 2, 250, 10, 90, 40), -3, 2, 250},
        {"far_from_origin", arc(1.0e5, -2.0e5, 0.5, 0, 350, 72), 1.0e5, -2.0e5, 0.5},
        {"three_points", {{0, 10}, {10, 0}, {0, -10}}, 0, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTocka centre{};
        double r = 0;
        ASSERT_TRUE(FitCircleToPoints(c.pts.data(), static_cast<int>(c.pts.size()), centre, r));
        // The tolerance scales with the coordinate but never drops below 1e-7. At X = 100000 it is
        // 0.01, while the radius of 0.5 is still held to 1e-7.
        EXPECT_NEAR(centre.X, c.cx, 1e-7 * std::max(1.0, std::abs(c.cx)));
        EXPECT_NEAR(centre.Y, c.cy, 1e-7 * std::max(1.0, std::abs(c.cy)));
        EXPECT_NEAR(r, c.r, 1e-7 * std::max(1.0, c.r));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In order: too few points, points on one line, a NaN coordinate and three equal points.
    const std::vector<std::vector<TTocka>> refused = {
        {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {1, nan}, {2, 0}}, {{5, 5}, {5, 5}, {5, 5}}};
    for (const auto& pts : refused) {
        // The odd starting values show that a refused fit leaves the caller's centre and radius as
        // they were.
        TTocka centre{7, 7};
        double r = 3;
        EXPECT_FALSE(FitCircleToPoints(pts.data(), static_cast<int>(pts.size()), centre, r));
        EXPECT_EQ(centre.X, 7);
        EXPECT_EQ(r, 3);
    }
}
