// Inside-sheet test and the extent of the placed parts.
#include "EngineTestShapes.h"
#include "engines/core/GapFill.h"
#include "engines/core/PartTransforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace shapes;

namespace {

struct SheetCase {
    const char* name;
    std::vector<TTocka> outer;
    bool inside;
};

// Sheet 1000 x 500 with edge distance 10.
class RectangularSheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(RectangularSheetTest, CentreInsideAndBoxWithinTheMargin)
{
    const SheetCase& c = GetParam();
    PartsContoursList set = Set({c.outer});
    TcenterPartsRotation centres{};
    const TEngineInput input = Input(1, 1000, 500, 10);
    EXPECT_EQ(IsPartInsideSheet(input, set, centres, 1000, 500, 0), c.inside);
    TRectPoints box{};
    PointArrayRect(c.outer, box);
    EXPECT_DOUBLE_EQ(centres[0].X, (box.BottomLeft.X + box.TopRight.X) / 2) << "centre refreshed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectangularSheetTest,
    ::testing::Values(SheetCase{"WellInside", Rect(100, 100, 200, 200), true},
                      SheetCase{"TouchesTheMarginExactly", Rect(10, 10, 990, 490), true},
                      SheetCase{"IntoTheLeftMargin", Rect(9, 100, 200, 200), false},
                      SheetCase{"IntoTheTopMargin", Rect(100, 100, 200, 491), false},
                      SheetCase{"IntoTheRightMargin", Rect(800, 100, 990.5, 200), false},
                      SheetCase{"CentreOnTheLeftEdge", Rect(-50, 100, 50, 200), false},
                      SheetCase{"Parked", Rect(-300, -200, -100, -100), false}),
    [](const auto& info) { return std::string(info.param.name); });

// How far a part may move with the sheet test true all the way: up to the edge distance
// less a margin of 1e-6 on the side it moves to; 0 when it is not inside now.
struct SheetPathCase {
    const char* name;
    std::vector<TTocka> outer;
    TTocka v;
    double expected;
};

void PrintTo(const SheetPathCase& c, std::ostream* os) { *os << c.name; }

class InsideSheetPathTest : public ::testing::TestWithParam<SheetPathCase> {};

TEST_P(InsideSheetPathTest, LastsUntilTheEdgeDistance)
{
    const SheetPathCase& c = GetParam();
    PartsContoursList set = Set({c.outer});
    const TEngineInput input = Input(1, 1000, 500, 10);
    EXPECT_NEAR(InsideSheetPathLength(input, set, 1000, 500, 0, c.v, 300.0), c.expected, 1e-9);
    if (c.expected > 0.0) {
        TcenterPartsRotation centres{};
        ShiftPart(set, centres, 0, c.v.X * c.expected, c.v.Y * c.expected);
        EXPECT_TRUE(IsPartInsideSheet(input, set, centres, 1000, 500, 0)) << "inside at the end";
    }
}

const double kDiagonal = 1.0 / std::sqrt(2.0);
INSTANTIATE_TEST_SUITE_P(
    Cases, InsideSheetPathTest,
    ::testing::Values(SheetPathCase{"Right", Rect(800, 100, 900, 200), {1, 0}, 90.0 - 1e-6},
                      SheetPathCase{"Down", Rect(800, 100, 900, 200), {0, -1}, 90.0 - 1e-6},
                      SheetPathCase{"LeftBeyondTheReach", Rect(800, 100, 900, 200), {-1, 0}, 300.0},
                      SheetPathCase{"Diagonal", Rect(800, 100, 900, 200), {kDiagonal, kDiagonal}, (90.0 - 1e-6) / kDiagonal},
                      SheetPathCase{"OnTheMarginAlready", Rect(10, 100, 100, 200), {-1, 0}, 0.0},
                      SheetPathCase{"Outside", Rect(5, 100, 100, 200), {1, 0}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InsideSheetPathLength, NoneOnAnIrregularSheet)
{
    TEngineInput input = Input(1, 1000, 500, 10);
    input.irregularSheet = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}};
    const PartsContoursList set = Set({Rect(100, 100, 200, 200)});
    EXPECT_EQ(InsideSheetPathLength(input, set, 1000, 500, 0, {1, 0}, 50.0), 0.0);
}

TEST(IsPartInsideSheet, CentreOnTheSheetEdgeIsOutsideEvenWithoutMargin)
{
    PartsContoursList set = Set({Rect(0, 0, 0, 100)});   // degenerate: centre X = 0
    TcenterPartsRotation centres{};
    EXPECT_FALSE(IsPartInsideSheet(Input(1, 1000, 500, 0), set, centres, 1000, 500, 0));
}

TEST(IsPartInsideSheet, IrregularOutlineDecidesInsteadOfTheRectangle)
{
    // An L-shaped sheet outline inside the 1000 x 500 rectangle.
    TEngineInput input = Input(3, 1000, 500, 10);
    input.irregularSheet = {{0, 0}, {1000, 0}, {1000, 200}, {400, 200}, {400, 500}, {0, 500}};
    PartsContoursList set = Set({Rect(600, 300, 700, 400),     // in the rectangle, outside the outline
                                 Rect(0, 0, 100, 100),         // on the outline corner, margin ignored
                                 Rect(300, 150, 500, 250)});   // a corner outside the outline
    TcenterPartsRotation centres{};
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 0));
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 2));
    // (0, 0) and (100, 0) lie on the bottom edge: the half-open rule puts them outside.
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 1));
    set = Set({Rect(5, 5, 100, 100)});   // inside the outline, inside the margin of the rectangle
    EXPECT_TRUE(IsPartInsideSheet(input, set, centres, 1000, 500, 0));
    // Outside the sheet rectangle but inside the outline.
    input.irregularSheet = {{-500, -500}, {2000, -500}, {2000, 1000}, {-500, 1000}};
    set = Set({Rect(-100, -100, -50, -50)});
    EXPECT_TRUE(IsPartInsideSheet(input, set, centres, 1000, 500, 0));
}

