// Layout height of profiles and the checks of the typed values.
#include "settings/ProfileLayoutHeight.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Checks the outline length computed for a profile section, and separately the messages given for
// the typed dimensions before they are numbers. The first suite passes numeric sections to
// ProfileLayoutHeight; the second passes raw strings to ProfileLayoutTextCheck and compares the
// whole message, empty meaning accepted.
struct HeightCase {
    std::string name;
    // Filled by position: type, full layout, web, flange, width, height, R, r, minimum radius.
    TProfileSection s;
    double expected;
};

class LayoutHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(LayoutHeight, MatchesTheUnrolledOutline)
{
    EXPECT_NEAR(ProfileLayoutHeight(GetParam().s), GetParam().expected, 0.005);
}

// R 12 is raised to the minimum 18, which shortens the straight pieces: 96 - 2*8 - 2*18 = 44 for
// the web and (100 - 5)/2 - 18 - 0.5 = 29 for each inner flange side. The quarter arcs are eight
// of r and four of R.
const double kIFull = 2 * 99 + 2 * 44 + 4 * 29 + 4 * 7 + 8 * (std::numbers::pi * 0.5 / 2) + 4 * (std::numbers::pi * 18 / 2);

// The simple layout is 2*W + 2*(H - 2*tf), so ISimple gives 200 + 160 = 360. RU and M use it for
// the full layout too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutHeight,
    ::testing::Values(HeightCase{"ISimple", {"I", false, 5, 8, 100, 96, 12, 0.5, 18}, 360.0},
                      HeightCase{"IFullRaisedToMinRadius", {"I", true, 5, 8, 100, 96, 12, 0.5, 18}, kIFull},
                      HeightCase{"UFull", {"U", true, 8.5, 11.5, 75, 200, 11, 6, 0}, 658.11},
                      HeightCase{"UFullIgnoresMinRadius", {"U", true, 8.5, 11.5, 75, 200, 11, 6, 18}, 658.11},
                      HeightCase{"USimple", {"U", false, 8.5, 11.5, 75, 200, 11, 6, 0}, 2 * 75 + 2 * 177.0},
                      // A round and a hollow section: the band frame their pieces are laid out in,
                      // both layouts.
                      HeightCase{"RUFull", {"RU", true, 4, 4, 60.3, 60.3, 2, 0.5, 0}, 2 * 60.3 + 2 * 52.3},
                      HeightCase{"RUSimple", {"RU", false, 4, 4, 60.3, 60.3, 2, 0.5, 0}, 2 * 60.3 + 2 * 52.3},
                      HeightCase{"RUFullIgnoresRadii", {"RU", true, 6.3, 6.3, 114.3, 114.3, 0, 0, 18}, 2 * 114.3 + 2 * 101.7},
                      HeightCase{"MFull", {"M", true, 5, 8, 100, 96, 12, 0.5, 0}, 2 * 100 + 2 * 80.0},
                      HeightCase{"MSimple", {"M", false, 5, 8, 100, 96, 12, 0.5, 0}, 2 * 100 + 2 * 80.0},
                      HeightCase{"MFullIgnoresRadii", {"M", true, 4, 4, 100, 50, 0, 0, 18}, 2 * 100 + 2 * 42.0},
                      HeightCase{"UnknownTypeFull", {"L", true, 5, 8, 100, 96, 12, 0.5, 0}, 0.0}),
    [](const auto& info) { return info.param.name; });

TEST(LayoutHeight, IFullExampleIsAbout549)
{
    // A plain number guards against the same mistake in kIFull and the function: 430 + 6.28 +
    // 113.10 = 549.38.
    EXPECT_NEAR(ProfileLayoutHeight({"I", true, 5, 8, 100, 96, 12, 0.5, 18}), 549.38, 0.005);
}

struct CheckCase {
    std::string name;
    bool full;
    // Kept as text because the check tells "0" from "0.0": the first is refused, the second
    // passes.
    std::string tw, tf, W, H, R, r;
    std::string message;
};

class LayoutTextCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LayoutTextCheck, GivesTheFirstFailingMessage)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(ProfileLayoutTextCheck(c.full, c.tw, c.tf, c.W, c.H, c.R, c.r), c.message);
}

// Full layout accepts either complete pair, width with height or R with r. FullNothing has one
// usable value of each pair, 96 and 0.5, and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTextCheck,
    ::testing::Values(
        CheckCase{"WebZero", false, "0", "8", "100", "96", "12", "0.5", "Web thickness value must be > 0!"},
        CheckCase{"WebZeroPointZeroPasses", false, "0.0", "8", "100", "96", "12", "0.5", ""},
        CheckCase{"FlangeEmpty", false, "5", "", "100", "96", "12", "0.5", "Flange thickness value must be > 0!"},
        CheckCase{"SimpleNoWidth", false, "5", "8", "0", "96", "12", "0.5",
                  "Simple layout requires: Width and height values!"},
        CheckCase{"FullWithWidthAndHeight", true, "5", "8", "100", "96", "0", "0", ""},
        CheckCase{"FullWithRadii", true, "5", "8", "", "96", "12", "0.5", ""},
        CheckCase{"FullNothing", true, "5", "8", "", "96", "0", "0.5",
                  "Full layout requires: Width, height, R, r values!"}),
    [](const auto& info) { return info.param.name; });

} // namespace
