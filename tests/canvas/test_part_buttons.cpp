// The part buttons: their pixel table, the focus navigation, the mirror buttons and the
// place of a freshly loaded part beside the sheet.
#include "canvas/PartButtons.h"
#include "parts/PartLoading.h"
#include "platform/MessageReporter.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "tests/canvas/PartHostRecorder.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using canvas_test::Rect;
using part_test::TRecordingButtons;

// One row of the width table. The index is zero-based while the caption shows index + 1, so the
// extra digit starts one index early: 98 is button 99 and 99 is button 100.
struct TWidthCase {
    const char* name;
    int index;
    int createHeight;
    int width;
};

class ButtonWidth : public ::testing::TestWithParam<TWidthCase> {};

// The third argument, 123, is the left edge proposed for the button. Index 0 ignores it and starts
// at 0; the other rows take it over unchanged. Heights and tops must come out the same in each
// row, whatever the digits or the window height.
TEST_P(ButtonWidth, FollowsTheDigitsAndTheWindowHeight)
{
    const TWidthCase& c = GetParam();
    const TPartButtonGeometry g = PartButtonGeometry(c.index, c.createHeight, 123);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.left, c.index == 0 ? 0 : 123);
    EXPECT_EQ(g.height, 25);
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.mirrorTop, 26);
    EXPECT_EQ(g.mirrorHeight, 20);
}

