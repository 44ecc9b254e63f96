// vltnest: a headless nesting run for tests. Loads part files (DXF through the import
// library vltp, or a small JSON part set), prepares the parts as the program does, runs one
// engine through its exported functions on real worker threads in the order of the
// program's run control, checks the best worker's layout with the GEOS layout checker and
// prints one line of key=value pairs:
//   engine=N parts=P placed=Q utilisation=U overlaps=O outside=X time=T
// With --check FILE it only checks a layout file (the JSON that --layout-out writes).
// Exit status: 0 when the layout has no overlap and no part outside the sheet, 1 when it
// has, 2 for a usage or input error.
#include "LayoutChecker.h"
#include "LayoutJson.h"

#include "engines/vlt1/Vlt1Interface.h"
#include "engines/vlt2/Vlt2Interface.h"
#include "engines/vlt3/Vlt3Interface.h"
#include "engines/vlt4/Vlt4Interface.h"
#include "engines/vlt5/Vlt5Interface.h"
#include "engines/core/PartContourCopies.h"
#include "model/NestingSession.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/MessageReporter.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TOptions {
    std::vector<std::string> inputs;
    std::string checkFile;
    std::string layoutOut;
    double sheetWidth = 3000.0;
    double sheetHeight = 1500.0;
    int engine = 4;
    int workers = -1;   // -1: as run control chooses for the engine
    uint64_t seed = 1;
    double timeLimit = 60.0;
    double gap = 6.0;
    bool sheetGiven = false;
    bool perCall = false;   // engine 5: one line per call on stderr
};

// A day: a longer wait would only overflow the clock arithmetic of the watchdog.
constexpr double kMaxTimeLimit = 86400.0;

const char* kUsage =
    "usage: vltnest [--sheet W H] [--engine 1..5] [--workers 1..3] [--seed S] [--time-limit SEC]\n"
    "               [--gap MM] [--layout-out FILE] [--per-call] PART_FILE...\n"
    "       vltnest --check LAYOUT.json\n"
    "PART_FILE: a .dxf drawing or a .json part set ({\"sheet\": [W, H], \"parts\": [{\"outer\": ...}]})\n";

