/*
 * Checks how parts lying in the holes of other parts are found, and how that decides the cutting
 * order and the overlap flags. Sessions are filled through AddPart, whose returned index is the
 * part's identity in the per-part lists and in the results. Tests then adjust deletion marks,
 * sheet numbers or settings, and only after that call the function under test, which reads them
 * from the session. The ordering tests build on the same containment: a part in a hole is cut
 * before the part around it, and otherwise bands 500 wide in X decide.
 */
#include "geometry/Containment.h"
#include "geometry/CuttingOrder.h"

#include "KerfTestUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using ::testing::ElementsAre;

// x and y are the lower left corner, not the centre: Square(100, 100, 50) covers 100 to 150 on
// both axes. Holes are passed with cw set.
PContour Square(double x, double y, double side, bool cw = false) { return kt::Rect(x, y, x + side, y + side, cw); }

// Plate 0..300 with a hole 100..200; B inside the hole; C with its centre in the hole but
// its first outer point outside it.
struct Plate : kt::Session {
    int A, B, C;
    Plate()
    {
        A = AddPart({Square(0, 0, 300), Square(100, 100, 100, true)});
        B = AddPart({Square(120, 120, 50)});
        // The first point, (50, 150), lies in the plate's material, left of the hole's edge at
        // 100, while the other two vertices are inside the hole.
        C = AddPart({kt::Contour({{50, 150}, {190, 140}, {190, 160}, {50, 150}})});
        // The centre is set by hand to the middle of the hole, so a test of the centre alone would
        // accept C and only its first point can rule it out.
        s->centerPartsRotation[static_cast<size_t>(C)] = {150, 150};
    }
};

} // namespace

TEST(KerfContainment, PartInHoleIsFoundBothWays)
{
    Plate p;
    // C must be missing from this list too, although its centre is in the hole.
    EXPECT_THAT(CheckIfPartHasSubparts(*p, p.A), ElementsAre(p.B));
    EXPECT_TRUE(CheckIfPartInSubitem_REAL_CHECK(*p, p.B));
    EXPECT_FALSE(CheckIfPartInSubitem_REAL_CHECK(*p, p.C)) << "first outer point outside the hole";
    EXPECT_FALSE(CheckIfPartInSubitem_REAL_CHECK(*p, p.A));
    EXPECT_THAT(CheckIfPartHasSubparts_ABOVE(*p, p.B), ElementsAre(p.A));
    // A is the largest part, so nothing can lie above it.
    EXPECT_TRUE(CheckIfPartHasSubparts_ABOVE(*p, p.A).empty());
    EXPECT_TRUE(CheckIfPartHasSubparts(*p, p.B).empty()) << "B has no holes";
}

TEST(KerfContainment, EqualAreaPartnerIsNotAbove)
{
    kt::Session s;
    const int a = s.AddPart({Square(0, 0, 100)});
    const int b = s.AddPart({Square(10, 10, 100)});
    // The centre is moved from (60, 60) to (50, 50), which lies within both squares. Position
    // alone would allow either one to enclose the other; as both areas are 10000, neither is
    // larger and neither counts as above.
    s->centerPartsRotation[static_cast<size_t>(b)] = {50, 50};
    EXPECT_TRUE(CheckIfPartHasSubparts_ABOVE(*s, b).empty());
    EXPECT_TRUE(CheckIfPartHasSubparts_ABOVE(*s, a).empty());
}

TEST(KerfContainment, EnclosingOutlineCountsForAboveNotForHoles)
{
    kt::Session s;
    const int big = s.AddPart({Square(0, 0, 300)});
    const int small = s.AddPart({Square(100, 100, 50)});
    // The search upward goes by the outer outline of the larger part, while the two queries below
    // ask for a hole. The big square has none, so they find nothing even though it surrounds the
    // small one.
    EXPECT_THAT(CheckIfPartHasSubparts_ABOVE(*s, small), ElementsAre(big));
    EXPECT_FALSE(CheckIfPartInSubitem_REAL_CHECK(*s, small));
    EXPECT_TRUE(CheckIfPartHasSubparts(*s, big).empty());
}

