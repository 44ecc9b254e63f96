// The sheet rotation button: a quarter turn of the sheet with its parts and back.
#include "canvas/SheetRotation.h"

#include "CanvasTestUtil.h"
#include "geometry/LayoutServices.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

struct TRotationFixture : TSessionFixture {
    std::vector<std::string> messages;
    TSheetRotationHooks hooks;
    TRotationFixture()
    {
        // The hook captures this, so a copied fixture would still write into the first one's
        // messages; build it in place and don't copy it.
        hooks.message = [this](const std::string& m) { messages.push_back(m); };
    }
    // Returns the part's index, which Pt() and the per-part lists take. The kerf is the same unit
    // square for every part, since most tests don't look at it.
    int AddPart(const PContour& outer) { return AddWithKerf(outer, {Rect(0, 0, 1, 1)}); }
    // Picks part p, contour c, point i; the defaults read the first corner of the outer contour.
    const TTocka& Pt(int p, int c = 0, int i = 0) const { return (*s->partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(c)])[i]; }
    void Press(bool beam = false) { SheetAllPartsRotation(*s, true, beam, hooks); }
};

void ExpectPoint(const TTocka& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.X, x, tol);
    EXPECT_NEAR(p.Y, y, tol);
}

TEST(SheetRotation, QuarterTurnOutAndBack)
{
    TRotationFixture f;
    const int p = f.AddPart(Rect(100, 200, 150, 260));
    f.Press();
    // The way out maps (x, y) to (height - y, x) with the height before the turn: (100, 200) on a
    // sheet 1500 high goes to (1300, 100).
    ExpectPoint(f.Pt(p), 1500 - 200, 100);
    EXPECT_TRUE(f.s->sheetRotationPos);
    EXPECT_TRUE(f.s->tableSheetRotationPos);
    EXPECT_EQ(f.s->sheetWidth, 1500.0);
    EXPECT_EQ(f.s->sheetHeight, 3000.0);
    EXPECT_EQ(f.s->PartRotationAngle, -90.0);
    f.Press();
    // The way back is (x, y) to (y, width - x) with the turned sheet's width: (1300, 100) gives
    // (100, 1500 - 1300) = (100, 200).
    ExpectPoint(f.Pt(p), 100, 200);
    EXPECT_EQ(f.s->sheetWidth, 3000.0);
    EXPECT_EQ(f.s->sheetHeight, 1500.0);
    // The field holds the step of the last press, -90 out and 90 back, and not the sheet's total
    // turn, which is now zero.
    EXPECT_EQ(f.s->PartRotationAngle, 90.0);
    EXPECT_FALSE(f.s->sheetRotationPos);
}

TEST(SheetRotation, WayBackRereadsTheSheetThroughTheWindow)
{
    TRotationFixture f;
    f.AddPart(Rect(100, 200, 150, 260));
    std::vector<bool> rereads;
    f.hooks.rereadSheet = [&](bool beam) {
        rereads.push_back(beam);
        // The hook writes a size unlike the one before the first press: 120 x 60 inches is 3048 x
        // 1524, where a plain swap back would give 3000 x 1500. The checks below can thus tell
        // which of the two was used.
        SheetSizeFromTable("IMPERIAL", 120, 60, f.s->sheetWidth, f.s->sheetHeight);
    };
    f.Press(true);
    // The way out swaps the sides by itself; the hook runs on the second press and gets the beam
    // flag passed through.
    EXPECT_TRUE(rereads.empty());
    f.Press(true);
    EXPECT_EQ(rereads, std::vector<bool>{true});
    EXPECT_EQ(f.s->sheetWidth, 3048.0);
    EXPECT_EQ(f.s->sheetHeight, 1524.0);
}

TEST(SheetRotation, SheetTableSizes)
{
    double w = 0, h = 0;
    // A metric size goes through unchanged, its half millimetre included.
    SheetSizeFromTable("METRIC", 3000.5, 1500, w, h);
    EXPECT_EQ(w, 3000.5);
    EXPECT_EQ(h, 1500.0);
    SheetSizeFromTable("IMPERIAL", 120, 60, w, h);
    EXPECT_EQ(w, 3048.0);
    EXPECT_EQ(h, 1524.0);
}

struct TListSizeCase {
    const char* name;
    std::string system;
    TSheetList list;
    double width, height;
};

class SheetListSizes : public ::testing::TestWithParam<TListSizeCase> {};

TEST_P(SheetListSizes, OneRuleForBothLists)
{
    double w = 0, h = 0;
    SheetSizeFromList(GetParam().system, GetParam().list, 48.1, 96, w, h);
    EXPECT_DOUBLE_EQ(w, GetParam().width);
    EXPECT_DOUBLE_EQ(h, GetParam().height);
}