bool ParseDouble(const std::string& s, double& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

template <typename T>
bool ParseInt(const std::string& s, T& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseArgs(int argc, char** argv, TOptions& o, std::string& error)
{
    std::vector<std::string> a(argv + 1, argv + argc);
    for (size_t i = 0; i < a.size(); ++i) {
        auto need = [&](size_t n) {
            if (i + n >= a.size()) {
                error = a[i] + " needs " + std::to_string(n) + " value(s)";
                return false;
            }
            return true;
        };
        if (a[i] == "--sheet") {
            if (!need(2) || !ParseDouble(a[i + 1], o.sheetWidth) || !ParseDouble(a[i + 2], o.sheetHeight) ||
                o.sheetWidth <= 0 || o.sheetHeight <= 0)
                return error.empty() ? (error = "--sheet takes two positive numbers", false) : false;
            i += 2;
            o.sheetGiven = true;
        } else if (a[i] == "--per-call") {
            o.perCall = true;
        } else if (a[i] == "--engine") {
            if (!need(1) || !ParseInt(a[i + 1], o.engine) || o.engine < 1 || o.engine > 5)
                return error.empty() ? (error = "--engine takes 1 .. 5", false) : false;
            ++i;
        } else if (a[i] == "--workers") {
            if (!need(1) || !ParseInt(a[i + 1], o.workers) || o.workers < 1 || o.workers > 3)
                return error.empty() ? (error = "--workers takes 1 .. 3", false) : false;
            ++i;
        } else if (a[i] == "--seed") {
            if (!need(1) || !ParseInt(a[i + 1], o.seed))
                return error.empty() ? (error = "--seed takes a whole number", false) : false;
            ++i;
        } else if (a[i] == "--time-limit") {
            if (!need(1) || !ParseDouble(a[i + 1], o.timeLimit) || o.timeLimit <= 0 || o.timeLimit > kMaxTimeLimit)
                return error.empty() ? (error = "--time-limit takes seconds from 0 to 86400", false) : false;
            ++i;
        } else if (a[i] == "--gap") {
            if (!need(1) || !ParseDouble(a[i + 1], o.gap) || o.gap < 0)
                return error.empty() ? (error = "--gap takes a number of millimetres", false) : false;
            ++i;
        } else if (a[i] == "--layout-out") {
            if (!need(1))
                return false;
            o.layoutOut = a[++i];
        } else if (a[i] == "--check") {
            if (!need(1))
                return false;
            o.checkFile = a[++i];
        } else if (a[i] == "--help" || a[i] == "-h") {
            error = "";
            return false;
        } else if (!a[i].empty() && a[i][0] == '-') {
            error = "unknown option " + a[i];
            return false;
        } else {
            o.inputs.push_back(a[i]);
        }
    }
    if (o.checkFile.empty() && o.inputs.empty()) {
        error = "no part file given";
        return false;
    }
    return true;
}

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

bool EndsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// A JSON part set handed to the open command's part-copy step as a library load would.
class TJsonPartSet final : public TPartLibrary {
public:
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

// The parts of a JSON part set appended to the session; its sheet, when it names one and
// the command line does not, becomes the session's sheet.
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
    if (!sheetGiven && layout.sheetWidth > 0 && layout.sheetHeight > 0) {
        session.sheetWidth = layout.sheetWidth;
        session.sheetHeight = layout.sheetHeight;
        session.irregularSheet = layout.sheetOutline;
        session.IsIrregularSheetNesting = !layout.sheetOutline.empty();
    }
    // Contours reach the session closed (the last point repeating the first), as the
    // drawing reader delivers them; the kerf-check contours of the preparation rely on it.
    auto closed = [](std::vector<TTocka> pts) {
        if (pts.size() > 2 && pts.front() != pts.back())
            pts.push_back(pts.front());
        return std::make_shared<TContour>(std::move(pts));
    };
    TJsonPartSet set;
    for (const TLayoutPart& p : layout.parts) {
        TPartContours part{closed(p.outer)};
        for (const auto& h : p.holes)
            part.push_back(closed(h));
        set.parts.push_back(std::move(part));
    }
    auto roles = std::make_unique<TLoadRoleBuffers>();
    AppendLoadedParts(session, set.parts, *roles, false, {FileNameOnly(path)});
    FinishOpenCommand(session, set);
    return true;
}

bool LoadDxfParts(TNestingSession& session, const std::vector<std::string>& paths, std::string& error)
{
    TVltpPartLibrary library;
    library.FreePartsContoursList();
    library.SetGeometryLoadingParameters(session.ARC_POINTS_DISTANCE, session.MAX_TOLERANCE, "MARKERS", "STRIPS");
    const TOpenOutcome out = LoadPartFiles(session, library, paths, {});
    FinishOpenCommand(session, library);
    library.FreePartsContoursList();
    if (out.status != TOpenOutcome::Status::Loaded) {
        error = "the drawing files were not loaded";
        return false;
    }
    return true;
}

// Sets the stop flag when the time limit passes, unless the run ends first.
class TWatchdog {
public:
    TWatchdog(std::atomic<bool>& stop, double seconds)
        : thread_([this, &stop, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
                  stop.store(true);
          })
    {
    }
    ~TWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};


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

struct TWorkerResult {
    double utilisation = 0.0;
    PartsContoursList parts, kerf;
};

// The workers of one run, as the start timer chooses and starts them.
std::vector<TWorkerResult> RunWorkers(TNestingSession& s, const TOptions& o, int workers)
{
    if (o.engine == 4)
        VLTDLL_PrepareCooperativeSession_4(workers);
    if (o.engine == 5)
        VLTDLL_PrepareCooperativeSession_5(1);
    std::vector<TWorkerResult> results(static_cast<size_t>(workers));
    for (TWorkerResult& r : results) {
        CopyPartsContours(s.partsContoursList, r.parts);
        CopyPartsContours(s.PartsContoursListKERF_CHECK, r.kerf);
    }
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            TWorkerResult& r = results[static_cast<size_t>(w)];
            TEngineWorker worker;
            worker.name = "BMDThread" + std::to_string(w + 1);
            worker.seed = o.seed + static_cast<uint64_t>(w);
            worker.cpuSpeedMHz = 3000;   // fixed, so that a run does not depend on the machine
            worker.turbo = 0;
            auto callStart = std::chrono::steady_clock::now();
            r.utilisation = RunEngine(o.engine, r.parts, r.kerf, worker);
            if (o.engine == 5) {
                // Per call of engine 5 (on stderr): utilisation, parts on the sheet, parts
                // left off it, time.
                const auto callFigures = [&](int call) {
                    if (!o.perCall)
                        return;
                    const TLayoutCheck c = CheckLayout(LayoutOfPartSet(r.parts, s.sheetWidth, s.sheetHeight,
                                                                       s.irregularSheet));
                    const double t =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - callStart).count();
                    std::cerr << "engine5 call=" << call << " utilisation=" << FormatNumber(r.utilisation)
                              << " placed=" << c.placed << " rejected=" << r.parts.size() - c.placed
                              << " time=" << FormatNumber(t) << "\n";
                };
                callFigures(1);
                // Engine 5 runs twice on worker 1; the second run starts from the first's layout.
                if (s.AllThreadsClosed.load()) {
                    r.utilisation = 0.0;
                } else {
                    VLTDLL_PrepareCooperativeSession_5(1);
                    callStart = std::chrono::steady_clock::now();
                    r.utilisation = RunEngine(5, r.parts, r.kerf, worker);
                    callFigures(2);
                }
            }
            s.ASomeDLLStillRuning.store(false);
        });
    for (std::thread& t : threads)
        t.join();
    return results;
}

