// The session side of the tool buttons, zoom buttons, show all and the palette's part commands.
#include "canvas/ToolButtons.h"

#include "CanvasTestUtil.h"
#include "canvas/AreaReport.h"
#include "canvas/MouseInput.h"
#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace canvas_test;

namespace {

// AddPart returns the index AddWithKerf gives the new part; the tests use it to reach the
// session's arrays that are kept per part.
struct TToolFixture : TSessionFixture {
    int AddPart(const PContour& outer) { return AddWithKerf(outer); }
};

// The designer's tube of the job: none, a live part, or one deleted since (its tube mode left
// set in the session).
enum class TJobTube { None, Live, Deleted };

struct TRefuseCase {
    std::string name, type;
    TJobTube tube;
    bool refused;
};

class RotateRefusal : public ::testing::TestWithParam<TRefuseCase> {};

// The tube is part 1 of two. In the Deleted case its designer kind and sheetCamTubesNesting stay
// set and only its deletedPatternIndex entry changes from -1, so RotationRefused has to look at
// that entry and not at the tube mode alone.
TEST_P(RotateRefusal, ProfileJobsWithoutADesignersTube)
{
    TNestingSession s;
    s.NESTING_TYPE = GetParam().type;
    s.partsContoursList.resize(2);
    s.deletedPatternIndex.assign(2, -1);
    if (GetParam().tube != TJobTube::None) {
        s.designerParts[1].kind = TDesignerKind::RectTube;
        s.sheetCamTubesNesting = true;
    }
    if (GetParam().tube == TJobTube::Deleted)
        s.deletedPatternIndex[1] = 1;
    EXPECT_EQ(RotationRefused(s), GetParam().refused);
}

// The lower-case row holds the job type comparison to ignoring case. The last row shows that the
// lack of a tube matters only on profile jobs.
INSTANTIATE_TEST_SUITE_P(ToolButtons, RotateRefusal,
                         ::testing::Values(TRefuseCase{"Profiles", "PROFILES", TJobTube::None, true},
                                           TRefuseCase{"ProfilesLowerCase", "profiles", TJobTube::None, true},
                                           TRefuseCase{"Tubes", "PROFILES", TJobTube::Live, false},
                                           TRefuseCase{"TubeDeletedSince", "PROFILES", TJobTube::Deleted, true},
                                           TRefuseCase{"Sheets", "COMPLEX MIX", TJobTube::None, false}),
                         [](const auto& info) { return info.param.name; });

// Both zoom states and the angle start away from their expected values, so each check shows a
// write made by EnterRotateTool. An angle of 7 left from earlier use must come back to 1.
TEST(ToolButtons, RotateToolStartsWithOneDegreeAndClearsTheWheelZoom)
{
    TNestingSession s;
    s.CurrZoomState = "IN";
    s.zoomState = "IN";
    s.PartRotationAngle = 7.0;
    EnterRotateTool(s);
    EXPECT_EQ(s.CurrFunction, "Rotate");
    EXPECT_TRUE(s.CurrZoomState.empty());
    EXPECT_TRUE(s.zoomState.empty());
    EXPECT_EQ(s.PartRotationAngle, 1.0);
}

// The part is 200 x 100 and turns about its own centre (200, 150), so after 90 degrees its box is
// 100 wide and 200 high. rotationAngleIndex holds the part's accumulated angle. The NaN turn must
// leave it at 90, because a NaN once added would stay in every later sum.
TEST(ToolButtons, ExactAngleTurnsTheFocusedPartOnce)
{
    TToolFixture f;
    const int p = f.AddPart(Rect(100, 100, 300, 200));
    f.s->CurrIndex = p;
    f.s->RotationCircleCenterX = 200;
    f.s->RotationCircleCenterY = 150;
    RotateFocusedPartBy(*f.s, 90.0);
    TRectPoints r{};
    nadjiItemRect(*f.s, p, r);
    EXPECT_NEAR(r.TopRight.X - r.BottomLeft.X, 100.0, 1e-6);
    EXPECT_NEAR(r.TopRight.Y - r.BottomLeft.Y, 200.0, 1e-6);
    EXPECT_NEAR(f.s->rotationAngleIndex[static_cast<size_t>(p)], 90.0, 1e-9);
    RotateFocusedPartBy(*f.s, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(f.s->rotationAngleIndex[static_cast<size_t>(p)], 90.0, 1e-9);
}

// The second part lies wholly inside the first, so an overlap test would mark them. Flags that
// stay false show that with CurrIndex -1 no part was tested, while the tool still changes to Move.
TEST(ToolButtons, InverseWithoutAPartOnlyChoosesTheMoveTool)
{
    TToolFixture f;
    const int p = f.AddPart(Rect(100, 100, 300, 200));
    f.AddPart(Rect(150, 150, 250, 180));
    f.s->CurrIndex = -1;
    InverseFocusedPart(*f.s);
    EXPECT_EQ(f.s->CurrFunction, "Move");
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(p)]);
    EXPECT_FALSE(f.s->overlapedPatternIndex[1]);
}