// The lists differ for inch sizes alone. 48.1 x 96 inches is 1221.74 x 2438.4 mm: the sheet table
// rounds to the nearest whole millimetre, 1222 x 2438, one side up and one down, while profile
// layouts keep the exact product.
INSTANTIATE_TEST_SUITE_P(
    SheetRotation, SheetListSizes,
    ::testing::Values(TListSizeCase{"MetricTable", "METRIC", TSheetList::SheetTable, 48.1, 96},
                      TListSizeCase{"MetricProfiles", "METRIC", TSheetList::ProfileLayouts, 48.1, 96},
                      TListSizeCase{"InchTableRounds", "IMPERIAL", TSheetList::SheetTable, 1222, 2438},
                      TListSizeCase{"InchProfilesExact", "IMPERIAL", TSheetList::ProfileLayouts, 48.1 * 25.4,
                                    96 * 25.4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetRotation, PartsOfOtherSheetsAndDeletedPartsStay)
{
    TRotationFixture f;
    const int other = f.AddPart(Rect(100, 200, 150, 260));
    const int deleted = f.AddPart(Rect(300, 200, 350, 260));
    const int mine = f.AddPart(Rect(500, 200, 550, 260));
    f.s->partsContoursListDXFParams[static_cast<size_t>(other)].tableID = 7;
    // A deleted part is marked by its own index in its own slot, not by a flag.
    f.s->deletedPatternIndex[static_cast<size_t>(deleted)] = deleted;
    f.Press();
    ExpectPoint(f.Pt(other), 100, 200);
    ExpectPoint(f.Pt(deleted), 300, 200);
    // This part alone follows the sheet: (1500 - 200, 500).
    ExpectPoint(f.Pt(mine), 1300, 500);
}

TEST(SheetRotation, OneMessagePerPartCrossingTheEdgeNoneForBeams)
{
    // A sheet 1600 x 3000 becomes 3000 x 1600: (x, y) -> (3000 - y, x), so parts reaching
    // beyond x = 1600 with their centre below it cross the new top edge.
    for (const bool beam : {false, true}) {
        TRotationFixture f;
        f.s->sheetWidth = 1600;
        f.s->sheetHeight = 3000;
        // Part 0 stays well inside after the turn and must get neither a message nor a mark.
        f.AddPart(Rect(100, 100, 200, 200));
        // The centre is at x = 1575, below 1600, but after the turn the part spans y 1450 to 1700
        // and so crosses the edge at 1600.
        const int a = f.AddPart(Rect(1450, 1000, 1700, 1100));
        const int b = f.AddPart(Rect(1450, 200, 1700, 300));
        f.Press(beam);
        if (beam) {
            EXPECT_TRUE(f.messages.empty());
            continue;
        }
        EXPECT_EQ(f.messages, (std::vector<std::string>{SheetEdgeMessage(a), SheetEdgeMessage(b)}));
        // Each reported part takes the focus, so the last one keeps it.
        EXPECT_EQ(f.s->CurrIndex, b);
        EXPECT_TRUE(f.s->overlapedSheetPatternIndex[static_cast<size_t>(a)]);
        EXPECT_FALSE(f.s->overlapedSheetPatternIndex[0]);
    }
    // Indices count from 0, the numbers shown to the user from 1.
    EXPECT_EQ(SheetEdgeMessage(2), "Part number 3 intersect with sheet edge!");
}

TEST(SheetRotation, TwoPressesRestoreEverythingThatBelongsToTheParts)
{
    TRotationFixture f;
    const int p = f.AddPart(Rect(100.25, 200.5, 150.125, 260.75));
    // These per-part lists are sized by hand to one entry, for part 0; a part's vertex contour and
    // tool path have to turn along with its outline.
    f.s->listVertexPoints.resize(1);
    f.s->listVertexPoints[0] = {Rect(101, 201, 149, 259)};
    f.s->partsContoursListToolPathsKerf.resize(1);
    f.s->partsContoursListToolPathsKerf[0] = {Rect(99, 199, 151, 261)};
    f.s->irregularSheet = {{0, 0}, {2900, 0}, {2900, 1400}, {0, 0}};
    f.s->irregularSheetOriginal = f.s->irregularSheet;
    f.s->irregularAdjustmentPoints = {{10, 20}};
    // Returns copies of the points, so the values taken before the presses don't change with the
    // session. It reads one point from each list that has to turn, at varying indices.
    const auto before = [&] {
        return std::vector<TTocka>{f.Pt(p),
                                   (*f.s->PartsContoursListKERF_CHECK[0][0])[2],
                                   f.s->centerPartsRotation[0],
                                   f.s->centerPartsRotationKERF[0],
                                   (*f.s->listVertexPoints[0][0])[1],
                                   (*f.s->partsContoursListToolPathsKerf[0][0])[3],
                                   f.s->irregularSheet[2],
                                   f.s->irregularSheetOriginal[1],
                                   f.s->irregularAdjustmentPoints[0]};
    };
    const std::vector<TTocka> start = before();
    f.Press();
    // The vertex contour and the tool path turned with the part.
    ExpectPoint((*f.s->listVertexPoints[0][0])[0], 1500 - 201, 101);
    ExpectPoint((*f.s->partsContoursListToolPathsKerf[0][0])[0], 1500 - 199, 99);
    // The point turns by the sheet's height, 1500, and not by the irregular outline's 1400: (10,
    // 20) goes to (1500 - 20, 10).
    ExpectPoint(f.s->irregularAdjustmentPoints[0], 1480, 10);
    f.Press();
    const std::vector<TTocka> end = before();
    for (size_t i = 0; i < start.size(); ++i)
        ExpectPoint(end[i], start[i].X, start[i].Y);
}

TEST(SheetRotation, WithoutPartsNothingHappens)
{
    TRotationFixture f;
    f.Press();
    EXPECT_FALSE(f.s->sheetRotationPos);
    // The sides are not swapped either: without parts the press is refused as a whole, not just
    // the turning of contours.
    EXPECT_EQ(f.s->sheetWidth, 3000.0);
}

} // namespace