TEST(IsPartInsideSheet, IrregularOutlineEdgesCrossingWithAllPointsInside)
{
    // A notch of the outline cuts through the part between two of its points.
    TEngineInput input = Input(1);
    input.irregularSheet = {{0, 0}, {1000, 0}, {1000, 500}, {520, 500}, {500, 100}, {480, 500}, {0, 500}};
    PartsContoursList set = Set({Rect(300, 200, 700, 300)});
    TcenterPartsRotation centres{};
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 0));
    set = Set({Rect(100, 200, 300, 300)});
    EXPECT_TRUE(IsPartInsideSheet(input, set, centres, 1000, 500, 0));
}

TEST(IsPartInsideSheet, MissingPartIsOutside)
{
    PartsContoursList set = Set({Square100()});
    set.push_back(TPartContours{});
    TcenterPartsRotation centres{};
    const TEngineInput input = Input(2);
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 1));
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, 2));
    EXPECT_FALSE(IsPartInsideSheet(input, set, centres, 1000, 500, -1));
}

TEST(NestedPartsRect, ExtremePointsOfThePlacedParts)
{
    PartsContoursList set = Set({Rect(100, 50, 200, 150), {{300, 20}, {450, 60}, {320, 300}},
                                 Rect(-500, -500, -400, -400),   // parked: not inside
                                 Rect(600, 10, 700, 20)});
    TEngineInput input = Input(4, 1000, 500);
    input.deletedPatternIndex[3] = 3;   // deleted: ignored
    TcenterPartsRotation centres{};
    TNestedPartsRect r;
    ASSERT_TRUE(NestedPartsRect(input, set, centres, 1000, 500, r));
    EXPECT_EQ(r.Leftmost(), (TTocka{100, 50}));
    EXPECT_EQ(r.Rightmost(), (TTocka{450, 60}));
    EXPECT_EQ(r.Topmost(), (TTocka{320, 300}));
    EXPECT_EQ(r.Bottommost(), (TTocka{300, 20}));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(r.points[static_cast<size_t>(i)], (TTocka{0, 0}));
}

TEST(NestedPartsRect, NoPlacedPartKeepsTheStartValues)
{
    PartsContoursList set = Set({Rect(-500, -500, -400, -400)});
    TcenterPartsRotation centres{};
    TNestedPartsRect r;
    ASSERT_TRUE(NestedPartsRect(Input(1), set, centres, 1000, 500, r));
    EXPECT_EQ(r.Leftmost(), (TTocka{50000, 0}));
    EXPECT_EQ(r.Rightmost(), (TTocka{-50000, 0}));
    EXPECT_EQ(r.Topmost(), (TTocka{0, 0}));
    EXPECT_EQ(r.Bottommost(), (TTocka{0, 50000}));
    TNestedPartsRect untouched;
    untouched.points[0] = {1, 2};
    EXPECT_FALSE(NestedPartsRect(Input(0), PartsContoursList{}, centres, 1000, 500, untouched));
    EXPECT_EQ(untouched.points[0], (TTocka{1, 2}));
}

