#include "geometry/Overlap.h"

#include "GeometryTestUtil.h"
#include "geometry/LayoutServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace gtu;

namespace {
struct Pair {
    const char* name;
    TPartContours a, b;
    bool overlapA;      // kerf test and full test, part a tested
    bool overlapB;      // the same, part b tested
    bool touchCollides; // outer-contour test (both ways)
};

TPartContours Part(std::initializer_list<PContour> cs) { return TPartContours(cs); }

class PartPair : public ::testing::TestWithParam<Pair> {};
} // namespace

// Each pair is tested both ways round with the kerf test and the full test.
TEST_P(PartPair, KerfAndFullTests)
{
    const auto& c = GetParam();
    LayoutSession L;
    const int a = L.Place(c.a);
    const int b = L.Place(c.b);
    L.Prepare();
    for (auto [t, other] : {std::pair{a, b}, std::pair{b, a}}) {
        const bool overlap = t == a ? c.overlapA : c.overlapB;
        const TOverlapedInfo info = CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t);
        EXPECT_EQ(info.isOverlaped, overlap) << "kerf test, tested part " << t;
        EXPECT_EQ(L.s->overlapedPatternIndex[t], overlap);
        if (info.OverlapedPartIndex != -1) {
            EXPECT_EQ(info.OverlapedPartIndex, other);
        }
        if (!overlap) {
            EXPECT_EQ(info.OverlapedPartIndex, -1);
            EXPECT_TRUE(IsNoPoint(info.intersectPoint));
        }
        L.s->overlapedPartIndex = 7;
        EXPECT_EQ(CheckIfPartIntersectOrOverlapped(*L.s, t), overlap) << "full test, tested part " << t;
        EXPECT_EQ(L.s->overlapedPartIndex, 0);
        const TOverlapedInfo frame = CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t);
        EXPECT_EQ(frame.isOverlaped, c.touchCollides) << "outer-contour test, tested part " << t;
    }
}
INSTANTIATE_TEST_SUITE_P(Overlap, PartPair,
    ::testing::Values(
        Pair{"DisjointByRectangle", Part({Rect(10, 10, 60, 60)}), Part({Rect(300, 10, 350, 60)}), false, false, false},
        Pair{"RectanglesShareEdge", Part({Rect(10, 10, 60, 60)}), Part({Rect(60, 10, 110, 60)}), false, false, false},
        Pair{"TouchingInCorner", Part({Contour({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}, {0, 0}})}),
             Part({Rect(40, 40, 100, 100)}), false, false, true},
        Pair{"Crossing", Part({Rect(10, 10, 60, 60)}), Part({Rect(40, 40, 90, 90)}), true, true, true},
        Pair{"DroppedExactlyOn", Part({Rect(10, 10, 60, 60)}), Part({Rect(10, 10, 60, 60)}), true, true, true},
        // Copies of one rectangle, one half way up the other: their edges only touch or run
        // along each other, so no crossing is strict, and neither lies within the other.
        Pair{"CopyHalfWayUp", Part({Rect(10, 10, 60, 60)}), Part({Rect(10, 35, 60, 85)}), true, true, true},
        Pair{"CopyHalfWayAcross", Part({Rect(10, 10, 60, 60)}), Part({Rect(35, 10, 85, 60)}), true, true, true},
        Pair{"CopyOnHoleEdgeOfFrame", Part({Rect(10, 10, 200, 200), Rect(60, 60, 150, 150)}),
             Part({Rect(60, 40, 150, 80)}), false, true, true},
        // Only the part dropped onto the other is found: the big part's centre is not in the small one.
        Pair{"InsideSolidPart", Part({Rect(10, 10, 200, 200)}), Part({Rect(50, 50, 70, 70)}), false, true, true},
        Pair{"InsideHole", Part({Rect(10, 10, 200, 200), Rect(60, 60, 150, 150)}), Part({Rect(80, 80, 120, 120)}),
             false, false, true},
        Pair{"InSolidRingBesideHole", Part({Rect(10, 10, 200, 200), Rect(60, 60, 150, 150)}),
             Part({Rect(20, 20, 40, 40)}), false, true, true},
        // Only the tested part's outer contour is walked, so the frame does not see the small
        // part across its hole edge; the small part sees the frame.
        Pair{"CrossingHoleEdge", Part({Rect(10, 10, 200, 200), Rect(60, 60, 150, 150)}), Part({Rect(50, 80, 70, 100)}),
             false, true, true},
        Pair{"CirclesCrossing", Part({Circle(100, 100, 30, 500)}), Part({Circle(150, 100, 30, 500)}), true, true, true},
        Pair{"CirclesApartRectanglesOverlap", Part({Circle(100, 100, 30, 500)}), Part({Circle(150, 150, 30, 500)}),
             false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Overlap, IntersectPointNamesACrossing)
{
    LayoutSession L;
    const int a = L.Place({Rect(10, 10, 60, 60)});
    L.Place({Rect(40, 40, 90, 90)});
    L.Prepare();
    const auto info = CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a);
    ASSERT_TRUE(info.isOverlaped);
    EXPECT_FALSE(IsNoPoint(info.intersectPoint));
    const TContour& q = *L.s->PartsContoursListKERF_CHECK[a][0];
    bool isVertex = false;
    for (const auto& p : q)
        isVertex = isVertex || p == info.intersectPoint;
    EXPECT_TRUE(isVertex) << "a vertex of the tested part";
}

