// Exported functions of the nesting engine library vlt2: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt2/Vlt2Interface.h"

#include "engines/vlt2/Engine2Run.h"
#include "platform/DebugOutput.h"

#include <exception>
#include <string>

namespace {

// Runs f; an exception is written to the debug output.
template <typename F>
bool Guarded(const char* name, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        DebugOutput(std::string("VLT2 ") + name + " EXCEPTION: " + e.what());
    } catch (...) {
        DebugOutput(std::string("VLT2 ") + name + " EXCEPTION: unknown failure");
    }
    return false;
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
