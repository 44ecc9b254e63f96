// Cutting a part too long for the sheet: the kept piece, the off-cut, the gap strip, the
// holes and their role flags, and the refusals that leave the session as it was.
#include "canvas/LargePartCut.h"

#include "CanvasTestUtil.h"
#include "PartHostRecorder.h"
#include "parts/PartPreparation.h"
#include "geometry/PolygonTests.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace canvas_test;

namespace {

// The limits start inverted, so the first point sets both ends on each axis. An empty contour
// leaves the box inverted, with its minimum above its maximum.
struct TBox {
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
};

TBox BoxOf(const TContour& c)
{
    TBox b;
    for (const VLTTocka& p : c) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// The result has no sign, so a contour gives the same area whichever way round it runs. That lets
// the kept piece and the off-cut be added up without regard to their direction.
double Area(const TContour& c)
{
    TockePatternsLayouts pts;
    for (const VLTTocka& p : c) pts.push_back({p.X, p.Y});
    return std::fabs(PolygonAreaForArray(pts));
}

// Checks the bounding box and that the contour is closed. The end point is compared exactly and
// not within a tolerance, because it has to be a repeat of the first point. The contour must hold
// at least one point, as c[0] is read without a check.
void ExpectBox(const TContour& c, double x0, double y0, double x1, double y1)
{
    const TBox b = BoxOf(c);
    EXPECT_NEAR(b.minX, x0, 1e-9);
    EXPECT_NEAR(b.minY, y0, 1e-9);
    EXPECT_NEAR(b.maxX, x1, 1e-9);
    EXPECT_NEAR(b.maxY, y1, 1e-9);
    EXPECT_EQ(c[0].X, c[c.Count() - 1].X);
    EXPECT_EQ(c[0].Y, c[c.Count() - 1].Y);
}

// A 2500 x 1250 sheet with edge distance 10 and one focused part.
struct TCutFixture : TSessionFixture {
    // The usable area ends at x = 2500 - 10 = 2490 and at y = 1250 - 10 = 1240; the expected boxes
    // of the cut cases are built on these two lines. The table number 3 is set so that the off-cut
    // can be seen to take it over.
    explicit TCutFixture(TPartContours part)
    {
        s->sheetWidth = 2500.0;
        s->sheetHeight = 1250.0;
        s->edgeDistance = 10.0;
        s->currTableID = 3;
        Add(std::move(part), true);
        s->cbxPartsList = {"beam"};
        s->CurrIndex = 0;
    }
    // Contour 0 of a part is its outer outline, and the holes follow from 1. The reference points
    // into the session, so a value needed from before a cut must be taken before the cut runs.
    const TContour& C(int p, int k) const { return *s->partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(k)]; }
};

// One rectangle and the two boxes expected from it. The orientation names the direction in which
// the part is too long: "Horizontal" is cut at a fixed x, "Vertical" at a fixed y.
struct TRectCase {
    std::string name;
    TTocka a, b;     // the part rectangle
    double gap;
    std::string orientation;
    TBox kept, offCut;
};

class LargePartCutRect : public ::testing::TestWithParam<TRectCase> {};

TEST_P(LargePartCutRect, KeepsTheSheetSideAndAppendsTheOffCut)
{
    const auto& c = GetParam();
    TCutFixture f({Rect(c.a.X, c.a.Y, c.b.X, c.b.Y)});
    // Measured before the cut, because afterwards contour 0 of part 0 is the kept piece and the
    // full outline is gone.
    const double area = Area(f.C(0, 0));
    const TLargePartCut r = CutLargePart(*f.s, c.gap, "beam- OffCut");
    ASSERT_EQ(r.result, TLargePartCutResult::Cut);
    EXPECT_EQ(r.orientation, c.orientation);
    // The off-cut goes behind the one loaded part, so its index is 1. The check ends the test on
    // failure, since the lines below read part 1.
    ASSERT_EQ(r.offCut, 1);
    EXPECT_EQ(f.s->AllLoadedPartsCount, 2);
    ExpectBox(f.C(0, 0), c.kept.minX, c.kept.minY, c.kept.maxX, c.kept.maxY);
    ExpectBox(f.C(1, 0), c.offCut.minX, c.offCut.minY, c.offCut.maxX, c.offCut.maxY);
    // Kept piece, off-cut and the strip between the lines make the part.
    const double strip = std::max(c.gap, 0.0) * (c.orientation == "Horizontal" ? c.b.Y - c.a.Y : c.b.X - c.a.X);
    // For HorizontalGap5 the kept piece is 2475 x 500 = 1237500, the off-cut 520 x 500 = 260000
    // and the strip 5 x 500 = 2500, together the 3000 x 500 = 1500000 of the part. A negative gap
    // counts as a strip of no width, which is how the cut treats it too.
    EXPECT_NEAR(Area(f.C(0, 0)) + Area(f.C(1, 0)) + strip, area, 1e-6);
    // The off-cut is a part of the session like a copy.
    ASSERT_EQ(f.s->cbxPartsList.size(), 2u);
    EXPECT_EQ(f.s->cbxPartsList[1], "beam- OffCut");
    // A value of -1 marks a part that is not deleted.
    EXPECT_EQ(f.s->deletedPatternIndex[1], -1);
    EXPECT_EQ(f.s->partsContoursListDXFParams[1].FileName, "beam- OffCut");
    EXPECT_EQ(f.s->partsContoursListDXFParams[1].tableID, 3);
}

// The off-cut starts on the edge line whatever the gap is, and the gap is taken from the kept
// piece. With gap 5 the kept piece ends at 2490 - 5 = 2485, or at 1240 - 5 = 1235 for the vertical
// case; with gap 0, or a negative one, both pieces meet at 2490.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, LargePartCutRect,
    ::testing::Values(
        TRectCase{"HorizontalGap5", {10, 10}, {3010, 510}, 5.0, "Horizontal", {10, 10, 2485, 510}, {2490, 10, 3010, 510}},
        TRectCase{"HorizontalGap0", {10, 10}, {3010, 510}, 0.0, "Horizontal", {10, 10, 2490, 510}, {2490, 10, 3010, 510}},
        TRectCase{"VerticalGap5", {10, 10}, {2010, 1510}, 5.0, "Vertical", {10, 10, 2010, 1235}, {10, 1240, 2010, 1510}},
        TRectCase{"NegativeGapIsNone", {10, 10}, {3010, 510}, -4.0, "Horizontal", {10, 10, 2490, 510}, {2490, 10, 3010, 510}}),
    [](const auto& info) { return info.param.name; });