TEST(NestedPartsRect, TopmostIsZeroWhenEverythingLiesBelowTheXAxis)
{
    // Accepted by an irregular outline below the axis.
    TEngineInput input = Input(1);
    input.irregularSheet = Rect(-1000, -1000, 1000, -1);
    PartsContoursList set = Set({Rect(10, -300, 100, -200)});
    TcenterPartsRotation centres{};
    TNestedPartsRect r;
    ASSERT_TRUE(NestedPartsRect(input, set, centres, 1000, 500, r));
    EXPECT_EQ(r.Topmost(), (TTocka{0, 0}));
    EXPECT_EQ(r.Bottommost().Y, -300);
}

} // namespace

// The input of the free-area fill: the parts on the sheet, and of the others those that lie
// outside the usable sheet (a part parked on the sheet, outside the engine's layout, is not
// offered); parts the run does not take, parts the engine does not count and the parts
// beyond the shorter of the two sets are in neither list.
TEST(GapFillInput, SortsThePartsByTheEnginesPredicates)
{
    const PartsContoursList parts = Set({Rect(0, 0, 100, 100), Rect(200, 0, 300, 100), Rect(-500, 0, -400, 100),
                                         Rect(-800, 0, -700, 100), Rect(-1100, 0, -1000, 100),
                                         Rect(-1400, 0, -1300, 100), Rect(-1700, 0, -1600, 100)});
    PartsContoursList kerf = parts;
    kerf.pop_back();   // part 6 has no kerf contours
    TEngineInput input = Input(parts.size(), 1000, 500, 0);
    input.deletedPatternIndex[3] = 0;   // part 3 is not nested in this run
    TcenterPartsRotation centres{};
    const TGapFillInput in = MakeGapFillInput(
        input, parts, kerf, 1000, 500, [](int i) { return i != 4; },   // part 4 is not the engine's
        [](int i) { return i == 0; },
        [&](int i) { return IsPartInsideSheet(input, parts, centres, 1000, 500, i); });
    EXPECT_EQ(in.input, &input);
    EXPECT_EQ(in.parts, &parts);
    EXPECT_EQ(in.kerf, &kerf);
    EXPECT_EQ(in.sheetWidth, 1000);
    EXPECT_EQ(in.sheetHeight, 500);
    EXPECT_EQ(in.onSheet, (std::vector<int>{0}));
    EXPECT_EQ(in.leftOff, (std::vector<int>{2, 5}));   // part 1 lies on the sheet outside the layout
}

// The free-area fill over boxes: parts of these outlines (the part set and the kerf set each
// its own contours), those listed on the sheet, the others parked left of it. The fit test:
// inside the sheet, the boxes apart.
struct BoxFillFixture {
    PartsContoursList parts;
    PartsContoursList kerf;
    TEngineInput input;
    double width;
    double height;
    std::vector<int> onSheet;
    TcenterPartsRotation centres{};
    TcenterPartsRotation kerfCentres{};
    std::vector<int> placed;

    BoxFillFixture(const std::vector<std::vector<TTocka>>& outlines, std::vector<int> on, double w, double h)
        : parts(Set(outlines)), kerf(Set(outlines)), input(Input(outlines.size(), w, h, 0)), width(w), height(h),
          onSheet(std::move(on))
    {
        input.rotationStep = 0.0;
    }
    TGapFillInput FillInput() const
    {
        return MakeGapFillInput(
            input, parts, kerf, width, height, [](int) { return true; },
            [this](int i) { return std::find(onSheet.begin(), onSheet.end(), i) != onSheet.end(); },
            [this](int i) { return Box(i).BottomLeft.X >= 0.0; });
    }
    TRectPoints Box(int i) const
    {
        TRectPoints b{};
        PartBoundingBox(parts, i, b);
        return b;
    }
    TGapFillCalls Calls()
    {
        TGapFillCalls c;
        c.move = [this](int p, double dx, double dy) {
            ShiftPart(parts, centres, p, dx, dy);
            ShiftPart(kerf, kerfCentres, p, dx, dy);
        };
        c.turn = [](int, double) {};
        c.fits = [this](int p) {
            const TRectPoints b = Box(p);
            if (b.BottomLeft.X < 0.0 || b.BottomLeft.Y < 0.0 || b.TopRight.X > width || b.TopRight.Y > height)
                return false;
            for (int q : placedOrOnSheet()) {
                if (q == p)
                    continue;
                const TRectPoints o = Box(q);
                if (b.BottomLeft.X < o.TopRight.X && o.BottomLeft.X < b.TopRight.X && b.BottomLeft.Y < o.TopRight.Y &&
                    o.BottomLeft.Y < b.TopRight.Y)
                    return false;
            }
            return true;
        };
        c.place = [this](int p) { placed.push_back(p); };
        c.unplace = [this](int p) { placed.erase(std::remove(placed.begin(), placed.end(), p), placed.end()); };
        return c;
    }
    std::vector<int> placedOrOnSheet() const
    {
        std::vector<int> v = onSheet;
        v.insert(v.end(), placed.begin(), placed.end());
        return v;
    }
};

