// Gravity slides and gap fits of the array run: a unit that has its place settles down and
// to the left as far as it stays free, and a unit may take a free place in an earlier
// column instead of room in the open one. Every move goes to both sets of a part alike.
//
// The stop flag is read before every trial move and during the test-view pause; a set
// flag ends the slide or search at once. A trial is always tested and, when not free,
// taken back before the flag is read again, so a stopped unit stays at its last free place.
#include "engines/vlt5/Engine5Array.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ProgressPainting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace {

// Step sizes of every gravity slide, coarse to fine, and the moves allowed per step size.
constexpr double kGravitySteps[] = {20.0, 2.0, 0.2};
constexpr int kMaxMovesPerStep = 10000;
// Halvings of the pair slide left after a failed trial of the whole distance.
constexpr int kPairSlideHalvings = 7;
// Positions, distances and column edges compare equal within this.
constexpr double kFitTolerance = 0.01;
// The test-view pause after a painted move, and the slice in which it reads the stop flag.
constexpr auto kTestViewPause = std::chrono::milliseconds(100);
constexpr auto kTestViewPauseSlice = std::chrono::milliseconds(5);

std::string N3(double v) { return FixedText(v, 3); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
std::string PairText(const TArrayPairFrame& f) { return "(" + std::to_string(f.First) + "," + std::to_string(f.Second) + ")"; }

// The gap-fit preference: the leftmost column, then the lowest place, then the leftmost
// place, each within the tolerance.
struct TGapFitBest {
    bool found = false;
    int column = -1;
    double columnLeft = 0.0;
    double x = 0.0;
    double y = 0.0;

    void Offer(int k, double left, double px, double py)
    {
        bool better = !found;
        if (!better && left < columnLeft - kFitTolerance)
            better = true;
        else if (!better && std::fabs(left - columnLeft) <= kFitTolerance) {
            if (py < y - kFitTolerance)
                better = true;
            else if (std::fabs(py - y) <= kFitTolerance && px < x)
                better = true;
        }
        if (better) {
            found = true;
            column = k;
            columnLeft = left;
            x = px;
            y = py;
        }
    }
};

} // namespace

void TArrayRun::TakeWorkingValues()
{
    sheetWidth_ = state_.workingWidth;
    sheetHeight_ = state_.workingHeight;
    gap_ = state_.gap;
    edge_ = state_.edge;
    remnant_ = state_.input.nestRemain;
}

bool TArrayRun::ArrayStopRequested()
{
    if (!state_.control.StopRequested())
        return false;
    stats_.stopped = true;
    return true;
}

void TArrayRun::PaintArrayTestView()
{
    if (!state_.drawProgress)
        return;
    EngineRepaint(state_, session_);
    const auto until = std::chrono::steady_clock::now() + kTestViewPause;
    while (!ArrayStopRequested()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kTestViewPauseSlice, until - now));
    }
}

void TArrayRun::ShiftUnit(int first, int second, double dx, double dy)
{
    for (int p : {first, second}) {
        if (!InSet(p))
            continue;
        ShiftPart(layout_.kerf, layout_.kerfCentres, p, dx, dy);
        KerfChanged(p);
        ShiftPart(layout_.original, layout_.originalCentres, p, dx, dy);
        if (first == second)
            break;
    }
}

bool TArrayRun::IsUnitFree(int first, int second)
{
    if (!IsArrayPartFree(first))
        return false;
    return first == second || IsArrayPartFree(second);
}

double TArrayRun::SlideUnit(int first, int second, double ux, double uy)
{
    double moved = 0.0;
    for (double s : kGravitySteps) {
        for (int i = 0; i < kMaxMovesPerStep; ++i) {
            if (ArrayStopRequested())
                return moved;
            ShiftUnit(first, second, ux * s, uy * s);
            if (!IsUnitFree(first, second)) {
                ShiftUnit(first, second, -ux * s, -uy * s);
                break;
            }
            moved += s;
            ++stats_.gravityMoves;
            PaintArrayTestView();
        }
    }
    return moved;
}

void TArrayRun::PartGravityDown(int part) { SlidePart(part, false); }

void TArrayRun::PartGravityLeft(int part) { SlidePart(part, true); }

void TArrayRun::SettlePartAlone(int part)
{
    PartGravityDown(part);
    PartGravityLeft(part);
    PartGravityDown(part);
    PartGravityLeft(part);
}