TEST(Overlap, PartnersOnly)
{
    LayoutSession L;
    const int a = L.Place({Rect(10, 10, 60, 60)});
    const int b = L.Place({Rect(40, 40, 90, 90)});
    L.Prepare();
    L.s->deletedPatternIndex[b] = b;
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped) << "deleted";
    L.s->deletedPatternIndex[b] = -1;
    L.s->partsContoursListDXFParams[b].tableID = 3;
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped) << "other sheet";
    L.s->partsContoursListDXFParams[b].tableID = 0;
    L.s->partsContoursListDXFParams[b].FileName.clear();
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped) << "not placed";
    L.s->nestedItemsNF[b] = true;
    EXPECT_TRUE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped) << "nested";
    EXPECT_TRUE(IsSheetPartner(*L.s, a, b));
    EXPECT_FALSE(IsSheetPartner(*L.s, a, a));
}

TEST(Overlap, DragAndGroupSelectionWriteNothing)
{
    LayoutSession L;
    const int a = L.Place({Rect(10, 10, 60, 60)});
    L.Place({Rect(40, 40, 90, 90)});
    L.Prepare();
    L.s->overlapedPatternIndex[a] = true;
    L.s->mouseMovePressed = true;
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped);
    EXPECT_FALSE(CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, a, "I", 5).isOverlaped);
    L.s->mouseMovePressed = false;
    L.s->selectedPartsList = {0, 1};
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, a).isOverlaped);
    EXPECT_FALSE(CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, a, "I", 5).isOverlaped);
    EXPECT_TRUE(L.s->overlapedPatternIndex[a]) << "table untouched";
}

TEST(Overlap, AbsentInput)
{
    LayoutSession L;
    L.Place({});
    L.Place({nullptr});
    L.Place({NewContour()});
    L.Prepare();
    for (int t : {-1, 0, 1, 2, 3, MAX_PARTS, MAX_PARTS + 5}) {
        EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t).isOverlaped);
        EXPECT_FALSE(CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t).isOverlaped);
        EXPECT_FALSE(CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, t, "", 5).isOverlaped);
        EXPECT_FALSE(CheckIfPartIntersectOrOverlapped(*L.s, t));
        EXPECT_TRUE(CheckIfPartRectOverlaped(*L.s, t).empty());
    }
    TNestingSession empty;
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(empty, empty.PartsContoursListKERF_CHECK, 0).isOverlaped);
    EXPECT_TRUE(CheckIfPartRectOverlaped_KERF(empty, empty.PartsContoursListKERF_CHECK, 0).empty());
}

