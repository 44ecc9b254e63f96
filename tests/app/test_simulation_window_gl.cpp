// The simulation window with its frame on a display: a two-part I profile layout whose tool
// paths come from a recording builder. The show builds the section and the paths, 500 ms
// later the frame's context exists, the torch walks into part 1 and stops after it; the
// edits rebuild only for numbers (the torch diameter from 30 on); "Cartesian g-code export"
// exports; the close stops everything and leaves the main view's context current.
#include "../simulation/WalkFixtures.h"
#include "GuiWait.h"
#include "app/MainView.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "simulation/SimulationShow.h"
#include "simulation/gui/Simulation3D.h"
#include "view/RecordingPainter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace walkfixtures;

simulation3d::TProfileLayoutParameters IRecord()
{
    simulation3d::TProfileLayoutParameters r;
    r.profileType = "I";
    r.profileCode = "HEA 200";
    r.profileLength = PartLength;
    r.thicknessWeb = Tw;
    r.thicknessFlange = Tf;
    r.profileHeight = H;
    r.profileWidth = W;
    r.webRadius = 10;
    r.edgeRadius = 4;
    return r;
}

class SimulationWindowGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainView = std::make_unique<TMainView>(mainSession);
        mainView->resize(320, 240);
        mainView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainView.get()));
        VLT_WAIT_VERIFY(mainView->HasContext(), 5000);

        session.deletedPatternIndex = {-1, -1};
        session.nestingOrderIndex = {0, 1};
        mirror.chckShapedContours = true;
        mirror.edTrimLineToDegrees = 30;
        w = std::make_unique<TfrmSimulation3D>();
        frame = w->SimulationGLFrame;
        TSimulationFrameServices& s = frame->services;
        s.session = &session;
        s.mirror = &mirror;
        s.reporter = &reporter;
        s.availableMemory = [] { return int64_t{1} << 40; };
        const auto builder = [this](toolpaths::TToolpathBuildContext& c) {
            builderSawRecord.push_back(c.frame.FCurPartIndex);
            toolpaths::ClearToolpathsCollection(c.frame.FToolpathsCollection);
            // Points under 5 mm apart: the torch does not pause at each of them.
            TPartSpec spec;
            spec.cutPoints = 40;
            c.frame.FToolpathsCollection.push_back(MakePart(0, spec));
            c.frame.FToolpathsCollection.push_back(MakePart(1, spec));
            c.frame.FWeb3DRect.TopLeft.X = -(H / 2 - Tf);
            c.frame.FWeb3DRect.BottomLeft.X = H / 2 - Tf;
        };
        for (const auto kind : {toolpaths::TToolpathBuilderKind::ProfileI, toolpaths::TToolpathBuilderKind::RectTube,
                                toolpaths::TToolpathBuilderKind::Pipe})
            s.builders[kind] = builder;
        s.enableMainOpenGLContext = [this] { mainView->EnableOpenGLContext(); };
        s.deactivateMainOpenGLContext = [this] { mainView->DeactivateOpenGLContext(); };
        s.exportGCode = [this] { ++exports; };
        w->repaintMainWindow = [this] { ++mainRepaints; };
        w->profilesLayoutsParameters = {IRecord(), IRecord()};
    }
    void TearDown() override
    {
        w.reset();
        mainView.reset();
    }

    // The Z of part 0's initial web cut, as the layout puts it.
    double InitialWebZ() const { return frame->FToolpathsCollection[0][1].toolpathsPoints->front().Z; }

    TNestingSession mainSession;
    std::unique_ptr<TMainView> mainView;
    TNestingSession session;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    std::unique_ptr<TfrmSimulation3D> w;
    TSimulationGLFrame* frame = nullptr;
    std::vector<int> builderSawRecord;
    int exports = 0;
    int mainRepaints = 0;
};