// The focused part, 150 to 250 by 120 to 180, lies inside the first one, and neither is marked
// beforehand. The flag can therefore only come from the overlap test that follows the mirroring.
TEST(ToolButtons, InverseMirrorsTheFocusedPartAndRetestsIt)
{
    TToolFixture f;
    f.AddPart(Rect(100, 100, 300, 200));
    const int p = f.AddPart(Rect(150, 120, 250, 180));
    f.s->reflectionPatternIndex[static_cast<size_t>(p)] = true;
    f.s->CurrIndex = p;
    InverseFocusedPart(*f.s);
    EXPECT_EQ(f.s->CurrFunction, "Move");
    EXPECT_TRUE(f.s->overlapedPatternIndex[static_cast<size_t>(p)]);
}

// zoomingState picks the direction: 0 zooms in with a delta of 30, 1 zooms out with -30. One step
// multiplies the level by 1.1 to the power 0.625, about 1.061, and a step out divides by the same
// factor, so one of each returns to the start.
TEST(ToolButtons, ZoomStepsWithinTheBounds)
{
    TToolFixture f;
    const float start = f.zoom.FZoomLevel;
    f.s->zoomingState = 0.0f;
    ZoomStep(*f.s);
    EXPECT_EQ(f.s->CurrFunction, "Zoom");
    EXPECT_EQ(f.s->zoomDelta, 30);
    EXPECT_NEAR(f.zoom.FZoomLevel, start * std::pow(1.1, 0.625), 1e-7);
    f.s->zoomingState = 1.0f;
    ZoomStep(*f.s);
    EXPECT_EQ(f.s->zoomDelta, -30);
    EXPECT_NEAR(f.zoom.FZoomLevel, start, 1e-7);
    // zoomingState is still 1 here. Unbounded, 400 steps would shrink the level some 2e10 times,
    // so the loop surely reaches MinZoomLevel and has to stay there. The 800 steps back in do the
    // same for MaxZoomLevel.
    for (int i = 0; i < 400; ++i)
        ZoomStep(*f.s);
    EXPECT_NEAR(f.zoom.FZoomLevel, MinZoomLevel, 1e-9);
    f.s->zoomingState = 0.0f;
    for (int i = 0; i < 800; ++i)
        ZoomStep(*f.s);
    EXPECT_NEAR(f.zoom.FZoomLevel, MaxZoomLevel, 1e-6);
}

// The value of loadingItemsDraw before the test, after the first call and after the second.
struct TShowCase {
    std::string name;
    int from, first, second;
};

class ShowAll : public ::testing::TestWithParam<TShowCase> {};

