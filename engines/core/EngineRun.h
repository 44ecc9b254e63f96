#pragma once
// The engine library interface shared by vlt1 … vlt5 and the run frame of the
// irregular-part engines (5, 4 and 1): the library globals the parameter function sets,
// the worker a nesting call runs for, the per-call run state, and the shared set-up that
// every irregular-part engine runs before its own placement.
//
// Threads: the parameter function runs on the GUI thread before any worker starts; each
// nesting call runs on its worker with its own run state and its own part sets, and takes
// copies of the library globals at entry. The session fields a worker writes go through
// the session's engine lock (see TNestingSession::engineFieldsMutex); the stop flag is the
// session's atomic AllThreadsClosed.
#include "engines/core/CooperativeSession.h"
#include "engines/core/EngineTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TNestingSession;

// The per-worker tuning of engines 4 and 1, chosen by the worker's name.
struct ThreadTuningRow {
    double stepValue = 3.2;
    double gridParameter = 12.0;
};

// The worker a nesting call runs for (the thread component's stand-in at the library
// boundary) and the values a run would otherwise take from the machine or the clock, so a
// run can be reproduced.
struct TEngineWorker {
    std::string name = "BMDThread1";   // "BMDThread1" … "BMDThread3" select worker and tuning row
    uint64_t seed = 0;                 // random seed of the worker's generator; 0: from the system
    int cpuSpeedMHz = -1;              // -1: the session's CPUSpeed
    int turbo = -1;                    // -1: the session's TURBO_Boosted_CPU; 0 or 1 override it
    double keepExistingMatrixPointsAfterSeconds = 300.0;   // when the candidate field is kept
    // When given, an engine that counts its work replaces it by its named figures at the end
    // of the call (engine 5: its array run's counts); others leave it as it is.
    std::vector<std::pair<std::string, double>>* figures = nullptr;
};

// Worker 1 … 3 by name ("BMDThread1" …); an unknown name is worker 1.
int WorkerNumber(std::string_view name);
// The tuning row of the worker's name (exact comparison); an unknown name gets worker 1's.
ThreadTuningRow TuningRowFor(std::string_view name);

// The globals of one engine library (each library links its own copy of the core).
struct TEngineLibraryGlobals {
    std::mutex lock;   // guards the three fields below
    TNestingSession* session = nullptr;
    TockePatternsLayouts irregularSheetCopy;
    TockePatternsLayouts centrePointsCopy;
};
TEngineLibraryGlobals& EngineLibraryGlobals();

// The parameter function: stores the session pointer and replaces both copies by full
// copies of the arguments (an empty array gives an empty copy).
void EngineSetParameters(TEngineLibraryGlobals& globals, TNestingSession* session,
                         const TockePatternsLayouts& irregularSheet, const TockePatternsLayouts& initialCentres);

// What one run takes of the globals at its entry.
struct TEngineParameters {
    TNestingSession* session = nullptr;
    TockePatternsLayouts irregularSheet;
    TockePatternsLayouts centrePoints;
};
TEngineParameters TakeEngineParameters(TEngineLibraryGlobals& globals);
// The same at a run's entry: without a session (the parameter function was not called)
// it writes the debug line "<tag>: no session; ..." and the caller returns 0.
TEngineParameters TakeRunParameters(TEngineLibraryGlobals& globals, const char* tag);
// The entry of every engine call: an empty part set takes no parameters (the session is
// null then, and nothing is written); otherwise TakeRunParameters. The call returns 0
// when the session is null.
TEngineParameters TakeEntryParameters(TEngineLibraryGlobals& globals, const char* tag,
                                      const PartsContoursList& partsSet);

// An engine's nesting call through its entry (TakeEntryParameters): run(session,
// parameters) gives the result; without a session the result is 0 of run's type.
template <typename Run>
auto RunEngineEntry(TEngineLibraryGlobals& globals, const char* tag, const PartsContoursList& partsSet, Run&& run)
    -> decltype(run(std::declval<TNestingSession&>(), std::declval<const TEngineParameters&>()))
{
    const TEngineParameters parameters = TakeEntryParameters(globals, tag, partsSet);
    if (!parameters.session)
        return 0;
    return run(*parameters.session, parameters);
}

// The state of one call of engines 5, 4 and 1: private to the call and its thread.
struct EngineRunState {
    explicit EngineRunState(const std::atomic<bool>* stopFlag) : control(stopFlag) {}

