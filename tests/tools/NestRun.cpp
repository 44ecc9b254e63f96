/*
 * Runs the nesting engines headlessly: it builds a session, fills it from JSON part sets or
 * drawings, prepares the parts and calls the chosen engine on worker threads. Data moves through
 * one TNestingSession, so the order is NewNestSession, LoadNestInputs or AppendNestParts,
 * PrepareNestParts, then RunNestWorkers. Each worker nests its own copy of the contours and writes
 * its own TWorkerOutcome. The shared stop flag AllThreadsClosed is set by the watchdog when the
 * time limit passes. Once all workers have joined, their layouts are checked and one is chosen.
 * TCoopLineMeter stands apart: it diverts standard error through a pipe and turns the cooperative
 * debug lines into counts and times.
 */
#include "NestRun.h"
#include "LayoutJson.h"

#include "engines/vlt1/Vlt1Interface.h"
#include "engines/vlt2/Vlt2Interface.h"
#include "engines/vlt3/Vlt3Interface.h"
#include "engines/vlt4/Vlt4Interface.h"
#include "engines/vlt5/Vlt5Interface.h"
#include "engines/core/PartContourCopies.h"
#include "model/NestingSession.h"
#include "nesting/RunRules.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed, so a difference taken here
// cannot turn negative.
double SecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// Binary mode keeps the bytes as they are in the file. False means that the file could not be
// opened or that the stream failed before its end.
bool ReadText(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

// Only the input is lowered, since the tail is lower case already: "Set.JSON" matches. The length
// test must come first, because the unsigned subtraction in the loop would wrap for a shorter
// name.
bool EndsWithJson(const std::string& s)
{
    const std::string tail = ".json";
    if (s.size() < tail.size())
        return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may give.
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// A JSON part set handed to the open command's part-copy step as a library load would.
class TJsonPartSet final : public TPartLibrary {
public:
    // Has to be filled before the set is handed to FinishOpenCommand: the load methods below
    // refuse everything, so nothing else puts contours here.
    PartsContoursList parts;
    void FreePartsContoursList() override { parts.clear(); }
    void SetGeometryLoadingParameters(double, double, const std::string&, const std::string&) override {}
    void SetPartsCounter(TNestingSession&, int, int) override {}
    bool LoadDXF(const std::vector<std::vector<std::string>>&, const std::vector<std::string>&) override { return false; }
    bool LoadNC1(const std::vector<std::vector<std::string>>&, const std::vector<std::string>&) override { return false; }
    const PartsContoursList* PartsContours() override { return &parts; }
    void GetRole(TLoadRole, ContourFlagTable&) override {}
    void ShapedParts(std::array<bool, MAX_PARTS>&) override {}
    void GeometryCorruptedParts(std::array<bool, MAX_PARTS>&) override {}
    void ProfileTypes(std::array<std::string, MAX_PARTS>&) override {}
};

// Parses one part set and appends its parts to the session. A parse error gets the path put before
// it, so the user can tell which of several files was refused.
bool LoadJsonParts(TNestingSession& session, const std::string& path, bool sheetGiven, std::string& error)
{
    std::string text;
    if (!ReadText(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    TLayout layout;
    if (!ParseLayoutJson(text, layout, error)) {
        error = path + ": " + error;
        return false;
    }
    // Width, height, outline and flag change together, so a rectangular set read after an
    // irregular one also clears the old outline. With several files the last one naming a positive
    // sheet wins; a set without one leaves the session's sheet alone.
    if (!sheetGiven && layout.sheetWidth > 0 && layout.sheetHeight > 0) {
        session.sheetWidth = layout.sheetWidth;
        session.sheetHeight = layout.sheetHeight;
        session.irregularSheet = layout.sheetOutline;
        session.IsIrregularSheetNesting = !layout.sheetOutline.empty();
    }
    AppendNestParts(session, layout.parts, FileNameOnly(path));
    return true;
}

// Hands all drawings to the library in one call. Left-out parts and refused files are only
// reported on standard error; the load status alone decides between success and failure, so a run
// can go on with some of the files missing.
bool LoadDxfParts(TNestingSession& session, const std::vector<std::string>& paths, std::string& error)
{
    TVltpPartLibrary library;
    library.FreePartsContoursList();
    library.SetGeometryLoadingParameters(session.ARC_POINTS_DISTANCE, session.MAX_TOLERANCE, "MARKERS", "STRIPS");
    const TOpenOutcome out = LoadPartFiles(session, library, paths, {});
    // Has to precede the freeing of the library's contours, as the library is still handed over
    // here. It runs whatever the load status was.
    FinishOpenCommand(session, library);
    library.FreePartsContoursList();
    if (!out.leftOut.text.empty())
        std::fprintf(stderr, "vltnest: %s\n", out.leftOut.text.c_str());
    // The files the reader refused beside the loaded ones, each with its line and cause.
    for (const auto& refused : out.filesRefused)
        std::fprintf(stderr, "vltnest: not loaded: %s\n", refused.c_str());
    if (out.status != TOpenOutcome::Status::Loaded) {
        error = "the drawing files were not loaded";
        if (const std::string cause = FirstLoadCause(library.LoadDiagnostics(), session.fileNames); !cause.empty())
            error += " (" + cause + ")";
        return false;
    }
    return true;
}

// Sets the stop flag when the time limit passes, unless the run ends first; remembers when.
class TWatchdog {
public:
    // The thread waits on the condition until Finish sets done_ or the limit passes. The predicate
    // form of wait_for ignores spurious wake-ups and returns false only when the time is up with
    // done_ still unset. The stop flag is held by reference and must outlive the watchdog.
    TWatchdog(std::atomic<bool>& stop, double seconds, TClock::time_point start)
        : thread_([this, &stop, seconds, start] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; })) {
                  stop.store(true);
                  stoppedAt_ = SecondsSince(start);
              }
          })
    {
    }
    ~TWatchdog() { Finish(); }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    // Ends the watch; the time of the stop in seconds from the start, -1 when none was set.
    double Finish()
    {
        // The joinable test lets the destructor call Finish again after an explicit call; the
        // second call just returns the stored time.
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_ = true;
            }
            changed_.notify_all();
            thread_.join();
        }
        // Read without the lock, which is sound because the thread that writes it has been joined,
        // or was joined by an earlier call.
        return stoppedAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    double stoppedAt_ = -1.0;
    // Declared last on purpose: members are initialised in this order, and the thread uses the
    // mutex, the condition and both values as soon as it starts.
    std::thread thread_;
};