TEST_P(ShowAll, TogglesTheDrawingStateAndResetsTheView)
{
    TToolFixture f;
    int prepared = 0;
    f.s->NESTING_TYPE = "COMPLEX MIX";
    f.s->loadingItemsDraw = GetParam().from;
    f.zoom.SetInitialPosition(0, 0, 1);
    // The first preparation throws. ShowAllItems must keep the exception to itself and still
    // change the drawing state and reset the view. The count of 2 shows that the second call
    // prepares again.
    ShowAllItems(*f.s, [&] {
        ++prepared;
        throw std::runtime_error("preparation failed");
    });
    EXPECT_EQ(f.s->loadingItemsDraw, GetParam().first);
    ShowAllItems(*f.s, [&] { ++prepared; });
    EXPECT_EQ(f.s->loadingItemsDraw, GetParam().second);
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(f.s->CurrFunction, "Select");
    // The reset view shows the whole sheet with its frame, filling most of the view.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Scene y runs downwards as negative values, so the sheet spans 0 to -sheetHeight. The two
    // points are its top left and bottom right corners, each moved 40 outwards for the frame.
    ASSERT_TRUE(f.zoom.SceneToWindow(-40.0, 40.0, x0, y0));
    ASSERT_TRUE(f.zoom.SceneToWindow(f.s->sheetWidth + 40.0, -f.s->sheetHeight - 40.0, x1, y1));
    const double w = f.zoom.FViewportWidth, h = f.zoom.FViewportHeight;
    for (const double x : {x0, x1})
        EXPECT_TRUE(x >= 0.0 && x <= w) << x;
    for (const double y : {y0, y1})
        EXPECT_TRUE(y >= 0.0 && y <= h) << y;
    // One axis is enough, because a sheet whose proportions differ from the view's can fill it in
    // only one direction.
    EXPECT_TRUE(std::abs(x1 - x0) > 0.8 * w || std::abs(y1 - y0) > 0.8 * h);
}

// A viewport of 0 x 0 gives no size to fit the sheet to, so the default zoom and translation must
// remain.
TEST(ShowAllWithoutAView, KeepsTheDefaultPosition)
{
    TToolFixture f;
    f.zoom.SetViewport(0, 0);
    ShowAllItems(*f.s, nullptr);
    EXPECT_FLOAT_EQ(f.zoom.FZoomLevel, 0.0008f);
    EXPECT_FLOAT_EQ(f.zoom.FTranslateX, 1600.0f);
}

// States 2 and 3 alternate. From 0 the first call gives 2, and from 5 it gives 3.
INSTANTIATE_TEST_SUITE_P(ToolButtons, ShowAll,
                         ::testing::Values(TShowCase{"FromTheLayout", 2, 3, 2}, TShowCase{"FromNothing", 0, 2, 3},
                                           TShowCase{"FromState5", 5, 3, 2}),
                         [](const auto& info) { return info.param.name; });

TEST(ToolButtons, ShowAllOnProfilesDoesNotPrepare)
{
    TToolFixture f;
    f.s->NESTING_TYPE = "PROFILES";
    bool prepared = false;
    ShowAllItems(*f.s, [&] { prepared = true; });
    EXPECT_FALSE(prepared);
}

// 0.04 inch times 25.4 is 1.016 mm. The metric value is compared exactly, since it must pass
// through unchanged.
TEST(ToolButtons, KerfWidthInTheUsersUnit)
{
    EXPECT_NEAR(KerfWidthInMillimetres("IMPERIAL", 0.04), 1.016, 1e-12);
    EXPECT_EQ(KerfWidthInMillimetres("METRIC", 2.5), 2.5);
}

struct TBadNumberCase {
    std::string name;
    double value;
};

class BadNumbers : public ::testing::TestWithParam<TBadNumberCase> {};

// The index value 3 and the corner at X 300 are marks: a refused factor must leave both as they
// were. The same number is then tried as the parameter of BuildToolPaths, which must not set
// toolPathsAdded.
TEST_P(BadNumbers, ScaleAndToolPathsChangeNothing)
{
    TToolFixture f;
    const int p = f.AddPart(Rect(100, 100, 300, 200));
    f.s->reducedPatternsIndex[static_cast<size_t>(p)] = 3;
    EXPECT_FALSE(ScalePartBy(*f.s, p, GetParam().value));
    EXPECT_EQ((*f.s->partsContoursList[0][0])[2].X, 300.0);
    EXPECT_EQ(f.s->reducedPatternsIndex[static_cast<size_t>(p)], 3);
    EXPECT_FALSE(BuildToolPaths(*f.s, GetParam().value));
    EXPECT_FALSE(f.s->toolPathsAdded);
}

