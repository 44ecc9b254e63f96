// The torch routines in export mode (what they record) and in the simulation (what they
// draw through the painter), and the rounding of recorded values.
#include "WalkFixtures.h"

#include "simulation/TorchDrawing.h"
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

using namespace walkfixtures;
using simulation::TGCodePointInfo;

namespace {

// A frame in export mode with one part of one slot of room for a few points.
struct TRecorder {
    // Declared before f because members are initialised in declaration order and f binds to
    // setup.frame. A copy of this struct would still refer to the original's frame.
    TWalkSetup setup{"I", 1};
    TSimulationFrameCore& f = setup.frame;
    TRecorder()
    {
        f.gCodeSaveMode = true;
        // Recorded torch X is counted back from this value: a torch at Z 300 is expected at 1000 -
        // 300 = 700.
        f.FBeginingOfTheBeamZ = 1000.0;
        f.gCodeExportArrayNULL.resize(1);
        f.gCodeExportArrayNULL[0].resize(1);
        // The points exist before recording starts, since the routines write into the slot at
        // gCodePointIndex instead of growing it. Indices 0 to 3 have room; 4 is the first that
        // fails.
        f.gCodeExportArrayNULL[0][0].Points.resize(4);
    }
    const simulation::TGCodeToolpathType& Slot() const { return f.gCodeExportArrayNULL[0][0]; }
    const TGCodePointInfo& Point(size_t i = 0) const { return Slot().Points[i]; }
};

TEST(TorchRecording, FlangePointOfAnIProfileOnFaceU)
{
    TRecorder r;
    // The torch stands at (35, 20, 300), turned by -90 about the axis (0, 1, 0), and its point on
    // the profile is (10, 20, 300).
    r.f.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 0, 25, -150, 50, 35, 20, 300, -90, 0, 1, 0, 25, 10, 20, 300,
                                                   "I", "U", "Closed contour cut", K::toBO_U, 3);
    const TGCodePointInfo& p = r.Point();
    EXPECT_DOUBLE_EQ(p.currTorchX, 700.0);
    // On a flange the across position comes from the torch's Y with its sign changed, 20 to -20.
    // The recorded height and angle are not the passed 35 and -90 either.
    EXPECT_DOUBLE_EQ(p.currTorchY, -20.0);
    EXPECT_DOUBLE_EQ(p.currTorchZ, 101.5);
    EXPECT_DOUBLE_EQ(p.currAngle, 90.0);
    // The profile point keeps its position along the beam as passed, 300, while torch X was
    // subtracted from 1000. Mixing up the two conventions would give 700 here.
    EXPECT_DOUBLE_EQ(p.currPointX, 300.0);
    EXPECT_DOUBLE_EQ(p.currPointY, 10.0);
    EXPECT_DOUBLE_EQ(p.currPointZ, 20.0);
    EXPECT_EQ(r.Slot().currSection, "U");
    EXPECT_EQ(r.Slot().cutGroupNo, 3);
    // One recorded point moves the index on by one, so the next call writes to the following
    // entry.
    EXPECT_EQ(r.f.gCodePointIndex, 1);
}

TEST(TorchRecording, HolePointOnTheWebStandsUpright)
{
    TRecorder r;
    // The turn is now 90 about the X axis, so the across position is the torch's X: 10 is recorded
    // as -10. The height is half the web thickness plus 1.5, not the passed 45.
    r.f.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 0, 25, -150, 50, 10, 45, 300, 90, 1, 0, 0, 25, 10, 20, 300,
                                                   "I", "V", "Closed contour cut", K::toBO_V, 1);
    EXPECT_DOUBLE_EQ(r.Point().currTorchY, -10.0);
    EXPECT_DOUBLE_EQ(r.Point().currTorchZ, Tw / 2 + 1.5);
    EXPECT_DOUBLE_EQ(r.Point().currAngle, 0.0);
}