// The engine works on parts and kerf in place; the layout is later read back from the same parts
// list. Any number outside 1 to 4 lands on engine 5, whereas SetParameters falls back to engines 1
// to 3, so the two agree only for numbers from 1 to 5.
double RunEngine(int engine, PartsContoursList& parts, PartsContoursList& kerf, const TEngineWorker& worker)
{
    switch (engine) {
    case 1: return static_cast<double>(VLTDLL_AutomaticNestingFunction_1(parts, kerf, worker));
    case 2: return static_cast<double>(VLTDLL_AutomaticNestingFunction_2(parts, kerf, worker));
    case 3: return static_cast<double>(VLTDLL_AutomaticNestingFunction_3(parts, kerf, worker));
    case 4: return static_cast<double>(VLTDLL_AutomaticNestingFunction_4(parts, kerf, worker));
    default: return static_cast<double>(VLTDLL_AutomaticNestingFunction_5(parts, kerf, worker));
    }
}

// The parameter calls of the start command: engine 5 or 4 alone, otherwise 1, 2 and 3.
void SetParameters(TNestingSession& s, int engine)
{
    // Each call gets the address of the session, so the session must stay alive and in place until
    // the run has ended.
    if (engine == 5) {
        VLTDLL_SetParameters_5(&s, s.irregularSheet, s.initialCenterPoints);
    } else if (engine == 4) {
        VLTDLL_SetParameters_4(&s, s.irregularSheet, s.initialCenterPoints);
    } else {
        VLTDLL_SetParameters_1(&s, s.irregularSheet, s.initialCenterPoints);
        VLTDLL_SetParameters_2(&s, s.irregularSheet, s.initialCenterPoints);
        VLTDLL_SetParameters_3(&s, s.irregularSheet, s.initialCenterPoints);
    }
}

} // namespace

