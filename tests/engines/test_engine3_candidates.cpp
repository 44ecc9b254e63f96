// Engine 3's candidate points: the corner and outline centre on an empty sheet, the point
// above the last placed part, each kind's points per placed part, and the screening that
// marks rejected points in place. Every expected list is worked out by hand from the
// placement rules; the part to place is always part 0, a 100 x 80 triangle parked off the
// sheet, with edge distance 10 and item distance 4 on a 3000 x 1500 sheet unless a case
// says otherwise.
#include "EngineTestShapes.h"

#include "engines/core/StageTestView.h"
#include "engines/vlt3/Engine3Candidates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr TTocka kMarked{-10, -10};       // inside a placed part or outside the usable area
constexpr TTocka kOffOutline{-1, -1};     // outside the irregular outline

enum class Kind { Equilateral, Shallow, Acute, RightAngled };

const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Equilateral: return "Equilateral";
    case Kind::Shallow: return "Shallow";
    case Kind::Acute: return "Acute";
    case Kind::RightAngled: return "RightAngled";
    }
    return "";
}

std::vector<TTocka> Closed(std::vector<TTocka> pts)
{
    pts.push_back(pts.front());
    return pts;
}

// The part to place: 100 wide, 80 high, far off the sheet.
std::vector<TTocka> PartToPlace() { return {{-1000, -1000}, {-900, -1000}, {-950, -920}}; }

std::vector<TTocka> Tri(TTocka a, TTocka b, TTocka c) { return {a, b, c}; }

PartsContoursList SetOf(const std::vector<std::vector<TTocka>>& outers)
{
    PartsContoursList set;
    for (const auto& outer : outers) {
        TPartContours p;
        p.push_back(shapes::Contour(Closed(outer)));
        set.push_back(std::move(p));
    }
    return set;
}

void Call(Kind kind, const vlt3::TCandidateFrame& f, int part, TockePatternsLayouts& out)
{
    switch (kind) {
    case Kind::Equilateral: vlt3::PlaceTrianglesEquilateral(f, part, out); break;
    case Kind::Shallow: vlt3::PlaceTrianglesShallow(f, part, out); break;
    case Kind::Acute: vlt3::PlaceTrianglesAcute(f, part, out); break;
    case Kind::RightAngled: vlt3::PlaceTrianglesRightAngled(f, part, out); break;
    }
}

void ExpectPoints(const TockePatternsLayouts& got, const std::vector<TTocka>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].X, want[i].X, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].Y, want[i].Y, 1e-9) << "point " << i;
    }
}

// ---------------------------------------------------------------- candidate lists

struct TCandidateCase {
    std::string name;
    Kind kind;
    std::vector<std::vector<TTocka>> placedParts;   // parts 1, 2, ... (outer contours)
    std::vector<int32_t> placedList;
    std::vector<TTocka> want;
    double W = 3000, H = 1500, E = 10, d = 4;
    std::vector<TTocka> outline{};
};

// A rectangle-ish part in the bottom row and a small triangle left of it (cases of the
// screening): the triangle's right-hand acute point (126.5, 50) falls inside the rectangle.
const std::vector<std::vector<TTocka>> kScreenPair = {shapes::Rect(120, 10, 400, 300),
                                                     Tri({10, 10}, {110, 10}, {60, 60})};

