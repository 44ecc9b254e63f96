// Engine 2 stopped from another thread while it runs (also run by the ThreadSanitizer
// check, which builds this program alone).
#include "Engine2Runs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace engine2_runs;

namespace {

TEST(Engine2Runs, AStopFromAnotherThreadEndsPromptly)
{
    RunFixture f;
    std::vector<TFixturePart> parts;
    for (int i = 0; i < 150; ++i)
        parts.push_back(RectPart(40 + (i * 37) % 200, 30 + (i * 53) % 150, 3));
    f.Load(parts, 3000, 1500);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        f.s->AllThreadsClosed.store(true);
    });
    const auto t0 = std::chrono::steady_clock::now();
    const TRunResult r = f.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    stopper.join();
    ExpectSoundLayout(r, 3000, 1500);
    EXPECT_LT(seconds, 20.0);
}

} // namespace