TEST(TorchRecording, FaceUOfAnLProfileEndsTheStageAndRecordsNothing)
{
    TWalkSetup s("U", 1, true);
    s.frame.gCodeSaveMode = true;
    s.frame.gCodeExportArrayNULL.assign(1, simulation::TGCodeToolpathArray(1));
    s.frame.gCodeExportArrayNULL[0][0].Points.resize(2);
    s.frame.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 0, 25, -150, 50, 35, 20, 300, 90, 0, 1, 0, 25, 10, 20,
                                                       300, "U", "U", "Initial cut", K::toInitial_U, 0);
    // The large point counter is how the routine ends the stage. The empty section text then shows
    // that the slot was left unwritten although it had room.
    EXPECT_EQ(s.frame.FToolPathCurrPoint, 100000);
    EXPECT_TRUE(s.frame.gCodeExportArrayNULL[0][0].currSection.empty());
}

TEST(TorchRecording, FaceOOfAnOddLPartRecordsTheAbsoluteAngle)
{
    // Two parts are needed because the part under test has index 1, the odd one; the list below
    // therefore gets two entries, and room is made in the second.
    TWalkSetup s("U", 2, true);
    s.frame.gCodeSaveMode = true;
    s.frame.gCodeExportArrayNULL.assign(2, simulation::TGCodeToolpathArray(1));
    s.frame.gCodeExportArrayNULL[1][0].Points.resize(2);
    s.frame.DrawPlasmaTorch_Initial_Final_UO_And_Holes(1, 0, 0, 25, -150, 50, 35, 20, 300, 90, 0, 1, 0, 25, 10, 20,
                                                       300, "U", "O", "Initial cut", K::toInitial_O, 0);
    EXPECT_DOUBLE_EQ(s.frame.gCodeExportArrayNULL[1][0].Points[0].currAngle, 90.0);
}

// One tilt of the torch over the web. The recorded angle has the opposite sign to the point's: 20
// becomes -20. A trim angle of 0 stands for a limit of 30, and a limit above 37.5 is cut to 37.5.
struct TTiltCase {
    const char* name;
    double trimAngle;
    double pointAngle;
    double recordedAngle;
};

class WebTilt : public ::testing::TestWithParam<TTiltCase> {};

TEST_P(WebTilt, LimitsAndUpright)
{
    const TTiltCase& c = GetParam();
    TRecorder r;
    r.f.FTrimWebAngle = c.trimAngle;
    TPoint3D p;
    p.X = 40;
    p.Y = Tw / 2;
    p.Z = 300;
    p.A = c.pointAngle;
    r.f.DrawPlasmaTorch_Initial_Final_V(0, 0, 0, 10, 25, -150, 25, 40, static_cast<float>(Tw / 2), 300, 25, 1.5, "I",
                                        "V", "Initial cut", p, K::toInitial_V, 0);
    // The tolerance is tight enough to tell a tiny tilt set to 0 from one passed through: -0.0005
    // would miss 0 by fifty times 1e-5.
    EXPECT_NEAR(r.Point().currAngle, c.recordedAngle, 1e-5);
    // Position is checked just for the upright torch, which stands straight above the point:
    // across -40, height half the web plus 1.5.
    if (c.recordedAngle == 0.0) {
        EXPECT_DOUBLE_EQ(r.Point().currTorchY, -40.0);
        EXPECT_DOUBLE_EQ(r.Point().currTorchZ, Tw / 2 + 1.5);
    }
}

