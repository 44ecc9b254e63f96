// The keyboard shortcuts of the sheet view on a session with no window: the commands the
// keys ask of the window are recorded in order.
#include "canvas/KeyboardInput.h"
#include "canvas/MouseInput.h"
#include "geometry/LayoutServices.h"

#include "CanvasTestUtil.h"
#include "PartHostRecorder.h"
#include "canvas/PartButtons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

using namespace canvas_test;

namespace {

// Writes down the name of each command in the order in which the key handler asks for it, so a
// test can compare the whole sequence. Repaint is left out of the list; otherwise the exact
// comparisons would depend on how often the view is redrawn.
struct TRecordingCommands : TCanvasCommands {
    std::vector<std::string> calls;
    bool undoThrows = false;
    void Undo() override
    {
        // The call is recorded before the throw, so a failed undo still shows up as attempted.
        calls.push_back("Undo");
        if (undoThrows)
            throw std::runtime_error("undo");
    }
    void Redo() override { calls.push_back("Redo"); }
    void DuplicatePart() override { calls.push_back("Duplicate"); }
    void PreviousPart() override { calls.push_back("Previous"); }
    void NextPart() override { calls.push_back("Next"); }
    void DeleteFocusedPart() override { calls.push_back("Delete"); }
    void ShowAllParts() override { calls.push_back("ShowAll"); }
    void LayOutWindow() override { calls.push_back("Layout"); }
    void MoveTool() override { calls.push_back("Move"); }
    void RotateTool() override { calls.push_back("Rotate"); }
    void InverseTool() override { calls.push_back("Inverse"); }
    void SelectTool() override { calls.push_back("Select"); }
    void StartNesting() override { calls.push_back("Nest"); }
    void Quantity() override { calls.push_back("Quantity"); }
    void PartAdjustmentOff() override { calls.push_back("AdjustmentOff"); }
    void StopRotationTimer() override { calls.push_back("StopTimer"); }
    void FocusToView() override { calls.push_back("Focus"); }
    void Repaint() override {}
    void Warning(const std::string& text) override { calls.push_back("Warning: " + text); }
    // Tells whether the command ran at least once since the list was last cleared, whatever its
    // place. Tests that reuse the fixture clear calls first, or an earlier stroke would satisfy
    // the check.
    bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

struct KeyFixture : TSessionFixture {
    TCanvasMouseState st;
    TRecordingCommands cmd;

    KeyFixture()
    {
        s->loadingItemsDraw = 3;
        s->edgeDistance = 0.0;
    }
    // Keeps the kerf data in step with the part. The kerf list gets its own rectangle by
    // push_back, so its index matches p as long as parts are added through this method. The
    // rotation centre has to be computed before it is copied to the kerf centre.
    int AddRect(double x0, double y0, double x1, double y1)
    {
        const int p = Add({Rect(x0, y0, x1, y1)}, true);
        NadjiSredisteRotacije(*s, s->partsContoursList, p);
        s->PartsContoursListKERF_CHECK.push_back({Rect(x0, y0, x1, y1)});
        s->centerPartsRotationKERF[static_cast<size_t>(p)] = s->centerPartsRotation[static_cast<size_t>(p)];
        return p;
    }
    // Returns a copy, so a value taken before a key press still holds the old position afterwards.
    TTocka Centre(int p) const { return s->centerPartsRotation[static_cast<size_t>(p)]; }
    // Sends one key press with part editing unlocked and returns whether the handler consumed it.
    // Shift cannot be set here; tests that need it held with another key fill in the stroke
    // themselves.
    bool Down(TCanvasKey key, bool ctrl = false, int digit = 0)
    {
        TCanvasKeyStroke k;
        k.key = key;
        k.ctrl = ctrl;
        k.digit = digit;
        return CanvasKeyDown(*s, st, cmd, k);
    }
};

TCanvasKeyStroke Stroke(TCanvasKey key, bool ctrl = false)
{
    TCanvasKeyStroke k;
    k.key = key;
    k.ctrl = ctrl;
    return k;
}

} // namespace

TEST(KeyboardInput, DigitTurnsTheSelectedGroupAndCtrlDigitDoesNot)
{
    KeyFixture f;
    const int a = f.AddRect(100, 100, 300, 200);
    const int b = f.AddRect(400, 100, 500, 300);
    f.s->CurrFunction = "Select";
    f.s->selectedPartsList = {a, b};
    f.st.prevMMX = 300.0;
    f.st.prevMMY = -200.0;

    // A digit turns the selection by ten degrees per unit, so 4 gives 40 for both parts.
    EXPECT_TRUE(f.Down(TCanvasKey::Digit, false, 4));
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[static_cast<size_t>(a)], 40.0);
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[static_cast<size_t>(b)], 40.0);
    // The consumed digit ends the handler: no focus change, no other row.
    EXPECT_TRUE(f.cmd.calls.empty());

    // With Ctrl held the digit is not taken as a turn: the angle stays at 40 and the Move tool is
    // chosen, as with other Ctrl strokes.
    f.Down(TCanvasKey::Digit, true, 4);
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[static_cast<size_t>(a)], 40.0);
    EXPECT_TRUE(f.cmd.Called("Move"));

    // Without a selection or in another tool a digit turns nothing.
    f.s->CurrFunction = "Move";
    EXPECT_FALSE(f.Down(TCanvasKey::Digit, false, 9));
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[static_cast<size_t>(a)], 40.0);
}