// A sheet of 300 x 120 where part 0 (100 x 100) lies in the middle: neither side is wide
// enough for a part 150 wide, but after part 0 slid left the rest is.
struct SlideFillFixture : BoxFillFixture {
    explicit SlideFillFixture(double leftOffWidth)
        : BoxFillFixture({Rect(100, 0, 200, 100), Rect(-500, 0, -500 + leftOffWidth, 100)}, {0}, 300, 120)
    {
    }
};

TEST(GapFillSliding, PartsOnTheSheetSlideWhereThatMakesRoom)
{
    SlideFillFixture f(150);
    EXPECT_TRUE(FillFreeArea(f.FillInput(), f.Calls()).empty()) << "no room without the slide";
    EXPECT_EQ(FillFreeAreaSlidingFirst(f.FillInput(), f.Calls()), (std::vector<int>{1}));
    EXPECT_LT(f.Box(0).BottomLeft.X, 1.0) << "part 0 slid to the left edge";
    EXPECT_GE(f.Box(1).BottomLeft.X, f.Box(0).TopRight.X);
    EXPECT_LE(f.Box(1).TopRight.X, 300.0);
}

TEST(GapFillSliding, LayoutStaysWhereTheSlideGainsNothing)
{
    SlideFillFixture f(250);   // 250 wide: no room even after the slide
    EXPECT_TRUE(FillFreeAreaSlidingFirst(f.FillInput(), f.Calls()).empty());
    EXPECT_NEAR(f.Box(0).BottomLeft.X, 100.0, 1e-9) << "part 0 went back where it lay";
    EXPECT_NEAR(f.Box(0).BottomLeft.Y, 0.0, 1e-9);
    EXPECT_NEAR(f.Box(1).BottomLeft.X, -500.0, 1e-9) << "the left-off part is parked again";
    EXPECT_TRUE(f.placed.empty());
}

TEST(GapFillSliding, FirstFillStandsWhenTheSlideGainsNoMore)
{
    SlideFillFixture f(90);   // fits left of part 0 as it lies, and beside it after the slide
    EXPECT_EQ(FillFreeAreaSlidingFirst(f.FillInput(), f.Calls()), (std::vector<int>{1}));
    EXPECT_EQ(f.placed, (std::vector<int>{1}));
    EXPECT_NEAR(f.Box(0).BottomLeft.X, 100.0, 1e-9) << "part 0 went back where it lay";
    EXPECT_LE(f.Box(1).TopRight.X, 100.0) << "part 1 where the first fill put it, left of part 0";
    EXPECT_GE(f.Box(1).BottomLeft.X, 0.0);
}

