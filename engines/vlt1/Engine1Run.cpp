#include "engines/vlt1/Engine1Run.h"


void Engine1SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

long double Engine1AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunIrregularSetUpOnly("VLT1", EngineLibraryGlobals(), nullptr, partsSet, kerfSet, worker);
}