struct ArrowCase {
    const char* name;
    TCanvasKey key;
    // Up is +2 in Y because session coordinates grow upwards, while the drawn Y is negated.
    double dx, dy;  // part travel
};

class CtrlArrow : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(CtrlArrow, MovesTheFocusedPartTwoMillimetresOnlyWithTheMoveTool)
{
    const ArrowCase c = GetParam();
    KeyFixture f;
    const int p = f.AddRect(1000, 600, 1200, 800);
    f.s->CurrIndex = p;
    f.s->CurrFunction = "Move";
    const TTocka c0 = f.Centre(p);
    // The kerf contour is a separate copy of the outline, so a nudge has to shift it by the same
    // amount. If it stayed behind, later checks against it would use the old place. The X is read
    // into a plain number before the key moves the contour.
    const double x0 = f.s->PartsContoursListKERF_CHECK[0][0]->Points()[0].X;
    EXPECT_TRUE(f.Down(c.key, true));
    EXPECT_DOUBLE_EQ(f.Centre(p).X, c0.X + c.dx);
    EXPECT_DOUBLE_EQ(f.Centre(p).Y, c0.Y + c.dy);
    EXPECT_DOUBLE_EQ(f.s->PartsContoursListKERF_CHECK[0][0]->Points()[0].X, x0 + c.dx);
    // With Ctrl the arrows nudge, never step through the parts.
    EXPECT_FALSE(f.cmd.Called("Previous") || f.cmd.Called("Next"));
    EXPECT_TRUE(f.cmd.Called("Move"));

    // Another tool: the part stays, the Move tool is chosen afterwards all the same.
    f.s->CurrFunction = "Select";
    f.cmd.calls.clear();
    const TTocka c1 = f.Centre(p);
    f.Down(c.key, true);
    EXPECT_DOUBLE_EQ(f.Centre(p).X, c1.X);
    EXPECT_DOUBLE_EQ(f.Centre(p).Y, c1.Y);
    EXPECT_TRUE(f.cmd.Called("Move"));

    // After a double click left buttonDoubleClick raised the tool stays.
    f.s->buttonDoubleClick = true;
    f.cmd.calls.clear();
    f.Down(c.key, true);
    EXPECT_FALSE(f.cmd.Called("Move"));
}

