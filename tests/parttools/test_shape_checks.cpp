// What Add refuses: the boxes' own checks (silent), the cross-checks between boxes (a message
// naming the boxes), built contours that no part may have; and the part hand-off with its
// 2000-part limit. A refused Add leaves the session as it was.
#include "parttools/PartHandOff.h"
#include "parttools/ShapeBuilders.h"

#include "model/NestingSession.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// One refused set of values. The values stand in the order of the shape's boxes, and each case is
// meant to break one rule while the others hold wherever a specific message is expected.
struct TCheckCase {
    const char* name;
    int shape;
    TShapeValues values;
    // Part of the message, or "" for a silent refusal.
    const char* message;
};

class RefusedShape : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(RefusedShape, NothingIsMadeAndTheMessageNamesTheBoxes)
{
    const TCheckCase& k = GetParam();
    TRecordingReporter reporter;
    TShapeBuild out;
    // The call has to fail and also leave the output empty, so a caller that ignores the result
    // gets no half-built part.
    EXPECT_FALSE(MakeShapeContours(k.shape, k.values, 1.0, &reporter, out));
    EXPECT_TRUE(out.contours.empty());
    // A silent refusal must report nothing at all, while a cross-check must report exactly once,
    // so a second message for the same fault fails the test too.
    if (std::string(k.message).empty()) {
        EXPECT_EQ(reporter.Count(), 0u);
    } else {
        ASSERT_EQ(reporter.Count(), 1u);
        EXPECT_NE(reporter.Texts()[0].find(k.message), std::string::npos) << reporter.Texts()[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedShape,
    ::testing::Values(
        TCheckCase{"UntouchedCircle", 1, {0}, ""},
        TCheckCase{"NegativeCut", 11, {100, 50, -1, 0}, ""},
        TCheckCase{"NotANumber", 5, {std::nan(""), 50}, ""},
        TCheckCase{"FlangeStartAngleZero", 4, {100, 40, 180, 0, 70, 10, 3}, ""},
        TCheckCase{"RingInnerAboveOuter", 2, {50, 80}, "\"Inner diameter\" has to be smaller than \"Outer diameter\""},
        TCheckCase{"SectorInnerAboveOuter", 3, {50, 80, 90}, "\"Inner radius\" has to be smaller than \"Outer radius\""},
        TCheckCase{"SectorBeyondOneTurn", 3, {80, 50, 400}, "\"Angle\" has to be above 0 and at most 360!"},
        TCheckCase{"FlangeHolesOutsideRing", 4, {100, 40, 180, 15, 95, 20, 3}, "\"Holes center radius\""},
        TCheckCase{"FlangeHolesOverlapping", 4, {100, 40, 360, 10, 70, 20, 40}, "\"Number of holes\""},
        TCheckCase{"FlangeHoleOnTheEdge", 4, {100, 40, 180, 2, 70, 20, 2}, "\"Holes start angle\""},
        TCheckCase{"InnerRectangleWider", 6, {100, 50, 120, 20}, "\"Inner - Width\" has to be smaller than \"Outer - Width\""},
        TCheckCase{"CentreHoleDiameterZero", 7, {100, 50, 0}, "\"Diameter\""},
        TCheckCase{"CentreHoleWiderThanPlate", 7, {100, 50, 60}, "\"Diameter\""},
        TCheckCase{"CornerHolesOutside", 8, {100, 50, 100, 30, 10}, "\"Inner (holes centers) - Width\""},
        TCheckCase{"FrameHolesInTheCutOut", 9, {400, 300, 320, 80, 300, 200, 10, 3, 3, 3, 3}, "\"Holes frame - Width\""},
        TCheckCase{"FrameHolesOverlapping", 9, {400, 300, 100, 80, 300, 200, 10, 3, 3, 40, 3}, "\"Number of holes - Left\""},
        TCheckCase{"CutsMeet", 11, {100, 50, 30, 20}, "\"Bottom cut\" and \"Top cut\" together"},
        TCheckCase{"CornerCutLongerThanWidth", 12, {100, 150, 120, 0, 0}, "\"Bottom right cut\""},
        TCheckCase{"NotchEndsMeet", 13, {100, 100, 50, 50, 10}, "\"Left top distance\" and \"Left bottom distance\""},
        TCheckCase{"ConcaveCutsMeet", 14, {100, 100, 60, 50, 10}, "\"Bottom cut\" and \"Top cut\""},
        TCheckCase{"ChamfersMeetOnTop", 15, {100, 50, 60, 40, 0, 0}, "\"Top left cut\" and \"Top right cut\""},
        TCheckCase{"ColumnHolesTouchTheSide", 16, {200, 100, 3, 10, 8, 3}, "\"Holes left side center distance\""},
        TCheckCase{"ColumnHolesOverlap", 16, {200, 100, 20, 10, 8, 30}, "\"Number of holes\""},
        TCheckCase{"LongHoleShorterThanDiameter", 17, {200, 100, 30, 20, 8, 2, 6}, "\"Hole height\" has to be at least"},
        TCheckCase{"LyingHoleNarrowerThanDiameter", 18, {200, 100, 30, 20, 8, 2, 6}, "\"Hole width\" has to be at least"},
        TCheckCase{"OblongLowerThanDiameter", 19, {20, 10}, "\"Height\" has to be at least \"Diameter\""},
        TCheckCase{"MoreContoursThanAPartHolds", 16, {200, 100000, 20, 10, 8, 250}, "max. 200 contours"},
        TCheckCase{"CountAtTheTopOfItsRange", 16, {200, 100, 20, 10, 8, 9.3e18}, "max. 200 contours"},
        TCheckCase{"BeyondTheArcRange", 1, {300000}, "\"Diameter\" has to be above 0 and at most 100000!"},
        // Each box names its own range: a width above 0, a cut from 0, a free box both ways.
        TCheckCase{"CutBeyondItsRange", 11, {100, 50, 200000, 0}, "\"Bottom cut\" has to be between 0 and 100000!"},
        TCheckCase{"FreeBoxBeyondItsRange", 7, {100, 50, -200000}, "\"Diameter\" has to be between -100000 and 100000!"},
        TCheckCase{"SectorWiderThanAPartMay", 3, {60000, 100, 360},
                   "measure 120000 x 120000 mm; a part may measure at most 100000 mm either way: please reduce "
                   "\"Outer radius\"!"},
        TCheckCase{"TwoTiersHigherThanAPartMay", 10, {1000, 60000, 500, 60000},
                   "at most 100000 mm either way: please reduce \"Bottom width\", \"Bottom height\", \"Top width\" "
                   "and \"Top height\"!"},
        TCheckCase{"InfiniteWidth", 5, {INFINITY, 50}, "\"Width\" has to be above 0 and at most 100000!"},
        TCheckCase{"ConcaveSideBulgingPastTheCorners", 14, {100, 100, 0, 0, 70}, "crosses itself"}),
    [](const auto& i) { return std::string(i.param.name); });

// A part as wide as the boxes' limit is still a part: the circle of the largest diameter.
TEST(ShapeChecks, APartAtTheSizeLimitIsMade)
{
    // The sector is given by its radius, so half the largest value already makes a full turn as
    // wide as a part may be. The coarse distance of 1000 keeps the largest circle at about 314
    // points. One reporter serves both calls, so its count of 0 covers the two.
    TRecordingReporter reporter;
    TShapeBuild out;
    EXPECT_TRUE(MakeShapeContours(1, {ShapeMaxValue}, 1000.0, &reporter, out))
        << ::testing::PrintToString(reporter.Texts());
    EXPECT_TRUE(MakeShapeContours(3, {ShapeMaxValue / 2, 100, 360}, 1000.0, &reporter, out));
    EXPECT_EQ(reporter.Count(), 0u);
}

// Add asks before a part that no quarter turn fits onto the sheet; the question gives the
// part's size, the boxes of its outline and the sheet.
struct TSheetFitCase {
    const char* name;
    int shape;
    TShapeValues values;
    // A sheet of 0 x 0 stands for no sheet chosen, and then nothing is asked.
    double sheetWidth, sheetHeight;
    const char* question; // part of the question, "" when Add asks nothing
};

class SheetFit : public ::testing::TestWithParam<TSheetFitCase> {};

TEST_P(SheetFit, QuestionNamesThePartTheBoxesAndTheSheet)
{
    const TSheetFitCase& k = GetParam();
    TShapeBuild out;
    // This has to be fatal, because the question is worked out from the built contours and not
    // from the box values. No reporter is needed: a case that is refused here is a mistake in the
    // table.
    ASSERT_TRUE(MakeShapeContours(k.shape, k.values, 1000.0, nullptr, out));
    const std::string question = ShapeSheetFitQuestion(k.shape, out.contours, k.sheetWidth, k.sheetHeight);
    // An empty expectation needs its own comparison: searching for an empty text succeeds in any
    // question, so the find below would pass even when Add asks.
    if (std::string(k.question).empty())
        EXPECT_EQ(question, "");
    else
        EXPECT_NE(question.find(k.question), std::string::npos) << question;
}

// Both ways round count. A part of 1400 x 2900 is too high for 1500 as it lies, but turned it
// needs 2900 x 1400 and fits 3000 x 1500. A part exactly as large as the sheet fits; half a
// millimetre more in width does not, and turning does not help it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SheetFit,
    ::testing::Values(
        TSheetFitCase{"CircleOfTheLargestDiameter", 1, {100000}, 3000, 1500,
                      // the sampled circle is a little less high than wide
                      " mm (\"Diameter\") and fits the sheet 3000 x 1500 mm neither as it lies nor turned: no run "
                      "can place it there. Add it anyway?"},
        TSheetFitCase{"WiderThanTheSheet", 5, {3000.5, 10}, 3000, 1500,
                      "The part measures 3000.5 x 10 mm (\"Width\" and \"Height\") and fits the sheet 3000 x 1500 mm "
                      "neither as it lies nor turned: no run can place it there. Add it anyway?"},
        TSheetFitCase{"FitsOnlyTurned", 5, {1400, 2900}, 3000, 1500, ""},
        TSheetFitCase{"AsLargeAsTheSheet", 5, {3000, 1500}, 3000, 1500, ""},
        TSheetFitCase{"NoSheetChosen", 1, {100000}, 0, 0, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// The window names the box that breaks its own rule; the hole checks name only the boxes
// their failed condition depends on.
TEST(ShapeChecks, MessagesNameTheBoxesAtFault)
{
    // The rule depends on the box: a width of 0 is refused, while a cut may be 0 and fails only
    // below it. A value that is no number gets the same text as one that is too small; every
    // comparison with it is false, so a plain test for "at most 0" would let it through.
    EXPECT_EQ(ShapeValuesFault(5, {0, 50}), "\"Width\" has to be above 0!");
    EXPECT_EQ(ShapeValuesFault(5, {100, std::nan("")}), "\"Height\" has to be above 0!");
    EXPECT_EQ(ShapeValuesFault(11, {100, 50, -1, 0}), "\"Bottom cut\" has to be 0 or above!");
    EXPECT_EQ(ShapeValuesFault(11, {100, 50, 0, 0}), "");
    // The quotes inside the texts matter. "Width" with both quotes matches only the plate's own
    // box, since in "Inner (holes centers) - Width" a space stands before the word. The form
    // without an opening quote, such as - Width, matches the longer name.
    struct TNamed {
        int shape;
        TShapeValues values;
        std::vector<const char*> named, notNamed;
    } cases[] = {
        {8, {100, 50, 100, 30, 10}, {"\"Width\"", "\"Inner (holes centers) - Width\"", "\"Hole diameter\""},
         {"\"Height\"", "Inner (holes centers) - Height"}},
        {8, {100, 50, 60, 8, 10}, {"Inner (holes centers) - Height", "\"Hole diameter\""}, {"\"Width\"", "- Width"}},
        // Both pairs at fault: both are named.
        {8, {100, 100, 200, 100, 10},
         {"\"Width\"", "\"Inner (holes centers) - Width\"", "\"Height\"", "\"Inner (holes centers) - Height\"",
          "\"Hole diameter\""},
         {}},
        // A frame too narrow for its holes and a height pair at fault.
        {8, {100, 50, 8, 60, 10}, {"- Width", "\"Height\"", "- Height", "\"Hole diameter\""}, {"\"Width\""}},
        {16, {200, 100, 3, 10, 8, 3}, {"Holes left side center distance", "Hole diameter"},
         {"\"Height\"", "Number of holes"}},
    };
    // The numbers decide which boxes are named. In the first case 100 + 10 exceeds the width of
    // 100 while 30 + 10 fits the height of 50. In the second the holes lie 8 apart with a diameter
    // of 10, so they meet whatever the plate's height is. In the last the hole needs 4 to the side
    // and has 3, which neither the height nor the number of holes can change.
    for (const auto& c : cases) {
        const std::string m = ShapeCrossCheck(c.shape, c.values);
        // The trace adds the whole message to a failure, where the check itself gives only the
        // text it looked for.
        SCOPED_TRACE(m);
        for (const char* n : c.named)
            EXPECT_NE(m.find(n), std::string::npos) << n;
        for (const char* n : c.notNamed)
            EXPECT_EQ(m.find(n), std::string::npos) << n;
    }
}

TEST(ShapeChecks, EveryShapeAcceptsSoundValues)
{
    // One entry per shape, in the order of the shape numbers, each with as many values as the
    // shape has boxes.
    const std::vector<TShapeValues> sound{
        {100}, {100, 40}, {100, 40, 90}, {100, 40, 180, 15, 70, 10, 3}, {100, 50}, {100, 50, 60, 20},
        {100, 50, 20}, {100, 50, 60, 30, 10}, {400, 300, 100, 80, 300, 200, 10, 3, 3, 4, 4}, {100, 20, 30, 50},
        {100, 50, 10, 5}, {100, 80, 20, 30, 40}, {100, 100, 30, 30, 10}, {100, 100, 10, 20, 15},
        {100, 50, 5, 10, 15, 20}, {200, 100, 20, 10, 8, 3}, {200, 100, 30, 20, 8, 3, 16}, {200, 100, 30, 20, 8, 3, 16},
        {20, 60}};
    // Shapes count from 1 and the list from 0. The index is not checked, so a new shape needs its
    // own entry in the list before ShapeCount grows. The checks are non-fatal, so one refused
    // shape does not hide the others.
    for (int shape = 1; shape <= ShapeCount; ++shape) {
        TRecordingReporter reporter;
        TShapeBuild out;
        EXPECT_TRUE(MakeShapeContours(shape, sound[static_cast<size_t>(shape - 1)], 1.0, &reporter, out)) << shape;
        EXPECT_EQ(reporter.Count(), 0u) << shape << ": " << (reporter.Count() ? reporter.Texts()[0] : "");
    }
}

TEST(ShapeChecks, BuiltFaultsAreNamed)
{
    // The closing repeat does not count as a point: this contour has three entries but only two
    // different points.
    EXPECT_NE(BuiltContoursFault(5, {{{0, 0}, {1, 0}, {0, 0}}}).find("fewer than three points"), std::string::npos);
    EXPECT_NE(BuiltContoursFault(5, {{{0, 0}, {NAN, 0}, {1, 1}}}).find("no number"), std::string::npos);
    // A bow tie: the edge from (0, 0) to (2, 2) and the one from (2, 0) to (0, 2) cross at (1, 1).
    EXPECT_NE(BuiltContoursFault(5, {{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}}).find("crosses itself"),
              std::string::npos);
    // The first contour is the outline and the rest are holes. The hole below runs from X 8 to 12
    // and so passes the plate's edge at 10; the two holes after it share the square from 4 to 5.
    const TockePatternsLayouts plate{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_NE(BuiltContoursFault(6, {plate, {{8, 8}, {12, 8}, {12, 9}, {8, 9}}}).find("inside the part"),
              std::string::npos);
    EXPECT_NE(BuiltContoursFault(6, {plate, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}})
                  .find("holes that meet"),
              std::string::npos);
    EXPECT_NE(BuiltContoursFault(5, {{{0, 0}, {1, 0}, {0, 0}}}).find("Please check \"Width\" and \"Height\"!"), std::string::npos)
        << "every box of the shape is named";
    // The hole has no closing repeat, and that alone is no fault.
    EXPECT_EQ(BuiltContoursFault(6, {plate, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}}), "");
    EXPECT_EQ(BuiltContoursFault(5, {{{0, 0}, {1, 0}, {1, 1}}}), "") << "a triangle is a part";
}

TEST(ShapeChecks, APartCutOffAtTheMemoryLimitIsNotMade)
{
    // The limit just above what the process uses: the circle's points pass it.
    SetMemoryLimitBytes(GetMemoryInUse() + 8ull * 1048576ull);
    TRecordingReporter reporter;
    TShapeBuild out;
    // The circumference of about 314159 at a distance of 0.01 asks for some 31 million points,
    // which cannot fit into the 8 MB left. With a larger distance the circle could be finished
    // below the limit and the test would show nothing.
    const bool made = MakeShapeContours(1, {100000}, 0.01, &reporter, out);
    // The limit is process-wide, so it is set back before the first check; a fatal check ahead of
    // this line would leave the low limit to the tests that follow.
    SetMemoryLimitBytes(0);
    EXPECT_FALSE(made);
    EXPECT_TRUE(out.contours.empty());
    ASSERT_EQ(reporter.Count(), 1u) << "the sampling's own message, and no other";
    EXPECT_EQ(reporter.Texts()[0], OutOfMemoryText);
}

// ------------------------------------------------------------------------- the hand-off

struct HandOff : ::testing::Test {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TRecordingReporter reporter;
    // Each hook appends its name here, so one comparison covers which steps ran, how often and in
    // what order. After a refusal the list has to be empty.
    std::vector<std::string> calls;
    TPartHandOffHooks hooks;
    void SetUp() override
    {
        s->reporter = &reporter;
        hooks.partAdded = [this](int p) { calls.push_back("partAdded " + std::to_string(p)); };
        hooks.showPartButtons = [this] { calls.push_back("showPartButtons"); };
        hooks.startAfterLoadTimers = [this] { calls.push_back("timers"); };
        // The two counters are read at the moment of the call, which shows that the session is
        // already up to date when the repaint is asked for, not only when the hand-off returns.
        hooks.repaint = [this] {
            calls.push_back("repaint " + std::to_string(s->loadingItemsDraw) + " " + std::to_string(s->AllLoadedPartsCount));
        };
        hooks.showAdded = [this] { calls.push_back("added"); };
    }
    // The first contour is closed and the second is open, so one part shows both that a closed
    // contour is stored unchanged and that an open one gets its first point repeated.
    static std::vector<TockePatternsLayouts> Plate()
    {
        return {{{-50, -25}, {50, -25}, {50, 25}, {-50, 25}, {-50, -25}}, {{0, 0}, {1, 0}, {1, 1}}};
    }
};

TEST_F(HandOff, StepsInOrderAndTheSessionHoldsThePart)
{
    // A fresh session starts at 1, so with 7 the number in the label can only come from this
    // counter, not from the part's index or the count of parts.
    s->uniqueNO = 7;
    ASSERT_EQ(HandOffPart(*s, "Shape-3", Plate(), hooks), THandOffResult::Added);
    EXPECT_EQ(calls, (std::vector<std::string>{"partAdded 0", "showPartButtons", "timers", "repaint 3 1", "added"}));
    EXPECT_EQ(s->AllLoadedPartsCount, 1);
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    ASSERT_EQ(s->partsContoursList[0].size(), 2u);
    EXPECT_EQ(s->partsContoursList[0][0]->Points(), Plate()[0]);
    TockePatternsLayouts closed = Plate()[1];
    closed.push_back(closed.front());
    EXPECT_EQ(s->partsContoursList[0][1]->Points(), closed) << "an open contour is stored closed";
    // The label takes the counter's value before it is raised: 7 for this part, and 8 is left for
    // the next.
    EXPECT_EQ(s->cbxPartsList.at(0), "7. Shape-3");
    EXPECT_EQ(s->uniqueNO, 8);
    EXPECT_EQ(s->deletedPatternIndex.at(0), -1);
    ASSERT_EQ(HandOffPart(*s, "Shape-3", Plate(), hooks), THandOffResult::Added);
    EXPECT_EQ(s->cbxPartsList.at(1), "8. Shape-3");
    // The two parts have equal points, so it is the pointers that are compared: a shared contour
    // would let a change to one part alter the other.
    EXPECT_NE(s->partsContoursList[0][0], s->partsContoursList[1][0]) << "each Add makes its own contours";
}

TEST_F(HandOff, OnlyTheNewPartTakesTheMirrorPermission)
{
    s->canItemsInverse = true;
    ASSERT_EQ(HandOffPart(*s, "Shape-5", Plate(), hooks), THandOffResult::Added);
    s->reflectionPatternIndex[0] = false;   // the operator's choice for the first part
    ASSERT_EQ(HandOffPart(*s, "Shape-5", Plate(), hooks), THandOffResult::Added);
    // Filling the whole table from canItemsInverse on each Add would turn the first entry back to
    // true and lose the choice made above.
    EXPECT_FALSE(s->reflectionPatternIndex[0]);
    EXPECT_TRUE(s->reflectionPatternIndex[1]);
}

TEST_F(HandOff, TheSlotForgetsAnEarlierPartsTables)
{
    // The tables are filled before there is any part, as if one had been in slot 0 earlier. The
    // new part gets that slot and would take over its angle and flags if the hand-off did not
    // clear them. The export flag is the one of contour 1, which the plate really has.
    s->overlapedPatternIndex[0] = true;
    s->rotationAngleIndex[0] = 45;
    s->partsContoursListStripExportDXF[0][1] = true;
    ASSERT_EQ(HandOffPart(*s, "Shape-5", Plate(), hooks), THandOffResult::Added);
    EXPECT_FALSE(s->overlapedPatternIndex[0]);
    EXPECT_EQ(s->rotationAngleIndex[0], 0.0);
    EXPECT_FALSE(s->partsContoursListStripExportDXF[0][1]);
}

TEST_F(HandOff, The2001stPartIsRefusedWithAMessageAndNothingChanges)
{
    // The lists are filled to the same length as the counter, so the session is consistent and
    // full. The parts themselves hold no contours, which the limit does not need.
    s->partsContoursList.resize(MAX_PARTS);
    s->deletedPatternIndex.assign(MAX_PARTS, -1);
    s->cbxPartsList.assign(MAX_PARTS, "x");
    s->AllLoadedPartsCount = MAX_PARTS;
    s->uniqueNO = 2001;
    // A successful hand-off leaves 3 here by the time of the repaint, so starting from 0 shows
    // whether the refusal came before that step.
    s->loadingItemsDraw = 0;
    EXPECT_EQ(HandOffPart(*s, "Shape-1", Plate(), hooks), THandOffResult::PartsLimit);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s->partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    EXPECT_EQ(s->cbxPartsList.size(), static_cast<size_t>(MAX_PARTS));
    EXPECT_EQ(s->AllLoadedPartsCount, MAX_PARTS);
    EXPECT_EQ(s->uniqueNO, 2001);
    EXPECT_EQ(s->loadingItemsDraw, 0);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], HandOffPartsLimitText);
}

TEST_F(HandOff, TooManyContoursOrNoneAreRefused)
{
    // One contour above the limit is the smallest list that must be refused. All its contours are
    // sound, so the count alone is at fault.
    std::vector<TockePatternsLayouts> many(HandOffMaxContours + 1, Plate()[0]);
    EXPECT_EQ(HandOffPart(*s, "Shape-9", many, hooks), THandOffResult::ContoursLimit);
    EXPECT_EQ(HandOffPart(*s, "Shape-9", {}, hooks), THandOffResult::NoContours);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(s->partsContoursList.empty());
    // The counter still has its starting value: a refused part uses up no number, so the next part
    // added gets 1.
    EXPECT_EQ(s->uniqueNO, 1);
}

} // namespace
