#pragma once
// The engine calls of a nesting run, as one table: run control reaches the engine
// libraries only through it, so that tests can put fakes in place of the libraries.
// Every entry takes the engine's number (1 .. 5); an entry for an engine without that
// export (the cooperative session of engines 1, 2 and 3) does nothing.
//
// Threads: setParameters, prepareCooperative and cancelCooperative run on the GUI thread
// before the workers start, nest and cancelCooperative on a worker; up to three workers
// call nest at once. nest may throw (a fake does): the worker catches it.
#include "engines/core/EngineRun.h"
#include "model/GeometryTypes.h"

#include <functional>

class TNestingSession;

struct TEngineTable {
    std::function<void(int engine, TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                       const TockePatternsLayouts& initialCentrePoints)>
        setParameters;
    // One run on the worker's own two sets; the utilisation in percent (engines 2 and 3
    // give whole percent).
    std::function<double(int engine, PartsContoursList& partsSet, PartsContoursList& kerfSet,
                         const TEngineWorker& worker)>
        nest;
    std::function<void(int engine, int workerCount)> prepareCooperative;
    std::function<void(int engine)> cancelCooperative;
};

// The table of the engine libraries vlt1 … vlt5, bound at load time.
TEngineTable LinkedEngineTable();
