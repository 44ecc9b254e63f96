#pragma once
// One headless nesting run as the program's run control makes it, shared by the tool
// vltnest and the engine tests: a session set up for the engine, parts loaded from part
// files (DXF through the import library vltp, or a JSON part set) and prepared as the
// program prepares them, the engine's exported functions called on real worker threads,
// every worker's layout checked by the GEOS layout checker (written apart from the
// engines), and the best worker chosen by run control's rule.
//
// The engine libraries keep the session of their parameter call in a library global, so
// one run at a time per process: a run must end before the next one starts.
#include "LayoutChecker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TNestingSession;
class TMessageReporter;

struct TNestOptions {
    double sheetWidth = 3000.0;
    double sheetHeight = 1500.0;
    bool sheetGiven = false;       // the sheet above wins over one named by a JSON part set
    int engine = 4;                // 1 .. 5
    int workers = -1;              // -1: as run control chooses for the engine and the sheet
    uint64_t seed = 1;             // worker N runs with seed + N - 1
    double timeLimit = 60.0;       // seconds until the stop flag is set
    double gap = 6.0;              // gap between parts; the sheet edge keeps half of it
    double rotationStep = 90.0;    // NestingProcessRotationAngle: 0, 45, 90 or 180
    int cpuSpeedMHz = 3000;        // processor figures handed to every worker, so that a run
    int turbo = 0;                 // does not depend on the machine
    int excludeSubitems = 0;       // 1 lets the holes of nested parts take parts (EXCLUDE_SUBITEMS 0)
    bool mirror = false;           // every part may be mirrored (canItemsInverse)
};

// A session set up for the options' engine and sheet (nesting type, engine flags, gap,
// units), with reporter as its message reporter (kept by pointer; may be null).
std::unique_ptr<TNestingSession> NewNestSession(const TNestOptions& options, TMessageReporter* reporter);

// Appends the parts of the files to the session: .json part sets (format in LayoutJson.h)
// one by one, then every other file as a drawing through vltp. The sheet of a JSON part
// set becomes the session's sheet unless options.sheetGiven. False with error filled when
// a file cannot be read or holds no layout.
bool LoadNestInputs(TNestingSession& session, const std::vector<std::string>& paths, bool sheetGiven,
                    std::string& error);

// Appends the outlines and holes of parts (positions as they are) to the session as a
// part set loaded from a file of the given name would be.
void AppendNestParts(TNestingSession& session, const std::vector<TLayoutPart>& parts, const std::string& fileName);

// Part preparation of the start command; false with error filled when it throws.
bool PrepareNestParts(TNestingSession& session, std::string& error);

// The workers run control starts for the engine: one for engines 2, 3 and 5 and for an
// irregular sheet, else options.workers or three.
int NestWorkerCount(const TNestingSession& session, const TNestOptions& options);

// One call of an engine on a worker (engine 5 is called twice per run).
struct TEngineCall {
    double utilisation = 0.0;      // the call's own figure, percent
    double seconds = 0.0;          // the call's duration
    std::vector<std::pair<std::string, double>> figures;   // the engine's named counts (engine 5)
};

struct TWorkerOutcome {
    std::string name;              // "BMDThread1" ...
    double utilisation = 0.0;      // the engine's own figure, percent
    double returnedAt = 0.0;       // seconds from the start of the workers to the engine's return
    PartsContoursList parts, kerf;
    TLayout layout;                // the part set as a layout on the session's sheet
    TLayoutCheck check;
    int excluded = 0;              // parts not on the sheet by the checker: parked, outside, or without outline
    int runExcluded = -1;          // run control's count (CountResultExcludedParts), which the choice reads
    double lengthUse = 0.0;        // percent: see UsedLengthUtilisation
    std::vector<TEngineCall> calls;   // every engine call of the worker, in order
};

struct TNestRunResult {
    std::vector<TWorkerOutcome> workers;
    int best = 0;                  // index into workers (0 when no worker has a result)
    bool bestChosen = false;       // false: no worker returned a utilisation above 0
    double firstFull = -1.0;       // earliest return with every part on the sheet; -1: none
    double stoppedAt = -1.0;       // seconds from the start to the stop flag; -1: not stopped
    double seconds = 0.0;          // from the start of the workers until the last returned
};

// The start timer and the workers: parameter calls, the cooperative session of engines 4
// and 5, one deep copy of both sets per worker, the engine called on each worker's thread,
// the stop flag set after options.timeLimit seconds unless every worker has returned (the
// progress window's time limit). The run ends when run control would close it
// (NestingRunOver in nesting/RunRules.h): once no worker runs, every started one having
// ended or the stop being set. Every worker's layout is checked; the best is chosen as run
// control's adoption chooses it: ChooseBetterNestingResult over the workers in order, each
// result counted by CountResultExcludedParts (nesting/RunRules.h). The session must be
// prepared (PrepareNestParts).
TNestRunResult RunNestWorkers(TNestingSession& session, const TNestOptions& options);

// Run control's choice of the better worker result (ChooseBetterNestingResult) for one
// candidate against the best so far, over workers in order: a result with a
// utilisation not above 0 is never chosen; one with every part on the sheet beats one with
// excluded parts; otherwise only a strictly higher utilisation wins.
bool BetterResult(double utilisation, int excluded, double bestUtilisation, int bestExcluded, bool haveBest);

// The placed parts' area over the sheet up to the used length (from x = 0 to the largest x
// of a placed part, the full sheet height), in percent; over the outline's area on an
// irregular sheet. 0 when nothing is placed.
double UsedLengthUtilisation(const TLayout& layout, const TLayoutCheck& check);

// The area of a sheet outline (or of the rectangle when the outline is empty), mm^2.
double SheetArea(const TLayout& layout);

// The cooperative session's debug lines of a run ("VLT4 COOP ..."), counted, with the
// time workers waited at the barriers and the time of the adoptions. While a meter lives,
// the process's standard error goes through it: the debug output of the engine libraries
// is switched on (they write it to standard error) and its lines are read on a thread of
// the meter, stamped as they arrive; every other line passes on to the real standard error
// (the engines' other debug lines only when VELTROP_DEBUG was set already). One meter at
// a time, created before the first engine call of the process.
struct TCoopFigures {
    int arrive = 0, selected = 0, release = 0, leave = 0, mismatch = 0;
    double waitSeconds = 0.0;   // summed over arrivals: from a worker's ARRIVE to its barrier's SELECTED
    double adoptSeconds = 0.0;  // summed over barriers: from SELECTED to RELEASE (the adoptions' copies)
};

class TCoopLineMeter {
public:
    TCoopLineMeter();
    ~TCoopLineMeter();
    TCoopLineMeter(const TCoopLineMeter&) = delete;
    TCoopLineMeter& operator=(const TCoopLineMeter&) = delete;

    // Restores standard error, reads the lines still on their way and gives the figures
    // (also on later calls).
    TCoopFigures Finish();

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
