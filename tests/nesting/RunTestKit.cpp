/*
 * Runs the nesting run control without a window or a real engine. A rig ties one session to three
 * worker threads; Autonest starts the run, the workers enter the run control, and the fake engine
 * table records each call and shifts the parts as its script says. Engines work on the worker
 * threads, so the call log, the scripts and the debug lines are read and written under locks.
 * Settle then pumps the event loop until the threads have stopped.
 */
#include "RunTestKit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cmath>
#include <set>
#include <stdexcept>

// An index past the end and null contours are ignored, so a part list and a shorter kerf list can
// be moved with the same index. Points change in place, so whoever shares the contour sees the
// move.
void MovePartBy(PartsContoursList& set, size_t i, double dx, double dy)
{
    if (i >= set.size())
        return;
    for (const PContour& c : set[i])
        if (c)
            for (TTocka& p : *c) {
                p.X += dx;
                p.Y += dy;
            }
}

namespace {

// Gives the smallest Y instead when wantY is set. Only contour 0 counts; without one the result is
// 1e300.
double MinX(const TPartContours& part, bool wantY)
{
    double m = 1e300;
    if (!part.empty() && part[0])
        for (const TTocka& p : *part[0])
            m = std::min(m, wantY ? p.Y : p.X);
    return m;
}

double MaxX(const TPartContours& part)
{
    double m = -1e300;
    if (!part.empty() && part[0])
        for (const TTocka& p : *part[0])
            m = std::max(m, p.X);
    return m;
}

} // namespace

