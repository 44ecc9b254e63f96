// Exported functions of the nesting engine library vlt1: a guard, a call into the tested
// run, nothing else.
#include "engines/vlt1/Vlt1Interface.h"

#include "engines/vlt1/Engine1Run.h"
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
        DebugOutput(std::string("VLT1 ") + name + " EXCEPTION: " + e.what());
    } catch (...) {
        DebugOutput(std::string("VLT1 ") + name + " EXCEPTION: unknown failure");
    }
    return false;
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
