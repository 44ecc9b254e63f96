// NC1 pieces load as their files say: a point written in whole numbers is a point, and a
// piece is as long as its header's length, wherever its last hole lies.
#include "Nc1TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vltp;

namespace {

double Nc1DrawnArea(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::abs(s / 2.0);
}

struct TNc1DrawnCase {
    const char* file;
    double outlineArea; // contour 0: the plate's outline or the profile's frame; 0: not checked
    double length;      // the layout record's piece length; 0: the file makes no record
};
class Nc1AsDrawn : public ::testing::TestWithParam<TNc1DrawnCase> {};

TEST_P(Nc1AsDrawn, LoadsWithItsOutlineAndLength)
{
    const auto& c = GetParam();
    nc1test::TLoad l;
    l.env.enablePartQuantity = true;
    ASSERT_TRUE(l.Run({ReadNc1FixtureLines(c.file)}))
        << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
    EXPECT_TRUE(l.store->diagnostics.empty()) << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
    ASSERT_EQ(l.store->parts.size(), 1u);
    const TContour& outline = *l.Part(0)[0];
    if (c.outlineArea > 0.0) {
        EXPECT_NEAR(Nc1DrawnArea(outline), c.outlineArea, c.outlineArea * 0.005);
    }
    if (c.length > 0.0) {
        ASSERT_FALSE(l.layouts.empty());
        ASSERT_TRUE(l.layouts[0]);
        EXPECT_NEAR(l.layouts[0]->profileLength, c.length, 1e-9);
        double maxX = -1e300;
        for (const auto& p : outline)
            maxX = std::max(maxX, p.X);
        EXPECT_NEAR(maxX, c.length, 1e-6) << "the frame is as long as the piece";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Nc1AsDrawn,
    ::testing::Values(TNc1DrawnCase{"plate_whole_number_point_line.nc1", 60000.0, 0.0},
                      TNc1DrawnCase{"plate_whole_numbers_only.nc1", 60000.0, 0.0},
                      TNc1DrawnCase{"i_beam_4738_last_hole_4703.nc1", 0.0, 4738.0},
                      TNc1DrawnCase{"i_beam_359_37_last_hole_300.nc1", 0.0, 359.37},
                      // Files with AK blocks keep the length they had.
                      TNc1DrawnCase{"i_beam_drill_holes_18_22.nc1", 0.0, 1000.0}),
    [](const auto& info) { return FixtureTestName(info.param.file); });

} // namespace

namespace {

// A beam file without any AK block keeps every hole it drills, in the band layout and in the
// full (perimeter) layout alike; a hole the reader could not place is named, never lost.
struct TNc1NoAkHolesCase {
    const char* name;
    const char* file;
    bool fullLayout;
    size_t holes;
};
class Nc1NoAkHoles : public ::testing::TestWithParam<TNc1NoAkHolesCase> {};

TEST_P(Nc1NoAkHoles, KeepsEveryHole)
{
    const auto& c = GetParam();
    nc1test::TLoad l;
    l.env.fullLayout = c.fullLayout;
    ASSERT_TRUE(l.Run({ReadNc1FixtureLines(c.file)}))
        << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
    ASSERT_EQ(l.store->parts.size(), 1u);
    size_t holes = 0; // a hole's control-point marks carry the hole role too: not counted
    for (const int k : l.With(TRole::BOHoles, 0))
        holes += l.Role(TRole::BOControlPoints, 0, k) ? 0 : 1;
    EXPECT_EQ(holes, c.holes);
    for (const auto& d : l.store->diagnostics)
        ADD_FAILURE() << d.text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Nc1NoAkHoles,
    ::testing::Values(TNc1NoAkHolesCase{"B11Band", "road/ib_b11_holes_no_ak.nc1", false, 4},
                      TNc1NoAkHolesCase{"B11Full", "road/ib_b11_holes_no_ak.nc1", true, 4},
                      TNc1NoAkHolesCase{"B12Band", "road/ib_b12_holes_no_ak.nc1", false, 3},
                      TNc1NoAkHolesCase{"B12Full", "road/ib_b12_holes_no_ak.nc1", true, 3},
                      TNc1NoAkHolesCase{"LastHole4703Band", "i_beam_4738_last_hole_4703.nc1", false, 3},
                      TNc1NoAkHolesCase{"LastHole4703Full", "i_beam_4738_last_hole_4703.nc1", true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
