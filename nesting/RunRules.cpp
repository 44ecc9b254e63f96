/*
 * Decides how a nesting run is set up and how its results are judged: which engine and workers
 * take part, when a run is over, which finished result wins and which parts lie off the sheet.
 * CountNestingPoints supplies the kind of size figure that ChooseRunPlan weighs against its point
 * limits. A finished result passes through CountResultExcludedParts, whose -1 makes
 * ChooseBetterNestingResult ignore it, so the two must agree on that marker. The rules keep no
 * state of their own; only the drawing-test layout changes the session.
 */
#include "nesting/RunRules.h"

#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// A part beyond the end of deletedPatternIndex counts as active, so a shorter index list hides no
// part.
bool IsActivePart(const TNestingSession& s, size_t i)
{
    return i >= s.deletedPatternIndex.size() || s.deletedPatternIndex[i] == -1;
}

} // namespace

int32_t CountNestingPoints(const TNestingSession& s)
{
    int64_t n = 0;
    for (size_t i = 0; i < s.partsContoursList.size(); ++i) {
        if (!IsActivePart(s, i))
            continue;
        for (const PContour& c : s.partsContoursList[i])
            if (c)
                n += c->Count() + 1;
        // The 64-bit sum is capped after each part, so the narrowing cast at the end cannot
        // overflow.
        if (n >= kMaxInt)
            return kMaxInt;
    }
    return static_cast<int32_t>(n);
}

TRunPlan ChooseRunPlan(const TRunPlanInput& in)
{
    TRunPlan plan;
    const std::string type = UpperAscii(in.nestingType);
    const auto alone = [&plan](int engine) {
        plan.engine = engine;
        plan.startNow = {true, false, false};
        plan.workerCount = 1;
    };
    if (type == "PROFILES") {
        plan.profiles = true;
        return plan;
    }
    if (type == "RECTANGULAR") {
        alone(2);
        return plan;
    }
    if (type == "TRIANGULAR") {
        alone(3);
        return plan;
    }
    // An unknown type gets the default plan, with no engine chosen here.
    if (type != "COMPLEX MIX")
        return plan;

    const int engine = in.arrayNesting ? 5 : in.experimental ? 4 : 1;
    const int cooperative = engine == 1 ? 0 : engine;
    if (in.irregularSheet) {
        alone(engine);
        plan.cooperativeEngine = cooperative;
        return plan;
    }
    const int32_t p = in.points;
    bool w1 = in.startThread1 && (p <= 200000 || in.drawTest);
    bool w2 = in.startThread2;
    bool w3 = in.startThread3;
    // Outside drawing-test mode the size overrides the start flags. With 120000 points and only
    // startThread1 set, workers 1 and 2 take part; with 250000 only worker 3 does, whatever the
    // flags say.
    if (!in.drawTest) {
        if (p <= 150000)
            w2 = true;
        if (p <= 100000)
            w3 = true;
        if (p > 200000) {
            w1 = false;
            w2 = false;
            w3 = true;
        }
    }
    // Array nesting runs on worker 1 alone, even above the 200000-point limit that has just
    // switched it off.
    if (in.arrayNesting) {
        w1 = true;
        w2 = false;
        w3 = false;
    }
    plan.engine = engine;
    plan.cooperativeEngine = cooperative;
    plan.startNow = {w1, w2 && in.startThread2, w3 && in.startThread3};
    // A worker added by size without its own flag starts later. In the 120000-point case startNow
    // holds worker 1, startLater worker 2, and workerCount is 2.
    plan.startLater = {false, w2 && !in.startThread2, w3 && !in.startThread3};
    plan.workerCount = int(w1) + int(w2) + int(w3);
    if (plan.workerCount == 0)
        plan.engine = 0;
    return plan;
}

