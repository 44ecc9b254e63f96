#include "engines/vlt3/Engine3Run.h"

#include "platform/DebugOutput.h"

void Engine3SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

int32_t Engine3AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& /*kerfSet*/, const TEngineWorker& /*worker*/)
{
    if (partsSet.empty())
        return 0;
    DebugOutput("VLT3: placement is not built yet; the run returns 0");
    return 0;
}