TEST(LargePartCut, FirstPointBeyondTheCutStillKeepsTheSheetSide)
{
    // The outline starts at x = 3010, past the line at 2490, so the first run of points belongs to
    // the off-cut. The side must therefore be chosen by position and not by which run comes first.
    auto c = NewContour();
    for (TTocka t : {TTocka{3010, 10}, {3010, 510}, {10, 510}, {10, 10}, {3010, 10}}) c->Add(t.X, t.Y);
    TCutFixture f({c});
    ASSERT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::Cut);
    ExpectBox(f.C(0, 0), 10, 10, 2485, 510);
    ExpectBox(f.C(1, 0), 2490, 10, 3010, 510);
    // The kept piece starts on the sheet side.
    EXPECT_LT(f.C(0, 0)[0].X, 2485.0 - 0.001);
}

// A part rectangle and the reason expected for refusing it; the gap is 5 in these cases.
struct TRefusalCase {
    std::string name;
    TTocka a, b;
    TLargePartCutResult result;
};

class LargePartCutRefused : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(LargePartCutRefused, LeavesTheSessionAsItWas)
{
    const auto& c = GetParam();
    TCutFixture f({Rect(c.a.X, c.a.Y, c.b.X, c.b.Y)});
    const auto before = f.C(0, 0).Points();
    EXPECT_EQ(CutLargePart(*f.s, 5.0, "x").result, c.result);
    EXPECT_EQ(f.s->partsContoursList.size(), 1u);
    EXPECT_EQ(f.s->AllLoadedPartsCount, 1);
    EXPECT_EQ(f.C(0, 0).Points().size(), before.size());
    EXPECT_EQ(f.s->cbxPartsList.size(), 1u);
}

// Fits is also the answer for the 3000 x 1500 part, which is too large in both directions, since a
// cut works along one direction. The last part measures just 515 x 500, so it is its position that
// counts: its left edge at 2495 is already past both 2485 and 2490, and no edge crosses either
// line.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LargePartCutRefused,
    ::testing::Values(TRefusalCase{"Fits", {10, 10}, {1010, 510}, TLargePartCutResult::Fits},
                      TRefusalCase{"TooLargeBothWays", {10, 10}, {3010, 1510}, TLargePartCutResult::Fits},
                      // Wholly beyond line A: nothing would stay on the sheet side.
                      TRefusalCase{"WhollyBeyondTheLine", {2495, 10}, {3010, 510}, TLargePartCutResult::NotTwoCrossings}),
    [](const auto& info) { return info.param.name; });