    TEngineInput input;                            // snapshot of the session at entry
    std::unique_ptr<TEngineLayout> layout;         // the worker's sets, records and tables
    std::array<bool, MAX_PARTS> partFlags{};       // true: the part's position is not valid
    std::vector<double> partRotationAngles = std::vector<double>(MAX_PARTS + 1, 0.0);
    TDynIntArray keptList;                         // parts that stay where they are
    TDynIntArray nestOrder;                        // order of offer (engine-specific)
    // Working values.
    double gap = 0.0;
    double edge = 0.0;
    double workingWidth = 0.0;
    double workingHeight = 0.0;
    double savedWidth = 0.0;
    double savedHeight = 0.0;
    // Per-worker values (each worker's run has its own).
    bool drawProgress = false;
    int32_t excludeSubitemsChoice = 0;
    bool ispraviPartsVertical = false;
    double sizeThreshold = 0.0;
    double scrapRatio = 0.0;
    int worker = 1;
    ThreadTuningRow tuning;
    int cpuSpeedMHz = 0;
    bool turbo = false;
    double keepExistingMatrixPointsAfterSeconds = 300.0;
    TEngineControl control;
    TEngineRandom random;
};

// How the entry of the shared set-up ended.
enum class TSetUpOutcome {
    EmptyParts,   // the part set is empty: the run returns 0 (engines 4, 5 leave the cooperation)
    Stopped,      // the stop flag was set: the engine's stop path gives the result
    EmptyKerf,    // the kerf set is empty: the run returns 0
    Ready,        // the parts are parked; the placement may start
};

// Lends the worker's two sets to a run state for one call and gives them back, moved,
// when it ends (also when the call throws). The sets must outlive the lease.
class TEngineSetsLease {
public:
    TEngineSetsLease(EngineRunState& state, PartsContoursList& partsSet, PartsContoursList& kerfSet);
    // The same for an engine with a run state of its own: the layout slot receives the sets.
    TEngineSetsLease(std::unique_ptr<TEngineLayout>& layout, PartsContoursList& partsSet, PartsContoursList& kerfSet);
    ~TEngineSetsLease();
    TEngineSetsLease(const TEngineSetsLease&) = delete;
    TEngineSetsLease& operator=(const TEngineSetsLease&) = delete;

private:
    std::unique_ptr<TEngineLayout>& layout_;
    PartsContoursList& parts_;
    PartsContoursList& kerf_;
};

// The frame of one call of an irregular-part engine (5, 4, 1 and the set-up-only run):
// leaves the cooperative session (when given) on every way out, takes the run parameters,
// and with a part set and a session builds the call's run state and lends it the worker's
// sets for the call (TEngineSetsLease). The sets and the session must outlive the scope.
class TEngineRunScope {
public:
    TEngineRunScope(const char* tag, TEngineLibraryGlobals& globals, TCooperativeSession* cooperative,
                    PartsContoursList& partsSet, PartsContoursList& kerfSet);
    TEngineRunScope(const TEngineRunScope&) = delete;
    TEngineRunScope& operator=(const TEngineRunScope&) = delete;

    // False for an empty part set (the parameters are not taken then) or without a session
    // ("<tag>: no session" in the debug output): the call returns 0.
    bool Open() const { return state_ != nullptr; }
    // The shared set-up entry (EngineRunEntry) with the worker; EmptyParts when not Open.
    TSetUpOutcome Enter(const TEngineWorker& worker);
    // Only while Open.
    TNestingSession& Session() const { return *parameters_.session; }
    EngineRunState& State() const { return *state_; }

private:
    TCoopLeaveOnExit leave_;   // first member: left last, after the sets are given back
    TEngineParameters parameters_;
    std::unique_ptr<EngineRunState> state_;
    std::optional<TEngineSetsLease> lease_;
};

// Entry of the shared set-up (once per call): the input snapshot and working values, the
// vertex data of the parts to nest, the point count of their outer kerf contours (written
// to the session when it changed), the worker's tuning, and the parking of the parts left
// of and below the sheet (a half start keeps the left half of the present layout). The
// state's sets must have been lent (TEngineSetsLease).
TSetUpOutcome EngineRunEntry(EngineRunState& state, TNestingSession& session, const TEngineParameters& parameters,
                             const TEngineWorker& worker);

// Placement preparation (engine 5 once; engines 4 and 1 at every stage): the placement
// flags of the session, the nested list from the kept list, the parts on the sheet parked
// (unless the parts on the sheet are to remain), the records of the parts to place reset,
// and their classification. A part whose outer kerf contour has no numeric area is excluded
// from the run: its deletedPatternIndex entry becomes its own index, in the run and in the
// session, and the session is told (EnginePartExcluded).
void EnginePreparePlacement(EngineRunState& state, TNestingSession& session);

// The number of parts to nest that lie on the sheet, and the utilisation of the sheet (%),
// of the state's present layout.
int EnginePlacedParts(EngineRunState& state);
long double EngineUtilisation(EngineRunState& state);