// A check for "zero or less" alone would not stop the first two rows: NaN fails every ordered
// comparison, and infinity is greater than zero.
INSTANTIATE_TEST_SUITE_P(ToolButtons, BadNumbers,
                         ::testing::Values(TBadNumberCase{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                           TBadNumberCase{"Infinity", std::numeric_limits<double>::infinity()},
                                           TBadNumberCase{"Zero", 0.0}, TBadNumberCase{"Negative", -2.0}),
                         [](const auto& info) { return info.param.name; });

// A successful scale sets the part's reducedPatternsIndex back to -1. Index 9 lies beyond the
// single part added, so that call must return false.
TEST(ToolButtons, ScaleByAFactorMarksThePointsUnreduced)
{
    TToolFixture f;
    const int p = f.AddPart(Rect(100, 100, 300, 200));
    f.s->reducedPatternsIndex[static_cast<size_t>(p)] = 3;
    EXPECT_TRUE(ScalePartBy(*f.s, p, 2.0));
    EXPECT_EQ(f.s->reducedPatternsIndex[static_cast<size_t>(p)], -1);
    EXPECT_FALSE(ScalePartBy(*f.s, 9, 2.0));
}

// The sheet size is in scene units, the view size in window pixels.
struct TFitCase {
    const char* name;
    double width, height;
    int viewWidth, viewHeight;
};

class SheetFit : public ::testing::TestWithParam<TFitCase> {};

// Esc shows the whole sheet: its frame, and the figures beside it (each text whole, at its
// pixel size, wherever the zoom puts its row).
TEST_P(SheetFit, SheetAndTheFiguresBesideItLieWholeInTheView)
{
    const TFitCase& c = GetParam();
    TToolFixture f;
    f.s->sheetWidth = c.width;
    f.s->sheetHeight = c.height;
    f.s->ratioTableRight = c.width;
    f.s->textFontSize = 14;
    f.zoom.SetViewport(c.viewWidth, c.viewHeight);
    f.AddPart(Rect(100, 100, 300, 200));
    TAreaReport report;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, report);
    ASSERT_TRUE(FitSheetInView(*f.s));

    double x = 0, y = 0;
    // The sheet's top left and bottom right corners. With both inside the view, the whole
    // rectangle is.
    for (const auto& [sx, sy] : {std::pair{0.0, 0.0}, std::pair{c.width, -c.height}}) {
        ASSERT_TRUE(f.zoom.SceneToWindow(sx, sy, x, y));
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, c.viewWidth);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, c.viewHeight);
    }
    TRecordingPainter p;
    DrawSheetInfoText(*f.s, p);
    ASSERT_EQ(p.texts.size(), 6u);
    // This width is in pixels and does not change with the zoom. It is therefore added to x after
    // the conversion to window coordinates, and the one width serves for all six texts.
    const int textPixels = SheetInfoTextPixels(*f.s);
    EXPECT_GT(textPixels, 0);
    for (const auto& t : p.texts) {
        ASSERT_TRUE(f.zoom.SceneToWindow(t.x, t.y, x, y));
        EXPECT_GE(x, 0.0) << t.text;
        EXPECT_LE(x + textPixels, c.viewWidth) << t.text;
        // The baseline a glyph's height below the top, inside the view.
        EXPECT_GE(y, f.s->textFontSize) << t.text;
        EXPECT_LE(y, c.viewHeight) << t.text;
    }
}

// The first three sheets are wider in proportion than their views, the bar most of all at about 21
// to 1. The last is three times as high as wide in a view that is wider than high, so the fit is
// tried in both directions.
INSTANTIATE_TEST_SUITE_P(ToolButtons, SheetFit,
                         ::testing::Values(TFitCase{"Sheet2000x1000", 2000, 1000, 1000, 560},
                                           TFitCase{"Sheet6000x2000", 6000, 2000, 1000, 560},
                                           TFitCase{"ProfileBar12000x566", 12000, 566, 1200, 500},
                                           TFitCase{"TallSheet1000x3000", 1000, 3000, 900, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name without a slash or ".." stays inside the folder it is joined to. Entry 1 must carry the
// manual's name, so the order of the table matters.
TEST(ToolButtons, HelpEntriesAreFixedPlainFileNames)
{
    for (const THelpFileEntry& e : HelpFileEntries) {
        const std::string name = e.fileName;
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
    }
    EXPECT_STREQ(HelpFileEntries[1].fileName, ManualFileName);
}

} // namespace
