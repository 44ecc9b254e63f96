#pragma once
// The data model of engine 3 ("TRIANGULAR" nesting): its own per-part record, the triangle
// kinds and position words it sorts parts by, and the message state of one run.
//
// Engine 3 works on one part set at a time with that set's centre table (the recorded
// centre of each part's outer-contour box); the run applies every move to its kerf set and
// to its part set, each with its own centre table, so that both stay in step.
#include "engines/core/EngineTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TMessageReporter;

namespace vlt3 {

// Engine 3's record of one part (not the session's record of the same name).
struct TPatternDXFParameters {
    int32_t itemID = 0;         // the part's number, written when it is placed
    int32_t tableID = 0;        // the sheet the part belongs to
    std::string triangleKind;   // one of the kinds below, or empty
    bool Rectangular = false;   // mostly rectangular
    bool Concave = false;       // the recorded centre lies outside the outer contour
    bool Circle = false;        // circular outer contour
};

using TPatternDXFParametersList = std::array<TPatternDXFParameters, MAX_PARTS>;

// Triangle kinds, stored and compared as these literal strings. An empty kind is placed
// like "Jednakostranicni".
inline constexpr const char* kKindRight = "Pravokutni";                // right-angled
inline constexpr const char* kKindEquilateral = "Jednakostranicni";    // box nearly square
inline constexpr const char* kKindShallow = "Jednakostranicni-plitki"; // elongated box
inline constexpr const char* kKindAcute = "Siljasti";                  // base shorter than both legs

// Side words (the side of the box the apex points to; "Up" is larger Y, "Right" larger X)
// and corner words (the empty corner of a right-angled part's box).
inline constexpr const char* kWordUp = "Up";
inline constexpr const char* kWordDown = "Down";
inline constexpr const char* kWordLeft = "Left";
inline constexpr const char* kWordRight = "Right";
inline constexpr const char* kWordUpLeft = "UpLeft";
inline constexpr const char* kWordUpRight = "UpRight";
inline constexpr const char* kWordDownLeft = "DownLeft";
inline constexpr const char* kWordDownRight = "DownRight";

// A triangle's position: the word is `position`; `second` is not written by engine 3.
struct TTrianglePosition {
    std::string position;
    std::string second;
};

// The messages of one run. The run owns one; a worker's messages go through the reporter
// (which hands them to the GUI thread). The out-of-memory box is shown once per run:
// outOfMemory records that the memory guard failed at least once.
struct TEngine3Messages {
    TEngine3Messages() = default;
    explicit TEngine3Messages(TMessageReporter* shownBy) : reporter(shownBy) {}

    TMessageReporter* reporter = nullptr;   // may be null: nothing is shown
    bool outOfMemory = false;
    bool outOfMemoryShown = false;
    // Test hook: runs inside the guarded part of every overlap search (a test makes it throw).
    std::function<void()> onOverlapSearch;

    // Shows a plain message box with the text (nothing without a reporter).
    void Message(const char* text) const;
    // Records a failed memory check and shows the out-of-memory box the first time in the run.
    void OutOfMemory();
};

} // namespace vlt3