// Translates the options into the session fields that the later steps read. Engines 1, 4 and 5
// share the nesting type COMPLEX MIX and are told apart by the two flags, which are both false for
// engine 1.
std::unique_ptr<TNestingSession> NewNestSession(const TNestOptions& o, TMessageReporter* reporter)
{
    auto session = std::make_unique<TNestingSession>();
    TNestingSession& s = *session;
    s.reporter = reporter;
    s.sheetWidth = o.sheetWidth;
    s.sheetHeight = o.sheetHeight;
    s.itemsDistance = o.gap;
    // Half the gap on each side: with the default gap of 6, parts keep 6 from each other and 3
    // from the edge.
    s.edgeDistance = o.gap / 2.0;
    s.NESTING_TYPE = o.engine == 3 ? "TRIANGULAR" : o.engine == 2 ? "RECTANGULAR" : "COMPLEX MIX";
    s.ARRAY_NESTING_1 = o.engine == 5;
    s.EXPERIMENTAL_NESTING_1 = o.engine == 4;
    s.DXF_PARSER_INSUNITS = 4;   // unitless drawings are millimetres
    s.ARC_POINTS_DISTANCE = 1.0;
    s.MAX_TOLERANCE = 0.1;
    s.NestingProcessRotationAngle = o.rotationStep;
    // The option and the session field run in opposite senses: option 1 gives 0, and every other
    // value, the default 0 included, gives 1.
    s.EXCLUDE_SUBITEMS = o.excludeSubitems == 1 ? 0 : 1; // the list entry: 0 nests parts in holes
    return session;
}

void AppendNestParts(TNestingSession& session, const std::vector<TLayoutPart>& parts, const std::string& fileName)
{
    // Contours reach the session closed (the last point repeating the first), as the
    // drawing reader delivers them; the kerf-check contours of the preparation rely on it.
    auto closed = [](std::vector<TTocka> pts) {
        // Two points or fewer are passed on unclosed, as they bound no area. A contour that
        // already ends on its first point is not given another copy of it.
        if (pts.size() > 2 && pts.front() != pts.back())
            pts.push_back(pts.front());
        return std::make_shared<TContour>(std::move(pts));
    };
    TJsonPartSet set;
    for (const TLayoutPart& p : parts) {
        // The outer contour goes in first and the holes follow it in their order.
        TPartContours part{closed(p.outer)};
        for (const auto& h : p.holes)
            part.push_back(closed(h));
        set.parts.push_back(std::move(part));
    }
    auto roles = std::make_unique<TLoadRoleBuffers>();
    TLeftOutParts left;
    AppendLoadedParts(session, set.parts, *roles, false, {fileName}, {}, false, &left);
    if (!left.text.empty())
        std::fprintf(stderr, "vltnest: %s\n", left.text.c_str());
    // Takes the set as its library, so the set must still hold its contours here; it is destroyed
    // only when this function returns.
    FinishOpenCommand(session, set);
}

// JSON sets are appended as they are met and drawings are gathered for one call at the end, so for
// a.dxf, b.json the parts of b come first in the session. An empty list of paths succeeds. After a
// failure, parts from files already read stay in the session.
bool LoadNestInputs(TNestingSession& session, const std::vector<std::string>& paths, bool sheetGiven,
                    std::string& error)
{
    std::vector<std::string> dxf;
    for (const std::string& path : paths) {
        if (EndsWithJson(path)) {
            if (!LoadJsonParts(session, path, sheetGiven, error))
                return false;
        } else {
            dxf.push_back(path);
        }
    }
    return dxf.empty() || LoadDxfParts(session, dxf, error);
}

// Only exceptions derived from std::exception become an error text; others pass on to the caller.
// The nesting type set by NewNestSession is used here, so it has to be right before this call.
bool PrepareNestParts(TNestingSession& session, std::string& error)
{
    try {
        PrepareParts(session, true, false, true, session.NESTING_TYPE);
    } catch (const std::exception& e) {
        error = std::string("part preparation failed: ") + e.what();
        return false;
    }
    return true;
}

// An explicit count above 0 holds for engines 1 and 4 even on an irregular sheet. Zero and
// negative values both mean the automatic choice: three workers on a rectangle, one on an outline.
int NestWorkerCount(const TNestingSession& session, const TNestOptions& o)
{
    if (o.engine == 5 || o.engine == 2 || o.engine == 3)
        return 1;
    if (o.workers > 0)
        return o.workers;
    return session.irregularSheet.empty() ? 3 : 1;
}

// Replays one step of the choice: the best so far stands in as worker 1 and the candidate as
// worker 2, so the answer is yes exactly when the number left in best is 2. Without a best so far,
// a default TBestResult takes its place.
bool BetterResult(double utilisation, int excluded, double bestUtilisation, int bestExcluded, bool haveBest)
{
    TBestResult best;
    if (haveBest)
        best = TBestResult{1, bestUtilisation, bestExcluded};
    ChooseBetterNestingResult(best, 2, excluded, utilisation);
    return best.worker == 2;
}

