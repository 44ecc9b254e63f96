// The fill pass: which parts qualify, the turns it keeps or gives back, and the envelope
// utilisation it scores with.
#include "Stage41Fixture.h"

#include "LayoutChecker.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/VertexAngles.h"
#include "engines/vlt41/FillPass.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/TrialScoring.h"

#include <cmath>
#include <stdexcept>

using namespace stage41test;

namespace {

// A parallelogram leaning right: convex corners of 45 and 135 degrees only.
std::vector<TTocka> Leaning(double x, double y) { return {{x, y}, {x + 30, y}, {x + 130, y + 100}, {x + 100, y + 100}}; }

std::vector<TTocka> Points(const TPartContours& part)
{
    return part.empty() || !part[0] ? std::vector<TTocka>{} : part[0]->Points();
}

// Part 0 is the part the pass is given, committed where it lies; parts 1.. are nested.
struct FillStage : Stage {
    FillStage(std::vector<TTocka> part, PartsContoursList nested, double W = 1000, double H = 600)
        : Stage(Build(std::move(part), nested), W, H)
    {
        TDynIntArray list;
        for (size_t i = 1; i <= nested.size(); ++i)
            list.push_back(static_cast<int32_t>(i));
        L().nestedList = list;
        TockePatternsLayouts points;
        BuildVertexAngles(L().kerf, L().vertexSet, L().angleTable, 0, true, false, points);
        TRectPoints box{};
        StorePending(st.pendingPlacement, run, 0, box, 0);
    }
    static PartsContoursList Build(std::vector<TTocka> part, const PartsContoursList& nested)
    {
        PartsContoursList set{PartOf(part)};
        set.insert(set.end(), nested.begin(), nested.end());
        return set;
    }
    TFillPassInput Input(double mean = 1e6) { return TFillPassInput{run, st.pendingPlacement, mean, nullptr}; }
    double Score()
    {
        return EnvelopeUtilization(run.input, L().original, 0, L().nestedList, run.workingHeight, run.workingWidth);
    }
    TLayoutCheck Check() { return CheckLayout(LayoutOfPartSet(L().original, run.workingWidth, run.workingHeight)); }
};

// ---------------------------------------------------------------------------------------

struct QualifyCase {
    const char* name;
    std::vector<TTocka> part;
    bool nested;             // something is nested
    double mean;             // the mean box area
    bool mostlyRectangular;
    bool qualifies;
};
void PrintTo(const QualifyCase& c, std::ostream* os) { *os << c.name; }

class FillPassQualifies : public ::testing::TestWithParam<QualifyCase> {};

TEST_P(FillPassQualifies, OnlySmallObliqueParts)
{
    const QualifyCase& c = GetParam();
    PartsContoursList nested;
    if (c.nested)
        nested.push_back(PartOf(Rect(0, 0, 100, 200)));
    FillStage s(c.part, nested);
    s.Rec(0).isMostlyRectangular = c.mostlyRectangular;
    EXPECT_EQ(QualifiesForFillPass(s.Input(c.mean), 0), c.qualifies);
}

INSTANTIATE_TEST_SUITE_P(
    FillPass, FillPassQualifies,
    ::testing::Values(
        QualifyCase{"ObliqueParallelogram", Leaning(200, 100), true, 1e6, false, true},
        QualifyCase{"ObliqueAtTheMean", Leaning(200, 100), true, 130 * 100, false, true},
        QualifyCase{"AboveTheMean", Leaning(200, 100), true, 130 * 100 - 1, false, false},
        QualifyCase{"NoMean", Leaning(200, 100), true, 0, false, false},
        QualifyCase{"NothingNested", Leaning(200, 100), false, 1e6, false, false},
        QualifyCase{"MostlyRectangular", Leaning(200, 100), true, 1e6, true, false},
        QualifyCase{"NearSquare", {{200, 100}, {300, 101}, {299, 201}, {199, 200}}, true, 1e6, false, false},
        QualifyCase{"RightTriangle", {{200, 100}, {300, 100}, {200, 200}}, true, 1e6, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------

// Free to turn both ways: standing up (sense 2, about the bottom-left corner) narrows the
// envelope, so the pass keeps -30 degrees; the part stays on the sheet clear of the others,
// both sets turned alike, and the rotation angle records the turn.
TEST(FillPass, KeepsTheTurnThatTightensTheEnvelope)
{
    FillStage s(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    s.run.partRotationAngles[0] = 12.0;
    const double before = s.Score();
    TFillPassInput in = s.Input();
    const TFillPassOutcome r = StageFillPass(in, 0);
    ASSERT_TRUE(r.tried);
    ASSERT_TRUE(r.improved);
    EXPECT_DOUBLE_EQ(r.turn, -30.0);
    EXPECT_GT(r.score, before + kFillImprovement);
    EXPECT_NEAR(s.Score(), r.score, 1e-9);
    EXPECT_DOUBLE_EQ(s.run.partRotationAngles[0], 12.0 - 30.0);
    EXPECT_FALSE(s.run.partFlags[0]);
    EXPECT_EQ(Points(s.L().original[0]), Points(s.L().kerf[0]));
    const TLayoutCheck check = s.Check();
    EXPECT_TRUE(check.overlaps.empty());
    EXPECT_TRUE(check.outside.empty());
    // The vertex angles follow the turned kerf contour.
    EXPECT_EQ(s.L().angleTable[0].size(), s.L().kerf[0][0]->Points().size());
}

// With the drawing test the worker's test view receives the envelope it scored last.
TEST(FillPass, TheDrawingTestShowsTheEnvelope)
{
    FillStage s(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    TStageTestView view;
    int repaints = 0;
    view.repaint = [&repaints] { ++repaints; };
    TFillPassInput in = s.Input();
    in.testView = &view;
    ASSERT_TRUE(StageFillPass(in, 0).tried);
    const TockePatternsLayouts envelope = view.ConfigPoints();
    ASSERT_GT(envelope.size(), 3u);
    EXPECT_EQ(envelope.front(), (TTocka{0, 0}));
    EXPECT_EQ(envelope[1], (TTocka{0, 200}));
    EXPECT_EQ(repaints, 3);   // on entry and after each sense
}

// A failure inside the pass (here the repaint after the second sense's score) puts the
// part back where it was committed and is not passed on.
TEST(FillPass, AFailureInsideThePassPutsThePartBack)
{
    FillStage s(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    const std::vector<TTocka> committed = Points(s.L().original[0]);
    const TTocka centre = s.L().kerfCentres[0];
    s.run.partRotationAngles[0] = 4.0;
    TStageTestView view;
    int repaints = 0;
    view.repaint = [&repaints] {
        if (++repaints == 3)
            throw std::runtime_error("repaint failed");
    };
    TFillPassInput in = s.Input();
    in.testView = &view;
    TFillPassOutcome r;
    EXPECT_NO_THROW(r = StageFillPass(in, 0));
    EXPECT_FALSE(r.improved);
    EXPECT_EQ(Points(s.L().original[0]), committed);
    EXPECT_EQ(Points(s.L().kerf[0]), committed);
    EXPECT_EQ(s.L().kerfCentres[0], centre);
    EXPECT_DOUBLE_EQ(s.run.partRotationAngles[0], 4.0);
}

// Wedged between a block on its left and one above, any turn overlaps: the part keeps its committed position,
// centres and angle exactly.
TEST(FillPass, AWedgedPartStaysWhereItWasCommitted)
{
    FillStage s(Leaning(110, 10), {PartOf(Rect(0, 0, 105, 200)), PartOf(Rect(105, 112, 250, 200))});
    const std::vector<TTocka> committed = Points(s.L().original[0]);
    const TTocka centre = s.L().originalCentres[0];
    s.run.partFlags[0] = true;
    TFillPassInput in = s.Input();
    const TFillPassOutcome r = StageFillPass(in, 0);
    ASSERT_TRUE(r.tried);
    EXPECT_FALSE(r.improved);
    EXPECT_EQ(Points(s.L().original[0]), committed);
    EXPECT_EQ(Points(s.L().kerf[0]), committed);
    EXPECT_EQ(s.L().originalCentres[0], centre);
    EXPECT_DOUBLE_EQ(s.run.partRotationAngles[0], 0.0);
    EXPECT_FALSE(s.run.partFlags[0]);
}

// A part that does not qualify, or whose committed copies are another part's, is left as it is.
TEST(FillPass, NothingIsTriedWithoutQualifyingOrWithoutItsCommittedCopies)
{
    FillStage big(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    const std::vector<TTocka> committed = Points(big.L().original[0]);
    TFillPassInput small = big.Input(100);
    EXPECT_FALSE(StageFillPass(small, 0).tried);
    EXPECT_EQ(Points(big.L().original[0]), committed);

    FillStage other(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    TRectPoints box{};
    StorePending(other.st.pendingPlacement, other.run, 1, box, 0);
    TFillPassInput in = other.Input();
    EXPECT_FALSE(StageFillPass(in, 0).tried);
    EXPECT_EQ(Points(other.L().original[0]), committed);
}

TEST(FillPass, RestorePlacedPartPutsTheCommittedPositionBack)
{
    FillStage s(Leaning(110, 10), {PartOf(Rect(0, 0, 100, 200))});
    const std::vector<TTocka> committed = Points(s.L().kerf[0]);
    const TFillPassEntry entry{s.L().kerfCentres[0], s.L().originalCentres[0], 3.0};
    RotatePartAbout(s.L().kerf, s.L().kerfCentres, 0, 20, 0, 110, 10);
    RotatePartAbout(s.L().original, s.L().originalCentres, 0, 20, 0, 110, 10);
    s.run.partFlags[0] = true;
    TFillPassInput in = s.Input();
    RestorePlacedPart(in, 0, entry);
    EXPECT_EQ(Points(s.L().kerf[0]), committed);
    EXPECT_EQ(Points(s.L().original[0]), committed);
    EXPECT_EQ(s.L().kerfCentres[0], entry.kerfCentre);
    EXPECT_DOUBLE_EQ(s.run.partRotationAngles[0], 3.0);
    EXPECT_FALSE(s.run.partFlags[0]);
}

// ---------------------------------------------------------------------------------------
// Envelope utilisation.

TEST(Envelope, LevelsRunEveryTenMillimetresDownToAThousandth)
{
    TEngineInput input;
    input.deletedPatternIndex = {-1};
    const PartsContoursList set{PartOf(Rect(10, 0, 60, 25))};
    TockePatternsLayouts polygon;
    EXPECT_GT(EnvelopeUtilization(input, set, 0, {}, 1000, 500, &polygon), 0.0);
    std::vector<double> ys;
    for (const TTocka& p : polygon)
        ys.push_back(p.Y);
    EXPECT_EQ(ys, (std::vector<double>{0, 25, 25, 15, 5, 0.001, 0}));
    ASSERT_EQ(polygon.size(), 7u);
    EXPECT_DOUBLE_EQ(polygon[3].X, 60.0);
    // Along the top edge the envelope takes a point of that edge, not the middle of the level line.
    EXPECT_DOUBLE_EQ(polygon[2].X, 35.0);
}

struct EnvelopeCase {
    const char* name;
    std::vector<TTocka> part;    // part 0
    std::vector<int32_t> list;   // besides part 0; part 1 is 0..100 x 0..200
    std::vector<int32_t> deleted;
    double height;
    double lineStartX;
    double expected;             // percent
    double tolerance;
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }

class EnvelopeUtilisation : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeUtilisation, Percent)
{
    const EnvelopeCase& c = GetParam();
    TEngineInput input;
    input.deletedPatternIndex = c.deleted;
    const PartsContoursList set{PartOf(c.part), PartOf(Rect(0, 0, 100, 200))};
    EXPECT_NEAR(EnvelopeUtilization(input, set, 0, c.list, c.height, c.lineStartX), c.expected, c.tolerance);
}

// A 100 x 200 rectangle at the left edge fills its envelope but for the 50 x 10 corner of
// the top level: 20000 / 19750. One 100 mm further right fills about half: 20000 / 39750.
INSTANTIATE_TEST_SUITE_P(
    Envelope, EnvelopeUtilisation,
    ::testing::Values(
        EnvelopeCase{"AtTheLeftEdge", Rect(0, 0, 100, 200), {}, {-1, -1}, 1000, 3000, 2000000.0 / 19750, 1e-3},
        EnvelopeCase{"HundredToTheRight", Rect(100, 0, 200, 200), {}, {-1, -1}, 1000, 3000, 2000000.0 / 39750,
                     1e-3},
        EnvelopeCase{"PartCountedOnce", Rect(0, 0, 100, 200), {0, 0}, {-1, -1}, 1000, 3000, 2000000.0 / 19750,
                     1e-3},
        EnvelopeCase{"TwoSideBySide", Rect(100, 0, 200, 200), {1}, {-1, -1}, 1000, 3000, 4000000.0 / 39750, 1e-3},
        EnvelopeCase{"DeletedPartLeftOut", Rect(100, 0, 200, 200), {1}, {-1, 1}, 1000, 3000, 2000000.0 / 39750,
                     1e-3},
        EnvelopeCase{"NoLevelMeetsAPart", {{100, 0}, {200, 0}, {150, 200}}, {}, {-1, -1}, 1000, 50, 0, 0},
        EnvelopeCase{"NoLineStart", Rect(0, 0, 100, 200), {}, {-1, -1}, 1000, 0, 0, 0},
        EnvelopeCase{"NoHeight", Rect(0, 0, 100, 200), {}, {-1, -1}, 0, 3000, 0, 0},
        EnvelopeCase{"TwoPointOutline", {{0, 0}, {100, 200}}, {}, {-1, -1}, 1000, 3000, 0, 0},
        EnvelopeCase{"BelowTheSheet", Rect(0, -200, 100, 0), {}, {-1, -1}, 1000, 3000, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Envelope, ALeftEdgeRectangleScoresAboutTwiceOneHundredMillimetresRight)
{
    TEngineInput input;
    input.deletedPatternIndex = {-1};
    const double left = EnvelopeUtilization(input, {PartOf(Rect(0, 0, 100, 200))}, 0, {}, 1000, 3000);
    const double right = EnvelopeUtilization(input, {PartOf(Rect(100, 0, 200, 200))}, 0, {}, 1000, 3000);
    EXPECT_NEAR(left / right, 2.0, 0.05);
}

} // namespace
