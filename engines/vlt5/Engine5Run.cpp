#include "engines/vlt5/Engine5Run.h"

#include "engines/core/CooperativeSession.h"

void Engine5SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
    CoopCreateLock(LibraryCooperativeSession());
}

long double Engine5AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunIrregularSetUpOnly("VLT5", EngineLibraryGlobals(), &LibraryCooperativeSession(), partsSet, kerfSet, worker);
}
