// The rules behind the simulation frame's controls: the torch step interval of the speed
// track bar, the camera step of the step buttons, the texts the parameter edits accept and
// the circle primitive.
#include "simulation/FrameControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

using simulation::FrameEditValue;
using simulation::FrameStepDistance;
using simulation::TFrameEdit;
using simulation::TFrameStep;

// Pins the rules of the simulation frame with fixed numbers: the torch timer's interval, the
// camera step, the parsing of edit texts and the circle and axis geometry. The first three are
// tables: a case struct holds a name, the inputs and the expected result, a parameterised test
// makes one call, and the instantiation builds the test's name from the case. The circle and axis
// tests call the builders directly and check the vertices. No state passes between tests, so they
// can run in any order.
struct TSpeedCase {
    const char* name;
    int position;
    int interval;
};

class TorchStepIntervalTable : public ::testing::TestWithParam<TSpeedCase> {};

TEST_P(TorchStepIntervalTable, FollowsTheTrackBar)
{
    EXPECT_EQ(simulation::TorchStepInterval(GetParam().position), GetParam().interval);
}

// At 6, 80 and 194 the expected interval is 200 minus the position: 80 gives 120. Both ends leave
// that line: 5 gives 2000 instead of 195, and 195 and 200 give 10, where the subtraction would
// reach 5 and 0.
INSTANTIATE_TEST_SUITE_P(Speed, TorchStepIntervalTable,
                         ::testing::Values(TSpeedCase{"Minimum", 5, 2000}, TSpeedCase{"JustAboveMinimum", 6, 194},
                                           TSpeedCase{"Default", 80, 120}, TSpeedCase{"LastKept", 194, 6},
                                           TSpeedCase{"Fastest", 195, 10}, TSpeedCase{"Maximum", 200, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TStepCase {
    const char* name;
    TFrameStep step;
    double length;
    double zoomDelta;
    bool ruler;
    int distance;
};

class FrameStepTable : public ::testing::TestWithParam<TStepCase> {};

TEST_P(FrameStepTable, StepAlongTheProfile)
{
    const TStepCase& c = GetParam();
    EXPECT_EQ(FrameStepDistance(c.step, c.length, c.zoomDelta, c.ruler), c.distance);
}

// Worked from length 1000: a large step is half of it, 500, a small one a tenth, 100, and a small
// one with the ruler a hundredth, 10. A zoom delta of 2 doubles the first two; with the ruler half
// the delta counts, so 2 leaves 10 and -2 gives -10. The rounding cases are 12.5 to 12 and 13.5 to
// 14. A length that is zero, negative or no number, or a result beyond int, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameStepTable,
    ::testing::Values(TStepCase{"LargeUnzoomed", TFrameStep::Large, 1000, 0, false, 500},
                      TStepCase{"LargeZoomedIn", TFrameStep::Large, 1000, 2, false, 1000},
                      TStepCase{"RulerUnzoomed", TFrameStep::Small, 1000, 0, true, 10},
                      // One wheel step in (d = 2) moves as far as no wheel use with a ruler.
                      TStepCase{"RulerZoomedIn", TFrameStep::Small, 1000, 2, true, 10},
                      TStepCase{"RulerZoomedOutTurnsRound", TFrameStep::Small, 1000, -2, true, -10},
                      TStepCase{"NoRulerUnzoomed", TFrameStep::Small, 1000, 0, false, 100},
                      TStepCase{"NoRulerZoomedIn", TFrameStep::Small, 1000, 2, false, 200},
                      TStepCase{"HalfRoundsToEvenDown", TFrameStep::Small, 1250, 0, true, 12},
                      TStepCase{"HalfRoundsToEvenUp", TFrameStep::Small, 1350, 0, true, 14},
                      TStepCase{"ZeroLength", TFrameStep::Large, 0, 2, false, 0},
                      TStepCase{"NegativeLength", TFrameStep::Large, -100, 0, false, 0},
                      TStepCase{"NoNumberLength", TFrameStep::Small, std::nan(""), 0, true, 0},
                      TStepCase{"BeyondInt", TFrameStep::Large, 1e300, 2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TEditCase {
    const char* name;
    TFrameEdit edit;
    const char* text;
    std::optional<double> value;
};

class FrameEditTable : public ::testing::TestWithParam<TEditCase> {};

TEST_P(FrameEditTable, AcceptsNumbersOnly)
{
    const TEditCase& c = GetParam();
    // Two optionals are compared, so a rejected text equals std::nullopt and not a number such as
    // 0.
    EXPECT_EQ(FrameEditValue(c.edit, c.text), c.value) << "'" << c.text << "'";
}

// The height and diameter edits take decimals; the cutting line length takes a whole number with
// an optional sign, so 300.5 and 1e3 are refused there. 1e400 is beyond double, while 99999999999
// fits a double but not a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Edits, FrameEditTable,
    ::testing::Values(TEditCase{"Decimal", TFrameEdit::CutHeight, "1.5", 1.5},
                      TEditCase{"BlanksAround", TFrameEdit::PierceHeight, " 3.0 ", 3.0},
                      TEditCase{"Empty", TFrameEdit::CutHeight, "", std::nullopt},
                      TEditCase{"Letters", TFrameEdit::TorchDiameter, "abc", std::nullopt},
                      TEditCase{"TrailingLetters", TFrameEdit::TorchDiameter, "5x", std::nullopt},
                      TEditCase{"CommaDecimal", TFrameEdit::CutHeight, "1,5", std::nullopt},
                      TEditCase{"Overflow", TFrameEdit::PierceHeight, "1e400", std::nullopt},
                      TEditCase{"WholeLength", TFrameEdit::CuttingLineLength, "30000", 30000.0},
                      TEditCase{"SignedLength", TFrameEdit::CuttingLineLength, "-5", -5.0},
                      TEditCase{"PlusLength", TFrameEdit::CuttingLineLength, "+7", 7.0},
                      TEditCase{"FractionalLength", TFrameEdit::CuttingLineLength, "300.5", std::nullopt},
                      TEditCase{"ExponentLength", TFrameEdit::CuttingLineLength, "1e3", std::nullopt},
                      TEditCase{"LengthBeyondInt", TFrameEdit::CuttingLineLength, "99999999999", std::nullopt},
                      TEditCase{"SignOnly", TFrameEdit::CuttingLineLength, "-", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Circle3D, SegmentCountAndRadiusRules)
{
    // Round(2 pi / 0.5) = 13 segments, below 20: 50.
    EXPECT_EQ(simulation::Circle3DSegmentCount(0, 1.0), 50);
    EXPECT_EQ(simulation::Circle3DSegmentCount(20, 1.0), 20);
    EXPECT_EQ(simulation::Circle3DSegmentCount(7, 1.0), 50);
    // 2 pi * 10 / 0.5 = 125.66 rounds to 126, which is not below 20 and so stays.
    EXPECT_EQ(simulation::Circle3DSegmentCount(0, 10.0), 126);
    EXPECT_EQ(simulation::Circle3DRadius(200000.0), 1.0);
    EXPECT_EQ(simulation::Circle3DRadius(std::nan("")), 1.0);
    EXPECT_EQ(simulation::Circle3DRadius(INFINITY), 1.0);
    EXPECT_EQ(simulation::Circle3DRadius(100000.0), 100000.0);

    // The radius rule has to come before the count: 200000 becomes 1, which leads to 50 segments,
    // where the raw radius would ask for about 2.5 million.
    const std::vector<TVertex3> ring = simulation::Circle3DPoints(0, 200000.0, 7.0, 3.0, 4.0);
    ASSERT_EQ(ring.size(), 51u) << "50 segments, closed";
    for (const TVertex3& p : ring) {
        EXPECT_NEAR(std::hypot(p.x - 3.0, p.y - 4.0), 1.0, 1e-12);
        EXPECT_EQ(p.z, 7.0);
    }
    EXPECT_EQ(ring.front().x, ring.back().x);
    EXPECT_EQ(ring.front().y, ring.back().y);
    EXPECT_EQ(simulation::Circle3DPoints(20, 2.0, 0, 0, 0).size(), 21u);
}

TEST(FrameAxes, ThreeAxesAndThreeRings)
{
    TDrawList3D out;
    simulation::BuildFrameAxes(out);
    ASSERT_EQ(out.items.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.items[static_cast<size_t>(i)].primitive, TPrimitive::Lines);
        EXPECT_EQ(out.items[static_cast<size_t>(i)].count, 2u);
    }
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(out.items[static_cast<size_t>(i)].count, 21u) << "20 segments, closed";
    // The blue ring lies in the plane Z = 50 about the origin.
    const TDrawItem& blue = out.items[5];
    EXPECT_EQ(blue.colour, (TDrawColour{0.1, 0.1, 0.9}));
    // The item's first is an offset into the vertex array that the items share, so k counts from
    // there.
    for (uint32_t k = 0; k < blue.count; ++k) {
        const TVertex3& p = out.vertices[blue.first + k];
        EXPECT_EQ(p.z, 50.0);
        EXPECT_NEAR(std::hypot(p.x, p.y), 0.5, 1e-12);
    }
}

} // namespace
