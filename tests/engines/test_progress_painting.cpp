// Progress painting of the irregular-part engines: the worker's snapshot (copies, only with
// the drawing switch on), its drawing for the view, and a worker asking for repaints while
// the GUI side paints (this case also runs under ThreadSanitizer).
#include "EngineTestShapes.h"

#include "../canvas/CanvasTestUtil.h"
#include "canvas/ProgressDrawing.h"
#include "canvas/SheetView.h"
#include "engines/core/EngineRun.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ProgressPainting.h"
#include "model/NestingSession.h"
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace shapes;

namespace {

// The GUI side as the main window does it: the snapshot lock is the view's paint lock,
// the drawing is built from the snapshot and published under its own lock.
class ViewSession : public TNestingSession {
public:
    std::mutex paintLock;
    std::mutex publishLock;
    std::shared_ptr<const TDrawList> published;
    std::atomic<int> requests{0};

    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        auto drawing = std::make_shared<TDrawList>();
        BuildEngineProgressDrawing(*snapshot, TCanvasColours{}, *drawing);
        std::lock_guard<std::mutex> g(publishLock);
        published = std::move(drawing);
        ++requests;
    }
    std::mutex* EngineSnapshotLock() override { return &paintLock; }
    std::shared_ptr<const TDrawList> Published()
    {
        std::lock_guard<std::mutex> g(publishLock);
        return published;
    }
};

struct ProgressPainting : ::testing::Test {
    std::unique_ptr<ViewSession> s = std::make_unique<ViewSession>();
    EngineRunState state{nullptr};

    void SetUp() override
    {
        s->sheetWidth = 3000.0;
        s->sheetHeight = 1500.0;
        s->MeasurementSystem = "METRIC";
        PartsContoursList parts = Set({Rect(100, 100, 300, 200), Rect(-500, -300, -400, -200), LShape()});
        parts[0].push_back(Contour(Rect(150, 120, 200, 150)));   // a hole
        PartsContoursList kerf = Set({Rect(100, 100, 300, 200), Rect(-500, -300, -400, -200), LShape()});
        state.layout = NewEngineLayout(std::move(parts), std::move(kerf));
        state.input = Input(3);
        state.input.deletedPatternIndex[2] = 2;   // excluded from the run
        state.workingWidth = 3000.0;
        state.workingHeight = 1500.0;
        Centres(state.layout->original, state.layout->originalCentres);
    }
};

TEST_F(ProgressPainting, NothingWithoutTheDrawingSwitch)
{
    state.drawProgress = false;
    EngineRepaint(state, *s);
    EXPECT_EQ(s->requests.load(), 0);
}

TEST_F(ProgressPainting, TheSnapshotIsACopyOfThePartsTakingPart)
{
    state.drawProgress = true;
    EngineRepaint(state, *s);
    ASSERT_EQ(s->requests.load(), 1);

    TEngineProgressSnapshot snap;
    TakeEngineProgressSnapshot(*state.layout, state.input, 3000.0, 1500.0, snap);
    ASSERT_EQ(snap.parts.size(), 2u) << "the excluded part is not drawn";
    EXPECT_EQ(snap.parts[0].partIndex, 0);
    EXPECT_TRUE(snap.parts[0].onSheet);
    EXPECT_EQ(snap.parts[0].contours.size(), 2u);
    EXPECT_FALSE(snap.parts[1].onSheet) << "parked left of and below the sheet";
    // The worker moves on and then frees its sets: the snapshot keeps its own points.
    TranslatePart(state.layout->original, state.layout->originalCentres, 0, 1000, 1000);
    state.layout->original.clear();
    EXPECT_EQ(snap.parts[0].contours[0][0], (TTocka{100, 100}));
}

TEST_F(ProgressPainting, TheDrawingHasClosedStripsAndNoTexts)
{
    TEngineProgressSnapshot snap;
    TakeEngineProgressSnapshot(*state.layout, state.input, 3000.0, 1500.0, snap);
    TDrawList d;
    const TCanvasColours colours;
    BuildEngineProgressDrawing(snap, colours, d);
    ASSERT_EQ(d.items.size(), 3u);
    EXPECT_TRUE(d.texts.empty());
    EXPECT_EQ(d.items[0].colour, colours.part);
    EXPECT_EQ(d.items[1].colour, colours.hole);
    EXPECT_EQ(d.items[2].colour, colours.overlapping);
    EXPECT_EQ(d.items[0].count, 5u) << "closed: point 0 once more";
    EXPECT_EQ(d.vertices[0].y, -100.0) << "view coordinates";

    // The view draws it over the sheet.
    canvas_test::TSessionFixture f;
    TRecordingPainter p;
    PaintProgressSnapshot(*f.s, p, d);
    EXPECT_EQ(p.presents, 1);
    EXPECT_TRUE(p.texts.empty() || p.texts.size() < 10u);
}

TEST_F(ProgressPainting, AWorkerAskingForRepaintsWhileTheGuiPaints)
{
    state.drawProgress = true;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            // The worker changes its own sets between repaints, as a placement does.
            TranslatePart(state.layout->original, state.layout->originalCentres, 0, 200.0 + i, 150.0);
            EngineRepaint(state, *s);
        }
        done = true;
    });
    canvas_test::TSessionFixture f;
    int painted = 0;
    while (!done || painted == 0) {
        std::lock_guard<std::mutex> paint(s->paintLock);
        if (const std::shared_ptr<const TDrawList> d = s->Published()) {
            TRecordingPainter p;
            PaintProgressSnapshot(*f.s, p, *d);
            ++painted;
        }
    }
    worker.join();
    EXPECT_EQ(s->requests.load(), 200);
    ASSERT_TRUE(s->Published());
    EXPECT_EQ(s->Published()->vertices[0].x, 200.0 + 199 - 100.0) << "the last picture is the last position";
}

} // namespace