TEST(Overlap, RectanglePreTests)
{
    LayoutSession L;
    const int t = L.Place({Rect(100, 100, 200, 200)});
    const int touching = L.Place({Rect(200, 100, 300, 200)});
    const int overlapping = L.Place({Rect(150, 150, 250, 250)});
    const int around = L.Place({Rect(0, 0, 400, 400)});
    const int far = L.Place({Rect(600, 0, 700, 100)});
    L.Prepare();
    const TOverlapedRectItems expected{overlapping, around};
    EXPECT_EQ(CheckIfPartRectOverlaped(*L.s, t), expected);
    EXPECT_EQ(CheckIfPartRectOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t), expected);
    (void)touching;
    (void)far;
}

TEST(Overlap, ProfilesLayoutOutsideUsableArea)
{
    LayoutSession L;
    L.s->NESTING_TYPE = "PROFILES";
    const int out = L.Place({Rect(950, 10, 1100, 60)});
    L.Prepare();
    L.s->overlapedPatternIndex[out] = true;
    const auto info = CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, out);
    EXPECT_FALSE(info.isOverlaped);
    EXPECT_FALSE(L.s->overlapedPatternIndex[out]);
    EXPECT_TRUE(L.s->outOfSheetPatternIndex[out]);
    // On a sheet the kerf test does not look at the sheet bounds.
    L.s->NESTING_TYPE = "COMPLEX MIX";
    L.s->outOfSheetPatternIndex[out] = false;
    EXPECT_FALSE(CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, out).isOverlaped);
    EXPECT_FALSE(L.s->outOfSheetPatternIndex[out]);
    // The outer-contour test compares the type in upper case.
    L.s->NESTING_TYPE = "profiles";
    CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, out);
    EXPECT_TRUE(L.s->outOfSheetPatternIndex[out]);
}

TEST(Overlap, ProfilesTestAreaAndRoles)
{
    LayoutSession L;
    L.s->edgeDistance = 10;
    const int t = L.Place({Rect(100, 100, 200, 200)});
    const int j = L.Place({Rect(150, 150, 250, 250), Rect(400, 400, 410, 410)});
    L.Prepare();
    auto info = CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, t, "I", 5);
    EXPECT_TRUE(info.isOverlaped);
    EXPECT_EQ(info.OverlapedPartIndex, j);
    // A strip contour of the other part is not tested.
    L.s->partsContoursListStripExportDXF[j][0] = true;
    info = CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, t, "I", 5);
    EXPECT_FALSE(info.isOverlaped);
    // Outer point beyond sheetWidth - edgeDistance: collision without a partner.
    const int edge = L.Place({Rect(950, 100, 995, 150)});
    L.Prepare();
    info = CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, edge, "I", 5);
    EXPECT_TRUE(info.isOverlaped);
    EXPECT_EQ(info.OverlapedPartIndex, -1);
    // Below -e.
    const int low = L.Place({Rect(500, -4, 550, 20)});
    const int lower = L.Place({Rect(600, -6, 650, 20)});
    L.Prepare();
    EXPECT_FALSE(CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, low, "I", 5).isOverlaped);
    EXPECT_TRUE(CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, lower, "I", 5).isOverlaped);
}

TEST(Overlap, FullTestSheetAndLimits)
{
    LayoutSession L;
    const int crossingEdge = L.Place({Rect(950, 10, 1100, 60)});
    const int big = L.Place({Circle(300, 250, 100, 3001, true)});
    const int other = L.Place({Rect(250, 200, 350, 300)});
    L.Prepare();
    EXPECT_FALSE(CheckIfPartIntersectOrOverlapped(*L.s, crossingEdge)) << "outside the usable area: not reported";
    EXPECT_FALSE(CheckIfPartIntersectOrOverlapped(*L.s, big)) << "more than 3001 outer points";
    EXPECT_TRUE(CheckIfPartIntersectOrOverlapped(*L.s, other)) << "dropped inside the solid circle";
    // The irregular sheet decides the usable area; a part inside it that crosses the sheet
    // rectangle's edge is reported by the sheet-edge walk.
    L.s->irregularSheet = {{-100, -100}, {1200, -100}, {1200, 600}, {-100, 600}, {-100, -100}};
    EXPECT_TRUE(CheckIfPartIntersectOrOverlapped(*L.s, crossingEdge));
}

