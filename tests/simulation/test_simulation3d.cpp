// The simulation window's copy of the session's profile descriptions, and the window with
// its frame before any show.
#include "model/NestingSession.h"
#include "simulation/gui/Simulation3D.h"

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A record whose every field differs from every other, so a field taken from the wrong
// place shows; k makes records of different parts differ.
std::shared_ptr<TProfileLayoutParameters> Record(int k)
{
    auto r = std::make_shared<TProfileLayoutParameters>();
    r->profileType = "I" + std::to_string(k);
    r->profileCode = "HEA200x" + std::to_string(k);
    r->tubeType = "Rect.Tube" + std::to_string(k);
    r->profilePieceMarkCode = "B-" + std::to_string(k);
    // Each number is a multiple of 100 plus its own offset from 1 to 12, so record 1 holds 101 to
    // 112 and record 2 holds 201 to 212. The ranges of different records never overlap, and a
    // wrong value tells both the record and the field it came from.
    const double b = 100.0 * k;
    r->profileLength = b + 1;
    r->profileFullLength = b + 2;
    r->profileFullLayoutHeight = b + 3;
    r->thicknessWeb = b + 4;
    r->thicknessFlange = b + 5;
    r->profileHeight = b + 6;
    r->profileWidth = b + 7;
    r->webRadius = b + 8;
    r->edgeRadius = b + 9;
    r->profileWeight = b + 10;
    r->pipeDiameter = b + 11;
    r->pipeTubeThickness = b + 12;
    // Exactly one of the two flags is true, and which one depends on whether k is odd, so two
    // swapped flags fail for any k. Records 1 to 3 cover both settings.
    r->convertedToLProfile = k % 2 == 1;
    r->convertedToFlatProfile = k % 2 == 0;
    return r;
}

// Compares with EXPECT rather than ASSERT, so one run reports every field that differs. Numbers
// are compared exactly, as a plain copy rounds nothing. The one field that Record fills and this
// leaves out is profileFullLayoutHeight.
void ExpectCopied(const TProfileLayoutParameters& s, const simulation3d::TProfileLayoutParameters& e)
{
    EXPECT_EQ(e.profileType, s.profileType);
    EXPECT_EQ(e.profileCode, s.profileCode);
    EXPECT_EQ(e.tubeType, s.tubeType);
    EXPECT_EQ(e.profilePieceMarkCode, s.profilePieceMarkCode);
    EXPECT_EQ(e.profileLength, s.profileLength);
    EXPECT_EQ(e.profileFullLength, s.profileFullLength);
    EXPECT_EQ(e.thicknessWeb, s.thicknessWeb);
    EXPECT_EQ(e.thicknessFlange, s.thicknessFlange);
    EXPECT_EQ(e.profileHeight, s.profileHeight);
    EXPECT_EQ(e.profileWidth, s.profileWidth);
    EXPECT_EQ(e.webRadius, s.webRadius);
    EXPECT_EQ(e.edgeRadius, s.edgeRadius);
    EXPECT_EQ(e.profileWeight, s.profileWeight);
    EXPECT_EQ(e.pipeDiameter, s.pipeDiameter);
    EXPECT_EQ(e.pipeTubeThickness, s.pipeTubeThickness);
    EXPECT_EQ(e.convertedToLProfile, s.convertedToLProfile);
    EXPECT_EQ(e.convertedToFlatProfile, s.convertedToFlatProfile);
}

TEST(SimulationLayoutCopy, EveryFieldButTheFrameHeightInTheSessionOrder)
{
    const TProfilesLayoutsParameters session{Record(1), Record(2), Record(3)};
    simulation3d::TProfilesLayoutsParameters target;
    CopyProfileLayoutsToSimulation(session, target);
    ASSERT_EQ(target.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // Names the index in a failure message, which would otherwise point only into the shared
        // helper.
        SCOPED_TRACE(k);
        ExpectCopied(*session[k], target[k]);
    }
}

TEST(SimulationLayoutCopy, EmptiesTheListFirstAndKeepsPositionsOfUnwrittenSlots)
{
    // Starts with five entries, more than the two copied next, so leftovers or appending would
    // show in the size.
    simulation3d::TProfilesLayoutsParameters target(5);
    target[0].profileCode = "old";
    CopyProfileLayoutsToSimulation({nullptr, Record(7)}, target);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0].profileCode, "") << "an unwritten slot gives an empty entry";
    EXPECT_EQ(target[0].profileLength, 0.0);
    // The null slot still takes index 0, which puts the record at index 1. Record(7) can be built
    // anew here because it gives equal values for equal k.
    ExpectCopied(*Record(7), target[1]);

    CopyProfileLayoutsToSimulation({}, target);
    EXPECT_TRUE(target.empty());
}

