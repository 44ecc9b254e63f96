// The calling shape: input snapshot, layout set-up, control object and random generator.
#include "EngineTestShapes.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shapes;

namespace {

TEST(EngineInput, IsASnapshotOfTheSession)
{
    TNestingSession session;
    session.edgeDistance = 12.5;
    session.sheetWidth = 3000;
    session.sheetHeight = 1500;
    session.currTableID = 2;
    // An entry of -1 lets the part take part, and the 1 excludes it. There is no entry for part 3.
    session.deletedPatternIndex = {-1, 1, -1};
    session.reflectionPatternIndex[2] = true;
    const TockePatternsLayouts outline = Rect(0, 0, 10, 10);
    TEngineInput in = MakeEngineInput(session, outline, {{5, 5}});
    session.deletedPatternIndex[0] = 0;   // later session changes do not reach the run
    session.edgeDistance = 0;
    EXPECT_EQ(in.edgeDistance, 12.5);
    EXPECT_EQ(in.currTableID, 2);
    // Part 0 is still taken, because the input holds the -1 it copied before the session's entry
    // became 0.
    EXPECT_TRUE(in.TakesPart(0));
    EXPECT_FALSE(in.TakesPart(1));
    EXPECT_TRUE(in.TakesPart(2));
    EXPECT_FALSE(in.TakesPart(3)) << "a missing entry excludes";
    EXPECT_FALSE(in.TakesPart(-1));
    EXPECT_TRUE(in.reflectionPatternIndex[2]);
    EXPECT_EQ(in.irregularSheet, outline);
    ASSERT_EQ(in.initialCentres.size(), 1u);
}

TEST(EngineLayout, PreparationResetsRecordsAndComputesCentres)
{
    // The kerf outlines are the parts grown by 1 mm on each side.
    auto layout = NewEngineLayout(Set({Rect(0, 0, 10, 20), Rect(100, 100, 110, 110)}),
                                  Set({Rect(-1, -1, 11, 21), Rect(99, 99, 111, 111)}));
    // Stands for values left by an earlier run, which preparation has to clear.
    layout->records[0].rotationSum = 5;
    layout->records[1].isCircular = true;
    layout->records[1].orientationMode = 2;
    layout->records[1].starChoice = 2;
    TEngineInput input = Input(2);
    input.currTableID = 7;
    input.reflectionPatternIndex[1] = true;
    PrepareEngineLayout(*layout, input);
    EXPECT_EQ(layout->records[0].rotationSum, 0.0);
    EXPECT_FALSE(layout->records[1].isCircular);
    // The orientation mode goes back to 1, not to 0 like the star choice.
    EXPECT_EQ(layout->records[1].orientationMode, 1);
    EXPECT_EQ(layout->records[1].starChoice, 0);
    EXPECT_EQ(layout->records[1].tableID, 7);
    EXPECT_TRUE(layout->mirrorFlags[1]);
    // Centres are box centres: a 10 x 20 part at the origin gives (5, 10), and the kerf box from
    // 99 to 111 gives 105.
    EXPECT_EQ(layout->originalCentres[0], (TTocka{5, 10}));
    EXPECT_EQ(layout->kerfCentres[1], (TTocka{105, 105}));
}

TEST(EngineControl, StopFromEitherFlagAndProgressCallback)
{
    std::atomic<bool> sessionStop{false};
    // The control reads the outside flag through the pointer at each query, so the flag has to
    // outlive it.
    TEngineControl control(&sessionStop);
    EXPECT_FALSE(control.StopRequested());
    sessionStop = true;
    EXPECT_TRUE(control.StopRequested());
    TEngineControl own;
    int calls = 0;
    // Runs on the worker thread. The plain counter is fine because it is read only after the join.
    own.onProgress = [&](int placed, int total) {
        ++calls;
        EXPECT_LE(placed, total);
    };
    std::thread worker([&] {
        own.SetProgress(3, 10);
        own.SetBestUtilisation(71.5);
        // The figures are set before this loop, so they are stored even if the stop arrives before
        // the thread gets going.
        while (!own.StopRequested())
            std::this_thread::yield();
    });
    own.RequestStop();
    worker.join();
    // Setting the best utilisation must not trigger the progress callback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(own.Placed(), 3);
    EXPECT_EQ(own.Total(), 10);
    EXPECT_EQ(own.BestUtilisation(), 71.5);
}

TEST(EngineRandom, SameSeedSameSequence)
{
    TEngineRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Random(1000);
        EXPECT_EQ(x, b.Random(1000));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1000);
        // One equal draw from another seed may be chance, so a single difference within 100 draws
        // is enough.
        differs = differs || x != c.Random(1000);
    }
    EXPECT_TRUE(differs);
    const double d = a.Random();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    // A range of 0 gives 0.
    EXPECT_EQ(a.Random(0), 0);
    // By now a has drawn more often than b, so both need seeding again before they can match.
    a.Seed(42);
    b.Seed(42);
    EXPECT_EQ(a.Random(), b.Random());
}

TEST(EngineContext, BundlesWhatARunUses)
{
    const TEngineInput input = Input(1);
    auto layout = NewEngineLayout(Set({Square100()}), Set({Square100()}));
    TEngineControl control;
    TEngineRandom random(1);
    TRecordingReporter reporter;
    // The context refers to the layout owned above instead of holding its own, so the owner must
    // live as long as the context. The two members not listed stay null.
    TEngineContext run{input, *layout, control, random, reporter};
    EXPECT_EQ(run.cooperative, nullptr);
    EXPECT_EQ(run.settings, nullptr);
    // Preparation has to come before classification.
    PrepareEngineLayout(run.layout, run.input);
    EXPECT_TRUE(ClassifyPart(run.layout, run.input, 0));
}

} // namespace
