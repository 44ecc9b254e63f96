// Exported functions of the nesting engine library vlt5: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt5/Vlt5Interface.h"

#include "engines/core/CooperativeSession.h"
#include "engines/vlt5/Engine5Run.h"
#include "platform/DebugOutput.h"

#include <exception>
#include <string>

namespace {

// Runs f; an exception is written to the debug output and the cooperative session is cancelled, so that the other workers leave its barrier.
template <typename F>
bool Guarded(const char* name, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        DebugOutput(std::string("VLT5 ") + name + " EXCEPTION: " + e.what());
    } catch (...) {
        DebugOutput(std::string("VLT5 ") + name + " EXCEPTION: unknown failure");
    }
    CoopCancel(LibraryCooperativeSession());
    return false;
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetParameters_5(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints)
{
    Guarded("SetParameters", [&] { Engine5SetParameters(session, irregularSheet, initialCentrePoints); });
}

VLTDLL_EXPORT long double VLTDLL_AutomaticNestingFunction_5(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker)
{
    long double result = 0;
    if (!Guarded("AutomaticNestingFunction", [&] { result = Engine5AutomaticNesting(partsSet, kerfSet, worker); }))
        return 0;
    return result;
}

VLTDLL_EXPORT void VLTDLL_PrepareCooperativeSession_5(int32_t workerCount)
{
    Guarded("PrepareCooperativeSession", [&] { CoopPrepare(LibraryCooperativeSession(), workerCount); });
}

VLTDLL_EXPORT void VLTDLL_CancelCooperativeSession_5()
{
    Guarded("CancelCooperativeSession", [] { CoopCancel(LibraryCooperativeSession()); });
}

VLTDLL_EXPORT double VLTDLL_GetExpectedMinimumUtilization_5()
{
    double value = 0.0;
    Guarded("GetExpectedMinimumUtilization",
            [&] { value = CoopExpectedMinimumUtilization(LibraryCooperativeSession()); });
    return value;
}
