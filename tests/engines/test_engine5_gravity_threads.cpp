// Engine 5's gravity slides stopped from another thread while test drawing pauses every
// move (also run by the ThreadSanitizer check, which builds this program alone).
#include "Engine5Gravity.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace shapes;
using namespace engine5kit;
using namespace engine5gravity;

namespace {

TEST_F(GravityFixture, AStopEndsATestDrawingSlideAtOnceWithThePartFree)
{
    // About 700 mm to fall with a 100 ms pause per move: 35 moves of 20 would take 3.5 s.
    Load({{200, 800, 100, 80}, {200, kEdge, 100, 80}}, 1000, 1000);
    Nest(1, 0);
    state.drawProgress = true;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        state.control.RequestStop();
    });
    run->PartGravityDown(0);
    stopper.join();
    // Stopped part way: far fewer moves than the whole fall (no wall-clock bound, which a
    // busy machine breaks).
    EXPECT_LT(run->Stats().gravityMoves, 35);
    EXPECT_TRUE(run->Stats().stopped);
    EXPECT_GT(run->Stats().gravityMoves, 0);
    EXPECT_GT(session.pictures.load(), 0);
    ExpectFree(0);
    // Every later slide or fit ends before its first trial.
    const TRectPoints stoppedAt = Box(0);
    run->PartGravityLeft(0);
    run->PartGravityDown(0);
    EXPECT_EQ(Box(0).BottomLeft, stoppedAt.BottomLeft);
}

struct GravityRun : WholeRun {
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_gravity_threads_"); }
};

// With test drawing on, every gravity move pauses 100 ms; a stop from another thread that
// reads the pictures ends the run long before its moves would (each pauses 100 ms) and
// leaves no overlap.
TEST_F(GravityRun, AStopWithTestDrawingReturnsSoonWhileAThreadReadsThePictures)
{
    Load(Identical(60, 60, 45), 1000, 500);
    s->DRAW_TEST = true;
    EngineSetParameters(globals, s.get(), {}, {});
    std::atomic<bool> done{false};
    std::atomic<long long> stopAt{0};
    std::thread watcher([&] {
        size_t seen = 0;
        while (!done.load()) {
            if (const auto picture = s->Last())
                seen += picture->parts.size();
            if (stopAt.load() == 0 && s->pictures.load() > 5) {
                stopAt = std::chrono::steady_clock::now().time_since_epoch().count();
                s->AllThreadsClosed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(seen, 0u);
    });
    Run();
    const long long end = std::chrono::steady_clock::now().time_since_epoch().count();
    done = true;
    watcher.join();
    ASSERT_NE(stopAt.load(), 0) << "the run ended before the stop";
    EXPECT_LT(std::chrono::steady_clock::duration(end - stopAt.load()), std::chrono::seconds(15));
    EXPECT_TRUE(figures.stopped);
    ExpectSound(CheckLayout(LayoutOfPartSet(parts, 1000, 500)));
}

} // namespace
