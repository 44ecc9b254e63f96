// vltnest: a headless nesting run for tests and benchmarks. Loads part files (DXF through
// the import library vltp, or a small JSON part set), prepares the parts as the program
// does, runs one engine through its exported functions on real worker threads in the order
// of the program's run control (NestRun.h), checks every worker's layout with the GEOS
// layout checker and prints, first, one line of key=value pairs for the best worker:
//   engine=N parts=P placed=Q utilisation=U overlaps=O outside=X time=T sheets=S first_full=F best_at=B
//     length_use=L
// then one line per sheet and worker:
//   sheet=K worker=W utilisation=U length_use=L placed=Q excluded=E overlaps=O outside=X returned=R adopted=0|1
//     counted=C
// and, for engine 4, last, the cooperative session's lines of all sheets (TCoopLineMeter):
//   coop arrive=A selected=S release=R leave=L mismatch=M barrier_wait=SEC adopt_time=SEC
// E counts the parts the checker finds off the sheet, C the excluded parts as run control
// counts them for its choice of the adopted worker (-1: not counted, the utilisation is not
// above 0). U is the engine's own figure; L the placed area over the sheet up to its used length
// (UsedLengthUtilisation; on the first line over every sheet used but the last, whole, and
// the last up to its used length). T is the whole time from the start of the tool; F the time of
// the first worker return with every remaining part on its sheet ("none" when there was
// none), B the return of the best worker of the last sheet, both counted from the start of
// the first sheet's workers (worker time summed over the sheets, preparation left out). With --sheets N (N > 1) the parts that the best worker of a
// sheet left off it are nested again on a fresh sheet of the same size, up to N sheets;
// the first line then sums the sheets used (utilisation: the mean of the adopted workers'
// figures over the sheets that took a part; a last sheet that took none is not used).
// --layout-out FILE writes the best layout of sheet 1 to FILE and that of sheet K to FILE
// with "-sheetK" before its extension.
// With --check FILE it only checks a layout file (the JSON that --layout-out writes).
// With --kerf-check it only loads and prepares the parts and checks that every part's
// kerf-check contours enclose it (KerfCoverage): one line
//   kerf parts=P enclosed=E
// and, on standard error, one line per part that is not enclosed. Given several --gap, it
// checks each distance on a session of its own, one line each, "distance=D " in front.
// Exit status: 0 when no layout has an overlap or a part outside the sheet, 1 when one
// has, 2 for a usage or input error.
#include "LayoutChecker.h"
#include "LayoutJson.h"
#include "NestRun.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TOptions {
    TNestOptions run;
    std::vector<std::string> inputs;
    std::string checkFile;
    std::string layoutOut;
    int sheets = 1;
    bool kerfCheck = false;
    std::vector<double> gaps;   // every --gap given: --kerf-check checks each in turn
};

// A day: a longer wait would only overflow the clock arithmetic of the watchdog.
constexpr double kMaxTimeLimit = 86400.0;