// The shoelace sum over the outline's edges gives twice the signed area. For (0,0), (500,0),
// (0,500) only the middle edge counts: 500 * 500 = 250000, halved to 125000. An outline of fewer
// than three points falls back to the rectangle.
double SheetArea(const TLayout& layout)
{
    if (layout.sheetOutline.size() < 3)
        return layout.sheetWidth * layout.sheetHeight;
    double twice = 0.0;
    const auto& pts = layout.sheetOutline;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TTocka& a = pts[i];
        // The modulo joins the last point to the first. If the outline already repeats its first
        // point, that extra edge has no length and adds 0.
        const TTocka& b = pts[(i + 1) % pts.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    // The sign depends only on the direction in which the outline runs, so it is dropped.
    return std::fabs(twice) / 2.0;
}

// With parts of 150000 mm^2 reaching x = 500 on a sheet 1500 high, the used area is 750000 and the
// result 20 percent. The negated comparison also turns a NaN area into 0, and a used area of 0
// gives 0 instead of a division by zero.
double UsedLengthUtilisation(const TLayout& layout, const TLayoutCheck& check)
{
    if (check.placed == 0 || !(check.placedArea > 0.0))
        return 0.0;
    const double area = layout.sheetOutline.empty() ? std::max(0.0, check.placedMaxX) * layout.sheetHeight
                                                    : SheetArea(layout);
    return area > 0.0 ? 100.0 * check.placedArea / area : 0.0;
}

TNestRunResult RunNestWorkers(TNestingSession& s, const TNestOptions& o)
{
    // The start command, then the start timer: parameters, worker count, the run flags.
    if (o.mirror) {
        s.canItemsInverse = true;
        s.reflectionPatternIndex.fill(true);
    }
    SetParameters(s, o.engine);
    const int workers = NestWorkerCount(s, o);
    s.kojiNesting = "TN";
    // The stop flag must be cleared before the watchdog and the workers exist; left set by an
    // earlier run, it would end this one at once.
    s.AllThreadsClosed.store(false);
    s.ASomeDLLStillRuning.store(true);
    // Takes the number of workers started below, so both must come from the same NestWorkerCount
    // result.
    if (o.engine == 4)
        VLTDLL_PrepareCooperativeSession_4(workers);
    if (o.engine == 5)
        VLTDLL_PrepareCooperativeSession_5(1);

    TNestRunResult run;
    // Sized once before any thread starts. The threads keep references into this vector, which
    // growing it later would invalidate.
    run.workers.resize(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        TWorkerOutcome& r = run.workers[static_cast<size_t>(w)];
        r.name = "BMDThread" + std::to_string(w + 1);
        CopyPartsContours(s.partsContoursList, r.parts);
        CopyPartsContours(s.PartsContoursListKERF_CHECK, r.kerf);
    }
    // Taken after the contours have been copied, so the copying counts neither in the times nor
    // against the limit.
    const TClock::time_point start = TClock::now();
    {
        // The workers' ends, counted as run control counts its terminate events.
        std::mutex endMutex;
        std::condition_variable endChanged;
        int ended = 0;
        TWatchdog watchdog(s.AllThreadsClosed, o.timeLimit, start);
        std::vector<std::thread> threads;
        // The worker index is captured by value because the loop changes it; the rest is captured
        // by reference and outlives the threads, which are joined inside this block.
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                TWorkerOutcome& r = run.workers[static_cast<size_t>(w)];
                TEngineWorker worker;
                worker.name = r.name;
                worker.seed = o.seed + static_cast<uint64_t>(w);
                worker.cpuSpeedMHz = o.cpuSpeedMHz;
                worker.turbo = o.turbo;
                const auto call = [&](int engine) {
                    TEngineCall c;
                    // A fresh copy for each call, so that the figures pointer leads to this call's
                    // own record. The record is moved into the list only after the engine has
                    // returned.
                    TEngineWorker w = worker;
                    w.figures = &c.figures;
                    const TClock::time_point callStart = TClock::now();
                    c.utilisation = RunEngine(engine, r.parts, r.kerf, w);
                    c.seconds = SecondsSince(callStart);
                    r.calls.push_back(std::move(c));
                    return r.calls.back().utilisation;
                };
                r.utilisation = call(o.engine);
                if (o.engine == 5) {
                    // Engine 5 runs twice on worker 1; the second run starts from the first's layout.
                    if (s.AllThreadsClosed.load()) {
                        // A stop during the first run leaves no second result. The utilisation of
                        // 0 keeps this worker from being chosen, though the layout of the first
                        // run is still checked below.
                        r.utilisation = 0.0;
                    } else {
                        VLTDLL_PrepareCooperativeSession_5(1);
                        r.utilisation = call(5);
                    }
                }
                r.returnedAt = SecondsSince(start);
                s.ASomeDLLStillRuning.store(false);
                {
                    std::lock_guard<std::mutex> lock(endMutex);
                    ++ended;
                }
                endChanged.notify_all();
            });
        // The sheet is done when run control would close the run (NestingRunOver); the
        // watchdog's stop stands for the progress window's time limit.
        if (workers > 0) {
            std::unique_lock<std::mutex> lock(endMutex);
            endChanged.wait(lock, [&] {
                return NestingRunOver(ended < workers, workers, ended, s.AllThreadsClosed.load());
            });
        }
        // The watchdog must still be watching during these joins: an engine that is still running
        // learns of the time limit only through the stop flag. Finish therefore comes last.
        for (std::thread& t : threads)
            t.join();
        run.seconds = SecondsSince(start);
        run.stoppedAt = watchdog.Finish();
    }

    const int partCount = static_cast<int>(s.partsContoursList.size());
    TBestResult best;
    for (size_t w = 0; w < run.workers.size(); ++w) {
        TWorkerOutcome& r = run.workers[w];
        r.layout = LayoutOfPartSet(r.parts, s.sheetWidth, s.sheetHeight, s.irregularSheet);
        r.check = CheckLayout(r.layout);
        r.lengthUse = UsedLengthUtilisation(r.layout, r.check);
        // Parts that the checker finds outside still count as placed. Of 10 parts with 9 placed
        // and 1 of them outside, 8 are on the sheet and 2 are excluded.
        const int onSheet = r.check.placed - static_cast<int>(r.check.outside.size());
        r.excluded = std::max(0, partCount - onSheet);
        r.runExcluded = CountResultExcludedParts(s, r.utilisation, r.parts);
        // Workers are numbered from 1 here because 0 in best.worker means that none was chosen.
        // The choice uses runExcluded, while firstFull below relies on the checker's count.
        ChooseBetterNestingResult(best, static_cast<int>(w) + 1, r.runExcluded, r.utilisation);
        if (r.excluded == 0 && r.utilisation > 0.0 && (run.firstFull < 0.0 || r.returnedAt < run.firstFull))
            run.firstFull = r.returnedAt;
    }
    run.bestChosen = best.worker != 0;
    run.best = run.bestChosen ? best.worker - 1 : 0;
    return run;
}