int PrintCheck(int engine, int parts, double utilisation, const TLayoutCheck& check, double seconds)
{
    std::cout << "engine=" << engine << " parts=" << parts << " placed=" << check.placed
              << " utilisation=" << FormatNumber(utilisation) << " overlaps=" << check.overlaps.size()
              << " outside=" << check.outside.size() << " time=" << FormatNumber(seconds) << "\n";
    for (const auto& [a, b] : check.overlaps)
        std::cerr << "overlap: parts " << a << " and " << b << "\n";
    for (int p : check.outside)
        std::cerr << "outside the sheet: part " << p << "\n";
    for (int p : check.invalid)
        std::cerr << "not a valid polygon (repaired for the check): part " << p << "\n";
    return check.overlaps.empty() && check.outside.empty() ? 0 : 1;
}

int CheckFile(const std::string& path)
{
    std::string text, error;
    TLayout layout;
    if (!ReadText(path, text)) {
        std::cerr << "vltnest: cannot read " << path << "\n";
        return 2;
    }
    if (!ParseLayoutJson(text, layout, error)) {
        std::cerr << "vltnest: " << path << ": " << error << "\n";
        return 2;
    }
    return PrintCheck(0, static_cast<int>(layout.parts.size()), 0.0, CheckLayout(layout), 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    TOptions o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        if (!error.empty())
            std::cerr << "vltnest: " << error << "\n";
        std::cerr << kUsage;
        return 2;
    }
    if (!o.checkFile.empty())
        return CheckFile(o.checkFile);

    const auto start = std::chrono::steady_clock::now();
    auto session = std::make_unique<TNestingSession>();
    TNestingSession& s = *session;
    TLoggingReporter reporter;
    s.reporter = &reporter;
    s.sheetWidth = o.sheetWidth;
    s.sheetHeight = o.sheetHeight;
    s.itemsDistance = o.gap;
    s.edgeDistance = o.gap / 2.0;
    s.NESTING_TYPE = o.engine == 2 || o.engine == 3 ? "RECTANGULAR" : "COMPLEX MIX";
    s.ARRAY_NESTING_1 = o.engine == 5;
    s.EXPERIMENTAL_NESTING_1 = o.engine == 4;
    s.DXF_PARSER_INSUNITS = 4;   // unitless drawings are millimetres
    s.ARC_POINTS_DISTANCE = 1.0;
    s.MAX_TOLERANCE = 0.1;
    s.NestingProcessRotationAngle = 90.0;

    std::vector<std::string> dxf;
    for (const std::string& path : o.inputs) {
        if (EndsWith(path, ".json")) {
            if (!LoadJsonParts(s, path, o.sheetGiven, error)) {
                std::cerr << "vltnest: " << error << "\n";
                return 2;
            }
        } else {
            dxf.push_back(path);
        }
    }
    if (!dxf.empty() && !LoadDxfParts(s, dxf, error)) {
        std::cerr << "vltnest: " << error << "\n";
        return 2;
    }
    if (s.partsContoursList.empty()) {
        std::cerr << "vltnest: no part was loaded\n";
        return 2;
    }
    try {
        PrepareParts(s, true, false, true, s.NESTING_TYPE);
    } catch (const std::exception& e) {
        std::cerr << "vltnest: part preparation failed: " << e.what() << "\n";
        return 2;
    }

    // The start command, then the start timer: parameters, worker count, the run flags.
    SetParameters(s, o.engine);
    const int workers = o.engine == 5 || o.engine == 2 || o.engine == 3 ? 1 : (o.workers > 0 ? o.workers : 3);
    s.kojiNesting = "TN";
    s.AllThreadsClosed.store(false);
    s.ASomeDLLStillRuning.store(true);
    std::vector<TWorkerResult> results;
    {
        TWatchdog watchdog(s.AllThreadsClosed, o.timeLimit);
        results = RunWorkers(s, o, workers);
    }
    size_t best = 0;
    for (size_t w = 1; w < results.size(); ++w)
        if (results[w].utilisation > results[best].utilisation)
            best = w;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const TLayout layout = LayoutOfPartSet(results[best].parts, s.sheetWidth, s.sheetHeight, s.irregularSheet);
    if (!o.layoutOut.empty()) {
        std::ofstream out(o.layoutOut, std::ios::binary | std::ios::trunc);
        out << LayoutToJson(layout);
        if (!out) {
            std::cerr << "vltnest: cannot write " << o.layoutOut << "\n";
            return 2;
        }
    }
    return PrintCheck(o.engine, static_cast<int>(results[best].parts.size()), results[best].utilisation,
                      CheckLayout(layout), seconds);
}