// At height 1000 the width grows from 30 to 35 at three digits and to 45 at four. The last two
// rows pin the rounding of halves: heights 1050 and 1150 are 10.5 and 11.5 hundreds, which round
// to the even 10 and 12, hence the widths 30 and 32. The row names become test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonWidth,
    ::testing::Values(TWidthCase{"first", 0, 1000, 30}, TWidthCase{"n99", 98, 1000, 30},
                      TWidthCase{"n100", 99, 1000, 35}, TWidthCase{"n999", 998, 1000, 35},
                      TWidthCase{"n1000", 999, 1000, 45}, TWidthCase{"halfRoundsDownToEven", 0, 1050, 30},
                      TWidthCase{"halfRoundsUpToEven", 0, 1150, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference s is bound while the fixture is being constructed, so f has to stay declared above
// it; members are initialised in order of declaration.
struct PartButtons : ::testing::Test {
    canvas_test::TSessionFixture f;
    TRecordingButtons host;
    TNestingSession& s = *f.s;

    // Height 1000 makes the first 99 buttons 30 wide, so in the tests below button p starts at 30
    // * p.
    void SetUp() override { s.CreateWindow_Height = 1000; }

    // Parts 0..n-1 with their buttons, as the open command makes them.
    void Load(int n)
    {
        // A second call goes on with the next free part index, which f.Add returns, but its
        // rectangles start again at x = 0 and lie on those of the first call.
        for (int i = 0; i < n; ++i) {
            const int p = f.Add({Rect(100.0 * i, 0, 100.0 * i + 50, 50)});
            AddItemButton(s, host, p, "part" + std::to_string(p));
        }
    }
    // A part counts as deleted when its entry holds its own index; -1 marks a live one. This sets
    // the mark alone and leaves the button and the list entry as they were.
    void Delete(int p) { s.deletedPatternIndex[static_cast<size_t>(p)] = p; }
};

TEST_F(PartButtons, EachButtonStartsWhereThePreviousEndsAndThePanelFollows)
{
    Load(3);
    ASSERT_EQ(host.buttons.size(), 3u);
    EXPECT_EQ(host.buttons[0].g.left, 0);
    EXPECT_EQ(host.buttons[1].g.left, 30);
    EXPECT_EQ(host.buttons[2].g.left, 60);
    // The last button starts at 60 and is 30 wide; 50 of spare room behind it makes 140.
    EXPECT_EQ(host.panelWidth, 60 + 30 + 50);
    EXPECT_EQ(s.cbxPartsList[1], "2. part1");
    EXPECT_EQ(host.buttons[1].hint, "2. part1");
    EXPECT_EQ(s.uniqueNO, 4);
    EXPECT_TRUE(host.autonest);
    EXPECT_EQ(s.deletedPatternIndex, (TDeletedPatternIndex{-1, -1, -1}));
}

TEST_F(PartButtons, AutonestWaitsForTheSecondPart)
{
    Load(1);
    EXPECT_FALSE(host.autonest);
}

TEST_F(PartButtons, ANewButtonRefreshesEveryMirrorButton)
{
    Load(2);
    EXPECT_FALSE(host.buttons[0].mirrorOn);
    // The box changes after two parts already have their buttons, so the third button has to carry
    // the new setting back to parts 0 and 1.
    f.mirror.chbxInverseItem = true;
    Load(1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(s.reflectionPatternIndex[static_cast<size_t>(p)]) << p;
        EXPECT_TRUE(host.buttons[p].mirrorOn) << p;
    }
    // The permission is written through to the last slot of the table, not just for the three
    // loaded parts.
    EXPECT_TRUE(s.reflectionPatternIndex[MAX_PARTS - 1]);
}

TEST_F(PartButtons, ACreatedPartTakesThePermissionAndKeepsTheOthersChoices)
{
    Load(2);
    MirrorButtonClick(s, host, 0);   // the operator's choice for part 0: on
    f.mirror.chbxInverseItem = false;
    const int p = f.Add({Rect(300, 0, 350, 50)});
    // f.Add makes no list entry, so the test writes one. Its number, 9, differs from the caption
    // index 2 would get, which shows whether the entry was rewritten.
    s.cbxPartsList.resize(static_cast<size_t>(p) + 1);
    s.cbxPartsList[static_cast<size_t>(p)] = "9. Shape-5";
    // NewPartOnly limits the reset to part p. Part 0 therefore keeps the permission clicked on
    // above, although the box is now off.
    AddItemButtonForEntry(s, host, p, TMirrorReset::NewPartOnly);
    EXPECT_TRUE(s.reflectionPatternIndex[0]);
    EXPECT_FALSE(s.reflectionPatternIndex[1]);
    EXPECT_FALSE(s.reflectionPatternIndex[static_cast<size_t>(p)]);
    EXPECT_TRUE(host.buttons[0].mirrorOn);
    EXPECT_EQ(s.cbxPartsList[static_cast<size_t>(p)], "9. Shape-5") << "the entry stays";
}

TEST_F(PartButtons, MirrorButtonTwiceRestoresPermissionAndCaption)
{
    Load(2);
    MirrorButtonClick(s, host, 1);
    EXPECT_TRUE(s.reflectionPatternIndex[1]);
    EXPECT_TRUE(host.buttons[1].mirrorOn);
    EXPECT_FALSE(s.reflectionPatternIndex[0]);
    MirrorButtonClick(s, host, 1);
    EXPECT_FALSE(s.reflectionPatternIndex[1]);
    EXPECT_FALSE(host.buttons[1].mirrorOn);
}

TEST_F(PartButtons, ClickFocusesThePartAndSetsTheNavigation)
{
    Load(3);
    PartButtonClick(s, host, 1);
    EXPECT_EQ(s.CurrIndex, 1);
    EXPECT_EQ(host.selectedEntry, 1);
    // The shown number is one-based, so index 1 appears as 2.
    EXPECT_EQ(host.shownNumber, 2);
    EXPECT_EQ(host.focusPanel, 1);
    EXPECT_EQ(host.moveTools, 1);
    EXPECT_TRUE(host.prev);
    EXPECT_TRUE(host.next);
    PartButtonClick(s, host, 2);
    EXPECT_TRUE(host.prev);
    EXPECT_FALSE(host.next);
}

// Index 0 is both first and last here. The rule for the first part wins, so Next stays enabled and
// Previous does not.
TEST_F(PartButtons, ASinglePartCountsAsTheFirst)
{
    Load(1);
    PartButtonClick(s, host, 0);
    EXPECT_TRUE(host.next);
    EXPECT_FALSE(host.prev);
}

TEST_F(PartButtons, ClickWhileLoadingChangesNothing)
{
    Load(2);
    // The running function has to be set after Load and before the click; the click must neither
    // move the focus nor replace this function with its own.
    s.CurrFunction = LoadingItemsFunction;
    PartButtonClick(s, host, 1);
    EXPECT_EQ(s.CurrIndex, -1);
    EXPECT_EQ(host.selectedEntry, -1);
    EXPECT_EQ(s.CurrFunction, LoadingItemsFunction);
}

TEST_F(PartButtons, ClickScrollsToAButtonBeyondTheWindow)
{
    Load(40);
    host.windowWidth = 600;
    PartButtonClick(s, host, 30);
    // Button 30 starts at 30 * 30 = 900, beyond the 600 wide window, and the scroll position
    // becomes its left edge. Button 2, at 60, fits into the first window width, so the position
    // returns to 0 and not to 60.
    EXPECT_EQ(host.scroll, 900);
    PartButtonClick(s, host, 2);
    EXPECT_EQ(host.scroll, 0);
}

TEST_F(PartButtons, NextSkipsOneDeletedPart)
{
    Load(5);
    Delete(3);
    s.CurrIndex = 2;
    btnNextClick(s, host);
    EXPECT_EQ(s.CurrIndex, 4);
    EXPECT_EQ(host.selectedEntry, 4);
    EXPECT_TRUE(host.buttons[4].bold);
    EXPECT_FALSE(host.next);
    EXPECT_TRUE(host.prev);
    EXPECT_GE(host.timerStops, 1);
}

// The index still advances to 4, but a deleted part is not selected, so the selected entry keeps
// its initial -1.
TEST_F(PartButtons, NextOntoADeletedLastPartSelectsNothing)
{
    Load(5);
    Delete(4);
    s.CurrIndex = 3;
    btnNextClick(s, host);
    EXPECT_EQ(s.CurrIndex, 4);
    EXPECT_EQ(host.selectedEntry, -1);
    EXPECT_FALSE(host.next);
}

TEST_F(PartButtons, NavigationStopsAtTheEnds)
{
    Load(3);
    s.CurrIndex = 2;
    btnNextClick(s, host);
    EXPECT_EQ(s.CurrIndex, 2);
    EXPECT_FALSE(host.next);
    s.CurrIndex = 0;
    btnPrevClick(s, host);
    EXPECT_EQ(s.CurrIndex, 0);
    EXPECT_FALSE(host.prev);
    EXPECT_TRUE(host.next);
}

TEST_F(PartButtons, PrevSkipsOneDeletedPartAndStartsBehindTheSecond)
{
    Load(4);
    Delete(1);
    s.CurrIndex = 2;
    btnPrevClick(s, host);
    EXPECT_EQ(s.CurrIndex, 0);
    EXPECT_FALSE(host.prev);
    // With nothing focused, a plain step back from -1 would give -2; the handler has to land on
    // index 0 instead.
    s.CurrIndex = -1;
    btnPrevClick(s, host);
    EXPECT_EQ(s.CurrIndex, 0);
}

TEST_F(PartButtons, NavigationWaitsWhileRotatingOrProcessing)
{
    Load(3);
    // From index 0 Next would move to 1, while Previous would stay at 0 in any case. The count of
    // move tool calls is therefore checked as well.
    s.CurrIndex = 0;
    for (const char* tool : {"Rotate", "Processing items"}) {
        s.CurrFunction = tool;
        btnNextClick(s, host);
        btnPrevClick(s, host);
        EXPECT_EQ(s.CurrIndex, 0) << tool;
        EXPECT_EQ(host.moveTools, 0) << tool;
    }
}

TEST_F(PartButtons, BoldajButtonClearsEveryLivePart)
{
    Load(3);
    // All buttons start bold, so that the one of deleted part 1, which the call passes over, can
    // be told from those it cleared.
    for (auto& b : host.buttons)
        b.second.bold = true;
    Delete(1);
    BoldajButton(s, host);
    EXPECT_FALSE(host.buttons[0].bold);
    EXPECT_TRUE(host.buttons[1].bold);
    EXPECT_FALSE(host.buttons[2].bold);
}

// The target is where the part's centre shall go, worked out from the extent it was loaded with.
struct TTargetCase {
    const char* name;
    double minX, maxX;
    TTocka target;
};

class ParkingTarget : public ::testing::TestWithParam<TTargetCase> {};

// A 100 x 40 rectangle from (minX, 10): its centre lies 50 right and 20 above its corner.
TEST_P(ParkingTarget, FollowsWhereThePartWasLoaded)
{
    const TTargetCase& c = GetParam();
    const TTocka t = LoadedPartTarget(c.minX, c.maxX, 10.0, c.minX + 50.0, 30.0);
    EXPECT_NEAR(t.X, c.target.X, 1e-9);
    EXPECT_NEAR(t.Y, c.target.Y, 1e-9);
}

// The base target is (-10050, 0). From minX 3000 on, half the width is subtracted and half the
// height is used as Y: -10050 - 50 = -10100 and 20. Far to the left the half width is added
// instead, giving -10000. At 2999.9 the limit is just missed and the base target stands.
INSTANTIATE_TEST_SUITE_P(
    Table, ParkingTarget,
    ::testing::Values(TTargetCase{"farRight", 3000.0, 3100.0, {-10050.0 - 50.0, 20.0}},
                      TTargetCase{"justLeftOfFarRight", 2999.9, 3099.9, {-10050.0, 0.0}},
                      TTargetCase{"farLeft", -3200.0, -3100.0, {-10050.0 + 50.0, 20.0}},
                      TTargetCase{"onTheSheet", 100.0, 200.0, {-10050.0, 0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadedPartPlace, MovesTheCentreAndTheKerfContoursToTheTarget)
{
    canvas_test::TSessionFixture f;
    f.Add({Rect(3000, 10, 3100, 50)});
    f.s->PartsContoursListKERF_CHECK.push_back({Rect(2998, 8, 3102, 52)});
    ASSERT_TRUE(PlaceLoadedPartBesideSheet(*f.s, 0));
    EXPECT_NEAR(f.s->centerPartsRotation[0].X, -10100.0, 1e-6);
    EXPECT_NEAR(f.s->centerPartsRotation[0].Y, 20.0, 1e-6);
    EXPECT_NEAR(f.s->centerPartsRotationKERF[0].X, -10100.0, 1e-6);
    // The centre goes from (3050, 30) to (-10100, 20), a shift of -13150 in X. The kerf contour
    // must take the same shift, so its left edge goes from 2998 to -10152.
    EXPECT_NEAR((*f.s->PartsContoursListKERF_CHECK[0][0])[0].X, -10152.0, 1e-6);
    EXPECT_EQ(f.s->CurrIndex, 0);
}

TEST(LoadedPartPlace, APartWithoutRectangleIsReportedAndStays)
{
    canvas_test::TSessionFixture f;
    TRecordingReporter reporter;
    f.s->reporter = &reporter;
    // A part without contours is entered by hand; the deletion mark and the part count must match
    // it for index 0 to be a loaded part.
    f.s->partsContoursList.push_back({});
    f.s->deletedPatternIndex.push_back(-1);
    f.s->AllLoadedPartsCount = 1;
    EXPECT_FALSE(PlaceLoadedPartBesideSheet(*f.s, 0));
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Part was not loaded properly, decrease points distance in (arc/circle density dialog)!");
    // Index 1 lies past the single loaded part and is refused too.
    EXPECT_FALSE(PlaceLoadedPartBesideSheet(*f.s, 1));
    // The reporter is declared after f and is destroyed first, so the session must let go of it
    // here.
    f.s->reporter = nullptr;
}

TEST(FormSize, FillsTheWorkAreaLessTheFrameForANormalWindowOnly)
{
    // Turning the size into a pair lets the expectations compare both numbers at once.
    const auto size = [](TFormSize s) { return std::pair{s.width, s.height}; };
    EXPECT_EQ(size(FormSizeFromWorkArea(true, 1600, 1000, 0, 0, 800, 500)), std::pair(1600, 1000));
    // The frame comes off the work area: 1600 - 4 = 1596 and 1000 - 30 = 970.
    EXPECT_EQ(size(FormSizeFromWorkArea(true, 1600, 1000, 4, 30, 800, 500)), std::pair(1596, 970));
    EXPECT_EQ(size(FormSizeFromWorkArea(true, 1024, 600, 0, 0, 1100, 640)), std::pair(1100, 640)) << "never below the minimum";
    // The pair -1, -1 stands for no size to apply: for a window that is not in its normal state
    // and, below, for an empty work area.
    EXPECT_EQ(size(FormSizeFromWorkArea(false, 1600, 1000, 0, 0, 800, 500)), std::pair(-1, -1));
    EXPECT_EQ(size(FormSizeFromWorkArea(true, 0, 0, 0, 0, 800, 500)), std::pair(-1, -1));
}

} // namespace
