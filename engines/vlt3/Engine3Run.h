#pragma once
// Engine 3's run as the library's exports call it: "TRIANGULAR" nesting of one worker's
// parts on one sheet. Parts are placed one at a time in rows from the lower left corner,
// each on the first candidate point of its triangle kind where it lies inside the sheet
// without crossing a placed part; neighbours are turned by 180 degrees or mirrored so that
// they interlock, every placed part slides towards Y = 0, and three compaction passes
// slide the finished layout towards the sheet corner. Parts that find no place are parked
// left of and below the sheet.
//
// The run reads a snapshot of the session taken at its entry (TEngineInput), moves, turns
// and mirrors the parts of both lent sets alike, and writes only the session fields of its
// contract, under the session's engine lock. Its progress pictures, test lists and pauses
// exist only while the session's DRAW_TEST was set at the entry.
#include "engines/core/EngineRun.h"
#include "engines/core/PartOrder.h"
#include "engines/vlt3/Engine3Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TNestingSession;
class TStageTestView;

// The parameter function of the library.
void Engine3SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 3 for one worker; the utilisation of the used length of the
// sheet in whole percent (0 for an empty part set, or when the parameter function was not
// called). The worker is not consulted: engine 3 has no tuning and no random choice.
int32_t Engine3AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);

namespace vlt3 {

// Test hooks of a run, on the run's thread: onPoll runs at every poll of the stop flag with
// the poll's number (1, 2, ...) before the flag is read.
struct TEngine3Hooks {
    std::function<void(int poll)> onPoll;
};

// The words the placement loop carries from part to part.
struct TNestingItemInfo {
    TRectPoints corners{};                // box of the last placed part (kerf set)
    TTrianglePosition trianglePosition;   // its position word
};

// The state of one call. The worker's two sets are lent to layout for the call:
// layout->original is the part set, layout->kerf the kerf set, with their centre tables,
// vertex lists, vertex angle tables and mirror permissions.
struct Engine3RunState {
    TEngineInput input;                           // snapshot of the session at entry
    std::unique_ptr<TEngineLayout> layout;
    TPatternDXFParametersList records{};
    std::array<bool, MAX_PARTS> overlapFlags{};   // the part's last overlap test found one
    TDynIntArray keptList;                        // parts left where they are
    TDynIntArray placedList;                      // kept parts, then the parts placed in placing order
    TDynIntArray orderList;                       // parts to place, in the order they are tried
    TockePatternsLayouts candidates;              // candidate centres of the current part
    // The box of every part's outer contour in the kerf set, kept current by every move,
    // turn and mirroring of the run (the overlap tests read it).
    std::vector<TRectPoints> kerfBoxes;

    // Values read once at entry.
    double gap = 0.0;                             // itemsDistance
    double edge = 0.0;                            // edgeDistance
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    bool drawProgress = false;                    // DRAW_TEST at entry: pictures and pauses
    bool ispraviPartsVertical = false;            // true once the quarter turns are done
    bool stop = false;                            // the stop flag was seen during placement

    // Words of the placement loop.
    TTrianglePosition currentWord;
    TTrianglePosition firstRowWord;
    TTrianglePosition lastSideWord;               // last placed part's word by TrianglePositionOf
    TTrianglePosition lastCornerWord;             // ... by TriangleCornerPositionOf
    TNestingItemInfo lastPlaced;
    int firstRowSource = 0;                       // part whose corner word the first row takes

    TNestingSession* session = nullptr;           // null in tests of single routines
    const std::atomic<bool>* stopFlag = nullptr;  // the session's AllThreadsClosed
    const TEngine3Hooks* hooks = nullptr;
    int polls = 0;
    TEngine3Messages messages;
    // The drawing test's candidate and region lists; only while drawProgress.
    std::shared_ptr<TStageTestView> testView;

    int PartCount() const;                        // parts of the part set, at most MAX_PARTS
    bool Present(int i) const;                    // the index addresses a part with an outer contour in both sets
    bool ToNest(int i) const;                     // present and taking part in nesting
    // One poll of the stop flag.
    bool StopRequested();
};

// The run on the given session and parameters; hooks (may be null) observe the polls of the
// stop flag.
int32_t RunEngine3(TNestingSession& session, const TEngineParameters& parameters, PartsContoursList& partsSet,
                   PartsContoursList& kerfSet, const TEngine3Hooks* hooks = nullptr);

// The order in which the parts are tried: descending whole-number sum of the kerf box's
// width and height, by the runs' exchange passes (engines/core/PartOrder.h).
using ::OrderByBoxSum;
using ::OrderByKeys;

// The orientation tables of right-angled parts: what to do with the current part, from the
// reference word (the last placed part's above the first row, the first-row word in it)
// and the part's own corner word.
enum class TOrientAction { None, Turn, Mirror, MirrorThenTurn, TurnThenMirror };
TOrientAction RightAngledUpperRowAction(const std::string& last, const std::string& current);
TOrientAction RightAngledFirstRowAction(const std::string& firstRow, const std::string& current);
// The first right-angled part of an empty sheet, by the first-row word.
TOrientAction RightAngledFirstPartAction(const std::string& firstRow);

// The placement loop over s.orderList (the set-up must have run).
void PlacementLoop(Engine3RunState& s);

// The three compaction passes over s.placedList (left, down, left), each part by up to
// 1501 steps of 1 mm while it stays inside the sheet without overlap. When
// onlyKept, only the kept parts move. Ends early when the stop flag is seen.
void CompactLayout(Engine3RunState& s, bool onlyKept);

// After the compaction: the parts left off are offered to the free area of the sheet
// (engines/core/GapFill.h) through the run's own moves, turns and fit test; a part that
// finds a place joins s.placedList. Ends early when the stop flag is seen.
void FillFreeAreaWithLeftOffParts(Engine3RunState& s);

} // namespace vlt3
