// Copies of the focused part: the copy's slot, its tables and its place beside the source.
#include "canvas/PartButtons.h"
#include "canvas/PartDuplication.h"
#include "geometry/BoundingRect.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "tests/canvas/PartHostRecorder.h"

#include <gtest/gtest.h>

namespace {

using canvas_test::Rect;
using part_test::TRecordingButtons;
using part_test::TRecordingDuplication;

// SetUp writes this to itemsDistance. The 550 expected in the first test follows from it as 540 +
// 2 x 5, so changing it here means working that number out again.
constexpr double kItemsDistance = 5.0;
// The kerf-check contours: the parts grown by kHalf with cut corners (so that two of them
// that overlap cross each other's edges rather than meet at corners).
constexpr double kHalf = 3.0;

// Eight corners, with the first repeated to close the outline. A part from (1000, 500) to (1100,
// 540) gets a contour whose box runs from 997 to 1103 and from 497 to 543. The list starts at (x0,
// y0 - kHalf), so point 0 keeps the X of the part's left edge, which TheCopyOwnsItsPoints compares
// against.
PContour Kerf(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    for (const TTocka p : {TTocka{x0, y0 - kHalf}, TTocka{x1, y0 - kHalf}, TTocka{x1 + kHalf, y0},
                           TTocka{x1 + kHalf, y1}, TTocka{x1, y1 + kHalf}, TTocka{x0, y1 + kHalf},
                           TTocka{x0 - kHalf, y1}, TTocka{x0 - kHalf, y0}, TTocka{x0, y0 - kHalf}})
        c->Add(p);
    return c;
}

// Fixture for the duplication tests: a real session plus recorders standing in for the buttons and
// the host. Part builds a source and focuses it, Duplicate runs the command on the focused part,
// and Box, KerfBox and KerfOverlap measure where the copy came to rest.
struct Duplication : ::testing::Test {
    canvas_test::TSessionFixture f;
    TRecordingButtons buttons;
    TRecordingDuplication host;
    // Bound to the session inside f, so f has to stay declared above it: members are initialised
    // in declaration order.
    TNestingSession& s = *f.s;

