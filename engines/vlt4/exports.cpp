// Exported functions of the nesting engine library vlt4: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt4/Vlt4Interface.h"

#include "engines/core/CooperativeSession.h"
#include "engines/vlt4/Engine4Run.h"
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
        DebugOutput(std::string("VLT4 ") + name + " EXCEPTION: " + e.what());
    } catch (...) {
        DebugOutput(std::string("VLT4 ") + name + " EXCEPTION: unknown failure");
    }
    CoopCancel(LibraryCooperativeSession());
    return false;
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetParameters_4(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints)
{
    Guarded("SetParameters", [&] { Engine4SetParameters(session, irregularSheet, initialCentrePoints); });
}

VLTDLL_EXPORT long double VLTDLL_AutomaticNestingFunction_4(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker)
{
    long double result = 0;
    if (!Guarded("AutomaticNestingFunction", [&] { result = Engine4AutomaticNesting(partsSet, kerfSet, worker); }))
        return 0;
    return result;
}

VLTDLL_EXPORT void VLTDLL_PrepareCooperativeSession_4(int32_t workerCount)
{
    Guarded("PrepareCooperativeSession", [&] { CoopPrepare(LibraryCooperativeSession(), workerCount); });
}

VLTDLL_EXPORT void VLTDLL_CancelCooperativeSession_4()
{
    Guarded("CancelCooperativeSession", [] { CoopCancel(LibraryCooperativeSession()); });
}

VLTDLL_EXPORT double VLTDLL_GetExpectedMinimumUtilization_4()
{
    double value = 0.0;
    Guarded("GetExpectedMinimumUtilization",
            [&] { value = CoopExpectedMinimumUtilization(LibraryCooperativeSession()); });
    return value;
}
