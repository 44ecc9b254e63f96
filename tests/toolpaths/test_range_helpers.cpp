// The rigid moves, the zone masks and zone densifications, the long-segment simplification,
// the highest Z of a kind and the restart of a closed path.
#include "toolpaths/RangeHelpers.h"

#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace toolpaths;
using tpt::P;
using tpt::Xs;

namespace {

// Compares X, Y and Z within an absolute 1e-12, which leaves room for the rounding of sines and
// cosines. A and pointFaceID are not compared, so a test that cares about them has to check them
// itself.
void ExpectPoint(const TPoint3D& p, double x, double y, double z)
{
    EXPECT_NEAR(p.X, x, 1e-12);
    EXPECT_NEAR(p.Y, y, 1e-12);
    EXPECT_NEAR(p.Z, z, 1e-12);
}

struct RotationCase {
    const char* name;
    // The angle is in degrees. The axis gives a direction and needs no unit length, as the case
    // with axis (0, 0, 2) shows.
    double angle, ax, ay, az;
    double x, y, z; // image of (1, 2, 3)
};

class FixedRotations : public ::testing::TestWithParam<RotationCase> {};

// The coordinates are compared with EXPECT_EQ, without a tolerance: a quarter turn has to give
// whole numbers, free of the tiny residue that the cosine of a rounded pi/2 leaves. A and
// pointFaceID have to come through the turn unchanged.
TEST_P(FixedRotations, ThroughTheOriginExactly)
{
    const RotationCase& c = GetParam();
    TPoint3D p = P(1, 2, 3, 9);
    p.pointFaceID = 40;
    TPointList3D l{p};
    RotatePoint3DList(&l, 0, 0, 0, c.angle, c.ax, c.ay, c.az);
    EXPECT_EQ(l[0].X, c.x);
    EXPECT_EQ(l[0].Y, c.y);
    EXPECT_EQ(l[0].Z, c.z);
    EXPECT_EQ(l[0].A, 9.0);
    EXPECT_EQ(l[0].pointFaceID, 40);
}

// The turns are right-handed: 90 degrees about X takes (y, z) = (2, 3) to (-3, 2). 450 degrees is
// a full turn plus 90 and gives the AboutZPlus result. A zero axis, or an angle or axis that is
// not finite, leaves the point at (1, 2, 3).
INSTANTIATE_TEST_SUITE_P(
    Quarter, FixedRotations,
    ::testing::Values(RotationCase{"AboutX", 90, 1, 0, 0, 1, -3, 2}, RotationCase{"AboutY", 90, 0, 1, 0, 3, 2, -1},
                      RotationCase{"AboutZPlus", 90, 0, 0, 1, -2, 1, 3},
                      RotationCase{"AboutZMinus", -90, 0, 0, 1, 2, -1, 3},
                      RotationCase{"AboutZ450", 450, 0, 0, 2, -2, 1, 3},
                      RotationCase{"ZeroAxis", 90, 0, 0, 0, 1, 2, 3},
                      RotationCase{"AngleInfinite", INFINITY, 0, 0, 1, 1, 2, 3},
                      RotationCase{"AngleNaN", NAN, 0, 0, 1, 1, 2, 3},
                      RotationCase{"AxisNaN", 90, NAN, 0, 1, 1, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RangeHelpers, RotationAboutACentreAndAboutTheBoxCentre)
{
    TToolpathsArray path;
    path.toolpathsPoints = TPointList3D{P(2, 0), P(4, 0)};
    path.visualToolpathsPoints = TPointList3D{P(2, 0)};
    // Half a turn about (3, 0, 0) swaps the two points: X 2 becomes 4 and X 4 becomes 2.
    RotateToolpathPoints(path, 3, 0, 0, 180, 0, 0, 1);
    ExpectPoint((*path.toolpathsPoints)[0], 4, 0, 0);
    ExpectPoint((*path.visualToolpathsPoints)[0], 2, 0, 0); // only toolpathsPoints turns
    // The list now holds X 4 and X 2, so its box centre is (3, 0). The first point's offset (1, 0)
    // turns to (0, 1) and gives (3, 1); the second lands on (3, -1).
    RotateToolpathAboutBoxCentre(path, 90, 0, 0, 1);
    ExpectPoint((*path.toolpathsPoints)[0], 3, 1, 0);
    ExpectPoint((*path.toolpathsPoints)[1], 3, -1, 0);
    const double t = 30.0 * M_PI / 180.0;
    TPointList3D l{P(1, 0)};
    RotatePoint3DList(&l, 0, 0, 0, 30, 0, 0, 1);
    ExpectPoint(l[0], std::cos(t), std::sin(t), 0);
    TToolpathsArray none;
    RotateToolpathAboutBoxCentre(none, 90, 0, 0, 1);
    EXPECT_FALSE(none.toolpathsPoints);
}

TEST(RangeHelpers, OffsetMovesTheFourStagesThatExist)
{
    TToolpathsArray path;
    path.toolpathsPoints = TPointList3D{P(1, 1, 1)};
    // A default point is moved like the others, from zero to (1, 2, 3). The list in
    // tempToolpathPoints2D is not one of the moved stages and stays put.
    path.denserToolpathsPoints = TPointList3D{TPoint3D{}};
    path.tempToolpathPoints2D = TPointList3D{P(1, 1, 1)};
    OffsetToolpathPoints(path, 1, 2, 3);
    ExpectPoint((*path.toolpathsPoints)[0], 2, 3, 4);
    ExpectPoint((*path.denserToolpathsPoints)[0], 1, 2, 3);
    ExpectPoint((*path.tempToolpathPoints2D)[0], 1, 1, 1);
    EXPECT_FALSE(path.visualToolpathsPoints);
    EXPECT_FALSE(path.finalToolpathsPoints);
}

TEST(RangeHelpers, MaxZOfAKind)
{
    TToolpathsCollection c(2);
    c[0].resize(3);
    c[0][0].toolpathOrderSHAPED = TToolpathOrderSHAPED::toBO_V;
    c[0][0].toolpathsPoints = TPointList3D{P(0, 0, 5), P(0, 0, -2)};
    c[0][1].toolpathOrderSHAPED = TToolpathOrderSHAPED::toBO_V;
    c[0][1].toolpathsPoints = TPointList3D{P(0, 0, 7)};
    c[0][2].toolpathOrderSHAPED = TToolpathOrderSHAPED::toBO_V; // no list
    EXPECT_EQ(MaxZOfToolpathKind(c, TToolpathOrderSHAPED::toBO_V, 0), 7.0);
    // -1000000 is the answer when nothing was measured: no path of that kind, an empty group, or a
    // group index outside the collection on either side.
    EXPECT_EQ(MaxZOfToolpathKind(c, TToolpathOrderSHAPED::toIK_V, 0), -1000000.0);
    EXPECT_EQ(MaxZOfToolpathKind(c, TToolpathOrderSHAPED::toBO_V, 1), -1000000.0);
    EXPECT_EQ(MaxZOfToolpathKind(c, TToolpathOrderSHAPED::toBO_V, 2), -1000000.0);
    EXPECT_EQ(MaxZOfToolpathKind(c, TToolpathOrderSHAPED::toBO_V, -1), -1000000.0);
}

TEST(RangeHelpers, RestartAtTheEdgeMidpoint)
{
    // A rectangle 0..4 x 0..2 with a point at the lower edge's middle.
    TPointList3D l{P(0, 2), P(0, 0), P(2, 0), P(4, 0), P(4, 2)};
    // The flag picks the lower edge when true and the upper when false. X runs from 0 to 4, so the
    // point on that edge nearest X 2 is wanted; on the upper edge both corners are 2 away and the
    // lower index wins.
    EXPECT_EQ(FindEdgeMidpointIndex(&l, true), 2);
    EXPECT_EQ(FindEdgeMidpointIndex(&l, false), 0) << "first of the equally near upper corners";
    RestartPathAtEdgeMidpoint(&l, true);
    // The path now starts at index 2, runs through its old end into its old beginning, and repeats
    // the start point to close, so five points become six.
    EXPECT_EQ(Xs(l), (std::vector<double>{2, 4, 4, 0, 0, 2}));
    TPointList3D same{P(2, 0), P(4, 1), P(0, 1)};
    RestartPathAtEdgeMidpoint(&same, true);
    EXPECT_EQ(same.size(), 3u) << "already first: no repeated end point";
    EXPECT_EQ(FindEdgeMidpointIndex(nullptr, true), -1);
    TPointList3D empty;
    RestartPathAtEdgeMidpoint(&empty, true);
    EXPECT_TRUE(empty.empty());
}

TEST(RangeMasks, OutsideTheZonesEveryPointIsNull)
{
    const TPointList3D in{P(0), P(1), P(2), P(3)};
    // The mask keeps one entry per input point here, with null points as placeholders. The
    // segments are longer than the step of 0.1, but nothing is inserted because they lie outside
    // the zone.
    const auto mx = BuildRangeMaskX(&in, {{10, 20}}, 0.1);
    ASSERT_TRUE(mx);
    ASSERT_EQ(mx->size(), 4u);
    for (const TPoint3D& p : *mx)
        EXPECT_TRUE(IsNullPoint(p));
    const auto my = BuildRangeMaskY(&in, {{10, 20}}, 0.1);
    ASSERT_TRUE(my);
    EXPECT_EQ(my->size(), 4u);
    // Without input points there is no list at all, so a caller has to test the result before
    // using it.
    EXPECT_FALSE(BuildRangeMaskX(nullptr, {}, 1));
    const TPointList3D empty;
    EXPECT_FALSE(BuildRangeMaskX(&empty, {}, 1));
    EXPECT_FALSE(DensifyInRangesY(&empty, {}, 1));
}

TEST(RangeMasks, InsideAZoneTheSegmentIsDensified)
{
    // The first segment (1.2 long, middle in the zone) gets its middle; the second lies outside.
    const TPointList3D in{P(0), P(1.2), P(5)};
    // The segment from 0 to 1.2 has its middle, 0.6, in the zone and exceeds the step of 1.0, so
    // it is halved. The start of a segment is kept or nulled by that segment's middle; the last
    // point is judged by itself.
    const auto m = BuildRangeMaskX(&in, {{0, 1}}, 1.0);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size(), 4u);
    EXPECT_EQ((*m)[0].X, 0.0);
    EXPECT_NEAR((*m)[1].X, 0.6, 1e-12);
    EXPECT_TRUE(IsNullPoint((*m)[2])); // middle 3.1 outside
    EXPECT_TRUE(IsNullPoint((*m)[3])); // 5 outside
    const TPointList3D exact{P(0), P(1)};
    EXPECT_EQ(BuildRangeMaskX(&exact, {{0, 1}}, 1.0)->size(), 2u) << "a segment of exactly step is not densified";
}

TEST(RangeMasks, YSpanCrossingAZoneCountsForTheMaskNotForTheDensification)
{
    const TPointList3D in{P(0, -10), P(0, 10)};
    const TRangesY zone{{-1, 1}};
    // The span of 20 is cut by the step of 5 into four pieces, which gives three inserted points.
    // Both ends lie outside -1 to 1, yet the last point is kept.
    const auto m = BuildRangeMaskY(&in, zone, 5.0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->size(), 5u); // start, 3 inserted, last
    EXPECT_FALSE(IsNullPoint(m->back()));
    const auto d = DensifyInRangesY(&in, zone, 5.0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), 2u) << "neither end in the zone";
    const TPointList3D endIn{P(0, 0), P(0, 10)};
    // Here Y 0 lies in the zone, so the length of 10 is cut into two pieces and one point is
    // added.
    EXPECT_EQ(DensifyInRangesY(&endIn, zone, 5.0)->size(), 3u);
    const TPointList3D single{P(0, 0.5)};
    const auto s = BuildRangeMaskY(&single, zone, 1.0);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 1u);
    EXPECT_EQ(s->front().Y, 0.5) << "a single point in a zone is kept";
}