TEST_F(SimulationWindowGL, ShowStartsTheViewAndTheTorchWalksEveryPart)
{
    EXPECT_EQ(w->windowTitle(), "Simulation");
    // A small window: the software renderer draws every tick.
    w->resize(480, 320);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(builderSawRecord.size(), 1u) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(frame->FProfileType, "I");
    ASSERT_EQ(frame->FToolpathsCollection.size(), 2u);
    EXPECT_FALSE(frame->FTockeFrontProfile.empty());
    EXPECT_EQ(frame->FTockeFrontProfile.size(), frame->FFrontProfileElements.size());
    EXPECT_EQ(frame->FCurPartIndex, 0);
    // The view starts 500 ms after the show.
    EXPECT_TRUE(w->TimerRepaint->isActive());
    EXPECT_FALSE(frame->HasOpenGLContext());
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
    EXPECT_TRUE(frame->ui.pnlGL->HasContext());
    VLT_WAIT_VERIFY(frame->ui.pnlGL->PaintPasses() > 0, 5000);

    frame->ui.tbSpeed->setValue(200);
    EXPECT_EQ(frame->timerMoveTorch->interval(), 10);
    frame->ui.btnStartSimulation->click();
    EXPECT_TRUE(frame->timerPozicTorch->isActive());
    EXPECT_EQ(frame->FToolPathCurrPoint, -1);
    VLT_WAIT_VERIFY(frame->FCurPartIndex == 1, 120000);
    // Part 1 was moved to the cutting position when part 0 was done.
    VLT_WAIT_VERIFY(!frame->timerMoveTorch->isActive() && !frame->timerPozicTorch->isActive(), 120000);
    EXPECT_EQ(frame->FCurPartIndex, 1) << "the index stays on the last part";
    EXPECT_TRUE(reporter.Texts().empty()) << ::testing::PrintToString(reporter.Texts());

    // A rebuild at part 1 builds from the record the show built from and puts the walk back
    // at part 0 with the paths where the layout puts them.
    frame->ui.edCutHeight->setText(QStringLiteral("2.0"));
    ASSERT_EQ(builderSawRecord.size(), 2u);
    EXPECT_EQ(builderSawRecord.back(), 0);
    EXPECT_EQ(frame->FCurPartIndex, 0);
    EXPECT_EQ(InitialWebZ(), PartCentreZ(0) + PartLength / 2);
    EXPECT_EQ(frame->FCutHeight, 2.0);

    // A rebuild while the torch runs starts the simulation again.
    frame->ui.btnStartSimulation->click();
    VLT_WAIT_VERIFY(frame->timerMoveTorch->isActive() && frame->FToolPathCurrPoint > 3, 10000);
    frame->ui.edPierceHeight->setText(QStringLiteral("4.0"));
    EXPECT_EQ(builderSawRecord.size(), 3u);
    EXPECT_TRUE(frame->timerPozicTorch->isActive());
    EXPECT_EQ(frame->FToolPathCurrPoint, -1);
}

TEST_F(SimulationWindowGL, EditsRebuildOnlyForNumbersAndTheTorchFromThirty)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
    const size_t built = builderSawRecord.size();
    frame->ui.edTorchDiameter->setText(QStringLiteral("5"));
    EXPECT_EQ(builderSawRecord.size(), built) << "typing on the way to 50";
    EXPECT_EQ(frame->edTorchDiameter, "5");
    frame->ui.edTorchDiameter->setText(QStringLiteral("50"));
    EXPECT_EQ(builderSawRecord.size(), built + 1);
    EXPECT_EQ(frame->FTorchRadius, 25.0);
    // Texts that are no number keep the last good value, rebuild nothing, say nothing.
    for (const char* text : {"", "abc", "5,5", "1e400"}) {
        SCOPED_TRACE(text);
        frame->ui.edTorchDiameter->setText(QString::fromLatin1(text));
        frame->ui.edCutHeight->setText(QString::fromLatin1(text));
        frame->ui.edCuttingLineLength->setText(QString::fromLatin1(text));
        EXPECT_EQ(builderSawRecord.size(), built + 1);
        EXPECT_EQ(frame->edTorchDiameter, "50");
    }
    EXPECT_TRUE(reporter.Texts().empty()) << ::testing::PrintToString(reporter.Texts());
    frame->ui.edCuttingLineLength->setText(QStringLiteral("300.5"));
    EXPECT_EQ(builderSawRecord.size(), built + 1) << "the cutting line length is a whole number";
    frame->ui.edCuttingLineLength->setText(QStringLiteral("25000"));
    EXPECT_EQ(builderSawRecord.size(), built + 2);
    EXPECT_EQ(frame->FCuttingLineLength, 25000.0);
}

