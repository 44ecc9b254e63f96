// The check after an automatic run on sessions built in code: the overlap pass, the choice
// of preparation, failures of the preparation, the lock it runs under, and the colour switch
// after opening a very large job. The check on a worker while this thread paints the sheet
// view is in test_post_run_check_threads.cpp.
#include "PostRunLayout.h"

#include "nesting/PostRunCheck.h"

#include "canvas/SheetView.h"
#include "parts/PartPreparation.h"
#include "tests/canvas/CanvasTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using canvas_test::Rect;
using canvas_test::TSessionFixture;
using post_run_test::Layout;

namespace {

// Drives the post-run check with a recording, throwing or real preparation callback and inspects
// what the session holds before, during and after it. The table below feeds one parameterised
// test, which builds a layout, applies the row's deletion or shift, and captures marks and focus
// inside the callback. Further tests cover the flags passed to the callback, exceptions leaving
// it, the mutex held around it, and the separate decision to switch colours off after opening.
// Capturing inside the callback matters because the real preparation resets the focus.
struct OverlapCase {
    const char* name;
    bool checkOn;
    std::vector<std::pair<int, int>> overlapping;
    int deleted;  // -1: none
    int offSheet; // -1: none; moved 3000 mm left, with the part it overlaps
    std::set<int> marked;
    int focused;
    double dx = 50.0, dy = 30.0; // the shift of each overlapping pair's second part
};

class PostRunOverlap : public ::testing::TestWithParam<OverlapCase> {};

} // namespace

TEST_P(PostRunOverlap, MarksAndFocusBeforeThePreparation)
{
    const OverlapCase& c = GetParam();
    Layout L(c.overlapping, c.dx, c.dy);
    L.s().chckOverlappedAfterNestingCheck = c.checkOn;
    // A part counts as deleted when its entry holds its own index, so part 7 is deleted by storing
    // 7 at position 7.
    if (c.deleted >= 0)
        L.s().deletedPatternIndex[static_cast<size_t>(c.deleted)] = c.deleted;
    if (c.offSheet >= 0)
        for (auto [a, b] : c.overlapping)
            if (a == c.offSheet || b == c.offSheet) {
                // Both parts of the pair move by the same amount, so they still overlap each
                // other. Only their place off the sheet can then keep them unmarked.
                L.Shift(a, -3000.0);
                L.Shift(b, -3000.0);
            }
    L.s().mouseMovePressed = true; // a drag left over from before the run is dropped
    int calls = 0;
    std::set<int> markedAtPreparation;
    // Starts at -2, which is neither "no focus" (-1) nor a part index, so a callback that never
    // ran cannot pass as an unfocused one.
    int focusedAtPreparation = -2;
    const TPostRunCheckResult r = RunPostNestingCheck(L.s(), nullptr, [&](const TPostRunPreparation&) {
        ++calls;
        // Copied here rather than after the call, which proves that marking and focusing were
        // finished before the preparation began.
        markedAtPreparation = L.Marked();
        focusedAtPreparation = L.s().CurrIndex;
    });
    EXPECT_EQ(calls, 1) << "the preparation always follows";
    EXPECT_TRUE(r.prepared);
    EXPECT_FALSE(L.s().mouseMovePressed);
    EXPECT_EQ(markedAtPreparation, c.marked);
    EXPECT_EQ(focusedAtPreparation, c.focused);
    // The result repeats the focus, with -1 when nothing was marked, so callers can still read it
    // after the session's focus has changed.
    EXPECT_EQ(r.lastOverlapping, c.focused);
}

