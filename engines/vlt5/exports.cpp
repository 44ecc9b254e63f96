// Exported functions of the nesting engine library vlt5: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt5/Vlt5Interface.h"

#include "engines/core/ExportGuard.h"
#include "engines/core/CooperativeSession.h"
#include "engines/vlt5/Engine5Run.h"

namespace {

// A failure cancels the cooperative session, so that the other workers leave its barrier.
template <typename F>
bool Guarded(const char* name, F&& f)
{
    return GuardedExport("VLT5", name, static_cast<F&&>(f), [] { CoopCancel(LibraryCooperativeSession()); });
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
