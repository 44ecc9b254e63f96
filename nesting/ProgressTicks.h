#pragma once
// The clock of the automatic-nesting progress window and what its ticks decide, without
// the window: the one-second tick (elapsed minutes and seconds, the time limit of a
// "COMPLEX MIX" run, the flag that tells the engines to keep their candidate points, the
// red status, the close of a "PROFILES" run) and the moving bar's width. The window
// applies the answers: it turns its status red, sets the session's flag and runs its Stop
// routine. GUI-free and thread-free; every call comes on the GUI thread.
#include <cstdint>
#include <string>

class TNestingSession;

// What one tick reads.
struct TProgressTickInput {
    std::string nestingType;    // NESTING_TYPE, compared in upper case
    int32_t loadedParts = 0;    // AllLoadedPartsCount
    bool anyResult = false;     // some worker ended with a utilisation above 0
};

// What one tick asks the window to do.
struct TProgressTickAnswer {
    bool turnStatusRed = false;
    bool keepCandidatePoints = false;   // keepExistingMatrixPoints := 1
    bool stop = false;                  // stop the clock and run the Stop routine
};

// The time limit of a "COMPLEX MIX" run in minutes: 5 below 100 loaded parts, 10 below
// 200, else 15.
int ComplexMixTimeLimitMinutes(int32_t loadedParts);

class TProgressTicks {
public:
    // Whole minutes elapsed and the seconds within the current minute.
    int nestingMinutes = 0;
    int nestingSeconds = 0;

    void Reset() { nestingMinutes = nestingSeconds = 0; }

    // One second has passed:
    // 1. the seconds count up; at 60 they become 0 and a minute is added;
    // 2. "COMPLEX MIX" at or past its time limit: the status turns red, and when a result
    //    exists the run stops and nothing further is decided on this tick (a run without a
    //    result goes on);
    // 3. past five minutes (from the sixth), any type: the engines keep their points;
    // 4. past fifteen minutes, any type: the status turns red;
    // 5. "PROFILES": past two seconds the window closes (the profile layout nesting ran on
    //    the GUI thread before the first tick).
    TProgressTickAnswer Tick(const TProgressTickInput& in);
};

// The moving bar's next width: one pixel wider each tick, back to 0 once it is above 485
// (it shows 0 .. 486).
int NextProgressBarWidth(int width);

// The window's own clock text, "minutes : seconds" ("%u : %u").
std::string ProgressClockText(int minutes, int seconds);

// True when an engine worker of the session (BMDThread1 … 3) runs.
bool AnyEngineWorkerRunning(const TNestingSession& s);

// True when a worker that has ended left a utilisation above 0. A running worker's
// figure is not read: it writes it on its own thread, and only its end publishes it.
bool AnyFinishedWorkerResult(const TNestingSession& s);
