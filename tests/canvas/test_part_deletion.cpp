// Deleting parts, resetting the job and browsing the sheets of a layout.
#include "canvas/PartButtons.h"
#include "canvas/PartDeletion.h"
#include "canvas/Undo.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "tests/canvas/PartHostRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using canvas_test::Rect;
using part_test::TRecordingButtons;
using part_test::TRecordingDeletion;

// The session holds a bare pointer to the reporter, which is destroyed before f because it is
// declared later. TearDown therefore clears the pointer while both still exist.
struct Deletion : ::testing::Test {
    canvas_test::TSessionFixture f;
    TRecordingButtons buttons;
    TRecordingDeletion host;
    TRecordingReporter reporter;
    TNestingSession& s = *f.s;

    void SetUp() override { s.reporter = &reporter; }
    void TearDown() override { s.reporter = nullptr; }
    // Parts 0..n-1 on the sheet, each with its button and placement record.
    void Load(int n)
    {
        // The offset of 10 keeps the parts inside the sheet and 50 apart, so they do not overlap.
        for (int i = 0; i < n; ++i) {
            const int p = f.Add({Rect(100.0 * i + 10, 10, 100.0 * i + 60, 60)}, true);
            AddItemButton(s, buttons, p, "part");
            // The value 5 is a marker: a deletion must clear it to 0 and an undo must bring it
            // back. Table 0 is the sheet the session starts on.
            s.partsContoursListDXFParams[static_cast<size_t>(p)].translationX = 5.0;
            s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID = 0;
        }
    }
    bool Deleted(int p) const { return s.deletedPatternIndex[static_cast<size_t>(p)] == p; }
};

// A deletion marks parts and empties their records but does not shorten the lists, so the other
// parts keep their indices. With 6 parts the focus goes to index 6 - 2 = 4, which is live here.
TEST_F(Deletion, SelectedPartsGoAndThePartBeforeTheLastIsFocused)
{
    Load(6);
    s.selectedPartsList = {3, 5};
    ASSERT_TRUE(DeleteAllParts(s, buttons, host));
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(Deleted(p), p == 3 || p == 5) << p;
    EXPECT_EQ(s.CurrIndex, 4);
    EXPECT_TRUE(s.selectedPartsList.empty());
    // One count for each deleted part; the undo below takes it back to 0.
    EXPECT_EQ(s.itemsNestingCount, 2);
    EXPECT_EQ(s.cbxPartsList[3], DeletedPartText);
    EXPECT_EQ(s.cbxPartsList[4], "5. part");
    EXPECT_FALSE(buttons.buttons[5].enabled);
    EXPECT_TRUE(buttons.buttons[4].enabled);
    EXPECT_TRUE(s.nestedItems[5]);
    EXPECT_TRUE(s.partsContoursListDXFParams[5].FileName.empty());
    EXPECT_EQ(s.partsContoursListDXFParams[5].translationX, 0.0);
    EXPECT_EQ(s.partsContoursListDXFParams[4].translationX, 5.0);
    EXPECT_EQ(s.AllLoadedPartsCount, 6);
    EXPECT_EQ(s.partsContoursList.size(), 6u);

    // One undo takes the whole deletion back.
    std::vector<int> restored;
    // The return value tells whether a further edit is left to undo, so false is the right answer
    // although parts 3 and 5 were restored.
    EXPECT_FALSE(UndoLastPartEdit(s, &restored)); // nothing left to undo after it
    EXPECT_EQ(restored, (std::vector<int>{3, 5}));
    for (int p = 0; p < 6; ++p)
        EXPECT_FALSE(Deleted(p)) << p;
    EXPECT_EQ(s.cbxPartsList[3], "4. part");
    EXPECT_EQ(s.itemsNestingCount, 0);
    EXPECT_FALSE(s.nestedItems[5]);
    EXPECT_EQ(s.partsContoursListDXFParams[5].translationX, 5.0);
}

// An empty selection means the whole job. Here the lists are really emptied and the count drops to
// 0, unlike the deletion of selected parts, which keeps their slots.
TEST_F(Deletion, WithoutSelectionTheSessionIsReset)
{
    Load(3);
    ASSERT_TRUE(DeleteAllParts(s, buttons, host));
    EXPECT_EQ(s.AllLoadedPartsCount, 0);
    EXPECT_TRUE(s.partsContoursList.empty());
    EXPECT_EQ(host.sheetSelections, 1);
}