void ChooseBetterNestingResult(TBestResult& best, int worker, int32_t excluded, double utilisation)
{
    // Written as a negated comparison so that a NaN utilisation is rejected too.
    if (!(utilisation > 0.0) || excluded < 0)
        return;
    const bool take = [&] {
        if (best.worker == 0)
            return true;
        // A complete layout beats an incomplete one at any utilisation: 70 with none excluded wins
        // over 85 with two. Between two incomplete layouts only utilisation counts, and a tie
        // keeps the earlier result.
        if ((excluded == 0) != (best.excluded == 0))
            return excluded == 0;
        return utilisation > best.utilisation;
    }();
    if (take)
        best = TBestResult{worker, utilisation, excluded};
}

bool NestingRunOver(bool anyWorkerRunning, int32_t expected, int32_t ended, bool stopped)
{
    // A stop does not end the run while a worker still runs, and with nothing expected only a stop
    // can end it.
    return !anyWorkerRunning && ((expected > 0 && ended >= expected) || stopped);
}

bool IsPartInsideNestingArea(const TNestingSession& s, const PartsContoursList& set, int partIndex)
{
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= set.size())
        return false;
    const TPartContours& part = set[static_cast<size_t>(partIndex)];
    if (part.empty() || !part[0] || part[0]->Empty())
        return false;
    // An irregular sheet is used as it stands; edgeDistance shrinks only the rectangle. A 1000 by
    // 500 sheet with edge 10 gives corners (10, 10) to (990, 490), the first repeated to close the
    // outline.
    TockePatternsLayouts polygon = s.irregularSheet;
    if (polygon.empty()) {
        const double e = s.edgeDistance, w = s.sheetWidth, h = s.sheetHeight;
        polygon = {{e, e}, {w - e, e}, {w - e, h - e}, {e, h - e}, {e, e}};
    }
    // The crossing test takes its point in view coordinates: (X, -Y) tests (X, Y).
    for (const TTocka& p : *part[0])
        if (!PtInPolygon(polygon, p.X, -p.Y))
            return false;
    return true;
}

int32_t CountExcludedParts(const TNestingSession& s, const PartsContoursList& set)
{
    if (set.empty())
        return kMaxInt;
    int32_t n = 0;
    // Walks the index list rather than the set, so an active part the result lacks counts as
    // excluded.
    for (size_t i = 0; i < s.deletedPatternIndex.size(); ++i) {
        if (s.deletedPatternIndex[i] != -1)
            continue;
        if (i >= set.size() || set[i].empty() || !IsPartInsideNestingArea(s, set, static_cast<int>(i)))
            ++n;
    }
    return n;
}

int32_t CountResultExcludedParts(const TNestingSession& s, double utilisation, const PartsContoursList& set)
{
    return utilisation > 0.0 && !set.empty() ? CountExcludedParts(s, set) : -1;
}

std::string ExcludedPartsText(int32_t count)
{
    if (count <= 0)
        return {};
    return std::to_string(count) + (count == 1 ? " part is excluded!" : " parts are excluded!");
}

std::string ExceptionTypeName(const std::exception& e)
{
    int status = 0;
    const char* raw = typeid(e).name();
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter; if it fails, the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(raw);
}

void LayOutPartsForDrawingTest(TNestingSession& session)
{
    const int count = std::min<int>(static_cast<int>(session.partsContoursList.size()), MAX_PARTS);
    for (int k = 0; k < count; ++k) {
        NadjiSredisteRotacije(session, session.partsContoursList, k);
        NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, k);
        session.CurrIndex = k;
        TRectPoints r{};
        if (!nadjiItemRect(session, k, r))
            continue;
        const double w = std::nearbyint(r.TopRight.X - r.BottomLeft.X);
        if (!std::isfinite(w))
            continue;
        // The offset grows with the rounded width: a part 300 wide gets x = -250, which leaves 100
        // beyond its half width.
        const double x = -(w / 2.0 + 100.0);
        PatternTranslationCenterWithKerf(session, session.centerPartsRotation, session.centerPartsRotationKERF, k, x,
                                         0.0);
        session.partsContoursListDXFParams[static_cast<size_t>(k)].tableID = session.currTableID;
    }
}