TEST(Simulation3DWindow, HoldsTheFrameAndAStoppedRepaintTimer)
{
    TfrmSimulation3D w;
    EXPECT_EQ(w.windowTitle(), "Simulation");
    EXPECT_EQ(w.size(), QSize(1254, 802));
    // Stops the test on null, because the frame is dereferenced below.
    ASSERT_NE(w.SimulationGLFrame, nullptr);
    EXPECT_EQ(w.SimulationGLFrame->parentWidget(), &w);
    EXPECT_FALSE(w.TimerRepaint->isActive());
    EXPECT_EQ(w.TimerRepaint->interval(), 500);
    EXPECT_TRUE(w.TimerRepaint->isSingleShot());
    // The frame's controls as the window shows them.
    const TSimulationGLFrame& f = *w.SimulationGLFrame;
    EXPECT_EQ(f.ui.tbSpeed->minimum(), 5);
    EXPECT_EQ(f.ui.tbSpeed->maximum(), 200);
    EXPECT_EQ(f.ui.tbSpeed->value(), 80);
    EXPECT_EQ(f.ui.edCuttingLineLength->text(), "30000");
    EXPECT_EQ(f.ui.edTorchDiameter->text(), "50");
    EXPECT_EQ(f.ui.edCutHeight->text(), "1.5");
    EXPECT_EQ(f.ui.edPierceHeight->text(), "3.0");
    EXPECT_FALSE(f.timerMoveTorch->isActive());
    EXPECT_FALSE(f.timerPozicTorch->isActive());
    EXPECT_EQ(f.timerMoveTorch->interval(), 100);
    // Asks whether the panel would show if the window did. A plain isVisible() would be false for
    // every control here, as the window is never shown.
    EXPECT_FALSE(f.ui.Panel5->isVisibleTo(&w)) << "the translator choice is never shown";
    EXPECT_FALSE(f.FILE_TRANSLATOR);
    EXPECT_FALSE(f.HasOpenGLContext());
}

// The step buttons and "Reset position" move the camera by the current part's length; with no
// record at the current position, or a length of 0, they change nothing.
TEST(SimulationFrameSteps, MoveByThePartsLengthAndNothingWithoutOne)
{
    // Declared before the frame, so it is destroyed after it; the frame is given only its address.
    TNestingSession session;
    session.deletedPatternIndex = {-1, -1};
    session.nestingOrderIndex = {0, 1};
    TSimulationGLFrame f;
    f.session = &session;
    f.FProfilesLayoutsParameters.resize(2);
    f.FProfilesLayoutsParameters[0].profileLength = 1000;
    f.FProfilesLayoutsParameters[1].profileLength = 0;
    f.FCurPartIndex = 0;

    f.ui.SpeedButton4->click();
    EXPECT_EQ(f.FLastPanX, 500) << "large step: L / 2";
    EXPECT_FLOAT_EQ(f.FZoomController3D.FTranslateZ, -500.0f * 0.99f) << "a pan along the view's Z";
    // Goes back against the large step: 500 - 1000 / 10 = 400.
    f.ui.SpeedButton2->click();
    EXPECT_EQ(f.FLastPanX, 400) << "small step without a ruler: L / 10";
    f.ui.chkRulerV->setChecked(true);
    f.ui.SpeedButton3->click();
    EXPECT_EQ(f.FLastPanX, 410) << "small step with a ruler: L / 100";
    // One wheel step out (d = -2) turns the buttons round.
    f.FrameMouseWheel(-120, 10, 10);
    EXPECT_EQ(f.FZoomAspectRatioDelta, -2.0f);
    // The same button added 10 before the wheel step and now takes 10 away: 410 - 10 = 400.
    f.ui.SpeedButton3->click();
    EXPECT_EQ(f.FLastPanX, 400);
    f.ui.btnReset->click();
    EXPECT_EQ(f.FLastPanX, 0);
    // The reset zoom is 1.5 divided by the length, here 0.0015, so a length of 0 has no usable
    // result.
    EXPECT_FLOAT_EQ(f.FZoomController3D.FZoomLevel, 1.5f / 1000.0f);

    // Part 1 has length 0, position 2 has no record: nothing moves.
    for (const int position : {1, 2, -1}) {
        SCOPED_TRACE(position);
        f.FCurPartIndex = position;
        // A value that neither a reset, which gives 0, nor a step would leave behind. It is set
        // again for each position, so one failure does not spoil the next pass.
        f.FLastPanX = 77;
        const float zoom = f.FZoomController3D.FZoomLevel;
        const float z = f.FZoomController3D.FTranslateZ;
        for (QToolButton* b : {f.ui.SpeedButton1, f.ui.SpeedButton2, f.ui.SpeedButton3, f.ui.SpeedButton4, f.ui.btnReset})
            b->click();
        EXPECT_EQ(f.FLastPanX, 77);
        EXPECT_EQ(f.FZoomController3D.FZoomLevel, zoom);
        EXPECT_EQ(f.FZoomController3D.FTranslateZ, z);
    }
}

// The speed track bar sets the torch step's interval.
TEST(SimulationFrameSteps, SpeedTrackBarSetsTheTorchInterval)
{
    TSimulationGLFrame f;
    // From 6 upwards the interval is 200 minus the position, but at least 10: 80 gives 120, while
    // 195 would give 5 and is held at 10. The lowest position, 5, stands apart with 2000 instead
    // of 195.
    const std::pair<int, int> table[] = {{5, 2000}, {6, 194}, {80, 120}, {195, 10}, {200, 10}};
    for (const auto& [position, interval] : table) {
        f.ui.tbSpeed->setValue(position);
        // Called directly, so the result does not hang on setValue emitting a signal, which Qt
        // omits when the value is unchanged.
        f.tbSpeedChange();
        EXPECT_EQ(f.timerMoveTorch->interval(), interval) << position;
        EXPECT_EQ(f.timerMoveTorchInterval, interval) << position;
    }
    // Without tool paths the start button starts nothing.
    f.ui.btnStartSimulation->click();
    EXPECT_FALSE(f.timerPozicTorch->isActive());
}

} // namespace