// With a trim angle of 45 the limit is 37.5, so a tilt of 50 is recorded as -37.5 and one of -50
// as 37.5. With 30, a tilt of 20 lies inside the limit and only changes sign.
INSTANTIATE_TEST_SUITE_P(Cases, WebTilt,
                         ::testing::Values(TTiltCase{"UndefinedLimitIs30", 0.0, 50.0, -30.0},
                                           TTiltCase{"LimitCappedAt37_5", 45.0, 50.0, -37.5},
                                           TTiltCase{"NegativeTiltLimited", 45.0, -50.0, 37.5},
                                           TTiltCase{"TinyTiltIsUpright", 30.0, 0.0005, 0.0},
                                           TTiltCase{"WithinLimitKept", 30.0, 20.0, -20.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TorchRecording, ValuesAreRoundedToFiveDecimalsHalfToEven)
{
    // Scaled by 100000 this is 12345.6789, which goes up to 12346; the next value, -12345.4, goes
    // to -12345. The two ties after them belong together: rounding halves up would also turn 1.5
    // into 2, but would turn 2.5 into 3.
    EXPECT_DOUBLE_EQ(simulation::RoundTo5(0.123456789), 0.12346);
    EXPECT_DOUBLE_EQ(simulation::RoundTo5(-0.123454), -0.12345);
    EXPECT_DOUBLE_EQ(simulation::RoundTo5(2.5e-05), 2e-05); // 2.5 -> 2
    EXPECT_DOUBLE_EQ(simulation::RoundTo5(1.5e-05), 2e-05); // 1.5 -> 2
}

TEST(TorchRecording, APointWithoutRoomFailsTheRecording)
{
    TRecorder r;
    r.f.gCodePointIndex = 4; // past the slot's four points
    r.f.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 0, 25, -150, 50, 35, 20, 300, -90, 0, 1, 0, 25, 10, 20, 300,
                                                   "I", "U", "Initial cut", K::toInitial_U, 0);
    EXPECT_EQ(r.f.recordingError, simulation::RecordingErrorText);
    // A second recorder is used because the first already holds the error text. Here the slot
    // itself is absent: index 5 in a part with one slot.
    TRecorder missing;
    missing.f.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 5, 0, 25, -150, 50, 35, 20, 300, -90, 0, 1, 0, 25, 10, 20,
                                                         300, "I", "U", "Initial cut", K::toInitial_U, 0);
    EXPECT_EQ(missing.f.recordingError, simulation::RecordingErrorText);
}

TEST(TorchRecording, AngleOutsideTheFullTurnIsIgnored)
{
    TRecorder r;
    // Called directly, with an angle of 361. Unlike a point without room, this one is dropped
    // quietly: the index stays at 0 and no error is set.
    r.f.UserCoordinatesPOSTPROCESSOR(0, 0, 0, 25, 1, 2, 3, 361.0f, 1, 2, 3, H, W, Tw, Tf, "I", "U", "Initial cut",
                                     K::toInitial_U, 0);
    EXPECT_EQ(r.f.gCodePointIndex, 0);
    EXPECT_TRUE(r.f.recordingError.empty());
}

struct TCornerCase {
    const char* name;
    double x, y, angle;
};

class RectTubeAngle : public ::testing::TestWithParam<TCornerCase> {};

TEST_P(RectTubeAngle, SidesAndCorners)
{
    const TCornerCase& c = GetParam();
    double nx = 0, ny = 0;
    // The angle is measured from +Y towards +X and runs from -180 to 180, so the left side is -90,
    // not 270. The normal returned through nx and ny is not checked.
    EXPECT_NEAR(simulation::RectTubeTorchNormal(c.x, c.y, 40, 30, nx, ny), c.angle, 1e-9);
}