TEST(KerfContainment, DeletedOtherSheetAndUnnamedPartsAreNoPartners)
{
    Plate p;
    // The part's own index marks it as deleted, and -1 takes the mark back. Each exclusion is
    // undone before the next is set, so every expectation rests on one cause alone.
    p->deletedPatternIndex[static_cast<size_t>(p.B)] = p.B;
    EXPECT_TRUE(CheckIfPartHasSubparts(*p, p.A).empty());
    p->deletedPatternIndex[static_cast<size_t>(p.B)] = -1;
    p->partsContoursListDXFParams[static_cast<size_t>(p.B)].tableID = p->currTableID + 1;
    EXPECT_TRUE(CheckIfPartHasSubparts(*p, p.A).empty());
    p->partsContoursListDXFParams[static_cast<size_t>(p.B)].tableID = p->currTableID;
    p->partsContoursListDXFParams[static_cast<size_t>(p.B)].FileName.clear();
    p->nestedItemsNF[static_cast<size_t>(p.B)] = true;
    EXPECT_TRUE(CheckIfPartHasSubparts(*p, p.A).empty()) << "nestedItemsNF does not make a partner here";
}

TEST(KerfContainment, PartnerInTwoHolesIsListedTwice)
{
    kt::Session s;
    // Two overlapping holes both holding the small part.
    const int a = s.AddPart({Square(0, 0, 300), Square(100, 100, 100, true), Square(90, 90, 120, true)});
    const int b = s.AddPart({Square(140, 140, 20)});
    // The result has one entry per hole that holds the partner, so a caller that needs distinct
    // parts has to remove repeats itself.
    EXPECT_THAT(CheckIfPartHasSubparts(*s, a), ElementsAre(b, b));
}

TEST(KerfContainment, QueriesOnAbsentPartsGiveNothing)
{
    kt::Session s;
    // The session has no parts yet, so even index 0 is out of range.
    EXPECT_FALSE(CheckIfPartInSubitem_REAL_CHECK(*s, 0));
    s.AddPart({Square(0, 0, 10)});
    // Pushing straight into partsContoursList adds a part without contours and gives it no entry
    // in the other per-part lists, so the queries must not count on equal lengths.
    s->partsContoursList.push_back({});
    EXPECT_TRUE(CheckIfPartHasSubparts(*s, -1).empty());
    EXPECT_TRUE(CheckIfPartHasSubparts(*s, 1).empty());
    EXPECT_TRUE(CheckIfPartHasSubparts_ABOVE(*s, 5).empty());
    s->partsContoursList.push_back({NewContour()}); // an empty outer contour
    EXPECT_TRUE(CheckIfPartHasSubparts_ABOVE(*s, 2).empty());
    EXPECT_TRUE(CheckIfPartHasSubparts(*s, 0).empty());
}

TEST(KerfNestedPartsCheck, SettingOffChangesNothing)
{
    Plate p;
    // All flags start out true, so that a check which ran despite the setting would show by
    // clearing them.
    p->overlapedPatternIndex.fill(true);
    CheckIfNestedPartsAreOverlapped(*p);
    EXPECT_TRUE(p->overlapedPatternIndex[0]);
    EXPECT_TRUE(p->formatAlertMessage_111_Str.empty());
}

