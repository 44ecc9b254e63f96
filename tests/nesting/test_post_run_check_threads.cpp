// The check after an automatic run on a worker while this thread paints the sheet view
// (also run by the ThreadSanitizer check, which builds this program alone).
#include "PostRunLayout.h"

#include "canvas/SheetView.h"
#include "nesting/PostRunCheck.h"
#include "parts/PartPreparation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using post_run_test::Layout;

namespace {

// The worker checks and prepares under the paint lock while this thread paints under it and
// raises the drag flag without it, as the mouse handlers do.
TEST(PostRunCheckThreads, TheCheckWhileTheGuiThreadPaints)
{
    Layout L({{3, 7}, {1, 2}});
    std::mutex paintLock;
    std::atomic<bool> done{false};
    TPostRunCheckResult result;
    std::thread worker([&] {
        for (int round = 0; round < 5; ++round)
            result = RunPostNestingCheck(L.s(), &paintLock, [&](const TPostRunPreparation& p) {
                PrepareParts(L.s(), p.rebuildAll, p.dropKerfCheck, p.arrangeUnplaced, L.s().NESTING_TYPE);
            });
        done = true;
    });
    int passes = 0;
    while (!done || passes < 3) {
        {
            std::lock_guard<std::mutex> lock(paintLock);
            TRecordingPainter p;
            FormPaintPass(L.s(), p, {});
        }
        L.s().mouseMovePressed = (passes % 2) == 0;
        (void)L.s().allItemsPointsCount.load();
        ++passes;
    }
    worker.join();
    EXPECT_TRUE(result.prepared) << result.failure;
}

} // namespace