    // Sets up the case in which a copy is moved off its source. Tests that want the slide to the
    // left, or another nesting type, override these values in their body, which runs after SetUp.
    void SetUp() override
    {
        s.itemsDistance = kItemsDistance;
        s.edgeDistance = 10.0;
        s.NESTING_TYPE = "COMPLEX MIX";
        s.CreateWindow_Height = 1000;
        host.options.adjustLeft = false;
    }
    // A rectangle part with its kerf-check contour and button; placed: on the sheet.
    int Part(double x0, double y0, double x1, double y1, bool placed = true)
    {
        const int p = f.Add({Rect(x0, y0, x1, y1)}, placed);
        // The kerf table is indexed by part number like the contour table, so it is stretched to p
        // + 1 entries before slot p is written.
        s.PartsContoursListKERF_CHECK.resize(static_cast<size_t>(p) + 1);
        s.PartsContoursListKERF_CHECK[static_cast<size_t>(p)] = {Kerf(x0, y0, x1, y1)};
        AddItemButton(s, buttons, p, "plate");
        // The newest part takes the focus. With several parts, the source is the last one added
        // unless the test sets CurrIndex back.
        s.CurrIndex = p;
        return p;
    }
    TRectPoints Box(int p) const
    {
        TRectPoints r{};
        nadjiItemRect(s, p, r);
        return r;
    }
    // Measures contour 0 of the part, the single kerf contour that Part stores.
    TRectPoints KerfBox(int p) const { return BoundingRectOfContour(*s.PartsContoursListKERF_CHECK[static_cast<size_t>(p)][0]); }
    // Open overlap of two kerf boxes (touching is not an overlap).
    bool KerfOverlap(int a, int b) const
    {
        // The contours lie within their boxes, so boxes that stay apart prove the contours do not
        // cross. The reverse does not hold, because the cut corners leave part of each box empty.
        const TRectPoints r = KerfBox(a), q = KerfBox(b);
        return r.BottomLeft.X < q.TopRight.X - 1e-9 && q.BottomLeft.X < r.TopRight.X - 1e-9
               && r.BottomLeft.Y < q.TopRight.Y - 1e-9 && q.BottomLeft.Y < r.TopRight.Y - 1e-9;
    }
    bool Duplicate() { return PatternDuplicate(s, buttons, host, s.centerPartsRotation, s.centerPartsRotationKERF, false); }
};

// With adjustLeft off, X stays at 1000. At 550 the copy's kerf contour starts at 547, 4 above the
// source's top at 543; one more step of 5 down would put it at 542, inside the source's contour.
TEST_F(Duplication, CopyStartsAboveTheSourceAndSlidesBackUntilItTouches)
{
    const int src = Part(1000, 500, 1100, 540);
    ASSERT_TRUE(Duplicate());
    ASSERT_EQ(s.AllLoadedPartsCount, 2);
    EXPECT_EQ(s.CurrIndex, 1);
    const TRectPoints r = Box(1);
    // Started at 540 + 2 x 5 (its bottom at 550); the first step of 5 brings the kerf
    // contours together, so it rests one step back, where it started.
    EXPECT_NEAR(r.BottomLeft.X, 1000.0, 1e-6);
    EXPECT_NEAR(r.BottomLeft.Y, 550.0, 1e-6);
    EXPECT_FALSE(KerfOverlap(src, 1));
    // The rotation centre has to travel with the contours: for a copy from 550 to 590 it lies at Y
    // 570.
    EXPECT_NEAR(s.centerPartsRotation[1].Y, (r.BottomLeft.Y + r.TopRight.Y) / 2.0, 1e-6);
    // The kerf contour must be shifted by the same amount as the part, so it still reaches kHalf
    // below it, at 547.
    EXPECT_NEAR(KerfBox(1).BottomLeft.Y, r.BottomLeft.Y - kHalf, 1e-6);
    EXPECT_EQ(host.placements, 1);
    EXPECT_TRUE(s.nestedItemsNF[1]);
    EXPECT_EQ(s.partsContoursListDXFParams[1].FileName, "2. plate");
}

// The source's left edge is at 100 and the edge distance is 10, so the copy has to end with its
// left edge between 10 and 20. The band leaves room for the step at which the slide stops, and the
// Y check shows that the copy stays above the source.
TEST_F(Duplication, AdjustLeftStopsAtTheSheetEdge)
{
    host.options.adjustLeft = true;
    const int src = Part(100, 500, 200, 540);
    ASSERT_TRUE(Duplicate());
    const TRectPoints r = Box(1);
    EXPECT_GE(r.BottomLeft.X, s.edgeDistance);
    EXPECT_LE(r.BottomLeft.X, s.edgeDistance + 10.0);
    EXPECT_GT(r.BottomLeft.Y, 540.0);
    EXPECT_FALSE(KerfOverlap(src, 1));
}

// The wall ends at 960 and its kerf contour at 963. The copy's contour reaches 3 to the left of
// the copy, so beside the wall it can come no nearer than about 966; a left edge below 1000 proves
// that it did slide.
TEST_F(Duplication, AdjustLeftStopsAtANeighbour)
{
    host.options.adjustLeft = true;
    const int wall = Part(900, 520, 960, 620);
    const int src = Part(1000, 500, 1100, 540);
    // The wall must be added first, since the last part added is the one that gets duplicated.
    ASSERT_EQ(s.CurrIndex, src);
    ASSERT_TRUE(Duplicate());
    const int n = s.CurrIndex;
    const TRectPoints r = Box(n);
    EXPECT_GT(r.BottomLeft.X, 960.0);
    EXPECT_LT(r.BottomLeft.X, 1000.0);
    EXPECT_FALSE(KerfOverlap(wall, n));
    EXPECT_FALSE(KerfOverlap(src, n));
}

// Either condition alone keeps the copy in place: a source lying off the sheet, or the PROFILES
// nesting type even for a part on the sheet.
struct TInPlaceCase {
    const char* name;
    const char* nestingType;
    bool onSheet;
};

class DuplicateInPlace : public Duplication, public ::testing::WithParamInterface<TInPlaceCase> {};

TEST_P(DuplicateInPlace, KeepsTheSourcePlace)
{
    s.NESTING_TYPE = GetParam().nestingType;
    if (GetParam().onSheet)
        Part(1000, 500, 1100, 540);
    else
        Part(-5000, 500, -4900, 540, false);
    ASSERT_TRUE(Duplicate());
    // Points are compared exactly, without a tolerance, because the copy must not be shifted at
    // all.
    EXPECT_EQ(s.partsContoursList[1][0]->Points(), s.partsContoursList[0][0]->Points());
    EXPECT_EQ(s.PartsContoursListKERF_CHECK[1][0]->Points(), s.PartsContoursListKERF_CHECK[0][0]->Points());
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateInPlace,
                         ::testing::Values(TInPlaceCase{"offSheet", "COMPLEX MIX", false},
                                           TInPlaceCase{"profiles", "PROFILES", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source is off the sheet so that the copy lies exactly on it and both start from the same
// numbers. Moving a point of the copy by 77 would show in the source if the two shared a contour.
TEST_F(Duplication, TheCopyOwnsItsPoints)
{
    Part(-5000, 500, -4900, 540, false);
    ASSERT_TRUE(Duplicate());
    EXPECT_NE(s.partsContoursList[1][0], s.partsContoursList[0][0]);
    (*s.partsContoursList[1][0])[0].X += 77.0;
    (*s.PartsContoursListKERF_CHECK[1][0])[0].X += 77.0;
    EXPECT_EQ((*s.partsContoursList[0][0])[0].X, -5000.0);
    EXPECT_EQ((*s.PartsContoursListKERF_CHECK[0][0])[0].X, -5000.0);
}

TEST_F(Duplication, CopiesTheRoleTablesAndThePartRecords)
{
    Part(-5000, 500, -4900, 540, false);
    const std::array<ContourFlagTable*, 17> tables = {
        &s.partsContoursListMarkerExportDXF,         &s.partsContoursListStripExportDXF,
        &s.partsContoursListRadiusExportDXF,         &s.partsContoursListInitialCutLinesExportDXF,
        &s.partsContoursListCommonCutLinesExportDXF, &s.partsContoursListFinalCutLinesExportDXF,
        &s.partsContoursListUVOHRectanglesExportDXF, &s.partsExcludedCutLinesExportDXF,
        &s.partsExcludedBrokenSegmentsExportDXF,     &s.partsNewCutLinesAndSegmentsExportDXF,
        &s.partsLayoutFrameExportDXF,                &s.partsMainAKContoursListExportDXF,
        &s.partsAKVContoursListExportDXF,            &s.partsIKContoursListExportDXF,
        &s.partsBOContoursListExportDXF,             &s.partsBOControlPointsListExportDXF,
        &s.partsContoursListHolesWarningExportDXF};
    // The flag column changes from one table to the next (t % 5), so a row taken from the
    // neighbouring table shows up as a difference.
    for (size_t t = 0; t < tables.size(); ++t)
        (*tables[t])[0][t % 5] = true;
    s.rotationAngleIndex[0] = 33.0;
    s.itemFolderPath[0] = "/parts";
    s.newShapedPartsFUllLayout[0] = true;
    s.profileTypesListExportDXF[0] = "HEA";
    // An entry here holds the part's own index or -1. The copy must therefore get 1, its own
    // index, and not the 0 stored for the source.
    s.reducedPatternsIndex.fill(-1);
    s.reducedPatternsIndex[0] = 0;
    ASSERT_TRUE(Duplicate());
    for (size_t t = 0; t < tables.size(); ++t)
        EXPECT_EQ((*tables[t])[1], (*tables[t])[0]) << "table " << t;
    EXPECT_EQ(s.rotationAngleIndex[1], 33.0);
    EXPECT_EQ(s.itemFolderPath[1], "/parts");
    EXPECT_TRUE(s.newShapedPartsFUllLayout[1]);
    EXPECT_EQ(s.profileTypesListExportDXF[1], "HEA");
    EXPECT_EQ(s.reducedPatternsIndex[1], 1);
    // -1 marks a part that is not deleted; a deleted one holds an index instead.
    EXPECT_EQ(s.deletedPatternIndex[1], -1);
    // The copy is numbered as a part of its own, under the source's name.
    EXPECT_EQ(s.cbxPartsList[1], std::to_string(s.uniqueNO - 1) + ". plate");
    ASSERT_EQ(buttons.buttons.count(1), 1u);
    EXPECT_EQ(buttons.buttons[1].g.left, 30);
    EXPECT_EQ(buttons.shownNumber, 2);
}

// The usual starting place, Y 550 to 590 above the source, lies inside the blocker, which spans
// 545 to 640. The copy must therefore be put elsewhere, clear of both parts and within the sheet.
// The exact spot is left open.
TEST_F(Duplication, ACopyOverAnotherPartMovesToAFreePlaceOnTheSheet)
{
    const int src = Part(1000, 500, 1100, 540);
    const int blocker = Part(990, 545, 1110, 640);
    // Adding the blocker moved the focus to it, so the source is focused again before the command.
    s.CurrIndex = src;
    ASSERT_TRUE(Duplicate());
    const int copy = s.AllLoadedPartsCount - 1;
    EXPECT_FALSE(KerfOverlap(copy, blocker));
    EXPECT_FALSE(KerfOverlap(copy, src));
    const TRectPoints r = Box(copy);
    EXPECT_GE(r.BottomLeft.X, 0.0);
    EXPECT_GE(r.BottomLeft.Y, 0.0);
    EXPECT_LE(r.TopRight.X, s.sheetWidth);
    EXPECT_LE(r.TopRight.Y, s.sheetHeight);
}

// A deleted text, an empty text and a missing focus each refuse the copy. The counts at the end
// show that no refusal left a half-made slot behind.
TEST_F(Duplication, RefusedWithoutAListTextOrFocus)
{
    Part(-5000, 500, -4900, 540, false);
    s.cbxPartsList[0] = DeletedPartText;
    EXPECT_FALSE(Duplicate());
    s.cbxPartsList[0].clear();
    EXPECT_FALSE(Duplicate());
    // The text is made valid again so that the next refusal can come from the missing focus alone.
    s.cbxPartsList[0] = "1. plate";
    s.CurrIndex = -1;
    EXPECT_FALSE(Duplicate());
    EXPECT_EQ(s.AllLoadedPartsCount, 1);
    EXPECT_EQ(s.partsContoursList.size(), 1u);
}

struct TLimitCase {
    const char* name;
    int parts;
    bool copied;
};

class DuplicateLimit : public Duplication, public ::testing::WithParamInterface<TLimitCase> {};

// With 1999 parts the copy takes index 1999 and the count becomes 2000; with 2000 there is no slot
// left and nothing is added.
TEST_P(DuplicateLimit, TheLastSlotIsTheTwoThousandth)
{
    Part(-5000, 500, -4900, 540, false);
    // Fills the list with empty entries instead of building thousands of parts. The focus is still
    // on part 0, which has real contours, and the added entries are marked as not deleted.
    s.partsContoursList.resize(static_cast<size_t>(GetParam().parts));
    s.deletedPatternIndex.resize(static_cast<size_t>(GetParam().parts), -1);
    s.AllLoadedPartsCount = GetParam().parts;
    EXPECT_EQ(Duplicate(), GetParam().copied);
    EXPECT_EQ(s.AllLoadedPartsCount, GetParam().parts + (GetParam().copied ? 1 : 0));
    EXPECT_LE(s.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateLimit,
                         ::testing::Values(TLimitCase{"at1999", 1999, true}, TLimitCase{"at2000", 2000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TQuantityCase {
    const char* name;
    bool accepted;
    int quantity;
    int copies;
};

class Quantity : public Duplication, public ::testing::WithParamInterface<TQuantityCase> {};

// The focus moves on to each new copy, so after three copies CurrIndex is 3. The names run "2.
// plate", "3. plate", "4. plate": the number is replaced and does not pile up in front of the old
// one.
TEST_P(Quantity, EachCopyIsMadeFromThePreviousOne)
{
    Part(-5000, 500, -4900, 540, false);
    // A leftover value, to show that the command resets it to 0 even when it was cancelled or
    // asked for no copies.
    s.duplicateQuantity = 9;
    DuplicateQuantity(s, buttons, host, GetParam().accepted, GetParam().quantity);
    EXPECT_EQ(s.AllLoadedPartsCount, 1 + GetParam().copies);
    EXPECT_EQ(s.CurrIndex, GetParam().copies);
    EXPECT_EQ(s.duplicateQuantity, 0);
    for (int p = 1; p <= GetParam().copies; ++p)
        EXPECT_EQ(s.cbxPartsList[static_cast<size_t>(p)], std::to_string(p + 1) + ". plate") << p;
}

INSTANTIATE_TEST_SUITE_P(Cases, Quantity,
                         ::testing::Values(TQuantityCase{"three", true, 3, 3}, TQuantityCase{"zero", true, 0, 0},
                                           TQuantityCase{"negative", true, -2, 0},
                                           TQuantityCase{"cancelled", false, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host fails at placement, when the copy's slot already exists. The failure has to be caught
// and reported, with the buttons repainted, and the count and the contour list must still agree at
// 2.
TEST_F(Duplication, AFailureLateInTheCopyIsShownAndEndsTheCommand)
{
    Part(1000, 500, 1100, 540);
    host.failPlacement = true;
    duplicatePart(s, buttons, host, s.centerPartsRotation, false);
    // If the flag stayed set, later calls of duplicatePart would do nothing.
    EXPECT_FALSE(s.FDuplicateInProgress);
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_NE(host.failures[0].find(DuplicateFailureText), std::string::npos);
    EXPECT_EQ(buttons.repaints, 1);
    // The copy made so far stays a whole part.
    EXPECT_EQ(s.AllLoadedPartsCount, 2);
    EXPECT_EQ(s.partsContoursList.size(), 2u);
}

// The flag blocks a second run while one is active. After it is cleared the same call makes a copy
// and clears the flag itself; the single moveTools shows that the refused call did not get that
// far.
TEST_F(Duplication, DuplicatePartDoesNothingWhileOneRuns)
{
    Part(-5000, 500, -4900, 540, false);
    s.FDuplicateInProgress = true;
    duplicatePart(s, buttons, host, s.centerPartsRotation, false);
    EXPECT_EQ(s.AllLoadedPartsCount, 1);
    s.FDuplicateInProgress = false;
    duplicatePart(s, buttons, host, s.centerPartsRotation, false);
    EXPECT_EQ(s.AllLoadedPartsCount, 2);
    EXPECT_FALSE(s.FDuplicateInProgress);
    EXPECT_EQ(buttons.moveTools, 1);
}

TEST_F(Duplication, TheFortySixthPartRealignsTheWindowOnce)
{
    Part(-5000, 500, -4900, 540, false);
    // Going on to 47 parts passes the forty-sixth by one, which shows that the realignment is not
    // repeated for the next part.
    DuplicateQuantity(s, buttons, host, true, 46);
    EXPECT_EQ(s.AllLoadedPartsCount, 47);
    EXPECT_EQ(host.relayouts, 1);
}

// A count of 3 makes index 2 the last slot, so a set with one part grows to three. A null contour
// stays null in the copy, which keeps contour numbers aligned. A source index outside the set
// still grows it but leaves the last slot empty.
TEST(CopyContours, GrowsTheSetAndCopiesIntoTheLastSlot)
{
    canvas_test::TSessionFixture f;
    TNestingSession& s = *f.s;
    s.AllLoadedPartsCount = 3;
    PartsContoursList set{{Rect(0, 0, 1, 1), nullptr}};
    CopyPartContoursToLastSlot(s, set, 0);
    ASSERT_EQ(set.size(), 3u);
    ASSERT_EQ(set[2].size(), 2u);
    EXPECT_EQ(set[2][0]->Points(), set[0][0]->Points());
    EXPECT_NE(set[2][0], set[0][0]);
    EXPECT_EQ(set[2][1], nullptr);
    PartsContoursList other;
    CopyPartContoursToLastSlot(s, other, 1);
    EXPECT_EQ(other.size(), 3u);
    EXPECT_TRUE(other[2].empty());
}

} // namespace
