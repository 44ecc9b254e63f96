// Exported functions of the nesting engine library vlt4: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt4/Vlt4Interface.h"

#include "engines/core/ExportGuard.h"
#include "engines/core/CooperativeSession.h"
#include "engines/vlt4/Engine4Run.h"

namespace {

// A failure cancels the cooperative session, so that the other workers leave its barrier.
template <typename F>
bool Guarded(const char* name, F&& f)
{
    return GuardedExport("VLT4", name, static_cast<F&&>(f), [] { CoopCancel(LibraryCooperativeSession()); });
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