// --- the cooperative session's lines ------------------------------------------------------

struct TCoopLineMeter::TState {
    // Stays -1 until standard error has been duplicated; Finish takes that as a sign that there is
    // nothing to restore.
    int savedStderr = -1;
    int readEnd = -1;
    bool forwardDebug = false;
    bool finished = false;
    std::thread reader;
    // Written by the reader thread alone while it runs, without a lock; Finish reads it after the
    // join.
    TCoopFigures figures;
    std::map<int, std::vector<TClock::time_point>> arrivals;   // by generation
    std::map<int, TClock::time_point> selected;

    // The beginnings of the debug lines the libraries write (their own tags and texts).
    static bool IsLibraryDebugLine(const std::string& line)
    {
        static const char* const kinds[] = {"VLT", "VELTROP ", "MESSAGE", "Matrix", "Engine progr", "Log file",
                                            "arc point", "Cannot open"};
        for (const char* k : kinds)
            if (line.compare(0, std::strlen(k), k) == 0)
                return true;
        return false;
    }

    // Reads the number after the key: "generation=12 x" gives 12, as atoi stops at the first
    // character that is no digit. A line without the key gives -1. The search is case-sensitive,
    // so "generation=" does not match inside "completedGeneration=".
    static int Generation(const std::string& line, const char* key)
    {
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(key));
    }

    // Matches the lines of one generation. Arrivals at 1.0 and 1.4 s with SELECTED at 1.5 s add
    // 0.5 + 0.1 = 0.6 s of waiting; RELEASE at 1.7 s adds 0.2 s of adoption.
    void Line(const std::string& line, TClock::time_point when)
    {
        static const std::string coop = "VLT4 COOP ";
        if (line.compare(0, coop.size(), coop) == 0) {
            // The kind is the text between the tag and the first colon, so "VLT4 COOP ARRIVE: ..."
            // gives ARRIVE.
            const std::string kind = line.substr(coop.size(), line.find(':') - coop.size());
            if (kind == "ARRIVE") {
                ++figures.arrive;
                arrivals[Generation(line, "generation=")].push_back(when);
            } else if (kind == "SELECTED") {
                ++figures.selected;
                const int g = Generation(line, "generation=");
                selected[g] = when;
                for (const TClock::time_point& a : arrivals[g])
                    figures.waitSeconds += std::chrono::duration<double>(when - a).count();
                arrivals.erase(g);
            } else if (kind == "RELEASE") {
                ++figures.release;
                const auto s = selected.find(Generation(line, "completedGeneration="));
                if (s != selected.end()) {
                    figures.adoptSeconds += std::chrono::duration<double>(when - s->second).count();
                    // Erased once used, so a second RELEASE for the same generation is counted but
                    // adds no time.
                    selected.erase(s);
                }
            } else if (kind == "LEAVE") {
                ++figures.leave;
            } else if (kind == "PHASE MISMATCH") {
                ++figures.mismatch;
            }
            if (!forwardDebug)
                return;
        } else if (!forwardDebug && IsLibraryDebugLine(line)) {
            return;   // a library's debug line, switched on only for the meter
        }
        // Goes to the saved descriptor, because standard error itself now leads into the pipe and
        // would feed the line back to this reader.
        const std::string out = line + "\n";
        if (::write(savedStderr, out.data(), out.size()) < 0) {
            // Standard error is gone: nothing left to tell.
        }
    }

    // A read may end in the middle of a line, so the rest waits in pending for the next one. Lines
    // completed by the same read share one time stamp. The loop ends when the pipe's write end is
    // closed, and a last line without a newline is still handled.
    void Read()
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            const TClock::time_point now = TClock::now();
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                Line(pending.substr(0, end), now);
                pending.erase(0, end + 1);
            }
        }
        if (!pending.empty())
            Line(pending, TClock::now());
    }
};