// A square of 120 (scan step 20) fits only between a strip along the bottom (5 high) and a
// block from 131 up: a window 6 high that the rows at 0 and 20 pass by. Scanned again at half
// the step and where its box meets a box on the sheet, it is placed; without that second scan
// it is left off, as engines 3 and 5 once left discs off between the arms of two L parts.
TEST(GapFillWindow, PartFitsAWindowNarrowerThanTheScanStepOnlyWithTheFinerRescan)
{
    for (const bool finer : {false, true}) {
        SCOPED_TRACE(finer ? "second scan" : "the scan step alone");
        BoxFillFixture f({Rect(0, 0, 300, 5), Rect(0, 131, 300, 200), Rect(-500, 0, -380, 120)}, {0, 1}, 300, 200);
        TGapFillInput in = f.FillInput();
        ASSERT_EQ(in.leftOff, (std::vector<int>{2}));
        in.finerRescan = finer;
        const std::vector<int> placed = FillFreeArea(in, f.Calls());
        if (!finer) {
            EXPECT_TRUE(placed.empty());
            EXPECT_NEAR(f.Box(2).BottomLeft.X, -500.0, 1e-9) << "parked again";
            continue;
        }
        EXPECT_EQ(placed, (std::vector<int>{2}));
        EXPECT_GE(f.Box(2).BottomLeft.Y, 5.0);
        EXPECT_LE(f.Box(2).TopRight.Y, 131.0);
        EXPECT_GE(f.Box(2).BottomLeft.X, 0.0);
        EXPECT_LE(f.Box(2).TopRight.X, 300.0);
    }
}

// A frame of 200 x 120 with a hole of 160 x 80 fills the sheet of 210 x 130; where the
// holes take parts, a plate of 100 x 50 goes into the hole. The fit test here looks at
// the outlines (a corner of one in the other's material), not the boxes, so the pass's own
// quick refusals must not refuse a part whose corners lie in a hole.
TEST(GapFillInput, PlateGoesIntoTheHoleOfAFrameWhereHolesTakeParts)
{
    auto frame = [] {
        PartsContoursList s = Set({Rect(0, 0, 200, 120), Rect(-400, 0, -300, 50)});
        s[0].push_back(Contour(Rect(20, 20, 180, 100)));
        return s;
    };
    PartsContoursList parts = frame();
    PartsContoursList kerf = frame();
    TEngineInput input = Input(2, 210, 130, 0);
    input.excludeSubitemsChoice = 1;
    TcenterPartsRotation centres{}, kerfCentres{};
    auto inMaterial = [&](int q, const TTocka& v) {
        if (!PointInContour(kerf[static_cast<size_t>(q)][0].get(), v.X, -v.Y))
            return false;
        for (size_t h = 1; h < kerf[static_cast<size_t>(q)].size(); ++h)
            if (PointInContour(kerf[static_cast<size_t>(q)][h].get(), v.X, -v.Y))
                return false;
        return true;
    };
    std::vector<int> placed;
    TGapFillCalls calls;
    calls.move = [&](int p, double dx, double dy) {
        ShiftPart(parts, centres, p, dx, dy);
        ShiftPart(kerf, kerfCentres, p, dx, dy);
    };
    calls.turn = [](int, double) {};
    calls.fits = [&](int p) {
        TRectPoints b{};
        PartBoundingBox(parts, p, b);
        if (b.BottomLeft.X < 0.0 || b.BottomLeft.Y < 0.0 || b.TopRight.X > 210.0 || b.TopRight.Y > 130.0)
            return false;
        const int q = 1 - p;
        for (const TTocka& v : kerf[static_cast<size_t>(p)][0]->Points())
            if (inMaterial(q, v))
                return false;
        for (const TTocka& v : kerf[static_cast<size_t>(q)][0]->Points())
            if (PointInContour(kerf[static_cast<size_t>(p)][0].get(), v.X, -v.Y))
                return false;
        return true;
    };
    calls.place = [&](int p) { placed.push_back(p); };
    const TGapFillInput in = MakeGapFillInput(
        input, parts, kerf, 210, 130, [](int) { return true; }, [](int i) { return i == 0; },
        [&](int i) { return i == 0; });
    EXPECT_EQ(FillFreeArea(in, calls), (std::vector<int>{1}));
    TRectPoints b{};
    PartBoundingBox(parts, 1, b);
    EXPECT_GE(b.BottomLeft.X, 20.0);
    EXPECT_LE(b.TopRight.X, 180.0);
    EXPECT_GE(b.BottomLeft.Y, 20.0);
    EXPECT_LE(b.TopRight.Y, 100.0);
}

// The fill of an empty sheet of 301 x 101: plates 100 high, parked left of the sheet, of the
// widths given; the fit test: inside the sheet, the boxes apart. Largest first, a plate 160
// wide leaves room for the 130 only (29000 mm2); the two of 150 fill the sheet (30000 mm2),
// which only a changed order finds (each heuristic order starts with the 160).
struct FreshFillCase {
    const char* name;
    std::vector<double> widths;
    double toBeat;
    bool changedOrders;
    std::vector<int> placed;   // sorted; empty: the kept layout stands
};