const char* kUsage =
    "usage: vltnest [--sheet W H] [--sheets N] [--engine 1..5] [--workers 1..3] [--seed S]\n"
    "               [--time-limit SEC] [--gap MM] [--rotation 0|45|90|180] [--mirror 0|1]\n"
    "               [--cpu MHZ] [--turbo 0|1] [--holes 0|1]\n"
    "               [--layout-out FILE] PART_FILE...\n"
    "       vltnest --check LAYOUT.json\n"
    "       vltnest --kerf-check [--sheet W H] [--engine 1..5] [--gap MM]... PART_FILE...\n"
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
    TNestOptions& r = o.run;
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
            if (!need(2) || !ParseDouble(a[i + 1], r.sheetWidth) || !ParseDouble(a[i + 2], r.sheetHeight) ||
                r.sheetWidth <= 0 || r.sheetHeight <= 0)
                return error.empty() ? (error = "--sheet takes two positive numbers", false) : false;
            i += 2;
            r.sheetGiven = true;
        } else if (a[i] == "--sheets") {
            if (!need(1) || !ParseInt(a[i + 1], o.sheets) || o.sheets < 1 || o.sheets > 1000)
                return error.empty() ? (error = "--sheets takes 1 .. 1000", false) : false;
            ++i;
        } else if (a[i] == "--engine") {
            if (!need(1) || !ParseInt(a[i + 1], r.engine) || r.engine < 1 || r.engine > 5)
                return error.empty() ? (error = "--engine takes 1 .. 5", false) : false;
            ++i;
        } else if (a[i] == "--workers") {
            if (!need(1) || !ParseInt(a[i + 1], r.workers) || r.workers < 1 || r.workers > 3)
                return error.empty() ? (error = "--workers takes 1 .. 3", false) : false;
            ++i;
        } else if (a[i] == "--seed") {
            if (!need(1) || !ParseInt(a[i + 1], r.seed))
                return error.empty() ? (error = "--seed takes a whole number", false) : false;
            ++i;
        } else if (a[i] == "--time-limit") {
            if (!need(1) || !ParseDouble(a[i + 1], r.timeLimit) || r.timeLimit <= 0 || r.timeLimit > kMaxTimeLimit)
                return error.empty() ? (error = "--time-limit takes seconds from 0 to 86400", false) : false;
            ++i;
        } else if (a[i] == "--gap") {
            if (!need(1) || !ParseDouble(a[i + 1], r.gap) || r.gap < 0)
                return error.empty() ? (error = "--gap takes a number of millimetres", false) : false;
            o.gaps.push_back(r.gap);
            ++i;
        } else if (a[i] == "--rotation") {
            if (!need(1) || !ParseDouble(a[i + 1], r.rotationStep) ||
                !(r.rotationStep == 0 || r.rotationStep == 45 || r.rotationStep == 90 || r.rotationStep == 180))
                return error.empty() ? (error = "--rotation takes 0, 45, 90 or 180", false) : false;
            ++i;
        } else if (a[i] == "--mirror") {
            if (!need(1) || (a[i + 1] != "0" && a[i + 1] != "1"))
                return error.empty() ? (error = "--mirror takes 0 or 1", false) : false;
            r.mirror = a[++i] == "1";
        } else if (a[i] == "--cpu") {
            if (!need(1) || !ParseInt(a[i + 1], r.cpuSpeedMHz) || r.cpuSpeedMHz < 1 || r.cpuSpeedMHz > 100000)
                return error.empty() ? (error = "--cpu takes MHz from 1 to 100000", false) : false;
            ++i;
        } else if (a[i] == "--turbo") {
            if (!need(1) || !ParseInt(a[i + 1], r.turbo) || r.turbo < 0 || r.turbo > 1)
                return error.empty() ? (error = "--turbo takes 0 or 1", false) : false;
            ++i;
        } else if (a[i] == "--holes") {
            if (!need(1) || !ParseInt(a[i + 1], r.excludeSubitems) || r.excludeSubitems < 0 || r.excludeSubitems > 1)
                return error.empty() ? (error = "--holes takes 0 or 1", false) : false;
            ++i;
        } else if (a[i] == "--layout-out") {
            if (!need(1))
                return false;
            o.layoutOut = a[++i];
        } else if (a[i] == "--check") {
            if (!need(1))
                return false;
            o.checkFile = a[++i];
        } else if (a[i] == "--kerf-check") {
            o.kerfCheck = true;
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

std::string Seconds(double s)
{
    return s < 0.0 ? std::string("none") : FormatNumber(std::round(s * 1000.0) / 1000.0);
}

// The overlap, outside and invalid messages of a check, with the parts' numbers in the
// loaded set (origin maps a layout id to it; empty: the same).
void ReportFaults(const TLayoutCheck& check, const std::vector<int>& origin, int sheet)
{
    auto id = [&](int p) { return p >= 0 && static_cast<size_t>(p) < origin.size() ? origin[static_cast<size_t>(p)] : p; };
    const std::string where = sheet > 0 ? " (sheet " + std::to_string(sheet) + ")" : "";
    for (const auto& [a, b] : check.overlaps)
        std::cerr << "overlap: parts " << id(a) << " and " << id(b) << where << "\n";
    for (int p : check.outside)
        std::cerr << "outside the sheet: part " << id(p) << where << "\n";
    for (int p : check.invalid)
        std::cerr << "not a valid polygon (repaired for the check): part " << id(p) << where << "\n";
}

int CheckFile(const std::string& path)
{
    std::string text, error;
    TLayout layout;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "vltnest: cannot read " << path << "\n";
        return 2;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    if (!ParseLayoutJson(text, layout, error)) {
        std::cerr << "vltnest: " << path << ": " << error << "\n";
        return 2;
    }
    const TLayoutCheck check = CheckLayout(layout);
    std::cout << "engine=0 parts=" << layout.parts.size() << " placed=" << check.placed
              << " utilisation=0 overlaps=" << check.overlaps.size() << " outside=" << check.outside.size()
              << " time=0\n";
    ReportFaults(check, {}, 0);
    return check.overlaps.empty() && check.outside.empty() ? 0 : 1;
}

// A part's contours (outline, holes) as a layout part.
TLayoutPart LayoutPartOf(const TPartContours& part, int id)
{
    TLayoutPart p;
    p.id = id;
    for (size_t c = 0; c < part.size(); ++c)
        if (part[c])
            (c == 0 ? p.outer : p.holes.emplace_back()) = part[c]->Points();
    return p;
}

// Every prepared part against its kerf-check contours: enclosed. (Their boxes need not share
// the part's centre: every move carries the kerf-check contours by the part's own motion.)
int CheckKerfContours(const TNestingSession& s, const std::string& prefix = {})
{
    constexpr double areaTolerance = 1e-3;    // mm^2, the layout checker's
    const int n = static_cast<int>(s.partsContoursList.size());
    int enclosed = 0;
    for (int i = 0; i < n; ++i) {
        const auto ui = static_cast<size_t>(i);
        const TLayoutPart part = LayoutPartOf(s.partsContoursList[ui], i);
        const TLayoutPart kerf = ui < s.PartsContoursListKERF_CHECK.size()
                                     ? LayoutPartOf(s.PartsContoursListKERF_CHECK[ui], i) : TLayoutPart{};
        const TCoverage c = KerfCoverage(part, kerf);
        const bool isEnclosed = !c.kerfMissing && c.uncoveredArea <= areaTolerance;
        enclosed += isEnclosed ? 1 : 0;
        if (isEnclosed)
            continue;
        std::cerr << prefix << "kerf contour of part " << i << " does not enclose it: uncovered="
                  << FormatNumber(c.uncoveredArea) << " offset=" << FormatNumber(c.centreOffset)
                  << " points=" << part.outer.size() << "/" << kerf.outer.size()
                  << (c.kerfMissing ? " (no kerf contour)" : "") << "\n";
    }
    std::cout << prefix << "kerf parts=" << n << " enclosed=" << enclosed << "\n";
    return enclosed == n ? 0 : 1;
}

// One sheet of the job: its session, the parts' numbers in the loaded set, and the run.
struct TSheetRun {
    std::unique_ptr<TNestingSession> session;
    std::vector<int> origin;
    TNestRunResult run;
};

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

    // Engine 4's workers meet at the cooperative session's barrier: its lines are counted
    // and timed (printed last).
    std::unique_ptr<TCoopLineMeter> coopMeter;
    if (o.run.engine == 4)
        coopMeter = std::make_unique<TCoopLineMeter>();
    const auto start = std::chrono::steady_clock::now();
    TLoggingReporter reporter;
    std::vector<TSheetRun> sheets;
    sheets.push_back(TSheetRun{NewNestSession(o.run, &reporter), {}, {}});
    TNestingSession& first = *sheets.front().session;
    if (!LoadNestInputs(first, o.inputs, o.run.sheetGiven, error)) {
        std::cerr << "vltnest: " << error << "\n";
        return 2;
    }
    if (first.partsContoursList.empty()) {
        std::cerr << "vltnest: no part was loaded\n";
        return 2;
    }
    // The parts as loaded, before the preparation moves them: later sheets start from these.
    const int partCount = static_cast<int>(first.partsContoursList.size());
    std::vector<TLayoutPart> loaded(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i) {
        const TPartContours& part = first.partsContoursList[static_cast<size_t>(i)];
        for (size_t c = 0; c < part.size(); ++c)
            if (part[c])
                (c == 0 ? loaded[static_cast<size_t>(i)].outer : loaded[static_cast<size_t>(i)].holes.emplace_back()) =
                    part[c]->Points();
        sheets.front().origin.push_back(i);
    }
    if (o.kerfCheck) {
        if (o.gaps.size() <= 1) {
            if (!PrepareNestParts(first, error)) {
                std::cerr << "vltnest: " << error << "\n";
                return 2;
            }
            return CheckKerfContours(first);
        }
        // Several distances: each on a session of its own, loaded and prepared afresh, in
        // one process (a sweep then pays the start and the exit once).
        // The session loaded above has the last distance given.
        int failed = 0;
        for (size_t g = 0; g < o.gaps.size(); ++g) {
            TNestOptions at = o.run;
            at.gap = o.gaps[g];
            std::unique_ptr<TNestingSession> own;
            if (g + 1 < o.gaps.size()) {
                own = NewNestSession(at, &reporter);
                if (!LoadNestInputs(*own, o.inputs, at.sheetGiven, error)) {
                    std::cerr << "vltnest: " << error << "\n";
                    return 2;
                }
            }
            TNestingSession& s = own ? *own : first;
            if (!PrepareNestParts(s, error)) {
                std::cerr << "vltnest: " << error << "\n";
                return 2;
            }
            failed += CheckKerfContours(s, "distance=" + FormatNumber(at.gap) + " ");
        }
        return failed == 0 ? 0 : 1;
    }
    TNestOptions later = o.run;
    later.sheetWidth = first.sheetWidth;
    later.sheetHeight = first.sheetHeight;

    double elapsedBefore = 0.0;   // worker time of the sheets already run
    double firstFull = -1.0, bestAt = -1.0;
    for (int k = 0;; ++k) {
        TSheetRun& sheet = sheets[static_cast<size_t>(k)];
        TNestingSession& s = *sheet.session;
        if (!PrepareNestParts(s, error)) {
            std::cerr << "vltnest: " << error << "\n";
            return 2;
        }
        const auto runStart = std::chrono::steady_clock::now();
        sheet.run = RunNestWorkers(s, o.run);
        const TWorkerOutcome& best = sheet.run.workers[static_cast<size_t>(sheet.run.best)];
        if (firstFull < 0.0 && sheet.run.firstFull >= 0.0)
            firstFull = elapsedBefore + sheet.run.firstFull;
        bestAt = elapsedBefore + best.returnedAt;
        elapsedBefore += std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();

        std::vector<TLayoutPart> remaining;
        std::vector<int> origin;
        for (const TLayoutPart& p : best.layout.parts) {
            const bool outside = std::find(best.check.outside.begin(), best.check.outside.end(), p.id) !=
                                 best.check.outside.end();
            if ((p.parked || outside) && static_cast<size_t>(p.id) < sheet.origin.size()) {
                origin.push_back(sheet.origin[static_cast<size_t>(p.id)]);
                remaining.push_back(loaded[static_cast<size_t>(origin.back())]);
            }
        }
        const bool progress = best.check.placed > static_cast<int>(best.check.outside.size());
        // A sheet that took no part ends the job: the parts left are larger than the sheet.
        if (remaining.empty() || !progress || k + 1 >= o.sheets)
            break;
        sheets.push_back(TSheetRun{NewNestSession(later, &reporter), std::move(origin), {}});
        TNestingSession& next = *sheets.back().session;
        next.irregularSheet = first.irregularSheet;
        next.IsIrregularSheetNesting = first.IsIrregularSheetNesting;
        AppendNestParts(next, remaining, "remaining parts");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TCoopFigures coop = coopMeter ? coopMeter->Finish() : TCoopFigures{};

    // The best layout of sheet 1 goes to FILE, that of sheet K to FILE with "-sheetK" put
    // before its extension.
    for (size_t k = 0; k < sheets.size() && !o.layoutOut.empty(); ++k) {
        std::string path = o.layoutOut;
        if (k > 0) {
            const size_t dot = path.find_last_of('.');
            const size_t slash = path.find_last_of('/');
            const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
            path.insert(at, "-sheet" + std::to_string(k + 1));
        }
        const TSheetRun& sheet = sheets[k];
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << LayoutToJson(sheet.run.workers[static_cast<size_t>(sheet.run.best)].layout);
        if (!out) {
            std::cerr << "vltnest: cannot write " << path << "\n";
            return 2;
        }
    }

    // The best chain: the adopted worker of every sheet.
    int placed = 0, sheetsUsed = 0;
    size_t overlaps = 0, outside = 0, faults = 0;
    double utilisation = 0.0;
    for (const TSheetRun& sheet : sheets) {
        const TWorkerOutcome& best = sheet.run.workers[static_cast<size_t>(sheet.run.best)];
        placed += best.check.placed;
        overlaps += best.check.overlaps.size();
        outside += best.check.outside.size();
        utilisation += best.utilisation;
        if (best.check.placed > 0)
            ++sheetsUsed;
        for (const TWorkerOutcome& w : sheet.run.workers)
            faults += w.check.overlaps.size() + w.check.outside.size();
    }
    // A sheet that took no part (the one that ends a job with parts left) is not used: it
    // counts neither in the mean nor in the used length.
    if (sheetsUsed > 1)
        utilisation /= static_cast<double>(sheetsUsed);
    size_t lastUsed = 0;
    for (size_t k = 0; k < sheets.size(); ++k)
        if (sheets[k].run.workers[static_cast<size_t>(sheets[k].run.best)].check.placed > 0)
            lastUsed = k;
    // The job's used length: every sheet used but the last whole, the last up to its used length.
    double usedArea = 0.0, placedArea = 0.0;
    for (size_t k = 0; k <= lastUsed && k < sheets.size(); ++k) {
        const TWorkerOutcome& best = sheets[k].run.workers[static_cast<size_t>(sheets[k].run.best)];
        placedArea += best.check.placedArea;
        const bool last = k == lastUsed;
        usedArea += !best.layout.sheetOutline.empty() ? SheetArea(best.layout)
                    : last ? best.check.placedMaxX * best.layout.sheetHeight
                           : best.layout.sheetWidth * best.layout.sheetHeight;
    }
    const double lengthUse = usedArea > 0.0 ? 100.0 * placedArea / usedArea : 0.0;
    std::cout << "engine=" << o.run.engine << " parts=" << partCount << " placed=" << placed
              << " utilisation=" << FormatNumber(utilisation) << " overlaps=" << overlaps << " outside=" << outside
              << " time=" << FormatNumber(seconds) << " sheets=" << sheetsUsed << " first_full=" << Seconds(firstFull)
              << " best_at=" << Seconds(bestAt) << " length_use=" << FormatNumber(std::round(lengthUse * 100.0) / 100.0)
              << "\n";
    for (size_t k = 0; k < sheets.size(); ++k) {
        const TSheetRun& sheet = sheets[k];
        for (size_t w = 0; w < sheet.run.workers.size(); ++w) {
            const TWorkerOutcome& r = sheet.run.workers[w];
            std::cout << "sheet=" << k + 1 << " worker=" << w + 1 << " utilisation=" << FormatNumber(r.utilisation)
                      << " length_use=" << FormatNumber(std::round(r.lengthUse * 100.0) / 100.0)
                      << " placed=" << r.check.placed << " excluded=" << r.excluded
                      << " overlaps=" << r.check.overlaps.size() << " outside=" << r.check.outside.size()
                      << " returned=" << Seconds(r.returnedAt)
                      << " adopted=" << (static_cast<int>(w) == sheet.run.best ? 1 : 0)
                      << " counted=" << r.runExcluded << "\n";
            ReportFaults(r.check, sheet.origin, sheets.size() > 1 ? static_cast<int>(k) + 1 : 0);
            // Engines that count their work (engine 5) report every call.
            for (size_t c = 0; c < r.calls.size(); ++c) {
                if (r.calls[c].figures.empty())
                    continue;
                std::cout << "sheet=" << k + 1 << " worker=" << w + 1 << " call=" << c + 1
                          << " utilisation=" << FormatNumber(std::round(r.calls[c].utilisation * 1000.0) / 1000.0);
                for (const auto& [name, value] : r.calls[c].figures)
                    std::cout << " " << name << "=" << FormatNumber(value);
                std::cout << " time=" << Seconds(r.calls[c].seconds) << "\n";
            }
        }
    }
    if (coopMeter)
        std::cout << "coop arrive=" << coop.arrive << " selected=" << coop.selected << " release=" << coop.release
                  << " leave=" << coop.leave << " mismatch=" << coop.mismatch
                  << " barrier_wait=" << FormatNumber(std::round(coop.waitSeconds * 1000.0) / 1000.0)
                  << " adopt_time=" << FormatNumber(std::round(coop.adoptSeconds * 1e6) / 1e6) << "\n";
    return faults == 0 ? 0 : 1;
}