TCoopLineMeter::TCoopLineMeter() : state_(std::make_unique<TState>())
{
    // Unset, empty and "0" all count as off. The value must be evaluated before setenv below
    // replaces it, as that may invalidate the pointer.
    const char* debug = std::getenv("VELTROP_DEBUG");
    state_->forwardDebug = debug && *debug && std::strcmp(debug, "0") != 0;
    // The libraries read the switch at their first line; this program's own copy of the
    // debug output stays as it was.
    ::setenv("VELTROP_DEBUG", "1", 1);
    SetDebugOutputEnabled(state_->forwardDebug);
    int fds[2];
    std::fflush(stderr);
    // On failure savedStderr is still -1, so nothing is diverted and Finish returns figures of
    // zero.
    if (::pipe(fds) != 0)
        return;
    state_->savedStderr = ::dup(STDERR_FILENO);
    if (state_->savedStderr < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        // Keeps Finish from restoring a redirection that was never made.
        state_->finished = true;
        return;
    }
    ::close(fds[1]);
    // With fds[1] closed, standard error is the only write end this function leaves open. Another
    // one kept open would stop the reader from ever seeing the end of the pipe.
    state_->readEnd = fds[0];
    // The thread works on the bare state pointer, so it has to be joined before state_ is
    // destroyed; the destructor sees to that through Finish.
    state_->reader = std::thread([s = state_.get()] { s->Read(); });
}

TCoopLineMeter::~TCoopLineMeter() { Finish(); }

TCoopFigures TCoopLineMeter::Finish()
{
    TState& s = *state_;
    if (!s.finished && s.savedStderr >= 0) {
        s.finished = true;
        // Text still buffered in stderr has to enter the pipe before the descriptor is switched
        // back, or it would bypass the reader.
        std::fflush(stderr);
        ::dup2(s.savedStderr, STDERR_FILENO);   // closes the pipe's last write end
        // The saved descriptor may be closed only after this join, since the reader still writes
        // the remaining lines to it.
        if (s.reader.joinable())
            s.reader.join();
        ::close(s.readEnd);
        ::close(s.savedStderr);
    }
    return s.figures;
}