TEST(KerfNestedPartsCheck, WritesFlagsOfCurrentSheetPartsOnly)
{
    kt::Session s;
    s->sheetWidth = 1000;
    s->sheetHeight = 1000;
    s->chckOverlappedAfterNestingCheck = true;
    s.AddPart({Square(100, 100, 50)});
    s.AddPart({Square(300, 100, 50)});
    s.AddPart({Square(500, 100, 50)});
    s->partsContoursListDXFParams[2].tableID = s->currTableID + 1;
    // The flags and the message start with values opposite to the expected result. A flag that was
    // written can then be told from one left alone, and the old text must be gone after the check.
    s->overlapedPatternIndex.fill(true);
    s->formatAlertMessage_111_Str = "x";
    CheckIfNestedPartsAreOverlapped(*s);
    EXPECT_FALSE(s->overlapedPatternIndex[0]);
    EXPECT_FALSE(s->overlapedPatternIndex[1]);
    EXPECT_TRUE(s->overlapedPatternIndex[2]) << "other sheet keeps its flag";
    EXPECT_TRUE(s->formatAlertMessage_111_Str.empty());
}

TEST(KerfNestedPartsCheck, OverlappingPartsAreFlagged)
{
    kt::Session s;
    s->sheetWidth = 1000;
    s->sheetHeight = 1000;
    s->chckOverlappedAfterNestingCheck = true;
    s.AddPart({Square(100, 100, 50)});
    // This square covers 120 to 170 and shares a 30 by 30 area with the first. Both partners must
    // be flagged, not just the later one.
    s.AddPart({Square(120, 120, 50)});
    s.AddPart({Square(500, 500, 50)});
    CheckIfNestedPartsAreOverlapped(*s);
    EXPECT_TRUE(s->overlapedPatternIndex[0]);
    EXPECT_TRUE(s->overlapedPatternIndex[1]);
    EXPECT_FALSE(s->overlapedPatternIndex[2]);
}

// ---- Cutting order ----