namespace {
// One part alone against the 1000 x 500 sheet rectangle's edges, with a usable area that
// reaches beyond them (an irregular sheet, or a negative edge distance): the full test
// reports a crossing of an edge by SegmentsCross: lying on an edge from inside or wholly
// outside is none, but a side from a point on an edge to a point outside crosses it (that
// point lies strictly right of the counter-clockwise edge).
struct SheetEdgeCase {
    const char* name;
    PContour outer;
    bool irregular;      // usable area -100 .. 1200 x -100 .. 600, else edge distance -20
    bool crossesEdge;
};
class FullTestSheetEdge : public ::testing::TestWithParam<SheetEdgeCase> {};
} // namespace
TEST_P(FullTestSheetEdge, StrictCrossingOnly)
{
    const SheetEdgeCase& c = GetParam();
    LayoutSession L;
    if (c.irregular)
        L.s->irregularSheet = {{-100, -100}, {1200, -100}, {1200, 600}, {-100, 600}, {-100, -100}};
    else
        L.s->edgeDistance = -20;
    const int p = L.Place({c.outer});
    L.Prepare();
    EXPECT_EQ(CheckIfPartIntersectOrOverlapped(*L.s, p), c.crossesEdge);
}
INSTANTIATE_TEST_SUITE_P(Overlap, FullTestSheetEdge,
    ::testing::Values(
        SheetEdgeCase{"Inside", Rect(100, 100, 200, 200), true, false},
        SheetEdgeCase{"TheSheetItself", Rect(0, 0, 1000, 500), true, false},
        SheetEdgeCase{"OnLeftEdge", Rect(0, 100, 50, 150), true, false},
        SheetEdgeCase{"OnTopRightCorner", Rect(950, 450, 1000, 500), true, false},
        SheetEdgeCase{"JustAcrossLeftEdge", Rect(-0.5, 100, 50, 150), true, true},
        SheetEdgeCase{"AcrossBottomEdge", Rect(100, -20, 200, 30), true, true},
        SheetEdgeCase{"AcrossTopEdge", Rect(100, 450, 200, 550), true, true},
        SheetEdgeCase{"OutsideLeftOfSheet", Rect(-90, 100, -10, 150), true, false},
        SheetEdgeCase{"OutsideFromRightEdge", Rect(1000, 100, 1100, 150), true, true},
        SheetEdgeCase{"SpanningLeftToRight", Rect(-50, 100, 1050, 150), true, true},
        SheetEdgeCase{"AcrossLeftEdgeWithinNegativeDistance", Rect(-10, 100, 50, 150), false, true},
        SheetEdgeCase{"OnRightEdgeWithinNegativeDistance", Rect(950, 100, 1000, 150), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A flat part (a segment there and back) lying on one side of the plate 100 .. 200 x
// 100 .. 200, within the plate's box: the full test calls it dropped on the plate when its
// centre is inside the plate, which holds on the left and top sides (a left edge is inside,
// a right one outside, and the plate's Y range is open below, closed above).
struct OnSideCase {
    const char* name;
    TTocka a, b;
    bool dropped;
};
class FullTestCentreOnPlateSide : public ::testing::TestWithParam<OnSideCase> {};
} // namespace
TEST_P(FullTestCentreOnPlateSide, InsideAsTheEvenOddRule)
{
    const OnSideCase& c = GetParam();
    LayoutSession L;
    L.Place({Rect(100, 100, 200, 200)});
    const int flat = L.Place({Contour({c.a, c.b, c.a})});
    L.Prepare();
    EXPECT_EQ(CheckIfPartIntersectOrOverlapped(*L.s, flat), c.dropped);
}
INSTANTIATE_TEST_SUITE_P(Overlap, FullTestCentreOnPlateSide,
    ::testing::Values(OnSideCase{"Left", {100, 120}, {100, 180}, true},
                      OnSideCase{"Top", {120, 200}, {180, 200}, true},
                      OnSideCase{"Right", {200, 120}, {200, 180}, false},
                      OnSideCase{"Bottom", {120, 100}, {180, 100}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Overlap, EightPointRectanglesParallelOverlap)
{
    // Two 8-point rectangles of equal width stacked with overlapping heights, whose outlines
    // run collinear along the shared sides: the rectangle classification makes them collide.
    const auto eight = [](double x0, double y0, double x1, double y1) {
        const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
        return Contour({{x0, y0}, {xm, y0}, {x1, y0}, {x1, ym}, {x1, y1}, {xm, y1}, {x0, y1}, {x0, ym}});
    };
    LayoutSession L;
    const int a = L.Place({eight(100, 100, 200, 200)});
    L.Place({eight(100, 150, 200, 250)});
    L.Prepare();
    EXPECT_TRUE(CheckIfPartIntersectOrOverlapped(*L.s, a));
}

TEST(Overlap, PlainRoutines)
{
    const auto sq = Rect(0, 0, 10, 10);
    EXPECT_TRUE(PtInContourObject({5, 5}, sq.get())) << "layout coordinates, no negation";
    EXPECT_FALSE(PtInContourObject({5, -5}, sq.get()));
    EXPECT_FALSE(PtInContourObject({5, 5}, nullptr));
    EXPECT_FALSE(PtInContourObject({5, 5}, Contour({{0, 0}, {10, 10}}).get()));
    EXPECT_FALSE(ContourHasPointInside(Rect(10, 0, 20, 10).get(), sq.get())) << "corners on edges only";
    EXPECT_TRUE(ContourHasPointInside(Contour({{50, 50}, {5, 5}}).get(), sq.get()));
    EXPECT_FALSE(ContourHasPointInside(nullptr, sq.get()));
    EXPECT_FALSE(ContourHasPointInside(sq.get(), nullptr));
    EXPECT_EQ(DistinctPointCount(sq.get()), 4);
    EXPECT_EQ(DistinctPointCount(Rect(0, 0, 10, 10, false).get()), 4);
    EXPECT_EQ(DistinctPointCount(Contour({{1, 1}}).get()), 0);
    EXPECT_EQ(DistinctPointCount(nullptr), 0);
    EXPECT_EQ(DistinctPointCount(Contour({{1, 1}, {1 + 1e-9, 1}}).get()), 1);
}

// A part moved on a profile layout is tested by what it is, not by the session's tube modes
// (left set by a tube designed and deleted before): a small part in a frame's hole collides
// with the frame's outline only when it is itself cut around a tube or pipe.
TEST(OverlapOnProfileLayout, ThePartChoosesTheTest)
{
    struct TCase {
        const char* name;
        TDesignerKind frameKind, partKind; // designer kinds of the frame and the small part
        const char* partTubeType;          // the small part's NC1 bent-plate record, or none
        bool staleModes;
        bool overlap;
    };
    const TCase cases[] = {
        {"StaleModesPlainParts", TDesignerKind::None, TDesignerKind::None, nullptr, true, false},
        {"StaleModesTubeFrame", TDesignerKind::RectTube, TDesignerKind::None, nullptr, true, false},
        {"DesignerTube", TDesignerKind::None, TDesignerKind::RectTube, nullptr, false, true},
        {"DesignerPipe", TDesignerKind::Pipe, TDesignerKind::Pipe, nullptr, false, true},
        {"Nc1BentPlatePipe", TDesignerKind::None, TDesignerKind::None, "Pipe", false, true},
        {"Nc1Beam", TDesignerKind::None, TDesignerKind::None, "", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSession L;
        const int frame = L.Place(Part({Rect(10, 10, 200, 200), Rect(60, 60, 150, 150)}));
        const int part = L.Place(Part({Rect(80, 80, 120, 120)}));
        L.Prepare();
        L.s->designerParts[static_cast<size_t>(frame)].kind = c.frameKind;
        L.s->designerParts[static_cast<size_t>(part)].kind = c.partKind;
        if (c.partTubeType) {
            L.s->profilesLayoutsParameters.resize(static_cast<size_t>(part) + 1);
            auto r = std::make_shared<TProfileLayoutParameters>();
            r->tubeType = c.partTubeType;
            L.s->profilesLayoutsParameters[static_cast<size_t>(part)] = r;
        }
        L.s->rectTubeNesting = L.s->pipeNesting = L.s->tubePipeFrame = c.staleModes;
        EXPECT_EQ(CheckIfPartOverlapedOnProfileLayout_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, part).isOverlaped,
                  c.overlap);
    }
}