// The closures keep this and read session when called, so the fake must stay at its address as
// long as the table is used.
TEngineTable TFakeEngines::Table()
{
    TEngineTable t;
    t.setParameters = [this](int engine, TNestingSession*, const TockePatternsLayouts&, const TockePatternsLayouts&) {
        Record("set " + std::to_string(engine));
    };
    t.prepareCooperative = [this](int engine, int n) {
        Record("prepare " + std::to_string(engine) + " " + std::to_string(n));
    };
    t.cancelCooperative = [this](int engine) { Record("cancel " + std::to_string(engine)); };
    t.nest = [this](int engine, PartsContoursList& parts, PartsContoursList& kerf, const TEngineWorker& worker) {
        Record("nest " + std::to_string(engine) + " " + worker.name);
        // The worker number is the last character of the name: "BMDThread3" gives 3. This holds
        // for single digits only.
        const int n = worker.name.empty() ? 1 : worker.name.back() - '0';
        TFakeWorkerScript script;
        {
            // The script is copied under the lock and the lock released, so a worker that sleeps
            // or waits below does not block the others from recording.
            std::lock_guard<std::mutex> l(m_);
            if (scripts.count(n))
                script = scripts[n];
        }
        if (script.sleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(script.sleepMs));
        if (script.askReporter && session->reporter)
            session->reporter->Show(TMsgKind::Question, std::string(), "Go on with worker " + std::to_string(n) + "?",
                                    TMsgButtons::YesNo);
        if (script.waitForStop)
            while (!session->AllThreadsClosed.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Thrown before anything is placed, so a failing engine leaves the parts where they were.
        if (script.throws)
            throw std::runtime_error("engine failed on purpose");
        // Parts in a row along the bottom of the sheet, 60 apart, each worker a bit higher.
        for (size_t i = static_cast<size_t>(script.leaveOut); i < parts.size(); ++i) {
            // For worker 1, a square parked at (-100, -100) as part 0 moves by (120, 130) to (20,
            // 30). Part 45 starts the second row at (20, 110).
            const double dx = 20.0 + 60.0 * static_cast<double>(i % 45) - MinX(parts[i], false);
            const double dy = 20.0 + 10.0 * n + 80.0 * static_cast<double>(i / 45) - MinX(parts[i], true);
            MovePartBy(parts, i, dx, dy);
            // The kerf contour takes the part's offset, not one of its own, which keeps its margin
            // around the part.
            MovePartBy(kerf, i, dx, dy);
        }
        if (script.lastAcrossEdge && !parts.empty()) {
            const size_t last = parts.size() - 1;
            const double width = MaxX(parts[last]) - MinX(parts[last], false);
            const double dx = session->sheetWidth - width / 4.0 - MinX(parts[last], false);
            MovePartBy(parts, last, dx, 0.0);
            MovePartBy(kerf, last, dx, 0.0);
        }
        if (script.writeAllNested) {
            // Several workers may write to the one session at the same time.
            std::lock_guard<std::mutex> l(session->engineFieldsMutex);
            for (size_t i = 0; i < parts.size(); ++i)
                session->nestedItemsNF[i] = true;
        }
        return script.utilisation;
    };
    return t;
}

std::vector<int> TFakeEngines::WorkersThatNested() const
{
    std::set<int> s;
    // The prefix leaves out "prepare 2 3" and the like; the set sorts the numbers and drops
    // repeats.
    for (const std::string& c : Calls())
        if (c.rfind("nest ", 0) == 0)
            s.insert(c.back() - '0');
    return {s.begin(), s.end()};
}

void AddSquareParts(TNestingSession& s, int count)
{
    for (int i = 0; i < count; ++i) {
        // Part 0 spans x from -100 to -50 and part 1 from -160 to -110, so the squares are 10
        // apart and their kerf contours 6.
        const double x = -100.0 - 60.0 * i, y = -100.0;
        auto make = [&](double grow) {
            auto c = NewContour();
            c->Add(x - grow, y - grow);
            c->Add(x + 50 + grow, y - grow);
            c->Add(x + 50 + grow, y + 50 + grow);
            c->Add(x - grow, y + 50 + grow);
            c->Add(x - grow, y - grow);
            return c;
        };
        s.partsContoursList.push_back({make(0.0)});
        s.PartsContoursListKERF_CHECK.push_back({make(2.0)});
        // The lists run in parallel, one entry per part, and have to grow together.
        s.deletedPatternIndex.push_back(-1);
        s.cbxPartsList.push_back(std::to_string(i + 1) + ". square.dxf");
    }
    s.AllLoadedPartsCount = static_cast<int32_t>(s.partsContoursList.size());
}

void AddPartWithPointCount(TNestingSession& s, int points)
{
    // A closed ring of points - 1 points (the count adds one for the contour).
    const int n = points - 1;
    auto ring = [&](double r) {
        auto c = NewContour();
        c->SetCapacity(n);
        for (int k = 0; k < n - 1; ++k) {
            const double t = 2.0 * M_PI * k / (n - 1);
            c->Add(-200.0 + r * std::cos(t), -200.0 + r * std::sin(t));
        }
        // Repeating the stored point closes the ring exactly, where a computed angle of 2 pi could
        // miss by rounding.
        c->Add(c->First());
        return c;
    };
    s.partsContoursList.push_back({ring(40.0)});
    s.PartsContoursListKERF_CHECK.push_back({ring(42.0)});
    s.deletedPatternIndex.push_back(-1);
    s.cbxPartsList.push_back("1. ring.dxf");
    s.AllLoadedPartsCount = static_cast<int32_t>(s.partsContoursList.size());
}

// The old sink and switch are read before they are replaced. Nested collectors must end in reverse
// order, or a dead sink is put back.
TDebugLines::TDebugLines() : previous_(CurrentDebugSink()), wasEnabled_(DebugOutputEnabled())
{
    SetDebugSink(this);
    SetDebugOutputEnabled(true);
}

TDebugLines::~TDebugLines()
{
    SetDebugSink(previous_);
    SetDebugOutputEnabled(wasEnabled_);
}

void TDebugLines::Write(std::string_view line)
{
    std::lock_guard<std::mutex> l(m_);
    lines_.emplace_back(line);
}

std::vector<std::string> TDebugLines::Lines() const
{
    std::lock_guard<std::mutex> l(m_);
    return lines_;
}

int TDebugLines::CountStartingWith(const std::string& prefix) const
{
    int n = 0;
    // Lines locks and returns a copy; holding m_ here as well would deadlock.
    for (const std::string& s : Lines())
        n += s.rfind(prefix, 0) == 0;
    return n;
}

TRunRig::TRunRig(int parts)
{
    session.reporter = &reporter;
    session.settingsMirror = &mirror;
    session.sheetWidth = 3000.0;
    session.sheetHeight = 1500.0;
    session.edgeDistance = 5.0;
    session.NESTING_TYPE = "COMPLEX MIX";
    session.startThread1 = true;
    AddSquareParts(session, parts);
    engines.session = &session;
    TRunControlOptions options;
    options.laterWorkersPauseMs = 0;
    options.closePauseMs = 0;
    rc = std::make_unique<TNestingRunControl>(session, &mirror, reporter, host, engines.Table(), options);
    // The host's timers call through this pointer, so it must be set before a run starts.
    host.rc = rc.get();
    TVltThread** fields[3] = {&session.BMDThread1, &session.BMDThread2, &session.BMDThread3};
    for (int n = 1; n <= 3; ++n) {
        auto& t = workers[n - 1];
        // The fake engine reads the digit at the end of this name.
        t = std::make_unique<TVltThread>(QStringLiteral("BMDThread%1").arg(n), TVltThreadPriority::Normal, 100);
        t->OnExecute = [this, n](TVltThread& th) { rc->WorkerExecute(n, th); };
        t->OnTerminate = [this, n](TVltThread&) { rc->WorkerTerminate(n); };
        *fields[n - 1] = t.get();
    }
}

TRunRig::~TRunRig()
{
    // Must come before the waits: an engine scripted with waitForStop leaves its loop only on this
    // flag.
    session.AllThreadsClosed = true;
    for (auto& t : workers)
        t->WaitFor(-1);
    // Delivers terminate events still queued while the run control they call is alive.
    Settle();
    session.BMDThread1 = session.BMDThread2 = session.BMDThread3 = nullptr;
}

TAutonestOutcome TRunRig::Autonest()
{
    TAutonestChoices choices;
    choices.rotationItem = 2;
    choices.itemsDistanceText = "10";
    const TAutonestOutcome out = rc->Autonest(choices);
    Settle();
    return out;
}

void TRunRig::Settle()
{
    // After 20 seconds Settle returns even if a worker still runs, without reporting it.
    QDeadlineTimer limit(20000);
    const auto busy = [this] {
        for (auto& t : workers)
            if (t->Running())
                return true;
        return false;
    };
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (busy() && !limit.hasExpired());
    // A worker may stop after the last pass and before the check, so one more pass picks up its
    // terminate event.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
