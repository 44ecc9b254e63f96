// The tube and pipe export mappings: the rotary angle of wrapped tube points, the tube's
// torch positions (odd parts turned back, the Cartesian test mode), and the pipe's angles,
// feeds and torch height, with the lists and radii that give no records.
#include "simulation/TubePipeExportMapping.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/ToolpathFrame.h"
#include "toolpaths/TubeWrapping.h"

#include <gtest/gtest.h>

#include <limits>

using namespace simulation3d;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;

namespace {

// Half sizes put the faces at X = 50 and -50 and at Y = 25 and -25. Wall and cut height together
// lift the torch by 5.5.
constexpr double kW = 100.0, kH = 50.0, kR = 5.0, kWall = 4.0, kCut = 1.5;

TPoint3D P(double x, double y, double z = 0.0, int face = 0)
{
    TPoint3D p;
    p.X = x;
    p.Y = y;
    p.Z = z;
    p.pointFaceID = face;
    return p;
}

// An export list of one part with two empty paths.
TGCodeArray OnePart() { return TGCodeArray(1, TGCodeToolpathArray(2)); }

// The angle is measured from +Y towards +X within one turn, so the left face is 270.
struct AngleCase {
    const char* name;
    double x, y;
    double angle;
};
class RectTubeAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(RectTubeAngle, FromTheFaceOrTheCornerDirection)
{
    const AngleCase& c = GetParam();
    EXPECT_NEAR(RectTubeTorchAngle(P(c.x, c.y), 0, kH, kW), c.angle, 0.05);
    // An odd part's point is taken turned back.
    EXPECT_NEAR(RectTubeTorchAngle(P(-c.x, -c.y), 1, kH, kW), c.angle, 0.05);
}

// Near a face the angle is the face's own: Y 24.75 is 0.25 short of the top and still gives 0,
// where the direction from the centre would give about 22. At a corner that direction counts: (49,
// 24) gives atan(49 / 24) = 63.9, and its mirror images give 116.1 and 296.1.
INSTANTIATE_TEST_SUITE_P(Points, RectTubeAngle,
                         ::testing::Values(AngleCase{"Top", 0, 25, 0}, AngleCase{"Right", 50, 0, 90},
                                           AngleCase{"Bottom", 0, -25, 180}, AngleCase{"Left", -50, 0, 270},
                                           AngleCase{"TopWithinTolerance", 10, 24.75, 0},
                                           AngleCase{"TopRightCorner", 49.0, 24.0, 63.9},
                                           AngleCase{"BottomRightCorner", 49.0, -24.0, 116.1},
                                           AngleCase{"TopLeftCorner", -49.0, 24.0, 296.1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTubeExport, OddPartIsTurnedBackAndLiftedByWallAndCutHeight)
{
    toolpaths::TToolpathFrame frame;
    frame.FPipeTubeThickness = kWall;
    // Unrolled X = 0 of an odd part wraps to (0, -25).
    TPointList3D wrapped;
    const TPointList3D unrolled{P(0, 0, 120)};
    // The 1 is the odd part's index. Its points are wrapped half a turn away, and the mapping
    // tested below has to undo exactly that.
    toolpaths::WrapToRectTube_Simulation(frame, &unrolled, 1, 0, kH, kW, kR, &wrapped);
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_NEAR(wrapped[0].Y, -25.0, 1e-9);

    // Part 0 gets a point placed on the top face by hand and part 1 the wrapped one from the
    // bottom. Both must end with the same torch position, angle and face.
    for (const int part : {0, 1}) {
        TGCodeArray g(2, TGCodeToolpathArray(2));
        TPointList3D pts = wrapped;
        if (part == 0)
            pts[0] = P(0, 25, 120, toolpaths::rtfTop);
        // Writes path 1 of the part; path 0 is checked at the end of the loop to have stayed
        // empty.
        SimulationRectTubePointsToGCode(frame, &pts, kH, kW, kR, kCut, part, 1, g, false);
        ASSERT_EQ(g[static_cast<size_t>(part)][1].Points.size(), 1u);
        const TGCodePointInfo& r = g[static_cast<size_t>(part)][1].Points[0];
        EXPECT_NEAR(r.currTorchY, 0.0, 1e-9) << part;
        // Half the height plus wall and cut height: 25 + 4 + 1.5 = 30.5, for the odd part too
        // although its stored Y is -25.
        EXPECT_NEAR(r.currTorchZ, 25.0 + kWall + kCut, 1e-9) << part;
        EXPECT_EQ(r.currAngle, 0.0) << part;
        // The position along the tube is recorded with its sign changed and no offset: Z 120
        // becomes -120.
        EXPECT_EQ(r.currTorchX, -120.0);
        EXPECT_EQ(r.currPointY, pts[0].Y); // the point as stored
        EXPECT_EQ(r.faceID, toolpaths::rtfTop);
        // The mapping itself assigns no tube feed, so a later step has to supply one before the
        // records are used.
        EXPECT_EQ(r.feedRate, 0);
        EXPECT_TRUE(g[static_cast<size_t>(part)][0].Points.empty());
    }
}

TEST(RectTubeExport, CartesianModeKeepsTheStoredPointAndNoAngle)
{
    toolpaths::TToolpathFrame frame;
    frame.FPipeTubeThickness = kWall;
    const TPointList3D pts{P(-50, 3, 10, toolpaths::rtfLeft)};
    TGCodeArray g(2, TGCodeToolpathArray(1));
    // The last argument selects the Cartesian mode. The part is odd, yet its point is not turned
    // back: stored X -50 becomes torch Y, and stored Y 3 becomes the height 3 + 5.5 = 8.5.
    SimulationRectTubePointsToGCode(frame, &pts, kH, kW, kR, kCut, 1, 0, g, true);
    ASSERT_EQ(g[1][0].Points.size(), 1u);
    EXPECT_EQ(g[1][0].Points[0].currTorchY, -50.0);
    EXPECT_EQ(g[1][0].Points[0].currTorchZ, 3.0 + kWall + kCut);
    EXPECT_EQ(g[1][0].Points[0].currAngle, 0.0);
}

TEST(RectTubeExport, MissingEntriesWriteNothing)
{
    toolpaths::TToolpathFrame frame;
    const TPointList3D pts{P(0, 25)};
    TGCodeArray empty;
    // Four absences in turn: a list without parts, a part index past the end, a path index past
    // the end and a null point list. The mapping returns without adding entries to the list.
    SimulationRectTubePointsToGCode(frame, &pts, kH, kW, kR, kCut, 0, 0, empty, false);
    EXPECT_TRUE(empty.empty());
    TGCodeArray g = OnePart();
    SimulationRectTubePointsToGCode(frame, &pts, kH, kW, kR, kCut, 1, 0, g, false);
    SimulationRectTubePointsToGCode(frame, &pts, kH, kW, kR, kCut, 0, 5, g, false);
    SimulationRectTubePointsToGCode(frame, nullptr, kH, kW, kR, kCut, 0, 0, g, false);
    EXPECT_TRUE(g[0][0].Points.empty());
}

// One point of a pipe path. With local set, the path is an end cut measured from its own first
// point; otherwise it is a hole measured from the global base. plainFeed tells whether the feed
// stays unscaled.
struct PipeAngleCase {
    const char* name;
    bool local;
    double y;
    double angle;
    bool plainFeed;
};
class PipeExportAngle : public ::testing::TestWithParam<PipeAngleCase> {};

TEST_P(PipeExportAngle, FromTheLayoutYWithTheFeedOfItsAxis)
{
    const PipeAngleCase& c = GetParam();
    toolpaths::TToolpathFrame frame;
    frame.FPipeTubeThickness = kWall;
    frame.FFeedRate = 1000;
    frame.FMaxFeedRate = 5000;
    // An end cut's first point is its base; holes are measured from the global base 100.
    const TPointList3D pts = c.local ? TPointList3D{P(7, 100), P(8, c.y)} : TPointList3D{P(8, c.y)};
    TGCodeArray g = OnePart();
    WrapTo_Pipe_GCode(frame, &pts, 20.0, 20.0, kCut, 0, 1, g, c.local, 100.0);
    ASSERT_EQ(g[0][1].Points.size(), pts.size());
    // The last point is the one under test; an end cut has its base point in front of it.
    const TGCodePointInfo& r = g[0][1].Points.back();
    EXPECT_NEAR(r.currAngle, c.angle, 1e-3);
    const int scaled = toolpaths::FeedRateForRadius(1000, 5000, true, 20.0);
    // Without this difference the feed check below could not tell a scaled feed from a plain one.
    ASSERT_NE(scaled, 1000);
    EXPECT_EQ(r.feedRate, c.plainFeed ? 1000 : scaled);
    EXPECT_EQ(r.currTorchX, 8.0);
    // Torch Y keeps the layout Y; the turn around the pipe is carried by the angle alone.
    EXPECT_EQ(r.currTorchY, c.y);
    EXPECT_DOUBLE_EQ(r.currTorchZ, 20.0 + kWall + kCut);
    EXPECT_EQ(r.faceID, 0);
    EXPECT_EQ(r.currPointX, 0.0);
    if (c.local) {
        EXPECT_EQ(g[0][1].Points.front().currAngle, 0.0);
    }
}

// The angle is the distance from the base over the radius 20. Y 110 gives 10 / 20 = 0.5 rad, or
// 28.648 degrees. Y 60 gives -2 rad, or -114.592, which a hole lifts by a turn to 245.408 and an
// end cut keeps. At 90.0002 the point still counts as on an axis and gets the plain feed.
INSTANTIATE_TEST_SUITE_P(Points, PipeExportAngle,
                         ::testing::Values(PipeAngleCase{"AtTheBase", false, 100.0, 0.0, true},
                                           PipeAngleCase{"QuarterTurnCountsAsAxis", false, 131.416, 90.0002, true},
                                           PipeAngleCase{"BetweenAxes", false, 110.0, 28.648, false},
                                           PipeAngleCase{"BelowTheBaseWrapped", false, 60.0, 245.408, false},
                                           PipeAngleCase{"EndCutRunsOnBelowZero", true, 60.0, -114.592, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hole across the global base (the seam of the development) starts within one turn and
// runs on through it: 345.676, 360, 374.324, never back to 14.324.
TEST(PipeExport, AHoleAcrossTheBaseTurnsOnThroughIt)
{
    toolpaths::TToolpathFrame frame;
    frame.FPipeTubeThickness = kWall;
    // Y 95 lies 5 before the base: -5 / 20 = -0.25 rad, or -14.324 degrees, lifted to 345.676. The
    // later points follow from their predecessor, so the angle grows past 360.
    const TPointList3D pts{P(8, 95), P(9, 100), P(8, 105), P(7, 100), P(8, 95)};
    TGCodeArray g = OnePart();
    WrapTo_Pipe_GCode(frame, &pts, 20.0, 20.0, kCut, 0, 1, g, false, 100.0);
    ASSERT_EQ(g[0][1].Points.size(), pts.size());
    const double expected[] = {345.676, 360.0, 374.324, 360.0, 345.676};
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(g[0][1].Points[i].currAngle, expected[i], 1e-3) << i;
    // Started past the base, the same hole runs below 0 on its way back.
    const TPointList3D back{P(8, 105), P(8, 95)};
    // The path is written a second time. The start at 14.324 already lies within a turn and is not
    // lifted, so the step of -28.648 ends at -14.324, not at 345.676.
    WrapTo_Pipe_GCode(frame, &back, 20.0, 20.0, kCut, 0, 1, g, false, 100.0);
    EXPECT_NEAR(g[0][1].Points[0].currAngle, 14.324, 1e-3);
    EXPECT_NEAR(g[0][1].Points[1].currAngle, -14.324, 1e-3);
}

TEST(PipeExport, ARadiusThatIsNotPositiveGivesNoRecords)
{
    toolpaths::TToolpathFrame frame;
    const TPointList3D pts{P(0, 10), P(0, 20)};
    for (const double r : {0.0, -5.0, std::numeric_limits<double>::infinity()}) {
        TGCodeArray g = OnePart();
        // Three old points are put in first, so an empty path afterwards shows that it was cleared
        // and not merely left alone.
        g[0][0].Points.resize(3);
        WrapTo_Pipe_GCode(frame, &pts, r, 20.0, kCut, 0, 0, g, false, 0.0);
        EXPECT_TRUE(g[0][0].Points.empty()) << r;
        g[0][0].Points.resize(3);
        // Now the development radius is the bad one, with a valid pipe radius; either of them
        // alone must empty the path.
        WrapTo_Pipe_GCode(frame, &pts, 20.0, r, kCut, 0, 0, g, false, 0.0);
        EXPECT_TRUE(g[0][0].Points.empty()) << "development radius " << r;
    }
}

TEST(PipeExport, MissingOrEmptyListsWriteNothing)
{
    toolpaths::TToolpathFrame frame;
    TGCodeArray g = OnePart();
    const TPointList3D none;
    // An empty list, a null list and, further down, a part index past the end are all accepted
    // without a record being written.
    WrapTo_Pipe_GCode(frame, &none, 20.0, 20.0, kCut, 0, 0, g, false, 0.0);
    WrapTo_Pipe_GCode(frame, nullptr, 20.0, 20.0, kCut, 0, 0, g, false, 0.0);
    const TPointList3D pts{P(0, 10)};
    WrapTo_Pipe_GCode(frame, &pts, 20.0, 20.0, kCut, 2, 0, g, false, 0.0);
    EXPECT_TRUE(g[0][0].Points.empty());
}

} // namespace
