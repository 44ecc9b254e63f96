// What the DXF reader tells about a file: a refusal names its cause, and a unitless file
// is asked its unit only when it will load.
#include "import/DxfReader.h"

#include "DxfTestSupport.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vltp;
using vltp::test::TDxfText;
using vltp::test::TLoad;

namespace {

std::string UnitlessSquareText()
{
    TDxfText d;
    d.Header(0).BeginEntities().LwPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true).EndEntities();
    return d.Text();
}

std::string CutOffText()
{
    const std::string whole = UnitlessSquareText();
    const size_t cut = whole.find("\n10\n100\n20\n100\n");
    return whole.substr(0, cut + 8); // ends inside the polyline, on "10 / 100" of its third vertex
}

std::string OnlyInsertsText()
{
    TDxfText d;
    d.Header(0).BeginEntities();
    d.Group(0, "INSERT").Group(8, "0").Group(2, "PLATE").Group(10, 5.0).Group(20, 5.0).Group(30, 0.0);
    d.Group(0, "INSERT").Group(8, "0").Group(2, "PLATE").Group(10, 50.0).Group(20, 5.0).Group(30, 0.0);
    d.EndEntities();
    return d.Text();
}

std::string HugeCoordinateText()
{
    TDxfText d;
    d.Header(0).BeginEntities().LwPolyline({{0, 0}, {1e300, 0}, {100, 100}, {0, 100}}, true).EndEntities();
    return d.Text();
}

std::string BowTieText()
{
    TDxfText d;
    d.Header(0).BeginEntities().LwPolyline({{0, 0}, {40, 20}, {40, 0}, {0, 10}}, true).EndEntities();
    return d.Text();
}

std::string HugeBulgeText()
{
    TDxfText d;
    d.Header(0).BeginEntities().LwPolyline({{0, 0}, {100, 0, 1e10}, {100, 100}, {0, 100}}, true).EndEntities();
    return d.Text();
}

struct TUnitlessCase {
    const char* name;
    std::string text;
    bool loads;          // the reader gives a part
    const char* cause;   // the first diagnostic holds it; nullptr: no diagnostic
    bool asked;          // the unit question comes
};
class UnitlessFile : public ::testing::TestWithParam<TUnitlessCase> {};

TEST_P(UnitlessFile, IsAskedItsUnitOnlyWhenItWillLoad)
{
    const auto& c = GetParam();
    TLoad l;
    l.env.insUnits = 0;
    l.dialogs.unitAnswers.push_back(TUnitChoice{1, false});
    EXPECT_EQ(l.Run(SplitDxfLines(c.text)), c.loads);
    if (c.cause == nullptr) {
        EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
    } else {
        ASSERT_FALSE(l.store->diagnostics.empty());
        EXPECT_NE(l.store->diagnostics[0].text.find(c.cause), std::string::npos) << l.store->diagnostics[0].text;
    }
    EXPECT_EQ(l.dialogs.unitQuestions.size(), c.asked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnitlessFile,
    ::testing::Values(
        TUnitlessCase{"square", UnitlessSquareText(), true, nullptr, true},
        TUnitlessCase{"cut_off", CutOffText(), false, "the file ends early", false},
        TUnitlessCase{"only_block_references", OnlyInsertsText(), false, "blocks are not read", false},
        TUnitlessCase{"coordinate_of_1e300", HugeCoordinateText(), false, "beyond 1e7 mm", false},
        // Its part comes back, and the open command leaves it out: no question.
        TUnitlessCase{"bow_tie", BowTieText(), true, nullptr, false},
        TUnitlessCase{"bulge_of_1e10", HugeBulgeText(), false, "makes an arc of radius beyond 1e7 mm", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfUnitQuestion, AnInchAnswerReadsTheFileInInchesWithItsMessagesOnce)
{
    TDxfText d;
    d.Header(0).BeginEntities().LwPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    d.Line(50, 50, 60, 50).Line(60, 50, 60, 60).EndEntities(); // an open outline: one warning
    TLoad l;
    TRecordingReporter reporter;
    l.env.reporter = &reporter;
    l.env.insUnits = 0;
    l.dialogs.unitAnswers.push_back(TUnitChoice{1, false});
    ASSERT_TRUE(l.Run(d.Lines()));
    EXPECT_EQ(l.dialogs.unitQuestions.size(), 1u);
    ASSERT_EQ(l.PartCount(), 1);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 254.0 * 254.0, 1.0);
    EXPECT_EQ(reporter.Messages().size(), 1u);
}

// A plate of lines and arcs written from the same numbers closes on its first point
// exactly: nothing downstream takes it for an open contour.
TEST(DxfClosedContours, LineAndArcPlateEndsOnItsFirstPoint)
{
    TDxfText d;
    d.Header(4).BeginEntities();
    d.Line(10, 0, 90, 0).Arc(90, 10, 10, 270, 360).Line(100, 10, 100, 50).Arc(90, 50, 10, 0, 90);
    d.Line(90, 60, 10, 60).Arc(10, 50, 10, 90, 180).Line(0, 50, 0, 10).Arc(10, 10, 10, 180, 270);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    const TContour& c = *l.Parts()[0][0];
    EXPECT_EQ(c.First().X, c.Last().X);
    EXPECT_EQ(c.First().Y, c.Last().Y);
}

} // namespace