// With irregular nesting on, the same command first takes the single contour over as the sheet and
// then resets the parts.
TEST_F(Deletion, ALoneOutlineBecomesTheIrregularSheet)
{
    f.Add({Rect(0, 0, 2000, 1000)});
    s.IsIrregularSheetNesting = true;
    s.edgeDistance = 10.0;
    ASSERT_TRUE(DeleteAllParts(s, buttons, host));
    EXPECT_TRUE(s.IrregularSheetCreated);
    // The rectangle is a closed outline: four corners and the first one repeated. Index 2 is thus
    // the corner opposite the start. The original keeps its full size; the edge distance shows in
    // irregularSheet alone.
    ASSERT_EQ(s.irregularSheetOriginal.size(), 5u);
    EXPECT_EQ(s.irregularSheetOriginal[2], (TTocka{2000, 1000}));
    ASSERT_FALSE(s.irregularSheet.empty());
    // Moved inward by the edge distance.
    double minX = 1e9;
    // Taking the smallest X does not depend on the point at which the moved outline starts.
    for (const TTocka& p : s.irregularSheet)
        minX = std::min(minX, p.X);
    EXPECT_NEAR(minX, 10.0, 1.0);
    // One adjustment point for each of the four corners; the repeated closing point gets none.
    EXPECT_EQ(s.irregularAdjustmentPoints.size(), 4u);
    EXPECT_FALSE(s.initialCenterPoints.empty());
    EXPECT_EQ(s.AllLoadedPartsCount, 0);
}

// The outline is shifted so that its lower left corner lies at the origin: adding 1500 and
// subtracting 125 takes (-100, 1025) to (1400, 900).
TEST_F(Deletion, AnOutlineOpenedBesideTheSheetBecomesTheSheetAtItsOrigin)
{
    f.Add({Rect(-1500, 125, -100, 1025)});
    s.IsIrregularSheetNesting = true;
    ASSERT_TRUE(DeleteAllParts(s, buttons, host));
    ASSERT_EQ(s.irregularSheetOriginal.size(), 5u);
    EXPECT_EQ(s.irregularSheetOriginal[0], (TTocka{0, 0}));
    EXPECT_EQ(s.irregularSheetOriginal[2], (TTocka{1400, 900}));
}

TEST_F(Deletion, NestedPartsGoButPartsOffTheSheetStay)
{
    Load(4);
    // All four parts lie on the sheet and carry its table number; the flag alone is what spares
    // parts 1 and 3.
    s.outOfSheetPatternIndex[1] = true;
    s.outOfSheetPatternIndex[3] = true;
    ASSERT_TRUE(DeleteNestedParts(s, buttons, host));
    EXPECT_TRUE(Deleted(0));
    EXPECT_FALSE(Deleted(1));
    EXPECT_TRUE(Deleted(2));
    EXPECT_FALSE(Deleted(3));
    EXPECT_EQ(host.prepares, 1);
    EXPECT_EQ(s.CurrFunction, "Select");
    EXPECT_EQ(s.loadingItemsDraw, 1);
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(Deletion, DeleteNestedPartsKeepsThePartsBesideTheSheet)
{
    // A run names every part with the sheet, those it left beside the sheet too.
    Load(2);
    // The rectangle ends at X = -400, left of the sheet, and its out-of-sheet flag is not set
    // here. The table number alone would count it as nested, so the position has to decide.
    const int beside = f.Add({Rect(-500, 10, -400, 60)}, true);
    AddItemButton(s, buttons, beside, "part");
    s.partsContoursListDXFParams[static_cast<size_t>(beside)].tableID = 0;
    ASSERT_TRUE(DeleteNestedParts(s, buttons, host));
    EXPECT_TRUE(Deleted(0));
    EXPECT_TRUE(Deleted(1));
    EXPECT_FALSE(Deleted(beside));
    EXPECT_EQ(LivePartCount(s), 1);
    EXPECT_TRUE(buttons.buttons[static_cast<size_t>(beside)].enabled);
}

TEST_F(Deletion, AFailedPreparationIsShownAndTheDeletionStays)
{
    Load(2);
    s.outOfSheetPatternIndex[1] = true;
    // The host fails after the parts were marked. The error must come out as a message with its
    // type and text, while the command still returns true and part 0 stays deleted.
    host.failPrepare = true;
    ASSERT_TRUE(DeleteNestedParts(s, buttons, host));
    EXPECT_TRUE(Deleted(0));
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "ResetNestingSession failed:\nstd::length_error\nno room");
}