const std::vector<TCandidateCase> kCandidateCases = {
    // No part placed: the lower-left corner (E + w/2, E + h/2), unscreened.
    {"EmptySheet_Equilateral", Kind::Equilateral, {}, {}, {{60, 50}}},
    {"EmptySheet_Shallow", Kind::Shallow, {}, {}, {{60, 50}}},
    {"EmptySheet_Acute", Kind::Acute, {}, {}, {{60, 50}}},
    {"EmptySheet_RightAngled", Kind::RightAngled, {}, {}, {{60, 50}}},
    // The corner point lies outside the usable area of a 50 x 40 sheet, but nothing is
    // screened while no part is placed.
    {"EmptySheet_CornerNotScreened", Kind::Acute, {}, {}, {{60, 50}}, 50, 40},
    // With an outline: the corner, then the outline's centre (sums over 4 of the 5 closed
    // points plus 1: (2000 / 4 + 1, 1000 / 4 + 1)).
    {"EmptySheet_Outline", Kind::RightAngled, {}, {}, {{60, 50}, {501, 251}}, 3000, 1500, 10, 4,
     Closed({{0, 0}, {1000, 0}, {1000, 500}, {0, 500}})},
    // A shallow part at the corner (box 10..210 x 10..60): above it (60, 60 + 4 + 40), the
    // two group-A points (x0 = 60 and its right side 210), then right of it
    // (210 + 4 + 100/3, 10 + 40).
    {"ShallowAtCorner", Kind::Shallow, {Tri({10, 10}, {210, 10}, {110, 60})}, {1},
     {{60, 104}, {60, 104}, {210, 104}, {214 + 100.0 / 3, 50}}},
    // A right-angled bottom-row part ending at W - 2w = 2800: the point above it, then the
    // six right-hand points at Y1 = 10 + 10 + 4 + 40 = 64, X = 2804 + w/8, w/2, w/6, w/5, w/4, w/3.
    {"RightAngledAtRightEnd", Kind::RightAngled, {Tri({2600, 10}, {2800, 10}, {2600, 110})}, {1},
     {{2650, 154}, {2816.5, 64}, {2854, 64}, {2804 + 100.0 / 6, 64}, {2824, 64}, {2829, 64}, {2804 + 100.0 / 3, 64}}},
    // One millimetre short of the right end: only w/8 and w/2.
    {"RightAngledShortOfRightEnd", Kind::RightAngled, {Tri({2599, 10}, {2799, 10}, {2599, 110})}, {1},
     {{2649, 154}, {2815.5, 64}, {2853, 64}}},
    // A placed part whose bottom lies exactly at 2E = 20 (box 100..300 x 20..120): bottom-row
    // points only from the right-angled routine; shallow parts still get their group A
    // (hj = 100 < 120); equilateral parts sit h/2.5 above the last part, the others h/2.
    {"BottomAtTwiceEdge_Equilateral", Kind::Equilateral, {Tri({100, 20}, {300, 20}, {200, 120})}, {1}, {{150, 156}}},
    {"BottomAtTwiceEdge_Shallow", Kind::Shallow, {Tri({100, 20}, {300, 20}, {200, 120})}, {1},
     {{150, 164}, {150, 164}, {300, 164}}},
    {"BottomAtTwiceEdge_Acute", Kind::Acute, {Tri({100, 20}, {300, 20}, {200, 120})}, {1}, {{150, 164}}},
    {"BottomAtTwiceEdge_RightAngled", Kind::RightAngled, {Tri({100, 20}, {300, 20}, {200, 120})}, {1},
     {{150, 164}, {316.5, 74}, {354, 74}}},
    // An equilateral part in the first row (maxY 170 <= 2 hj = 320): no group A; group B
    // right of it at (210 + 4 + 50, 10 + 40), (264, 10 + 4 + 40) and above it (60, 170 + 4 + 80).
    {"EquilateralFirstRow", Kind::Equilateral, {Tri({10, 10}, {210, 10}, {110, 170})}, {1},
     {{60, 206}, {264, 50}, {264, 54}, {60, 254}}},
    // An upper-row part (box 500..700 x 400..560, maxY > 2 hj = 320): the ten group-A points
    // around x0 = 550 at 560 + 4 + 16, 560 - 4 - 16 and 560 + 4 + 80/3, the last one halfway
    // to the usable top (1490 - (1490 - 560) / 2 = 1025). (500, 540) lies on the part's left
    // edge, which counts as inside; (525, 540) lies inside: both marked in place.
    {"EquilateralUpperRow", Kind::Equilateral, {shapes::Rect(500, 400, 700, 560)}, {1},
     {{550, 596}, {475, 580}, {500, 580}, {525, 580}, {475, 540}, kMarked, kMarked,
      {550, 564 + 80.0 / 3}, {575, 564 + 80.0 / 3}, {600, 564 + 80.0 / 3}, {600, 1025}}},
    // Above the last part (the triangle), the rectangle's right-hand point, the triangle's
    // right-hand point inside the rectangle: marked, list length and order kept.
    {"InsidePlacedPartMarked", Kind::Acute, kScreenPair, {1, 2}, {{60, 104}, {416.5, 50}, kMarked}},
    // On a 420 wide sheet (usable X up to 410) the rectangle's point is off the sheet too.
    {"OutsideUsableAreaMarked", Kind::Acute, kScreenPair, {1, 2}, {{60, 104}, kMarked, kMarked}, 420},
    // An outline 300 wide: the off-outline point and the marked point both become (-1, -1).
    {"OutlineMarksOutside", Kind::Acute, kScreenPair, {1, 2}, {{60, 104}, kOffOutline, kOffOutline}, 3000, 1500, 10,
     4, Closed({{0, 0}, {300, 0}, {300, 1500}, {0, 1500}})},
    // An outline reaching below the origin holds (-10, -10): the marked point stays (-10, -10).
    {"OutlineHoldsMarkedPoint", Kind::Acute, kScreenPair, {1, 2}, {{60, 104}, {416.5, 50}, kMarked}, 3000, 1500, 10, 4,
     Closed({{-50, -50}, {3000, -50}, {3000, 1500}, {-50, 1500}})},
    // A placed index that names no part counts as a box at the origin: (0 + 50, 0 + 4 + 40)
    // and the bottom-row point (0 + 4 + 12.5, 0 + 40); nothing is read outside the set.
    {"MissingPlacedPartIsBoxAtOrigin", Kind::Acute, {}, {99}, {{50, 44}, {16.5, 40}}},
    // Comparisons with NaN count as met. An undefined edge distance makes a part far above
    // the bottom a bottom-row part (2 points instead of 1), and an undefined sheet width puts
    // every bottom-row right-angled part at the right end (7 points instead of 3); with an
    // undefined usable rectangle every point is marked.
    {"NaNEdgeDistance_Acute", Kind::Acute, {Tri({10, 500}, {110, 500}, {60, 550})}, {1}, {kMarked, kMarked}, 3000,
     1500, kNaN},
    {"NaNEdgeDistance_Shallow", Kind::Shallow, {Tri({10, 500}, {110, 500}, {60, 550})}, {1},
     {kMarked, kMarked, kMarked, kMarked}, 3000, 1500, kNaN},
    {"NaNSheetWidth_RightAngled", Kind::RightAngled, {Tri({100, 10}, {300, 10}, {100, 110})}, {1},
     std::vector<TTocka>(7, kMarked), kNaN},
};