void TArrayRun::SlidePart(int part, bool left)
{
    if (!InSet(part))
        return;
    const TRectPoints before = KerfRect(part);
    const double moved = left ? SlideUnit(part, part, -1.0, 0.0) : SlideUnit(part, part, 0.0, -1.0);
    const TRectPoints after = KerfRect(part);
    const bool safe = IsArrayPartFree(part);
    const std::string bottoms = "startBottom=" + N3(before.BottomLeft.Y) + " endBottom=" + N3(after.BottomLeft.Y);
    const std::string lefts = "startLeft=" + N3(before.BottomLeft.X) + " endLeft=" + N3(after.BottomLeft.X);
    WriteArrayPairTrace(std::string(left ? "ARRAY PART GRAVITY LEFT: part=" : "ARRAY PART GRAVITY: part=") +
                        std::to_string(part) + " moved=" + N3(moved) + " " + (left ? lefts : bottoms) + " " +
                        (left ? bottoms : lefts) + " finalSafe=" + TrueFalse(safe));
}

bool TArrayRun::PairGravityDown(int part)
{
    const TArrayPairFrame f = PairFrameOf(part);
    if (!f.Valid || !InSet(f.First) || !InSet(f.Second))
        return false;
    const double moved = SlideUnit(f.First, f.Second, 0.0, -1.0);
    StorePairFrame(BuildPairFrame(f.First, f.Second, f.Concave, f.Angle, f.Turned));
    WriteArrayPairTrace("PAIR GRAVITY DOWN: pair=" + PairText(f) + " moved=" + N3(moved));
    return moved > 0.0;
}

bool TArrayRun::PairGravityLeft(int part)
{
    const TArrayPairFrame f = PairFrameOf(part);
    if (!f.Valid || !InSet(f.First) || !InSet(f.Second))
        return false;
    // The left limit: the right side of the nearest box on the left that overlaps the pair
    // in y; a nested pair counts by its frame. No gap is added: the free test decides.
    double limit = edge_;
    for (int c : layout_.nestedList) {
        if (c == f.First || c == f.Second || !InSet(c))
            continue;
        const TArrayPairFrame& other = PairFrameOf(c);
        const TRectPoints box = other.Valid ? other.Rect : KerfRect(c);
        const bool overlapY = f.Rect.BottomLeft.Y < box.TopRight.Y && f.Rect.TopRight.Y > box.BottomLeft.Y;
        if (overlapY && box.TopRight.X <= f.Rect.BottomLeft.X + kFitTolerance && box.TopRight.X > limit)
            limit = box.TopRight.X;
    }
    const double d = f.Rect.BottomLeft.X - limit;
    if (!(d > kFitTolerance))
        return false;

    // A trial moves the pair from where it stands and always moves it back, so between
    // trials (and at a stop) the pair is at its starting place, which is free.
    const auto trial = [&](double x) {
        ShiftUnit(f.First, f.Second, -x, 0.0);
        const bool free = IsUnitFree(f.First, f.Second);
        ShiftUnit(f.First, f.Second, x, 0.0);
        return free;
    };
    if (ArrayStopRequested())
        return false;
    double moved = 0.0;
    if (trial(d)) {
        moved = d;
    } else {
        double lo = 0.0;
        double hi = d;
        for (int h = 0; h < kPairSlideHalvings; ++h) {
            if (ArrayStopRequested())
                return false;
            const double mid = (lo + hi) / 2.0;
            (trial(mid) ? lo : hi) = mid;
        }
        moved = lo;
    }
    if (!(moved > kFitTolerance))
        return false;
    ShiftUnit(f.First, f.Second, -moved, 0.0);
    ++stats_.gravityMoves;
    PaintArrayTestView();
    StorePairFrame(BuildPairFrame(f.First, f.Second, f.Concave, f.Angle, f.Turned));
    return true;
}