TEST_F(Deletion, DeletingTheLastLivePartResetsTheSession)
{
    Load(2);
    // Part 0 is marked by hand, which leaves part 1 as the last live one. Deleting it must reset
    // the job, so the count becomes 0 instead of staying at 2 with two dead slots.
    s.deletedPatternIndex[0] = 0;
    s.CurrIndex = 1;
    ASSERT_TRUE(DeleteFocusedPart(s, buttons, host));
    EXPECT_EQ(s.AllLoadedPartsCount, 0);
    EXPECT_EQ(s.CurrFunction, "Select");
    EXPECT_EQ(s.loadingItemsDraw, 1);
    EXPECT_EQ(host.sheetSelections, 1);
}

// The undo restores the list text, the placement and the nesting count along with the mark, and
// names the part through the optional list.
TEST_F(Deletion, UndoBringsBackTheDeletedFocusedPart)
{
    Load(3);
    s.CurrIndex = 1;
    ASSERT_TRUE(DeleteFocusedPart(s, buttons, host));
    ASSERT_TRUE(Deleted(1));
    std::vector<int> restored;
    UndoLastPartEdit(s, &restored);
    EXPECT_EQ(restored, std::vector<int>{1});
    EXPECT_FALSE(Deleted(1));
    EXPECT_EQ(s.cbxPartsList[1], "2. part");
    EXPECT_EQ(s.partsContoursListDXFParams[1].translationX, 5.0);
    EXPECT_EQ(s.itemsNestingCount, 0);
}

TEST_F(Deletion, RedoDeletesAgainWhatUndoBroughtBack)
{
    Load(3);
    s.CurrIndex = 1;
    ASSERT_TRUE(DeleteFocusedPart(s, buttons, host));
    UndoLastPartEdit(s);
    ASSERT_FALSE(Deleted(1));
    ASSERT_TRUE(RedoAvailable(s));
    // Redo is handed the deletion as a callback and calls it with the part index, so it does not
    // rely on the focus. What it deletes can be undone again, as the next steps show.
    ASSERT_TRUE(RedoLastUndo(s, [this](int p) { return DeleteOnePart(s, buttons, p); }));
    EXPECT_TRUE(Deleted(1));
    EXPECT_FALSE(buttons.buttons[1].enabled);
    EXPECT_FALSE(RedoAvailable(s));
    // And undone once more.
    UndoLastPartEdit(s);
    EXPECT_FALSE(Deleted(1));
    EXPECT_EQ(s.cbxPartsList[1], "2. part");
    // A new edit drops what could be redone.
    ASSERT_TRUE(RedoAvailable(s));
    s.CurrIndex = 2;
    ASSERT_TRUE(DeleteFocusedPart(s, buttons, host));
    EXPECT_FALSE(RedoAvailable(s));
}

TEST_F(Deletion, ThePaletteDeletesItsOwnPart)
{
    Load(3);
    // The focus and the palette point at different parts, so the test shows which index is used:
    // part 2 goes and focused part 0 stays.
    s.CurrIndex = 0;
    s.PartCurrentIndex = 2;
    ASSERT_TRUE(ToolsActionsDeleteFocusedPart(s, buttons, host));
    EXPECT_EQ(host.paletteHides, 1);
    EXPECT_TRUE(Deleted(2));
    EXPECT_FALSE(Deleted(0));
    EXPECT_EQ(s.AllLoadedPartsCount, 3);
}

// Every delete command, for the refusal table.
using TDeleteCommand = bool (*)(TNestingSession&, TRecordingButtons&, TRecordingDeletion&);
// The commands take different arguments, so each is wrapped in a lambda without captures, which
// converts to this one function pointer type.
struct TRefusalCase {
    const char* name;
    TDeleteCommand command;
};