class CandidateList : public ::testing::TestWithParam<TCandidateCase> {};

TEST_P(CandidateList, MatchesHandWorkedList)
{
    const TCandidateCase& c = GetParam();
    std::vector<std::vector<TTocka>> outers{PartToPlace()};
    outers.insert(outers.end(), c.placedParts.begin(), c.placedParts.end());
    const PartsContoursList set = SetOf(outers);
    const vlt3::TCandidateFrame frame{set, c.placedList, c.W, c.H, c.E, c.d, c.outline};
    TockePatternsLayouts candidates{{1, 2}, {3, 4}};   // replaced, not appended to
    Call(c.kind, frame, 0, candidates);
    ExpectPoints(candidates, c.want);
}

INSTANTIATE_TEST_SUITE_P(Engine3Candidates, CandidateList, ::testing::ValuesIn(kCandidateCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- frame

class CandidateFrame : public ::testing::TestWithParam<Kind> {};

// An empty kerf set: nothing is computed, the caller's list and the test view stay as they were.
TEST_P(CandidateFrame, EmptyKerfSetLeavesListAndTestView)
{
    const PartsContoursList empty;
    const TDynIntArray placed;
    const TockePatternsLayouts outline;
    TStageTestView view;
    view.PublishConfigPoints({{5, 5}});
    const vlt3::TCandidateFrame frame{empty, placed, 3000, 1500, 10, 4, outline, &view};
    TockePatternsLayouts candidates{{7, 8}};
    Call(GetParam(), frame, 0, candidates);
    ExpectPoints(candidates, {{7, 8}});
    ExpectPoints(view.ConfigPoints(), {{5, 5}});
}

// With the drawing test the configuration points shown are cleared through the worker's
// test view, once: a second call finds them empty and publishes nothing.
TEST_P(CandidateFrame, DrawingTestClearsShownConfigPoints)
{
    const PartsContoursList set = SetOf({PartToPlace()});
    const TDynIntArray placed;
    const TockePatternsLayouts outline;
    TStageTestView view;
    view.PublishConfigPoints({{5, 5}, {6, 6}});
    int repaints = 0;
    view.repaint = [&] { ++repaints; };
    const vlt3::TCandidateFrame frame{set, placed, 3000, 1500, 10, 4, outline, &view};
    TockePatternsLayouts candidates;
    Call(GetParam(), frame, 0, candidates);
    EXPECT_TRUE(view.ConfigPoints().empty());
    EXPECT_EQ(repaints, 1);
    Call(GetParam(), frame, 0, candidates);
    EXPECT_EQ(repaints, 1);
    ExpectPoints(candidates, {{60, 50}});
}

INSTANTIATE_TEST_SUITE_P(Engine3Candidates, CandidateFrame,
                         ::testing::Values(Kind::Equilateral, Kind::Shallow, Kind::Acute, Kind::RightAngled),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// The right-hand point of an acute part next to a bottom-row acute part puts the new box
// over the neighbour's box by w/2 - w/8 - d = 50 - 12.5 - 4 in X, so the turned triangles interlock.
TEST(Engine3Candidates, AcuteNeighbourBoxesOverlapByHalfMinusEighthMinusGap)
{
    const PartsContoursList set = SetOf({PartToPlace(), Tri({10, 10}, {110, 10}, {60, 90})});
    const TDynIntArray placed{1};
    const TockePatternsLayouts outline;
    const vlt3::TCandidateFrame frame{set, placed, 3000, 1500, 10, 4, outline};
    TockePatternsLayouts candidates;
    vlt3::PlaceTrianglesAcute(frame, 0, candidates);
    ASSERT_EQ(candidates.size(), 2u);
    const double newMinX = candidates[1].X - 50;
    EXPECT_NEAR(110 - newMinX, 33.5, 1e-9);
}

} // namespace