bool TArrayRun::FitPartIntoColumnGap(int part, int& column)
{
    const int count = static_cast<int>(columns_.size());
    if (count <= 1 || !InSet(part))
        return false;
    const TRectPoints box = KerfRect(part);
    const double pw = RectWidth(box);
    const double ph = RectHeight(box);
    TGapFitBest best;
    bool stopped = false;
    // The last column is the open one.
    for (int k = 0; k < count - 1 && !stopped; ++k) {
        RecomputeColumnFrame(k);
        const TArrayColumnFrame& c = columns_[static_cast<size_t>(k)];
        if (!c.Valid)
            continue;
        const double xs[] = {c.Rect.BottomLeft.X + pw / 2.0, c.CentreX, c.Rect.TopRight.X - pw / 2.0};
        std::vector<double> ys{edge_ + ph / 2.0};
        for (int m : c.Members)
            if (m != part && InSet(m))
                ys.push_back(KerfRect(m).TopRight.Y + gap_ + ph / 2.0);
        for (double y : ys) {
            for (double x : xs) {
                if (ArrayStopRequested()) {
                    stopped = true;
                    break;
                }
                MoveArrayPartCentreTo(part, x, y);
                if (IsArrayPartFree(part))
                    best.Offer(k, c.Rect.BottomLeft.X, x, y);
            }
            if (stopped)
                break;
        }
    }
    if (!best.found) {
        WriteArrayPairTrace("ARRAY GAP FIT: part=" + std::to_string(part) + " no-column-fit");
        return false;
    }
    MoveArrayPartCentreTo(part, best.x, best.y);
    column = best.column;
    ++stats_.gapFits;
    WriteArrayPairTrace("ARRAY GAP FIT: part=" + std::to_string(part) + " column=" + std::to_string(best.column) +
                        " target=(" + N3(best.x) + "," + N3(best.y) + ")");
    return true;
}

bool TArrayRun::FitPairIntoColumnGap(int part, int columnLimit, int& column)
{
    const TArrayPairFrame f = PairFrameOf(part);
    if (!f.Valid || columnLimit <= 0 || !InSet(f.First) || !InSet(f.Second))
        return false;
    const double fw = f.Width;
    const double fh = f.Height;
    const int last = std::min(columnLimit, static_cast<int>(columns_.size()));
    TGapFitBest best;
    bool stopped = false;
    for (int k = 0; k < last && !stopped; ++k) {
        RecomputeColumnFrame(k);
        const TArrayColumnFrame& c = columns_[static_cast<size_t>(k)];
        if (!c.Valid)
            continue;
        const double xs[] = {c.Rect.BottomLeft.X + fw / 2.0, c.CentreX, c.Rect.TopRight.X - fw / 2.0};
        std::vector<double> ys{edge_ + fh / 2.0};
        for (int m : c.Members)
            if (m != f.First && m != f.Second && InSet(m))
                ys.push_back(KerfRect(m).TopRight.Y + gap_ + fh / 2.0);
        for (double y : ys) {
            for (double x : xs) {
                if (ArrayStopRequested()) {
                    stopped = true;
                    break;
                }
                const double dx = x - f.CentreX;
                const double dy = y - f.CentreY;
                ShiftUnit(f.First, f.Second, dx, dy);
                const bool free = IsUnitFree(f.First, f.Second);
                ShiftUnit(f.First, f.Second, -dx, -dy);
                if (free)
                    best.Offer(k, c.Rect.BottomLeft.X, x, y);
            }
            if (stopped)
                break;
        }
    }
    if (!best.found) {
        WriteArrayPairTrace("ARRAY PAIR GAP FIT: pair=" + PairText(f) + " no-column-fit");
        return false;
    }
    ShiftUnit(f.First, f.Second, best.x - f.CentreX, best.y - f.CentreY);
    StorePairFrame(BuildPairFrame(f.First, f.Second, f.Concave, f.Angle, f.Turned));
    PaintArrayTestView();
    column = best.column;
    ++stats_.gapFits;
    WriteArrayPairTrace("ARRAY PAIR GAP FIT: pair=" + PairText(f) + " column=" + std::to_string(best.column) +
                        " target=(" + N3(best.x) + "," + N3(best.y) + ")");
    return true;
}

std::vector<std::pair<std::string, double>> ArrayRunFigures(const TArrayRunStats& stats)
{
    return {{"placed", stats.placed},
            {"rejected", stats.rejected},
            {"columns", stats.columns},
            {"free_tests", static_cast<double>(stats.freeTests)},
            {"turns", stats.turns},
            {"pairs_direct", stats.pairsDirect},
            {"pairs_pocket", stats.pairsPocket},
            {"pairs_turned", stats.pairsTurned},
            {"gravity_moves", static_cast<double>(stats.gravityMoves)},
            {"gap_fits", stats.gapFits},
            {"stopped", stats.stopped ? 1.0 : 0.0}};
}