TEST(RangeMasks, DensifyInRangesXDropsNearPoints)
{
    const TPointList3D in{P(0), P(0), P(2)};
    const auto d = DensifyInRangesX(&in, {{-1, 3}}, 0.5);
    ASSERT_TRUE(d);
    EXPECT_EQ(Xs(*d), (std::vector<double>{0, 0.5, 1.0, 1.5, 2})) << "the zero-length segment adds nothing";
    // X 0.0005 is too near to the kept 0 and is dropped, while 0.0012 stays.
    const TPointList3D close{P(0), P(0.0005), P(0.0012)};
    EXPECT_EQ(Xs(*DensifyInRangesX(&close, {{-1, 3}}, 0.5)), (std::vector<double>{0, 0.0012}));
    // Repeated points are dropped outside the zones too, although nothing is inserted there.
    const TPointList3D outside{P(10), P(12), P(12)};
    EXPECT_EQ(Xs(*DensifyInRangesX(&outside, {{-1, 3}}, 0.5)), (std::vector<double>{10, 12}));
}

TEST(SimplifyLongSegments, ClosedKeptOpenRunsByStep)
{
    // The first point is repeated at the end, which makes the path closed, and a closed path keeps
    // its points.
    const TPointList3D rect{P(0), P(10), P(10, 5), P(0, 5), P(0)};
    EXPECT_EQ(SimplifyLongSegments(&rect, 0.01, 1.0).size(), rect.size());
    TPointList3D mm, three;
    for (int i = 0; i <= 10; ++i) {
        mm.push_back(P(i));
        three.push_back(P(3.0 * i));
    }
    EXPECT_EQ(SimplifyLongSegments(&mm, 0.01, 1.0).size(), mm.size());
    // Steps of 3 exceed the limit of 1.0, so the collinear run shrinks to its two ends. The steps
    // of exactly 1 above do not exceed it and stay.
    EXPECT_EQ(Xs(SimplifyLongSegments(&three, 0.01, 1.0)), (std::vector<double>{0, 30}));
    EXPECT_TRUE(SimplifyLongSegments(nullptr, 0.01, 1.0).empty());
}

} // namespace
