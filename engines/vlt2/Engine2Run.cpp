#include "engines/vlt2/Engine2Run.h"

#include "platform/DebugOutput.h"

void Engine2SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

int32_t Engine2AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& /*kerfSet*/, const TEngineWorker& /*worker*/)
{
    if (partsSet.empty())
        return 0;
    DebugOutput("VLT2: placement is not built yet; the run returns 0");
    return 0;
}
