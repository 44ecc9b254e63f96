// Exported functions of the nesting engine library vlt3: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt3/Vlt3Interface.h"

#include "engines/core/ExportGuard.h"
#include "engines/vlt3/Engine3Run.h"

namespace {

template <typename F>
bool Guarded(const char* name, F&& f)
{
    return GuardedExport("VLT3", name, static_cast<F&&>(f));
}

} // namespace

VLTDLL_EXPORT void VLTDLL_SetParameters_3(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints)
{
    Guarded("SetParameters", [&] { Engine3SetParameters(session, irregularSheet, initialCentrePoints); });
}

VLTDLL_EXPORT int32_t VLTDLL_AutomaticNestingFunction_3(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker)
{
    int32_t result = 0;
    if (!Guarded("AutomaticNestingFunction", [&] { result = Engine3AutomaticNesting(partsSet, kerfSet, worker); }))
        return 0;
    return result;
}
