#include "engines/vlt4/Engine4Run.h"

#include "engines/core/CooperativeSession.h"

void Engine4SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
    CoopCreateLock(LibraryCooperativeSession());
}

long double Engine4AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunIrregularSetUpOnly("VLT4", EngineLibraryGlobals(), &LibraryCooperativeSession(), partsSet, kerfSet, worker);
}