namespace {

struct OrderSession : kt::Session {
    OrderSession() { s->sheetWidth = 2000; }
    std::vector<int> Order()
    {
        // The index is built anew on each call. Tests that look at nestedItems_TN or nestedItemsNF
        // do so after calling Order.
        BuildCutOrderIndex(*s);
        return std::vector<int>(s->cuttOrderIndex.begin(), s->cuttOrderIndex.end());
    }
};

// Sorting both copies compares them without regard to order but with repeats counted: a missing,
// an extra and a doubled part all fail.
void ExpectEachOnce(const std::vector<int>& order, const std::vector<int32_t>& expected)
{
    std::vector<int> a = order;
    std::vector<int> b(expected.begin(), expected.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// For an absent part this gives v.size(). A missing inner part therefore fails a "before" check,
// but a missing outer part would pass it, so completeness is checked separately.
size_t Pos(const std::vector<int>& v, int x) { return static_cast<size_t>(std::find(v.begin(), v.end(), x) - v.begin()); }

} // namespace

TEST(KerfCuttingOrder, BandsLeftToRightBottomToTop)
{
    OrderSession s;
    const int a = s.AddPart({Square(600, 50, 20)});  // band 2, low
    const int b = s.AddPart({Square(100, 300, 20)}); // band 1, high
    const int c = s.AddPart({Square(200, 10, 20)});  // band 1, low
    const int d = s.AddPart({Square(700, 5, 20)});   // band 2, lowest
    // Within a band the lowest Y goes first and X plays no part: c at X 200 precedes b at X 100,
    // because Y 10 is below Y 300.
    EXPECT_EQ(s.Order(), (std::vector<int>{c, b, d, a}));
    EXPECT_FALSE(s->IsBeamLayoutNestingType);
}

TEST(KerfCuttingOrder, MinXOnTheBandBoundBelongsToThatBand)
{
    OrderSession s;
    const int a = s.AddPart({Square(500, 100, 20)}); // minX 500: band (0, 500]
    const int b = s.AddPart({Square(400, 200, 20)});
    const int c = s.AddPart({Square(501, 0, 20)}); // band (500, 1000]
    // If 500 belonged to the next band, the order would be b, c, a instead.
    EXPECT_EQ(s.Order(), (std::vector<int>{a, b, c}));
}

TEST(KerfCuttingOrder, InnerPartBeforeOuterEvenInALaterBand)
{
    OrderSession s;
    const int plate = s.AddPart({kt::Rect(400, 0, 900, 400), kt::Rect(450, 50, 850, 350, true)});
    // By bands alone this part would come last. It is pulled forward because it lies in the hole
    // of the plate, whose own minimum X of 400 puts the group in the first band.
    const int inner = s.AddPart({Square(600, 100, 50)}); // minX in band (500, 1000]
    const int single = s.AddPart({Square(100, 0, 50)});
    const auto order = s.Order();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_LT(Pos(order, inner), Pos(order, plate));
    EXPECT_EQ(order, (std::vector<int>{inner, plate, single})) << "groups first within the band";
}

TEST(KerfCuttingOrder, SmallerInnerPartsFirstAndThreeLevels)
{
    OrderSession s;
    const int a = s.AddPart({Square(10, 10, 400), Square(20, 20, 380, true)});
    const int b = s.AddPart({Square(50, 50, 200), Square(60, 60, 180, true)});
    const int c = s.AddPart({Square(100, 100, 20)});
    const int d = s.AddPart({Square(300, 300, 60)}); // in A's hole, not in B
    // Inner parts go by rising area: c 400, d 3600, b 40000, then the outer part a. c lies in the
    // holes of both b and a, yet appears once.
    EXPECT_EQ(s.Order(), (std::vector<int>{c, d, b, a}));
}

TEST(KerfCuttingOrder, PartsAtOrLeftOfZeroAndBeyondTheLastBandAreKept)
{
    OrderSession s;
    s->sheetWidth = 900; // bands (0,500], (500,1000], (1000,1500]
    const int atZero = s.AddPart({Square(0, 100, 20)});
    const int left = s.AddPart({Square(-30, 0, 20)});
    const int far = s.AddPart({Square(1700, 0, 20)});
    const int mid = s.AddPart({Square(300, 50, 20)});
    const auto order = s.Order();
    // Parts with a minimum X of 0 or less join the first band and are sorted there by Y: 0, 50,
    // 100. The part at 1700, past the last bound of 1500, follows at the end.
    EXPECT_EQ(order, (std::vector<int>{left, mid, atZero, far}));
}

TEST(KerfCuttingOrder, EnclosedPartNotInAHoleIsKept)
{
    OrderSession s;
    const int big = s.AddPart({Square(10, 10, 300)});
    // The outline of big surrounds this part, but big has no hole, so the two form no group. Only
    // completeness is checked, not which comes first.
    const int small = s.AddPart({Square(100, 100, 20)});
    const auto order = s.Order();
    ExpectEachOnce(order, s->nestedItems_TN);
    EXPECT_EQ(order.size(), 2u);
    (void)big;
    (void)small;
}

TEST(KerfCuttingOrder, OuterPartWhoseInnerPartWasPlacedEarlierIsKept)
{
    OrderSession s;
    // Inner part X lies in the holes of two plates; the first plate's group places it,
    // the second plate must still follow.
    const int p1 = s.AddPart({kt::Rect(10, 10, 300, 300), kt::Rect(20, 20, 290, 290, true)});
    // Neither plate lies in the other's hole, as each one's outline reaches past the other's
    // opening. X at 100 to 120 is in both holes, so the second group meets it when it has already
    // been placed.
    const int p2 = s.AddPart({kt::Rect(15, 15, 295, 295), kt::Rect(25, 25, 285, 285, true)});
    const int x = s.AddPart({Square(100, 100, 20)});
    const auto order = s.Order();
    ExpectEachOnce(order, s->nestedItems_TN);
    EXPECT_LT(Pos(order, x), Pos(order, p1));
    EXPECT_LT(Pos(order, x), Pos(order, p2));
}

TEST(KerfCuttingOrder, DeletedAndOutsidePartsAreAbsent)
{
    OrderSession s;
    const int a = s.AddPart({Square(10, 10, 20)});
    const int b = s.AddPart({Square(50, 10, 20)});
    const int c = s.AddPart({Square(90, 10, 20)});
    s->deletedPatternIndex[static_cast<size_t>(b)] = b;
    s->outOfSheetPatternIndex[static_cast<size_t>(c)] = true;
    EXPECT_EQ(s.Order(), (std::vector<int>{a}));
    // nestedItemsNF agrees with the order: true for the part that was taken, false for the deleted
    // one and the one outside the sheet.
    EXPECT_TRUE(s->nestedItemsNF[static_cast<size_t>(a)]);
    EXPECT_FALSE(s->nestedItemsNF[static_cast<size_t>(b)]);
    EXPECT_FALSE(s->nestedItemsNF[static_cast<size_t>(c)]);
}

TEST(KerfCuttingOrder, ProfileLayoutKeepsPartOrderAndNamesParts)
{
    OrderSession s;
    s->NESTING_TYPE = "Profiles";
    const int a = s.AddPart({Square(900, 10, 20)});
    const int b = s.AddPart({Square(10, 10, 20)});
    const int c = s.AddPart({Square(500, 10, 20)});
    s->deletedPatternIndex[static_cast<size_t>(b)] = b;
    s->cbxPartsList = {"IPE 200 A", "IPE 200 B", "IPE 200 C"};
    // Neither bands nor X count in this layout: a at 900 stays ahead of c at 500.
    EXPECT_EQ(s.Order(), (std::vector<int>{a, c}));
    EXPECT_TRUE(s->IsBeamLayoutNestingType);
    EXPECT_EQ(s->partsContoursListDXFParams[static_cast<size_t>(a)].FileName, "IPE 200 A");
    // Names are taken by part index and not by position in the order: c is second in the order but
    // gets the third name.
    EXPECT_EQ(s->partsContoursListDXFParams[static_cast<size_t>(c)].FileName, "IPE 200 C");
}

TEST(KerfCuttingOrder, EveryPartOnceInRandomLayouts)
{
    // The fixed seed repeats the same layouts on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(12345);
    // The range goes past both sides of the 2000 wide sheet, so parts left of zero and beyond the
    // last band occur as well.
    std::uniform_real_distribution<double> pos(-50.0, 2600.0);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int run = 0; run < 20; ++run) {
        OrderSession s;
        s->sheetWidth = 2000;
        for (int k = 0; k < 60; ++k) {
            const double x = pos(rng), y = pos(rng);
            switch (kind(rng)) {
            // The sizes allow nesting three deep: a 90 square fits the 160 hole, and the 30 and 10
            // squares fit the 70 hole of that one.
            case 0: s.AddPart({Square(x, y, 200), Square(x + 20, y + 20, 160, true)}); break;
            case 1: s.AddPart({Square(x, y, 30)}); break;
            case 2: s.AddPart({Square(x, y, 90), Square(x + 10, y + 10, 70, true)}); break;
            default: s.AddPart({Square(x, y, 10)}); break;
            }
            // This picks k = 5, 22, 39 and 56. As the session is new in each run, k is also the
            // index of the part just added.
            if (k % 17 == 5)
                s->partsContoursListDXFParams[static_cast<size_t>(k)].tableID = 7; // another sheet
        }
        const auto order = s.Order();
        // Parts of the other sheet are included in this comparison; only the check of inner before
        // outer leaves them out.
        ExpectEachOnce(order, s->nestedItems_TN);
        // Inner parts of the current sheet before their outer part (parts of other sheets
        // are not compared with the current sheet's parts).
        for (const int t : order) {
            if (s->partsContoursListDXFParams[static_cast<size_t>(t)].tableID != s->currTableID)
                continue;
            for (const int inner : CheckIfPartHasSubparts(*s, t))
                EXPECT_LT(Pos(order, inner), Pos(order, t)) << "run " << run;
        }
    }
}
