#pragma once
// The data model of engine 2 ("RECTANGULAR" nesting): the per-part record and the state of
// one run. A run owns its state; the worker's two sets are lent to it for the call.
//
// Sets: layout->original is the worker's part set (PartsSet), layout->kerf its kerf-check
// set (KerfSet); both hold the same parts under the same indices, and every move, turn and
// mirror of a run is applied to both.
#include "engines/core/EngineTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TMessageReporter;
class TNestingSession;

namespace vlt2 {

// The classification and placement data of one part.
struct RectItemRecord {
    int32_t itemID = 0;             // the part's number, written when it is placed
    int32_t tableID = 0;            // the sheet the part belongs to
    bool Rectangular = false;       // mostly rectangular
    bool Concave = false;           // the centre lies outside the outer contour
    bool Circle = false;            // near-square box and a circular outer contour
    int32_t tryCount = 0;           // placement attempts; 5 is the limit, 1000 marks a part given up
    int32_t startIndexSquare = 0;   // first candidate to try for a near-square part
    int32_t startIndexOther = 0;    // first candidate to try for any other part
};

using TRectItemRecords = std::array<RectItemRecord, MAX_PARTS>;

inline constexpr int32_t kTryLimit = 5;
inline constexpr int32_t kGivenUp = 1000;

// Test hooks of a run, on the run's thread: onPoll runs at every poll of the stop flag with
// the poll's number (1, 2, ...) before the flag is read; onOverlapSearch runs inside the
// guarded part of every overlap search (a test makes it throw).
struct TRectRunHooks {
    std::function<void(int poll)> onPoll;
    std::function<void()> onOverlapSearch;
};

// The state of one call.
struct RectRunState {
    TEngineInput input;                           // snapshot of the session at entry
    std::unique_ptr<TEngineLayout> layout;        // the lent sets, their centres, vertex data, mirror flags
    TRectItemRecords items{};
    TDynIntArray keptList;                        // parts that stay where they are
    TDynIntArray nestedList;                      // parts on the sheet, index order after each placement
    TDynIntArray nestOrder;                       // parts to place, in order of offer
    TockePatternsLayouts candidates;              // candidate positions of the current part's box centre

    double sheetWidth = 0.0;                      // as read at entry
    double sheetHeight = 0.0;
    double gap = 0.0;                             // itemsDistance
    double edge = 0.0;                            // edgeDistance
    bool noRotation = false;                      // the rotation step is 0
    double smallSide = 100000.0;
    double largeSide = 0.0;
    bool drawProgress = false;
    int32_t excludeSubitemsChoice = 0;
    bool ispraviPartsVertical = false;
    int32_t allRectangularPartsCount = 0;

    TNestingSession* session = nullptr;           // null in tests of single routines
    TMessageReporter* reporter = nullptr;         // the run's messages; may be null
    const std::atomic<bool>* stopFlag = nullptr;  // the session's AllThreadsClosed
    const TRectRunHooks* hooks = nullptr;
    int polls = 0;
    bool outOfMemoryShown = false;                // the out-of-memory box is shown once a run

    int PartCount() const;                        // parts of the part set, at most MAX_PARTS
    bool Present(int i) const;                    // the index addresses a part with an outer contour in both sets
    // One poll of the stop flag.
    bool StopRequested();
};

} // namespace vlt2