INSTANTIATE_TEST_SUITE_P(Keys, CtrlArrow,
                         ::testing::Values(ArrowCase{"Up", TCanvasKey::Up, 0.0, 2.0},
                                           ArrowCase{"Down", TCanvasKey::Down, 0.0, -2.0},
                                           ArrowCase{"Left", TCanvasKey::Left, -2.0, 0.0},
                                           ArrowCase{"Right", TCanvasKey::Right, 2.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardInput, LeftAndRightStepThroughThePartsAndEndWithTheFocusOnTheView)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    EXPECT_TRUE(f.Down(TCanvasKey::Left));
    EXPECT_TRUE(f.Down(TCanvasKey::Right));
    EXPECT_EQ(f.cmd.calls, (std::vector<std::string>{"Previous", "Focus", "Next", "Focus"}));
}

// The rectangles share the square from (200, 200) to (300, 300), so the test must mark part a as
// overlapping. The key itself is reported as not consumed although it has done this work.
TEST(KeyboardInput, CtrlAloneRetestsTheFocusedPartAndChoosesTheMoveTool)
{
    KeyFixture f;
    const int a = f.AddRect(100, 100, 300, 300);
    f.AddRect(200, 200, 400, 400);
    f.s->CurrIndex = a;
    f.s->CurrFunction = "Select";
    EXPECT_FALSE(f.Down(TCanvasKey::Control, true));
    EXPECT_TRUE(f.s->overlapedPatternIndex[static_cast<size_t>(a)]);
    EXPECT_EQ(f.cmd.calls, (std::vector<std::string>{"Move", "Focus"}));

    // A part marked out of sheet is not re-tested.
    f.s->overlapedPatternIndex[static_cast<size_t>(a)] = false;
    f.s->outOfSheetPatternIndex[static_cast<size_t>(a)] = true;
    f.Down(TCanvasKey::Control, true);
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(a)]);
}

TEST(KeyboardInput, CtrlZUndoesAndAFailedUndoIsReported)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    EXPECT_TRUE(f.Down(TCanvasKey::Z, true));
    EXPECT_TRUE(f.cmd.Called("Undo"));
    EXPECT_FALSE(f.cmd.Called(std::string("Warning: ") + UndoFailedText));
    // The exception from the command must be caught inside the key handler and turned into a
    // warning. If it escaped, it would end this test as a failure.
    f.cmd.undoThrows = true;
    f.Down(TCanvasKey::Z, true);
    EXPECT_TRUE(f.cmd.Called(std::string("Warning: ") + UndoFailedText));
    // Z alone is no undo.
    f.cmd.calls.clear();
    f.Down(TCanvasKey::Z);
    EXPECT_FALSE(f.cmd.Called("Undo"));
}

struct TRedoKeyCase {
    const char* name;
    TCanvasKey key;
    bool shift;
    const char* call;  // what the stroke runs with Ctrl held
};

class RedoKeys : public ::testing::TestWithParam<TRedoKeyCase> {};

TEST_P(RedoKeys, CtrlYAndCtrlShiftZRedoCtrlZUndoes)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    TCanvasKeyStroke k;
    k.key = GetParam().key;
    k.ctrl = true;
    k.shift = GetParam().shift;
    EXPECT_TRUE(CanvasKeyDown(*f.s, f.st, f.cmd, k));
    EXPECT_TRUE(f.cmd.Called(GetParam().call));
    // Called yields 0 or 1, so a sum of 1 means that one of the two commands ran and the other did
    // not. It guards against Ctrl+Shift+Z being handled as undo and redo in one stroke.
    EXPECT_EQ(f.cmd.Called("Undo") + f.cmd.Called("Redo"), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, RedoKeys,
                         ::testing::Values(TRedoKeyCase{"CtrlZ", TCanvasKey::Z, false, "Undo"},
                                           TRedoKeyCase{"CtrlShiftZ", TCanvasKey::Z, true, "Redo"},
                                           TRedoKeyCase{"CtrlY", TCanvasKey::Y, false, "Redo"},
                                           TRedoKeyCase{"CtrlShiftY", TCanvasKey::Y, true, "Redo"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardInput, ShiftSwitchesTheRotationStepsWhileHeld)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    // -1 is a value the keys do not set, so the change to 5 is visible. Releasing Shift does not
    // bring it back: the steps go to fixed values, 1 for parts and 0.2 for scraps.
    f.s->PartRotationAngle = -1.0;
    f.Down(TCanvasKey::Shift);
    EXPECT_DOUBLE_EQ(f.s->PartRotationAngle, 5.0);
    EXPECT_DOUBLE_EQ(f.s->ScrapRotationAngle, 5.0);
    CanvasKeyUp(*f.s, f.cmd, Stroke(TCanvasKey::Shift));
    EXPECT_DOUBLE_EQ(f.s->PartRotationAngle, 1.0);
    EXPECT_DOUBLE_EQ(f.s->ScrapRotationAngle, 0.2);
}

TEST(KeyboardInput, F1TurnsTheFocusedPartAQuarterAboutTheDialCentre)
{
    KeyFixture f;
    const int p = f.AddRect(1000, 600, 1200, 800);
    f.s->CurrIndex = p;
    // The dial centre is placed on the middle of the part, so the quarter turn keeps the square in
    // place and merely moves its corners round. The first corner is (-100, -100) from the centre
    // and lands at (-100, +100).
    f.s->RotationCircleCenterX = 1100.0;
    f.s->RotationCircleCenterY = 700.0;
    EXPECT_TRUE(f.Down(TCanvasKey::F1));
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[static_cast<size_t>(p)], 90.0);
    // Clockwise on the screen: the corner (1000, 600) goes to (1000, 800).
    const auto& q = f.s->partsContoursList[0][0]->Points()[0];
    EXPECT_NEAR(q.X, 1000.0, 1e-9);
    EXPECT_NEAR(q.Y, 800.0, 1e-9);
    // The key also stops the rotation timer.
    EXPECT_TRUE(f.cmd.Called("StopTimer"));
}

