// Parts of all nineteen shapes, handed off into a session as the shape windows do, are
// prepared and nested like loaded parts: the engine's best layout places every one on the
// sheet, and the GEOS layout checker (written apart from the engines) finds no overlap and
// no part off the sheet.
#include "NestRun.h"
#include "model/NestingSession.h"
#include "parttools/PartHandOff.h"
#include "parttools/ShapeBuilders.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

namespace {

const std::vector<TShapeValues>& SoundValues()
{
    static const std::vector<TShapeValues> v{
        {100}, {100, 40}, {100, 40, 90}, {100, 40, 180, 15, 70, 10, 3}, {100, 50}, {100, 50, 60, 20},
        {100, 50, 20}, {100, 50, 60, 30, 10}, {400, 300, 100, 80, 300, 200, 10, 3, 3, 4, 4}, {100, 20, 30, 50},
        {100, 50, 10, 5}, {100, 80, 20, 30, 40}, {100, 100, 30, 30, 10}, {100, 100, 10, 20, 15},
        {100, 50, 5, 10, 15, 20}, {200, 100, 20, 10, 8, 3}, {200, 100, 30, 20, 8, 3, 16}, {200, 100, 30, 20, 8, 3, 16},
        {20, 60}};
    return v;
}

struct TEngineCase {
    const char* name;
    int engine;
};

class ShapesNest : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(ShapesNest, EveryShapeIsPlacedWithoutOverlap)
{
    TRecordingReporter reporter;
    TNestOptions options;
    options.engine = GetParam().engine;
    options.workers = 1;
    options.timeLimit = 60;
    std::unique_ptr<TNestingSession> s = NewNestSession(options, &reporter);
    for (int shape = 1; shape <= ShapeCount; ++shape) {
        TShapeBuild b;
        ASSERT_TRUE(MakeShapeContours(shape, SoundValues()[static_cast<size_t>(shape - 1)], s->ARC_POINTS_DISTANCE,
                                      &reporter, b))
            << shape;
        ASSERT_EQ(HandOffPart(*s, ShapeItemName(shape), b.contours, {}), THandOffResult::Added) << shape;
    }
    ASSERT_EQ(s->AllLoadedPartsCount, ShapeCount);
    std::string error;
    ASSERT_TRUE(PrepareNestParts(*s, error)) << error;
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
    const TNestRunResult run = RunNestWorkers(*s, options);
    ASSERT_TRUE(run.bestChosen);
    const TWorkerOutcome& best = run.workers[static_cast<size_t>(run.best)];
    EXPECT_EQ(best.check.placed, ShapeCount);
    EXPECT_TRUE(best.check.overlaps.empty());
    EXPECT_TRUE(best.check.outside.empty());
    EXPECT_TRUE(best.check.invalid.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ShapesNest,
                         ::testing::Values(TEngineCase{"ComplexMix", 1}, TEngineCase{"Rectangular", 2}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