// Focus goes to the second part of the last overlapping pair: {1, 2} and {5, 8} mark four parts
// and end on 8. When one part of a pair is deleted, its partner is not marked either, so deleting
// 7 leaves 3 clean. A shift of 50 along one axis still overlaps, while 100 only brings the
// outlines together and does not count. The row name becomes part of the test name, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PostRunCheck, PostRunOverlap,
    ::testing::Values(OverlapCase{"CheckOffOnlyPrepares", false, {{3, 7}}, -1, -1, {}, -1},
                      OverlapCase{"NothingOverlaps", true, {}, -1, -1, {}, -1},
                      OverlapCase{"ThreeAndSevenBothMarkedSevenFocused", true, {{3, 7}}, -1, -1, {3, 7}, 7},
                      OverlapCase{"TheLastOfTwoPairsIsFocused", true, {{1, 2}, {5, 8}}, -1, -1, {1, 2, 5, 8}, 8},
                      // A copy half way up (or across) its source: the outlines run along each
                      // other and never cross.
                      OverlapCase{"CopyHalfWayUpBothMarked", true, {{3, 7}}, -1, -1, {3, 7}, 7, 0.0, 50.0},
                      OverlapCase{"CopyHalfWayAcrossBothMarked", true, {{3, 7}}, -1, -1, {3, 7}, 7, 50.0, 0.0},
                      OverlapCase{"CopyJustAboveIsNoOverlap", true, {{3, 7}}, -1, -1, {}, -1, 0.0, 100.0},
                      OverlapCase{"ADeletedPartIsSkipped", true, {{3, 7}}, 7, -1, {}, -1},
                      OverlapCase{"AnOffSheetPairIsSkipped", true, {{3, 7}}, -1, 7, {}, -1}),
    [](const ::testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

TEST(PostRunCheck, PreparationChoiceFollowsTheKerfSetAndThePointCount)
{
    // One expected value, full, serves two flags, because rebuilding everything and dropping the
    // kerf-check set are expected to go together.
    struct Case {
        const char* name;
        bool kerfSetEmpty;
        int points;
        bool full;
    };
    // The limit is inclusive: an empty set with 100000 points gets the full preparation and 100001
    // does not. A set that still has entries rules it out even for 1000 points.
    for (const Case c : {Case{"EmptySetSmallJob", true, 1000, true}, Case{"EmptySetAtTheLimit", true, 100000, true},
                         Case{"EmptySetAboveTheLimit", true, 100001, false}, Case{"SetKeptSmallJob", false, 1000, false}}) {
        Layout L;
        if (c.kerfSetEmpty)
            L.s().PartsContoursListKERF_CHECK.clear();
        // The point count is written directly, so the limit is tested without building contours of
        // that size.
        L.s().allItemsPointsCount = c.points;
        TPostRunPreparation seen;
        // A null lock is accepted, and the check then runs without one.
        RunPostNestingCheck(L.s(), nullptr, [&](const TPostRunPreparation& p) { seen = p; });
        EXPECT_EQ(seen.rebuildAll, c.full) << c.name;
        EXPECT_EQ(seen.dropKerfCheck, c.full) << c.name;
        // Expected in every row, whatever the set and the point count.
        EXPECT_TRUE(seen.arrangeUnplaced) << c.name;
    }
}

TEST(PostRunCheck, AThrowingPreparationIsSwallowedAndTheMarksStay)
{
    // The overlap option is not set here, so the marks expected below rely on the layout starting
    // with it on.
    Layout L({{3, 7}});
    const TPostRunCheckResult a =
        RunPostNestingCheck(L.s(), nullptr, [](const TPostRunPreparation&) { throw std::runtime_error("Error 8844"); });
    EXPECT_FALSE(a.prepared);
    // The text of a standard exception is passed on unchanged.
    EXPECT_EQ(a.failure, "Error 8844");
    // The marks were set before the callback threw, and the failure does not roll them or the
    // focus back.
    EXPECT_EQ(L.Marked(), (std::set<int>{3, 7}));
    EXPECT_EQ(L.s().CurrIndex, 7);
    TPostRunCheckResult b;
    // An int carries no message, so this covers exceptions not derived from std::exception. The
    // result must still give some failure text.
    EXPECT_NO_THROW(b = RunPostNestingCheck(L.s(), nullptr, [](const TPostRunPreparation&) { throw 42; }));
    EXPECT_FALSE(b.prepared);
    EXPECT_FALSE(b.failure.empty());
}

TEST(PostRunCheck, TheRealPreparationFollowsTheCheckAndEndsWithNoFocus)
{
    Layout L({{3, 7}});
    // The flags chosen by the check are forwarded as they come. The layout has its kerf-check set,
    // so no full rebuild is requested.
    const TPostRunCheckResult r = RunPostNestingCheck(L.s(), nullptr, [&](const TPostRunPreparation& p) {
        PrepareParts(L.s(), p.rebuildAll, p.dropKerfCheck, p.arrangeUnplaced, L.s().NESTING_TYPE);
    });
    EXPECT_TRUE(r.prepared) << r.failure;
    // The result keeps 7 from the overlap pass, although the preparation has since put the
    // session's focus back to -1.
    EXPECT_EQ(r.lastOverlapping, 7);
    EXPECT_EQ(L.s().CurrIndex, -1);
    EXPECT_EQ(L.s().CurrFunction, "Select");
    // Nine entries, one for each part of the layout; a dropped set would not keep this size.
    EXPECT_EQ(L.s().PartsContoursListKERF_CHECK.size(), 9u) << "the existing kerf-check set is kept";
}

TEST(PostRunCheck, CheckAndPreparationRunUnderTheGivenLock)
{
    Layout L({{3, 7}});
    std::mutex paintLock;
    bool lockedDuringPreparation = false;
    RunPostNestingCheck(L.s(), &paintLock, [&](const TPostRunPreparation&) {
        // The probe needs another thread, since calling try_lock on a std::mutex the same thread
        // already owns is undefined. The async policy forces that thread, and get() waits for its
        // answer while the callback is still running.
        lockedDuringPreparation = !std::async(std::launch::async, [&] {
                                       const bool got = paintLock.try_lock();
                                       // If the probe does obtain the mutex, it has to release it
                                       // on the same thread, or the later try_lock would fail for
                                       // the wrong reason.
                                       if (got)
                                           paintLock.unlock();
                                       return got;
                                   }).get();
    });
    EXPECT_TRUE(lockedDuringPreparation);
    // Taken on the test's own thread, which by now must no longer own the mutex.
    EXPECT_TRUE(paintLock.try_lock()) << "released at the end";
    paintLock.unlock();
}

TEST(PostRunCheck, ColoursGoOffAfterOpeningOnlyForLargeJobsThatAreNotProfiles)
{
    struct Case {
        const char* name;
        const char* type;
        int points;
        bool coloursOn;
        bool off;
    };
    // Here the limit itself keeps its colours: 300000 stays on and 300001 goes off. The profile
    // exemption ignores letter case. With colours already off the answer is false even at 400000
    // points, because the return value reports a switch, not the state.
    for (const Case c : {Case{"ComplexMixAboveTheLimit", "COMPLEX MIX", 300001, true, true},
                         Case{"ComplexMixAtTheLimit", "COMPLEX MIX", 300000, true, false},
                         Case{"ProfilesKeepTheirColours", "PROFILES", 300001, true, false},
                         Case{"ProfilesInLowerCase", "Profiles", 300001, true, false},
                         Case{"ColoursAlreadyOff", "RECTANGULAR", 400000, false, false}}) {
        // A fresh session for each row, so that no row inherits another's type or count.
        TNestingSession s;
        s.NESTING_TYPE = c.type;
        s.allItemsPointsCount = c.points;
        EXPECT_EQ(SwitchColoursOffAfterOpen(s, c.coloursOn), c.off) << c.name;
    }
}

