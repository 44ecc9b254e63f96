// Engine 5 stopped from another thread that reads its pictures while it runs (also run by
// the ThreadSanitizer check, which builds this program alone).
#include "Engine5TestKit.h"

#include <atomic>
#include <thread>

using namespace shapes;
using namespace engine5kit;

namespace {

struct Engine5Run : WholeRun {
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_threads_"); }
};

TEST_F(Engine5Run, AStopFromAnotherThreadWhileItReadsThePictures)
{
    Load(Identical(200, 40, 40), 2000, 1000);
    s->DRAW_TEST = true;
    EngineSetParameters(globals, s.get(), {}, {});
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        size_t seen = 0;
        while (!done.load()) {
            if (const auto picture = s->Last())
                seen += picture->parts.size();
            if (s->pictures.load() > 20)
                s->AllThreadsClosed = true;
            std::this_thread::yield();
        }
        EXPECT_GT(seen, 0u);
    });
    Run();
    done = true;
    watcher.join();
    EXPECT_TRUE(figures.stopped || figures.placed == 200);
    ExpectSound(CheckLayout(LayoutOfPartSet(parts, 2000, 1000)));
}

} // namespace
