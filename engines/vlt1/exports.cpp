// Exported functions of the nesting engine library vlt1: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt1/Vlt1Interface.h"

#include "engines/core/ExportGuard.h"
#include "engines/vlt1/Engine1Run.h"

namespace {

template <typename F>
bool Guarded(const char* name, F&& f)
{
    return GuardedExport("VLT1", name, static_cast<F&&>(f));
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetParameters_1(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints)
{
    Guarded("SetParameters", [&] { Engine1SetParameters(session, irregularSheet, initialCentrePoints); });
}

VLTDLL_EXPORT long double VLTDLL_AutomaticNestingFunction_1(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker)
{
    long double result = 0;
    if (!Guarded("AutomaticNestingFunction", [&] { result = Engine1AutomaticNesting(partsSet, kerfSet, worker); }))
        return 0;
    return result;
}