// Left and Right step the focus through the part buttons; the next F1 or Rotate wheel turn
// turns the newly focused part about its own centre.
struct StepThenTurnCase {
    const char* name;
    TCanvasKey step;
    // True turns the part with the mouse wheel, false with F1. Both read the same dial centre, so
    // both need it moved to the new part.
    bool wheel;
    int focused; // the part the step focuses
};

class StepThenTurn : public ::testing::TestWithParam<StepThenTurnCase> {};

TEST_P(StepThenTurn, TurnsTheNewPartAboutItsOwnCentre)
{
    const StepThenTurnCase& c = GetParam();
    // Replaces the recorded Previous and Next by the real button clicks, so that the focus and the
    // dial centre change as they do in the window. Other commands are still recorded by the base.
    // The session pointer has to be set before the first stroke, because the clicks dereference
    // it.
    struct TSteppingCommands final : TRecordingCommands {
        TNestingSession* s = nullptr;
        part_test::TRecordingButtons buttons;
        void PreviousPart() override { btnPrevClick(*s, buttons); }
        void NextPart() override { btnNextClick(*s, buttons); }
    };
    KeyFixture f;
    // Three parts of 200 by 400, placed 1000 apart, with centres at X = 200, 1200 and 2200 and Y =
    // 300. The spacing makes a turn about the wrong centre easy to see.
    for (int k = 0; k < 3; ++k)
        f.AddRect(100.0 + 1000.0 * k, 100.0, 300.0 + 1000.0 * k, 500.0);
    TSteppingCommands cmd;
    cmd.s = f.s.get();
    for (int k = 0; k < 3; ++k)
        cmd.buttons.CreatePartButtons(k, PartButtonGeometry(k, 800, 0), "", false);
    f.s->CurrFunction = "Move";
    // Starting on the middle part lets Left reach part 0 and Right reach part 2 without wrapping
    // round.
    PartButtonClick(*f.s, cmd.buttons, 1);
    EXPECT_DOUBLE_EQ(f.s->RotationCircleCenterX, 1200.0) << "a part button puts the dials on its part";
    TCanvasKeyStroke step;
    step.key = c.step;
    CanvasKeyDown(*f.s, f.st, cmd, step);
    ASSERT_EQ(f.s->CurrIndex, c.focused);
    // Taken after the step and before the turn. If the dials had stayed on part 1, a quarter turn
    // of part 0 would carry its centre from (200, 300) to (1200, 1300), and the comparison below
    // would fail.
    const TTocka centre = f.Centre(c.focused);
    if (c.wheel) {
        // The step was made with the Move tool; the wheel turns a part under Rotate, so the tool
        // is switched first.
        f.s->CurrFunction = "Rotate";
        CanvasMouseWheel(*f.s, f.st, 120, false);
    } else {
        TCanvasKeyStroke f1;
        f1.key = TCanvasKey::F1;
        CanvasKeyDown(*f.s, f.st, cmd, f1);
    }
    // Without this check a key that did nothing would pass, because an unturned part also keeps
    // its centre.
    EXPECT_NE(f.s->rotationAngleIndex[static_cast<size_t>(c.focused)], 0.0);
    // The mean of the rectangle's four corners is its centre, before and after the turn.
    const auto& pts = f.s->partsContoursList[static_cast<size_t>(c.focused)][0]->Points();
    double mx = 0.0, my = 0.0;
    // Four points are enough: the fifth repeats the first to close the contour and would pull the
    // mean towards that corner.
    for (int i = 0; i < 4; ++i) {
        mx += pts[static_cast<size_t>(i)].X / 4.0;
        my += pts[static_cast<size_t>(i)].Y / 4.0;
    }
    EXPECT_NEAR(mx, centre.X, 1e-6);
    EXPECT_NEAR(my, centre.Y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Keys, StepThenTurn,
                         ::testing::Values(StepThenTurnCase{"LeftThenF1", TCanvasKey::Left, false, 0},
                                           StepThenTurnCase{"RightThenF1", TCanvasKey::Right, false, 2},
                                           StepThenTurnCase{"LeftThenWheel", TCanvasKey::Left, true, 0},
                                           StepThenTurnCase{"RightThenWheel", TCanvasKey::Right, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardInput, EscapeShowsAllPartsAndLaysTheWindowOutTwice)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    f.Down(TCanvasKey::Escape);
    // The whole sequence is compared, so the number of layouts and the order matter: the parts are
    // shown first, and the focus returns to the view last.
    EXPECT_EQ(f.cmd.calls, (std::vector<std::string>{"ShowAll", "Layout", "Layout", "Focus"}));
    f.cmd.calls.clear();
    f.Down(TCanvasKey::Delete);
    EXPECT_EQ(f.cmd.calls, (std::vector<std::string>{"Delete", "Focus"}));
}

TEST(KeyboardInput, NothingWithoutPartsAndNoPartEditsWhileLocked)
{
    KeyFixture f;
    // Without parts the three handlers do nothing at all: no command, no consumed key and no
    // change of the rotation step.
    EXPECT_FALSE(f.Down(TCanvasKey::Left));
    EXPECT_FALSE(CanvasKeyPress(*f.s, f.cmd, 'm'));
    CanvasKeyUp(*f.s, f.cmd, Stroke(TCanvasKey::Shift));
    EXPECT_TRUE(f.cmd.calls.empty());
    EXPECT_DOUBLE_EQ(f.s->PartRotationAngle, 1.0);

    const int p = f.AddRect(1000, 600, 1200, 800);
    f.s->CurrIndex = p;
    f.s->CurrFunction = "Move";
    const TTocka c0 = f.Centre(p);
    TCanvasKeyStroke k = Stroke(TCanvasKey::Up, true);
    // The lock blocks changes to the parts, here the nudge and the undo, but not the rest of the
    // handler. The Ctrl strokes still choose the Move tool, and an arrow without Ctrl still steps
    // to the next part.
    CanvasKeyDown(*f.s, f.st, f.cmd, k, /*AEditLocked=*/true);
    k = Stroke(TCanvasKey::Z, true);
    CanvasKeyDown(*f.s, f.st, f.cmd, k, true);
    EXPECT_DOUBLE_EQ(f.Centre(p).Y, c0.Y);
    EXPECT_FALSE(f.cmd.Called("Undo"));
    // Tools and stepping through the parts still work.
    EXPECT_TRUE(f.cmd.Called("Move"));
    k = Stroke(TCanvasKey::Right);
    CanvasKeyDown(*f.s, f.st, f.cmd, k, true);
    EXPECT_TRUE(f.cmd.Called("Next"));
}

struct LetterCase {
    const char* name;
    char c;
    // The complete list of commands expected for the letter. M has two, since it also turns the
    // part adjustment off. No Focus follows here, unlike after a key press sent through
    // CanvasKeyDown.
    std::vector<std::string> calls;
};

class Letter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(Letter, RunsItsCommandInEitherCase)
{
    const LetterCase& c = GetParam();
    // Tries the upper case letter and then the lower case one. The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF. A new fixture in each round
    // keeps the calls of the first letter out of the second comparison.
    for (char ch : {c.c, static_cast<char>(std::tolower(static_cast<unsigned char>(c.c)))}) {
        KeyFixture f;
        f.AddRect(100, 100, 200, 200);
        EXPECT_TRUE(CanvasKeyPress(*f.s, f.cmd, ch));
        EXPECT_EQ(f.cmd.calls, c.calls);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Letter,
                         ::testing::Values(LetterCase{"R", 'R', {"Rotate"}}, LetterCase{"M", 'M', {"Move", "AdjustmentOff"}},
                                           LetterCase{"I", 'I', {"Inverse"}}, LetterCase{"D", 'D', {"Duplicate"}},
                                           LetterCase{"S", 'S', {"Select"}}, LetterCase{"A", 'A', {"Nest"}},
                                           LetterCase{"Q", 'Q', {"Quantity"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardInput, EnterIsConsumedOtherCharactersPassAndMUpLeavesTheRotateTool)
{
    KeyFixture f;
    f.AddRect(100, 100, 200, 200);
    // Enter counts as handled but asks for no command, while an unknown letter is passed on.
    EXPECT_TRUE(CanvasKeyPress(*f.s, f.cmd, '\r'));
    EXPECT_FALSE(CanvasKeyPress(*f.s, f.cmd, 'x'));
    EXPECT_TRUE(f.cmd.calls.empty());
    CanvasKeyUp(*f.s, f.cmd, Stroke(TCanvasKey::M));
    EXPECT_TRUE(f.cmd.calls.empty());
    // Releasing M chooses Select when the previous tool was Rotate. The release just before, with
    // another previous tool, did nothing.
    f.s->prevCurrFunction = "Rotate";
    CanvasKeyUp(*f.s, f.cmd, Stroke(TCanvasKey::M));
    EXPECT_EQ(f.cmd.calls, (std::vector<std::string>{"Select"}));
}

TEST(WindowLayout, ResizePlacesThePanelsAndSnapsANarrowPreviewShut)
{
    // Closed: the preview button shows round(75 / 1.5) = 50 pixels; top round(1000 / 2.4) -
    // round(300 / 2) = 417 - 150.
    TResizeLayout l = ResizeLayout(1280, 1000, 75, 400, 300, false, 500);
    // The closed panel leaves 50 pixels showing at the right edge: 1280 - 50 = 1230.
    EXPECT_EQ(l.cuttingPreviewLeft, 1230);
    EXPECT_EQ(l.cuttingPreviewTop, 267);
    // Half the client width, less the 500 wide command panel's half and a gap of 10.
    EXPECT_EQ(l.commandsLeft, 640 - 250 - 10);
    // Open: the whole panel is in view.
    l = ResizeLayout(1280, 1000, 75, 400, 300, true, 500);
    // Opened, the panel's full width is subtracted: 1280 - 400 = 880.
    EXPECT_EQ(l.cuttingPreviewLeft, 880);
    // An open panel narrower than 50 snaps to the closed place.
    l = ResizeLayout(1280, 1000, 75, 40, 300, true, 500);
    EXPECT_EQ(l.cuttingPreviewLeft, 1230);
    // Halves round to even: 45 / 1.5 = 30, 105 / 2 = 52.5 -> 52, 301 / 2 = 150.5 -> 150.
    l = ResizeLayout(105, 600, 45, 400, 301, false, 0);
    EXPECT_EQ(l.cuttingPreviewLeft, 75);
    // 600 / 2.4 is exactly 250, so the rounding seen here is that of the half height alone.
    EXPECT_EQ(l.cuttingPreviewTop, 250 - 150);
    EXPECT_EQ(l.commandsLeft, 52 - 0 - 10);

    // The panel is centred across the width: (1001 - 200) / 2 is 400.5, for which 400 is expected.
    // Its top is the height taken off the last argument, 700 - 30 = 670.
    const TPanelPlace p = CuttingParametersPanelPlace(1001, 200, 30, 700);
    EXPECT_EQ(p.left, 400);
    EXPECT_EQ(p.top, 670);
}