void PrintTo(const FreshFillCase& c, std::ostream* os) { *os << c.name; }

class FillEmptySheetTest : public ::testing::TestWithParam<FreshFillCase> {};

TEST_P(FillEmptySheetTest, KeepsTheOrderThatPutsTheMostMaterialOnTheSheet)
{
    const FreshFillCase& c = GetParam();
    std::vector<std::vector<TTocka>> plates;
    for (size_t i = 0; i < c.widths.size(); ++i)
        plates.push_back(Rect(-1000.0 * static_cast<double>(i + 1), 0, -1000.0 * static_cast<double>(i + 1) + c.widths[i], 100));
    PartsContoursList parts = Set(plates);
    PartsContoursList kerf = Set(plates);
    TEngineInput input = Input(plates.size(), 301, 101, 0);
    input.rotationStep = 0.0;
    TcenterPartsRotation centres{}, kerfCentres{};
    auto box = [&](int p) {
        TRectPoints b{};
        PartBoundingBox(parts, p, b);
        return b;
    };
    std::vector<int> placed;
    TGapFillCalls calls;
    calls.move = [&](int p, double dx, double dy) {
        ShiftPart(parts, centres, p, dx, dy);
        ShiftPart(kerf, kerfCentres, p, dx, dy);
    };
    calls.turn = [](int, double) {};
    calls.fits = [&](int p) {
        const TRectPoints b = box(p);
        if (b.BottomLeft.X < 0.0 || b.BottomLeft.Y < 0.0 || b.TopRight.X > 301.0 || b.TopRight.Y > 101.0)
            return false;
        for (int q : placed) {
            if (q == p)
                continue;
            const TRectPoints o = box(q);
            if (b.BottomLeft.X < o.TopRight.X && o.BottomLeft.X < b.TopRight.X && b.BottomLeft.Y < o.TopRight.Y &&
                o.BottomLeft.Y < b.TopRight.Y)
                return false;
        }
        return true;
    };
    calls.place = [&](int p) { placed.push_back(p); };
    calls.unplace = [&](int p) { placed.erase(std::remove(placed.begin(), placed.end(), p), placed.end()); };
    const TGapFillInput in = MakeGapFillInput(
        input, parts, kerf, 301, 101, [](int) { return true; }, [](int) { return false; },
        [&](int p) { return box(p).BottomLeft.X >= 0.0; });
    ASSERT_EQ(in.leftOff.size(), plates.size());

    std::mt19937 generator(5);
    TGapFillSearch search;
    search.testBudget = 200000;
    search.staleLimit = 60;
    if (c.changedOrders)
        search.random = [&](int n) { return static_cast<int>(generator() % static_cast<unsigned>(n)); };
    std::vector<int> answer = FillEmptySheet(in, calls, c.toBeat, search);
    std::sort(answer.begin(), answer.end());
    EXPECT_EQ(answer, c.placed);
    std::vector<int> onSheet = placed;
    std::sort(onSheet.begin(), onSheet.end());
    EXPECT_EQ(onSheet, c.placed) << "the parts placed are those answered";
    for (size_t i = 0; i < plates.size(); ++i) {
        const TRectPoints b = box(static_cast<int>(i));
        if (std::find(c.placed.begin(), c.placed.end(), static_cast<int>(i)) != c.placed.end()) {
            EXPECT_TRUE(calls.fits(static_cast<int>(i))) << "plate " << i << " lies on the sheet, apart";
        } else {
            EXPECT_NEAR(b.BottomLeft.X, plates[i][0].X, 1e-9) << "plate " << i << " is parked where it lay";
            EXPECT_NEAR(b.BottomLeft.Y, 0.0, 1e-9) << "plate " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillEmptySheetTest,
    ::testing::Values(FreshFillCase{"LargestFirstFillsTheSheet", {100, 200, 100}, 0.0, false, {0, 1}},
                      FreshFillCase{"LargestFirstLeavesAGap", {160, 150, 150, 130}, 0.0, false, {0, 3}},
                      FreshFillCase{"ChangedOrderFillsTheSheet", {160, 150, 150, 130}, 0.0, true, {1, 2}},
                      FreshFillCase{"KeptLayoutStandsWhereTheFillGainsNothing", {160, 150, 150, 130}, 30000.0, true,
                                    {}}),
    [](const auto& info) { return std::string(info.param.name); });