// A corner's angle comes from the offset beyond (40, 30): the point (43, 33) lies 3 and 3 outside,
// which gives 45, and (-43, -33) gives -135.
INSTANTIATE_TEST_SUITE_P(Cases, RectTubeAngle,
                         ::testing::Values(TCornerCase{"TopRightCorner", 43, 33, 45}, TCornerCase{"TopSide", 0, 35, 0},
                                           TCornerCase{"LeftSide", -45, 0, -90}, TCornerCase{"RightSide", 45, 0, 90},
                                           TCornerCase{"BottomSide", 0, -35, 180},
                                           TCornerCase{"BottomLeftCorner", -43, -33, -135}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drawing

TEST(TorchDrawing, SimulationDrawsTheTorchAtItsPositionAndTheCoordinates)
{
    TWalkSetup s("I", 1);
    TRecordingPainter painter;
    s.frame.painter = &painter;
    s.frame.clientHeight = 500;
    s.frame.FBeginingOfTheBeamZ = 1000;
    // The same torch as in the first recording test, so the texts below must agree with what was
    // recorded there: X 700 and angle 90.
    s.frame.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 0, 25, -150, 50, 35, 20, 300, -90, 0, 1, 0, 25, 10, 20,
                                                       300, "I", "U", "Initial cut", K::toInitial_U, 0);
    ASSERT_FALSE(painter.primitives3D.empty());
    // The bottom disc's centre is the torch tip.
    const TRecordedPrimitive3D& bottom = painter.primitives3D[0];
    EXPECT_EQ(bottom.primitive, TPrimitive::TriangleFan);
    EXPECT_NEAR(bottom.world[0].x, 35, 1e-9);
    EXPECT_NEAR(bottom.world[0].y, 20, 1e-9);
    EXPECT_NEAR(bottom.world[0].z, 300, 1e-9);
    // Turned by -90 about Y, the body (negative height) extends to +X, away from the face.
    const TRecordedPrimitive3D& top = painter.primitives3D[1];
    EXPECT_NEAR(top.world[0].x, 35 + 150, 1e-9);
    // Zero depths and no unbalanced pops show that the routine restored both matrix stacks; a
    // leftover matrix would displace whatever is drawn next.
    EXPECT_EQ(painter.modelViewDepth, 0);
    EXPECT_EQ(painter.projectionDepth, 0);
    EXPECT_EQ(painter.unbalancedPops, 0);
    ASSERT_EQ(painter.texts.size(), 4u);
    // The trailing blanks are part of the text, so the comparison fails if the padding changes.
    EXPECT_EQ(painter.texts[0].text, "X: 700.00             ");
    EXPECT_EQ(painter.texts[3].text, "Angle: 90.00             ");
    EXPECT_DOUBLE_EQ(painter.texts[1].y, 150.0);
    EXPECT_NEAR(painter.texts[0].colour.r, 0.0, 1e-9);
}

TEST(TorchDrawing, WebRoutineDrawsTheConsoleAndTheTorchBesideTheWeb)
{
    TWalkSetup s("I", 1);
    TRecordingPainter painter;
    s.frame.painter = &painter;
    TPoint3D p;
    p.X = 40;
    p.Y = Tw / 2;
    p.Z = 300;
    // A web radius below 20 draws the torch at 0.92 of its across position.
    s.frame.DrawPlasmaTorch_Initial_Final_V(0, 0, 0, 10, 25, -150, 25, 40, static_cast<float>(Tw / 2), 300, 25, 1.5,
                                            "I", "V", "Initial cut", p, K::toInitial_V, 0);
    // Three console primitives come first, then five of the torch; the indices below depend on
    // this order.
    ASSERT_GE(painter.primitives3D.size(), 8u);
    // The console first: its rectangle above the circle, in the plane of the point.
    const double C = std::sqrt(100.0 * 100.0 + 50.0 * 50.0) + 10.0;
    // The circle is sqrt(12500) + 10, about 121.80, so the rectangle's first corner lies at about
    // 221.80.
    EXPECT_DOUBLE_EQ(s.frame.FConsoleCircle, C);
    EXPECT_NEAR(painter.primitives3D[0].world[0].y, C + 100, 1e-9);
    EXPECT_NEAR(painter.primitives3D[0].world[0].z, 300, 1e-9);
    const TRecordedPrimitive3D& arm = painter.primitives3D[2];
    // The expected position is 0.92 * 40 = 36.8. The looser 1e-5 here leaves room for the float in
    // which the point's height is passed.
    EXPECT_NEAR(arm.world[0].x, 0.92 * 40, 1e-5);
    EXPECT_NEAR(arm.world[1].y, Tw / 2 + 25 - 25, 1e-5); // to the torch tip
    EXPECT_NEAR(arm.colour.g, 0.9, 1e-9);
    // Then the torch, turned by 90 about X: its body runs up along +Y.
    const TRecordedPrimitive3D& bottom = painter.primitives3D[3];
    EXPECT_NEAR(bottom.world[0].x, 0.92 * 40, 1e-5);
    EXPECT_NEAR(bottom.world[0].y, Tw / 2 + 25, 1e-5);
    EXPECT_NEAR(bottom.world[0].z, 300, 1e-9);
    EXPECT_NEAR(painter.primitives3D[4].world[0].y, Tw / 2 + 25 + 150, 1e-5);
    EXPECT_TRUE(painter.smoothing);
    EXPECT_EQ(painter.modelViewDepth, 0);
}

TEST(TorchDrawing, ExportModeDrawsNothing)
{
    // A painter is attached although the frame is in export mode, so an empty painter shows that
    // the mode suppresses drawing, not that there was nothing to draw on.
    TRecorder r;
    TRecordingPainter painter;
    r.f.painter = &painter;
    TPoint3D p;
    p.Y = Tw / 2;
    r.f.DrawPlasmaTorch_Initial_Final_V(0, 0, 0, 10, 25, -150, 25, 0, static_cast<float>(Tw / 2), 300, 25, 1.5, "I",
                                        "V", "Initial cut", p, K::toInitial_V, 0);
    r.f.DrawPlasmaTorch_Initial_Final_UO_And_Holes(0, 0, 1, 25, -150, 50, 35, 20, 300, -90, 0, 1, 0, 25, 10, 20, 300,
                                                   "I", "U", "Initial cut", K::toInitial_U, 0);
    EXPECT_TRUE(painter.NothingDrawn());
    // Both calls recorded a point, which rules out that nothing was drawn because the routines
    // returned early.
    EXPECT_EQ(r.f.gCodePointIndex, 2);
}

TEST(TorchDrawing, ModelRingsAndVariants)
{
    using simulation::TTorchVariant;
    // Eight segments need nine ring vertices, since the first is repeated to close the ring; with
    // the centre the fan has ten.
    const auto standard = simulation::TorchModelItems(25, -150, 25, 12, 8, TTorchVariant::Standard);
    ASSERT_EQ(standard.size(), 5u);
    EXPECT_EQ(standard[0].vertices.size(), 10u); // centre + 9 ring vertices
    EXPECT_NEAR(standard[0].vertices[1].x, 25, 1e-12);
    EXPECT_NEAR(standard[0].vertices.back().x, 25, 1e-12); // the ring closes
    EXPECT_EQ(standard[2].primitive, TPrimitive::QuadStrip);
    EXPECT_NEAR(standard[3].vertices[1].x, 12, 1e-12);     // nozzle cap ring of its own radius
    EXPECT_DOUBLE_EQ(standard[3].colours[1].r, 1.0);       // e = 1 at angle 0
    EXPECT_DOUBLE_EQ(standard[4].width, 3.0);
    EXPECT_DOUBLE_EQ(standard[4].vertices[1].z, 75.0);
    const auto web = simulation::TorchModelItems(25, -150, 25, 12, 8, TTorchVariant::Web);
    // The web variant starts its rings at 30 degrees, so the first vertex is at 25 * cos(30),
    // about 21.65. Its cap ring also uses 25 where the standard one uses 12.
    EXPECT_NEAR(web[0].vertices[1].x, 25 * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(web[3].vertices[1].x, 25 * std::cos(M_PI / 6), 1e-12);
    EXPECT_DOUBLE_EQ(web[4].width, 2.0);
    const auto tube = simulation::TorchModelItems(25, -150, 25, 12, 8, TTorchVariant::RectTube);
    // The rectangular tube variant has one item more than the standard model, and code that
    // indexes the items must allow for it.
    ASSERT_EQ(tube.size(), 6u);
    EXPECT_DOUBLE_EQ(tube[5].vertices[0].z, -100.0);
}

} // namespace