TEST_F(SimulationWindowGL, CartesianExportsAndTheCloseStopsEverything)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
    frame->ui.chkPureCartesian->setChecked(true);
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(frame->GCODE_CARTESIAN_3D_TEST);
    // Unchecking on screen starts the simulation of the current part.
    frame->ui.chkPureCartesian->setChecked(false);
    EXPECT_FALSE(frame->GCODE_CARTESIAN_3D_TEST);
    EXPECT_TRUE(frame->timerPozicTorch->isActive());

    frame->ui.chkPureCartesian->setChecked(true);
    EXPECT_EQ(exports, 2);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(frame->ui.chkPureCartesian->isChecked());
    EXPECT_FALSE(frame->timerMoveTorch->isActive());
    EXPECT_FALSE(frame->timerPozicTorch->isActive()) << "the close's uncheck starts no simulation";
    EXPECT_FALSE(frame->HasOpenGLContext());
    EXPECT_EQ(exports, 2);
    EXPECT_EQ(mainRepaints, 1);
    EXPECT_EQ(QOpenGLContext::currentContext(), mainView->context());

    // Hidden, the box starts nothing either; the view stays empty.
    frame->ui.chkPureCartesian->setChecked(true);
    frame->ui.chkPureCartesian->setChecked(false);
    EXPECT_FALSE(frame->timerPozicTorch->isActive());
    QTest::qWait(700);
    EXPECT_FALSE(frame->HasOpenGLContext());

    // A second show builds again and starts the view again.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
}

TEST_F(SimulationWindowGL, EscClosesTheWindow)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    VLT_WAIT_VERIFY(!w->isVisible(), 2000);
    EXPECT_FALSE(frame->timerMoveTorch->isActive());
}

TEST_F(SimulationWindowGL, FrameDrawsAxesRingsAndTheProfileThroughThePainter)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
    TRecordingPainter rec;
    frame->PaintFrame(rec);
    // The three axes, the three rings, then the profile's faces and the tool paths.
    EXPECT_EQ(rec.clearColour.r, 0.0) << "the camera's clear colour comes last";
    ASSERT_GE(rec.primitives3D.size(), 8u);
    EXPECT_EQ(rec.primitives3D[0].primitive, TPrimitive::Lines);
    EXPECT_EQ(rec.primitives3D[3].primitive, TPrimitive::LineStrip);
    EXPECT_EQ(rec.primitives3D[3].vertices.size(), 21u);
    EXPECT_FALSE(rec.Of3D(TPrimitive::Quads).empty()) << "the profile's faces";
    EXPECT_EQ(rec.presents, 1);
}

// A rectangular-tube or pipe layout shows its two contours and draws them swept along the part.
TEST_F(SimulationWindowGL, TubeAndPipeLayoutsShowBothContours)
{
    for (const char* tubeType : {"Rect.Tube", "Pipe"}) {
        SCOPED_TRACE(tubeType);
        simulation3d::TProfileLayoutParameters r = IRecord();
        r.profileType = "B";
        r.tubeType = tubeType;
        r.profileHeight = 100;
        r.edgeRadius = 5; // the wall: inner corners of radius 0
        r.pipeTubeThickness = 5;
        r.pipeDiameter = 120;
        w->profilesLayoutsParameters = {r, r};
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_EQ(frame->FProfileType, "B");
        EXPECT_TRUE(frame->FTockeFrontProfile.empty());
        EXPECT_FALSE(frame->FTockeFrontTubeOuter.empty());
        EXPECT_FALSE(frame->FTockeFrontTubeInner.empty());
        for (const TTocka& p : frame->FTockeFrontTubeInner)
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
        VLT_WAIT_VERIFY(frame->HasOpenGLContext(), 5000);
        TRecordingPainter rec;
        frame->PaintFrame(rec);
        EXPECT_FALSE(rec.Of3D(TPrimitive::Quads).empty()) << "the inner contour's faces";
        w->close();
    }
    EXPECT_TRUE(reporter.Texts().empty()) << ::testing::PrintToString(reporter.Texts());
}

// A layout of a section the paths are not built for (a hollow section from NC1, the
// designers' pieces without a record) says why its view stays empty; the window's captions
// stand out from its dark panels.
TEST_F(SimulationWindowGL, ASectionWithoutPathsSaysWhyAndCaptionsAreReadable)
{
    for (const char* type : {"M", ""}) {
        SCOPED_TRACE(type);
        reporter.Clear();
        simulation3d::TProfileLayoutParameters r = IRecord();
        r.profileType = type;
        w->profilesLayoutsParameters = *type ? std::vector{r, r} : simulation3d::TProfilesLayoutsParameters{};
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_TRUE(frame->FToolpathsCollection.empty());
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{simulation::NoToolpathSectionText(type)});
        w->close();
    }
    const QColor back = w->palette().color(QPalette::Window);
    for (QWidget* caption : w->findChildren<QWidget*>()) {
        if (!qobject_cast<QCheckBox*>(caption) && !qobject_cast<QLabel*>(caption))
            continue;
        const QColor text = caption->palette().color(QPalette::WindowText);
        // Lightness apart by at least half the scale (WCAG's contrast is far above 4.5 then).
        EXPECT_GT(std::abs(text.lightness() - back.lightness()), 128) << caption->objectName().toStdString();
    }
}

} // namespace
