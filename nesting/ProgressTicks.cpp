/*
 * Turns one-second ticks into answers for the progress window and reads the three worker slots for
 * it. The clock's two counters are the only state kept between ticks; the caller supplies through
 * the input whether a result exists.
 */
#include "nesting/ProgressTicks.h"

#include "model/NestingSession.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"

int ComplexMixTimeLimitMinutes(int32_t loadedParts)
{
    if (loadedParts < 100)
        return 5;
    if (loadedParts < 200)
        return 10;
    return 15;
}

TProgressTickAnswer TProgressTicks::Tick(const TProgressTickInput& in)
{
    TProgressTickAnswer a;
    // 1.
    ++nestingSeconds;
    if (nestingSeconds >= 60) {
        nestingSeconds = 0;
        ++nestingMinutes;
    }
    const std::string type = UpperAscii(in.nestingType);
    // 2.
    if (type == "COMPLEX MIX" && nestingMinutes >= ComplexMixTimeLimitMinutes(in.loadedParts)) {
        // Set before the result is looked at: 150 parts without a result turn red at 10:00 and
        // fall through to the later steps.
        a.turnStatusRed = true;
        if (in.anyResult) {
            a.stop = true;
            return a;
        }
    }
    // 3, 4.
    if (nestingMinutes > 5)
        a.keepCandidatePoints = true;
    // Whole minutes are compared, so this first holds at 16:00, not 15:01.
    if (nestingMinutes > 15)
        a.turnStatusRed = true;
    // 5.
    if (type == "PROFILES" && nestingSeconds > 2)
        a.stop = true;
    return a;
}

// 485 still grows to 486, and 486 goes back to 0.
int NextProgressBarWidth(int width) { return width > 485 ? 0 : width + 1; }

std::string ProgressClockText(int minutes, int seconds)
{
    // "%u": the counters never go below 0; a negative value shows as 0 rather than wrapping.
    return std::to_string(minutes > 0 ? minutes : 0) + " : " + std::to_string(seconds > 0 ? seconds : 0);
}

bool AnyEngineWorkerRunning(const TNestingSession& s)
{
    // An empty worker slot counts as not running.
    for (const TVltThread* t : {s.BMDThread1, s.BMDThread2, s.BMDThread3})
        if (t && t->Running())
            return true;
    return false;
}

bool AnyFinishedWorkerResult(const TNestingSession& s)
{
    const TVltThread* workers[3] = {s.BMDThread1, s.BMDThread2, s.BMDThread3};
    const double* figures[3] = {&s.nestingUtilizationThread1, &s.nestingUtilizationThread2,
                                &s.nestingUtilizationThread3};
    // Running() is tested first, so short-circuiting keeps a running worker's figure unread; an
    // empty slot counts as ended.
    for (int n = 0; n < 3; ++n)
        if ((!workers[n] || !workers[n]->Running()) && *figures[n] > 0.0)
            return true;
    return false;
}