TEST(LargePartCut, AUCrossingTheLineFourTimesIsRefused)
{
    // A U lying on its back, open to the right: both legs reach over the cut lines.
    auto u = NewContour();
    // The edges at y = 10, 110, 410 and 510 run across x = 2485 and 2490, which makes four
    // crossings where a simple cut has two. A cut here would leave two separate off-cuts, one from
    // each leg.
    for (TTocka t : {TTocka{10, 10}, {3010, 10}, {3010, 110}, {1000, 110}, {1000, 410}, {3010, 410}, {3010, 510},
                     {10, 510}, {10, 10}})
        u->Add(t.X, t.Y);
    TCutFixture f({u});
    EXPECT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::NotTwoCrossings);
    EXPECT_EQ(f.s->partsContoursList.size(), 1u);
    // Eight corners and the closing point: the refusal comes before the outline is touched.
    EXPECT_EQ(f.C(0, 0).Count(), 9);
}

TEST(LargePartCut, NoFocusedPartDoesNothing)
{
    TCutFixture f({Rect(10, 10, 3010, 510)});
    // Both sides of the valid range are tried: -1 for no focus, then 1, which is one past the
    // single part with index 0.
    f.s->CurrIndex = -1;
    EXPECT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::NoFocusedPart);
    f.s->CurrIndex = 1;
    EXPECT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::NoFocusedPart);
}

TEST(LargePartCut, RefusedWhenThePartTablesAreFull)
{
    // This rectangle can be cut in the other tests, so the full table is what stops it here. The
    // off-cut would need a slot of its own beyond MAX_PARTS.
    TCutFixture f({Rect(10, 10, 3010, 510)});
    while (f.s->partsContoursList.size() < static_cast<size_t>(MAX_PARTS)) f.Add({Rect(0, 0, 1, 1)});
    EXPECT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::PartsTableFull);
    EXPECT_EQ(f.s->partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
}

TEST(LargePartCut, HolesBeyondTheCutMoveWithTheirFlags)
{
    // Holes: 1 on the sheet side, 2 beyond the cut, 3 on the sheet side.
    TCutFixture f({Rect(10, 10, 3010, 510), Rect(100, 100, 200, 200), Rect(2700, 100, 2800, 200),
                   Rect(300, 100, 400, 200)});
    // The flag tables are indexed by part and then by contour, in step with the contour list. Hole
    // 2 is the one that moves away and hole 3 the one that slides into its place, so each gets a
    // flag in a different table.
    f.s->partsContoursListHolesWarningExportDXF[0][2] = true;
    f.s->partsContoursListMarkerExportDXF[0][3] = true;
    ASSERT_EQ(CutLargePart(*f.s, 5.0, "x").result, TLargePartCutResult::Cut);
    // The outline and holes 1 and 3 stay; the off-cut gets its own outline and the former hole 2,
    // now its contour 1.
    ASSERT_EQ(f.s->partsContoursList[0].size(), 3u);
    ASSERT_EQ(f.s->partsContoursList[1].size(), 2u);
    ExpectBox(f.C(0, 1), 100, 100, 200, 200);
    ExpectBox(f.C(0, 2), 300, 100, 400, 200);
    ExpectBox(f.C(1, 1), 2700, 100, 2800, 200);
    // The flags follow: the moved hole's to the off-cut, the shifted hole's one place down.
    EXPECT_TRUE(f.s->partsContoursListHolesWarningExportDXF[1][1]);
    EXPECT_FALSE(f.s->partsContoursListHolesWarningExportDXF[0][2]);
    EXPECT_TRUE(f.s->partsContoursListMarkerExportDXF[0][2]);
    // Place 3 no longer has a contour. A flag left there would be taken over by whatever contour
    // comes to that place later.
    EXPECT_FALSE(f.s->partsContoursListMarkerExportDXF[0][3]);
    // The moved hole is a copy of its own.
    EXPECT_NE(f.s->partsContoursList[1][1].get(), nullptr);
}

// ------------------------------------------------------------------ all or nothing