// Deletion already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Refusal : public Deletion, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(Refusal, ARunningLibraryChangesNothing)
{
    Load(3);
    // The selection and the focus give each command something to delete, so an unchanged job is
    // due to the refusal and not to a lack of targets.
    s.selectedPartsList = {1};
    s.CurrIndex = 1;
    s.ASomeDLLStillRuning = true;
    EXPECT_FALSE(GetParam().command(s, buttons, host));
    EXPECT_EQ(s.AllLoadedPartsCount, 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(Deleted(p)) << p;
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Information);
    EXPECT_EQ(reporter.Messages()[0].text, NestingStillInProgressText);
}

TEST_P(Refusal, TheRunningPostNestingWorkerChangesNothing)
{
    Load(2);
    s.CurrIndex = 0;
    // Declared before the worker, which reads it by reference, so that it outlives the thread.
    std::atomic<bool> release{false};
    TVltThread worker(QStringLiteral("post-nesting"), TVltThreadPriority::Normal, 100);
    worker.OnExecute = [&](TVltThread&) {
        while (!release.load())
            std::this_thread::yield();
    };
    ASSERT_TRUE(worker.Start());
    s.BMDThreadPoredak = &worker;
    // From here until the release the checks must not end the test early, as a failing ASSERT
    // would: the worker would go on spinning and the session would keep a pointer to a local
    // object.
    EXPECT_FALSE(GetParam().command(s, buttons, host));
    EXPECT_EQ(s.AllLoadedPartsCount, 2);
    EXPECT_FALSE(Deleted(0));
    // The release has to come before WaitFor, or the wait would never end. The session's pointer
    // is cleared last, before the worker goes out of scope.
    release = true;
    worker.WaitFor();
    s.BMDThreadPoredak = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Refusal,
    ::testing::Values(
        TRefusalCase{"deleteAllParts", [](TNestingSession& s, TRecordingButtons& b, TRecordingDeletion& h) {
                         return DeleteAllParts(s, b, h);
                     }},
        TRefusalCase{"deleteAll", [](TNestingSession& s, TRecordingButtons&, TRecordingDeletion&) { return DeleteAll(s); }},
        TRefusalCase{"deleteNested", [](TNestingSession& s, TRecordingButtons& b, TRecordingDeletion& h) {
                         return DeleteNestedParts(s, b, h);
                     }},
        TRefusalCase{"deleteFocused", [](TNestingSession& s, TRecordingButtons& b, TRecordingDeletion& h) {
                         return DeleteFocusedPart(s, b, h);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deletion, ClearingTheSheetKeepsThePlacementsOfOtherSheets)
{
    Load(3);
    // Part 2 moves to another sheet while parts 0 and 1 stay on the current one. Only placements
    // are cleared: part 0 loses its file name and nested flag, part 2 keeps both, and the part
    // count stays 3.
    s.partsContoursListDXFParams[2].tableID = 1;
    s.nestedItemsNF[0] = s.nestedItemsNF[2] = true;
    ClearCurrentSheetPlacements(s, buttons, host);
    EXPECT_TRUE(s.partsContoursListDXFParams[0].FileName.empty());
    EXPECT_FALSE(s.nestedItemsNF[0]);
    EXPECT_EQ(s.partsContoursListDXFParams[2].FileName, "part.dxf");
    EXPECT_TRUE(s.nestedItemsNF[2]);
    EXPECT_EQ(host.questionHides, 1);
    EXPECT_EQ(s.loadingItemsDraw, 3);
    EXPECT_EQ(s.AllLoadedPartsCount, 3);
}

// The sizes are in millimetres; system picks the unit of the text.
struct TSizeCase {
    const char* name;
    double w, h;
    const char* system;
    const char* text;
};

class SheetSize : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(SheetSize, IsShownInTheSessionUnits)
{
    EXPECT_EQ(SheetSizeText(GetParam().w, GetParam().h, GetParam().system), GetParam().text);
}

// Inches are millimetres / 25.4 with two decimals: 3048 gives 120.00 and 127 gives 5.00. Metric
// sizes show decimals just where there are some, as in 1250.5. The last row makes sure that
// 1000.00 gets no thousands separator.
INSTANTIATE_TEST_SUITE_P(Cases, SheetSize,
                         ::testing::Values(TSizeCase{"metric", 3000, 1500, "METRIC", "3000 x 1500"},
                                           TSizeCase{"metricFraction", 1250.5, 2500, "METRIC", "1250.5 x 2500"},
                                           TSizeCase{"inches", 3048, 1524, "IMPERIAL", "120.00 x 60.00\""},
                                           TSizeCase{"inchesThousandsUngrouped", 25400, 127, "IMPERIAL", "1000.00 x 5.00\""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Browsing : Deletion {
    void SetUp() override
    {
        // The base set-up comes first because it attaches the reporter; overriding it without this
        // call would leave the session without one.
        Deletion::SetUp();
        s.numberOfTables = 3;
        s.chckOverlappedAfterNestingCheck = true;
        // Two overlapping parts on sheet 1.
        for (int i = 0; i < 2; ++i) {
            // The second rectangle is shifted by 30 both ways, so 100..200 and 130..230 share a 70
            // x 70 area. Each part also gets a kerf contour, kept at the same index as the part.
            const double d = 30.0 * i;
            const int p = f.Add({Rect(100 + d, 100 + d, 200 + d, 200 + d)}, true);
            s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID = 1;
            s.PartsContoursListKERF_CHECK.push_back({Rect(100 + d, 100 + d, 200 + d, 200 + d)});
        }
    }
};

TEST_F(Browsing, EachSheetIsCheckedForOverlapsOnceOnTheWayForward)
{
    btnNextTableClick(s, host);
    EXPECT_EQ(s.currTableID, 1);
    EXPECT_EQ(s.CurrFunction, "BrowseSheet");
    EXPECT_EQ(s.scrapSheetNFCounter, 3);
    EXPECT_EQ(host.sheetSize, "3000 x 1500");
    // Either flag will do; the test does not fix which of the two parts is marked.
    EXPECT_TRUE(s.overlapedPatternIndex[0] || s.overlapedPatternIndex[1]);
    // Wiping the flags makes a second check visible: if coming back to sheet 1 checked it again,
    // the overlap would set them anew.
    s.overlapedPatternIndex.fill(false);
    btnPreviousTableClick(s, host);
    EXPECT_EQ(s.currTableID, 0);
    btnNextTableClick(s, host);
    EXPECT_EQ(s.currTableID, 1);
    EXPECT_FALSE(s.overlapedPatternIndex[0] || s.overlapedPatternIndex[1]);
    ASSERT_GE(s.alreadyCheckedTables.size(), 2u);
    // The list is indexed by sheet, and the entry of a checked sheet holds the sheet's own number.
    EXPECT_EQ(s.alreadyCheckedTables[1], 1);
}

TEST_F(Browsing, TheEndsChangeNothingButTheTool)
{
    s.scrapSheetNFCurrIndex = 0;
    btnPreviousTableClick(s, host);
    EXPECT_EQ(s.currTableID, 0);
    EXPECT_EQ(s.scrapSheetNFCurrIndex, 0);
    EXPECT_EQ(s.CurrFunction, "BrowseSheet");
    s.currTableID = 2;
    // The counter and the position are set by hand to the last of three sheets, so Next has
    // nowhere to go.
    s.scrapSheetNFCounter = 3;
    s.scrapSheetNFCurrIndex = 2;
    // The tool is put back first; otherwise the value left by the Previous click would satisfy the
    // last check.
    s.CurrFunction = "Select";
    btnNextTableClick(s, host);
    EXPECT_EQ(s.currTableID, 2);
    EXPECT_EQ(s.scrapSheetNFCurrIndex, 2);
    EXPECT_EQ(s.CurrFunction, "BrowseSheet");
}

TEST_F(Browsing, AnotherSheetStopsTheCuttingWalk)
{
    // A walk in progress is set up by hand. Its points belong to the sheet being left, so changing
    // sheets must drop the path, the point counter and the position in the order, which goes back
    // to -1.
    s.startCut = true;
    s.cutPathPoints = {{1, 1}};
    s.cutPointCounter = 4;
    btnNextTableClick(s, host);
    EXPECT_FALSE(s.startCut);
    EXPECT_TRUE(s.cutPathPoints.empty());
    EXPECT_EQ(s.cutPointCounter, 0);
    EXPECT_EQ(s.orderIndex, -1);
}

} // namespace
