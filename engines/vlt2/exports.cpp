// Exported functions of the nesting engine library vlt2: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt2/Vlt2Interface.h"

#include "engines/core/ExportGuard.h"
#include "engines/vlt2/Engine2Run.h"

namespace {

template <typename F>
bool Guarded(const char* name, F&& f)
{
    return GuardedExport("VLT2", name, static_cast<F&&>(f));
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetParameters_2(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints)
{
    Guarded("SetParameters", [&] { Engine2SetParameters(session, irregularSheet, initialCentrePoints); });
}

VLTDLL_EXPORT int32_t VLTDLL_AutomaticNestingFunction_2(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker)
{
    int32_t result = 0;
    if (!Guarded("AutomaticNestingFunction", [&] { result = Engine2AutomaticNesting(partsSet, kerfSet, worker); }))
        return 0;
    return result;
}