// Every point of every contour of a set, part by part.
std::vector<std::vector<double>> PointsOf(const PartsContoursList& set)
{
    // The coordinates are copied out of the contours behind the pointers, so a contour changed in
    // place shows up as a difference. A part without contours still gives an empty row, which
    // keeps the rows in step with the part numbers. Null contours are skipped.
    std::vector<std::vector<double>> out;
    for (const TPartContours& part : set) {
        out.emplace_back();
        for (const PContour& c : part)
            if (c)
                for (const VLTTocka& q : *c) {
                    out.back().push_back(q.X);
                    out.back().push_back(q.Y);
                }
    }
    return out;
}

// A part button host whose button creation can be made to fail.
struct TFailingButtons : part_test::TRecordingButtons {
    bool fail = false;
    void CreatePartButtons(int p, const TPartButtonGeometry& g, const std::string& hint, bool mirrorOn) override
    {
        TRecordingButtons::CreatePartButtons(p, g, hint, mirrorOn);
        if (fail)
            throw std::runtime_error("no button");
    }
};

// The three moments at which a step after the cut can fail: while the off-cut's buttons are made,
// before the preparation has done anything, and after it has rebuilt its data for the cut parts.
enum class TFailAt { Buttons, PreparationStart, PreparationEnd };

struct TWholeCase {
    std::string name;
    TFailAt failAt;
};

class LargePartCutWhole : public ::testing::TestWithParam<TWholeCase> {};

// A prepared job of the long part with a hole beyond the cut and a small part; the cut's
// later steps fail: the session and the buttons are as before the cut.
TEST_P(LargePartCutWhole, AFailureAfterTheCutTakesEverythingBack)
{
    TCutFixture f({Rect(10, 10, 3010, 510), Rect(2700, 100, 2800, 200)});
    f.Add({Rect(100, 600, 300, 800)}, true);
    // The fixture's own entry is removed because AddItemButton fills the name list itself;
    // otherwise the names would not line up with the part numbers.
    f.s->cbxPartsList.clear();
    f.s->NESTING_TYPE = "COMPLEX MIX";
    f.s->partsContoursListMarkerExportDXF[0][1] = true;
    TFailingButtons host;
    AddItemButton(*f.s, host, 0, "beam");
    AddItemButton(*f.s, host, 1, "plate");
    // Prepared once before the cut, so that the snapshot of the kerf contours comes from a
    // finished job and a preparation that runs after the cut has something to overwrite.
    PrepareParts(*f.s, true, true, true, f.s->NESTING_TYPE);
    f.s->CurrIndex = 0;
    f.s->CurrFunction = "Move";
    // The opposite of canItemsInverse is stored on purpose: taking the cut back by setting the
    // mirror to that default would be noticed.
    f.s->reflectionPatternIndex[0] = !f.s->canItemsInverse; // the user's mirror choice

    const auto parts = PointsOf(f.s->partsContoursList);
    const auto kerf = PointsOf(f.s->PartsContoursListKERF_CHECK);
    const auto names = f.s->cbxPartsList;
    const auto deleted = f.s->deletedPatternIndex;
    const int unique = f.s->uniqueNO, buttons = f.s->partButtonsCount;
    const int duplicates = f.s->quantityPatternIndex[0].itemDuplicatesCount;
    const TTocka centre = f.s->centerPartsRotation[0];

    // Switched on after the buttons of parts 0 and 1 exist, so the failure hits the off-cut's
    // buttons alone.
    host.fail = GetParam().failAt == TFailAt::Buttons;
    // In the Buttons case this does not throw, so the exception expected below must come from the
    // host. For PreparationEnd the real preparation runs on the cut parts first, and its results
    // have to be undone as well.
    const auto prepare = [&] {
        if (GetParam().failAt == TFailAt::PreparationEnd)
            PrepareParts(*f.s, true, true, true, f.s->NESTING_TYPE);
        if (GetParam().failAt != TFailAt::Buttons)
            throw std::runtime_error("preparation");
    };
    // The command undoes its work and still passes the exception on, so the caller learns of the
    // failure.
    EXPECT_THROW(CutLargePartWhole(*f.s, host, 5.0, "beam- OffCut", prepare), std::runtime_error);

    EXPECT_EQ(f.s->AllLoadedPartsCount, 2);
    EXPECT_EQ(PointsOf(f.s->partsContoursList), parts);
    EXPECT_EQ(PointsOf(f.s->PartsContoursListKERF_CHECK), kerf);
    EXPECT_EQ(f.s->cbxPartsList, names);
    EXPECT_EQ(f.s->deletedPatternIndex, deleted);
    EXPECT_EQ(f.s->uniqueNO, unique);
    EXPECT_EQ(f.s->partButtonsCount, buttons);
    EXPECT_EQ(f.s->quantityPatternIndex[0].itemDuplicatesCount, duplicates);
    EXPECT_EQ(f.s->centerPartsRotation[0].X, centre.X);
    EXPECT_TRUE(f.s->partsContoursListMarkerExportDXF[0][1]) << "the hole keeps its flag";
    EXPECT_FALSE(f.s->partsContoursListMarkerExportDXF[2][0]);
    EXPECT_EQ(f.s->reflectionPatternIndex[0], !f.s->canItemsInverse);
    EXPECT_EQ(f.s->CurrIndex, 0);
    EXPECT_EQ(f.s->CurrFunction, "Move");
    // With parts 0 and 1 loaded, the off-cut had index 2.
    EXPECT_EQ(host.buttons.count(2), 0u) << "the off-cut's buttons are taken back";
    EXPECT_EQ(std::count(host.entriesAdded.begin(), host.entriesAdded.end(), 2), 0);
    // The button of the cut part must show the user's mirror choice again, in agreement with the
    // session.
    EXPECT_EQ(host.buttons.at(0).mirrorOn, f.s->reflectionPatternIndex[0]);
    EXPECT_TRUE(host.autonest);
}

INSTANTIATE_TEST_SUITE_P(Failures, LargePartCutWhole,
                         ::testing::Values(TWholeCase{"ButtonsFail", TFailAt::Buttons},
                                           TWholeCase{"PreparationFailsAtOnce", TFailAt::PreparationStart},
                                           TWholeCase{"PreparationFailsAfterItsWork", TFailAt::PreparationEnd}),
                         [](const auto& info) { return info.param.name; });

TEST(LargePartCut, WholeCommandAddsTheOffCutsButtonsAndPrepares)
{
    TCutFixture f({Rect(10, 10, 3010, 510)});
    f.s->cbxPartsList.clear();
    TFailingButtons host;
    AddItemButton(*f.s, host, 0, "beam");
    int preparations = 0;
    // The preparation is handed in as a callback, and the counter shows that it runs once for a
    // cut that succeeds.
    const TLargePartCut r = CutLargePartWhole(*f.s, host, 5.0, "1. beam- OffCut", [&] { ++preparations; });
    ASSERT_EQ(r.result, TLargePartCutResult::Cut);
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(host.buttons.count(1), 1u);
    // The number in front is the part's index plus one, here 1 + 1 = 2. It is added even when the
    // given name already starts with a number.
    EXPECT_EQ(f.s->cbxPartsList.at(1), "2. 1. beam- OffCut");
    // A refused cut adds nothing and prepares nothing.
    f.s->CurrIndex = -1;
    // The counter stays at 1 and the button count at 2, the long part and its off-cut: a refusal
    // returns before either step.
    EXPECT_EQ(CutLargePartWhole(*f.s, host, 5.0, "x", [&] { ++preparations; }).result,
              TLargePartCutResult::NoFocusedPart);
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(host.buttons.size(), 2u);
}

// The two answers are kept apart because a text can pass the character check and still be no
// number.
struct TGapCase {
    std::string name;
    std::string text;
    bool decimal;
    double gap;
};

class GapText : public ::testing::TestWithParam<TGapCase> {};

TEST_P(GapText, GivesTheGapOrNone)
{
    const auto& c = GetParam();
    EXPECT_EQ(IsDecimalNumberText(c.text), c.decimal);
    EXPECT_DOUBLE_EQ(GapFromText(c.text), c.gap);
}

// The check accepts digits and points, so ".." and "1.2.3" pass it, yet both give a gap of 0;
// "1.2.3" is not read as 1.2. A minus sign, a comma, a letter or an empty text fails the check,
// and the gap is 0 again.
INSTANTIATE_TEST_SUITE_P(Texts, GapText,
                         ::testing::Values(TGapCase{"Decimal", "7.5", true, 7.5}, TGapCase{"Zero", "0.0", true, 0.0},
                                           TGapCase{"Whole", "12", true, 12.0},
                                           TGapCase{"Letters", "12a", false, 0.0}, TGapCase{"Empty", "", false, 0.0},
                                           TGapCase{"Minus", "-3", false, 0.0}, TGapCase{"Comma", "1,5", false, 0.0},
                                           TGapCase{"TwoPoints", "..", true, 0.0},
                                           TGapCase{"TwoDecimalPoints", "1.2.3", true, 0.0}),
                         [](const auto& info) { return info.param.name; });

} // namespace
