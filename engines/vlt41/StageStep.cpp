#include "engines/vlt41/StageStep.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageCompaction.h"
#include "engines/core/StageGeometry.h"
#include "engines/core/StageOrientation.h"
#include "engines/core/StageOverlap.h"
#include "engines/vlt41/FillPass.h"
#include "engines/vlt41/MatrixCandidates.h"
#include "engines/vlt41/PartPartners.h"
#include "engines/vlt41/TrialScoring.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Sheets and parts.
constexpr double kRegionSheetWidth = 2500.0;     // the large-sheet region rule: width above
constexpr double kRegionSheetHeight = 1500.0;    // and height above
constexpr double kFailSheetWidth = 2500.0;       // the failed-area rule: large sheets
constexpr double kFailSheetHeight = 2000.0;
constexpr double kFullWidthSheet = 1600.0;       // a sheet at most this wide is filled at once
constexpr double kRightBand = 150.0;             // the failure rules near the right edge
constexpr double kFailedAreaBand = 250.0;
constexpr double kAreaTolerance = 3000.0;
constexpr double kFailedAreaTolerance = 1000.0;
constexpr double kExtentTolerance = 5.0;
constexpr double kKeptLargeArea = 60000.0;
constexpr double kKeptSkipArea = 10000.0;
constexpr double kPendingSmallArea = 30000.0;
constexpr int kManyParts = 100;
constexpr int kPassedCandidates = 50;
constexpr double kRepeatArea = 1000.0;
constexpr double kRepeatExtent = 30.0;
constexpr double kIrregularRepeatArea = 10000.0;
constexpr double kIrregularRepeatExtent = 100.0;

// Processor and point-count rules of the round count.
constexpr int kFastCpu = 2500;
constexpr int kSlowCpu = 1800;
constexpr int kFewKerfPoints = 1500;
constexpr int kManyKerfPoints = 5000;
constexpr int kRectangularSharePercent = 70;

// Turns: the steps carry 5e-7 degrees more than their nominal value.
constexpr double kTurnNone = 360.0000005;
constexpr double kTurnQuarter = 90.0000005;
constexpr double kTurnHalf = 180.0000005;
constexpr double kTurnFine = 22.5000005;
constexpr double kTurnStar = 2.0000005;

// Pauses of the progress drawing (only while painting).
constexpr int kSlidePauseMs = 10;
constexpr int kCheckPauseMs = 20;

int SetCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

bool WithinTolerance(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

bool SameExtents(double w, double h, double pw, double ph, double tol)
{
    return (WithinTolerance(w, pw, tol) && WithinTolerance(h, ph, tol)) ||
           (WithinTolerance(h, pw, tol) && WithinTolerance(w, ph, tol));
}

// The index skip of a candidate advance by the point total of the loaded parts.
int PointCountSkip(int points)
{
    if (points <= 15000)
        return 0;
    if (points <= 50000)
        return 1;
    if (points <= 100000)
        return 2;
    if (points <= 150000)
        return 3;
    if (points <= 200000)
        return 4;
    return 5;
}

// One slide probe: a move repeated while the part stays in the working area without
// overlap; the first bad move is taken back and ends the probe.
struct TProbe {
    double dx, dy;
    int count;
    bool pause;        // the progress drawing pauses after each move
};

class TStep {
public:
    TStep(EngineRunState& run, TStage41State& st, const TStageContext& ctx, TNestingSession* session)
        : run_(run), st_(st), s_(st.step), ctx_(ctx), session_(session), L_(*run.layout)
    {
    }

    TStepOutcome Run();

private:
    struct TPartTrial {
        int part = -1;
        double w = 0.0, h = 0.0, A = 0.0;
        bool done = false;
        int passed = 0;   // candidates at which the part was tried
    };

    bool Stopped()
    {
        if (run_.control.StopRequested() || (session_ && session_->AllThreadsClosed.load()))
            s_.stopSeen = true;
        return s_.stopSeen;
    }
    bool IrregularSheet() const { return s_.irregularSheetPoints || !run_.input.irregularSheet.empty(); }
    bool Painting() const { return run_.drawProgress && session_ != nullptr; }
    void Paint()
    {
        if (Painting())
            EngineRepaint(run_, *session_);
    }
    void Pause(int ms) const
    {
        if (Painting())
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool Nested(int p) const { return IndexInList(L_.nestedList, p); }
    bool Present(int p) const
    {
        return PartSlotInRange(L_.original, p) && OuterContour(L_.original, p) && PartSlotInRange(L_.kerf, p) &&
               OuterContour(L_.kerf, p);
    }
    TRectPoints Box(int p) const
    {
        TRectPoints b{};
        PartBoundingBox(L_.original, p, b);
        return b;
    }
    bool Inside(int p)
    {
        return IsPartInsideSheet(run_.input, L_.original, L_.originalCentres, run_.workingWidth, run_.workingHeight,
                                 p);
    }
    bool Fits(int p) { return PartFitsHere(run_, p); }

    void RefreshCentres(int p)
    {
        TTocka c{};
        PartCentre(L_.original, L_.originalCentres, p, c);
        PartCentre(L_.kerf, L_.kerfCentres, p, c);
    }
    void MoveBy(int p, double dx, double dy)
    {
        ShiftPart(L_.original, L_.originalCentres, p, dx, dy);
        ShiftPart(L_.kerf, L_.kerfCentres, p, dx, dy);
    }
    // Both sets move by the offset that brings the part's box centre (ORIGINAL set) to (x, y).
    void MoveTo(int p, double x, double y)
    {
        RefreshCentres(p);
        const TTocka c = L_.originalCentres[static_cast<size_t>(p)];
        MoveBy(p, x - c.X, y - c.Y);
    }
    // Both sets turn about the part's box centre (ORIGINAL set), so they stay together.
    void Turn(int p, double angle)
    {
        RefreshCentres(p);
        const TTocka c = L_.originalCentres[static_cast<size_t>(p)];
        RotatePartAbout(L_.original, L_.originalCentres, p, angle, 0.0, c.X, c.Y);
        RotatePartAbout(L_.kerf, L_.kerfCentres, p, angle, 0.0, c.X, c.Y);
        RefreshCentres(p);
        run_.partRotationAngles[static_cast<size_t>(p)] += angle;
        L_.records[static_cast<size_t>(p)].rotationSum += angle;
    }

    void MarkStillRunning()
    {
        if (session_)
            session_->ASomeDLLStillRuning.store(true);
    }
    void CountStarParts(int before)
    {
        const int added = st_.starPartsSeen - before;
        if (added <= 0 || !session_)
            return;
        std::lock_guard<std::mutex> lock(session_->engineFieldsMutex);
        session_->allStarPartsCount += added;
    }
    void PublishCandidates(const TockePatternsLayouts& points)
    {
        if (run_.drawProgress && ctx_.testView)
            ctx_.testView->PublishCandidates(points);
    }
    int KeepRequest() const { return session_ ? session_->keepExistingMatrixPoints.load() : 0; }

    bool HeldBack(const TPartTrial& t, bool regionChoice, bool largeRegion, bool& passNext);
    void BuildCandidates(const TPartTrial& t);
    bool IsRepeat(const TPartTrial& t, int J) const;
    bool TryCandidates(TPartTrial& t, bool regionChoice, bool repeat);
    void SlideProbes(int p);
    int StepsKnownToFit(int p, const TProbe& pr, TIndexedPartBoxes& boxes);
    void TookStepsThatFit(int p);
    void Commit(int p, bool first);
    void ParkDisplacedPending(int owner, int current);

    EngineRunState& run_;
    TStage41State& st_;
    TStageStepState& s_;
    const TStageContext& ctx_;
    TNestingSession* session_;
    TEngineLayout& L_;
    TStepOutcome out_;
    TNestedPartsRect rect_{};
    int rotationCount_ = 0;
};

// Hold-back rules of a part to nest that is not nested yet; true: not tried in this step.
bool TStep::HeldBack(const TPartTrial& t, bool regionChoice, bool largeRegion, bool& passNext)
{
    const TEngineInput& in = run_.input;
    PartPlacementRecord& rec = L_.records[static_cast<size_t>(t.part)];
    const int orderLength = static_cast<int>(run_.nestOrder.size());
    const double X = rect_.Rightmost().X;
    const double ww = run_.workingWidth;

    if (in.sheetWidth <= kFullWidthSheet) {
        s_.widthDivisor = 1.0;
        run_.workingWidth = in.sheetWidth;
    }
    bool held = false;
    if (!st_.allPartsMode && t.A <= ctx_.sizeThreshold) {
        held = true;
        rec.skippedSmall = true;
    }
    if (st_.allPartsMode || s_.widthDivisor == 1.0 || std::abs(s_.orderRepeatCount - orderLength) <= 2 ||
        regionChoice)
        held = false;
    // A part taller than the room above the layout passes its turn on past the next part;
    // one that no allowed turn fits onto the whole sheet takes no turn from it.
    if (t.h > in.sheetHeight - rect_.Topmost().Y &&
        PartCanFitEmptySheet(in, L_.original, t.part, in.sheetWidth, in.sheetHeight))
        passNext = true;
    if (X < ww - kRightBand)
        rec.failCount = 0;
    if (X > ww - kRightBand) {
        const bool largerThanPrevious = t.A - st_.previousPartArea > kAreaTolerance &&
                                        ((t.w > s_.previousWidth && t.h > s_.previousHeight) ||
                                         (t.h > s_.previousWidth && t.w > s_.previousHeight));
        if (largerThanPrevious && rec.failCount > 0)
            held = true;
        if (st_.allPartsMode && WithinTolerance(t.A, s_.lastFailedArea, kFailedAreaTolerance) &&
            SameExtents(t.w, t.h, s_.lastTriedWidth, s_.lastTriedHeight, kExtentTolerance) && rec.failCount > 0)
            held = true;
    }
    if (X > ww - kFailedAreaBand) {
        const double rounded = RoundHalfEven(t.A);
        bool failedBefore = false;
        for (double a : s_.failedAreas)
            if (WithinTolerance(rounded, RoundHalfEven(a), kFailedAreaTolerance))
                failedBefore = true;
        const bool sameAsLast = WithinTolerance(t.A, s_.lastFailedArea, kFailedAreaTolerance);
        const bool park = (run_.savedWidth > kFailSheetWidth && run_.savedHeight > kFailSheetHeight)
                              ? (sameAsLast || rec.failCount > 0 || failedBefore)
                              : (sameAsLast && rec.failCount > 1);
        if (park) {
            held = true;
            ParkPartOffSheet(run_, t.part, false);
        }
    }
    if (KeepRequest() > 0 && st_.keepMode == TFieldKeepMode::Fresh)
        st_.keepMode = TFieldKeepMode::BuildKept;
    if (st_.keepMode != TFieldKeepMode::Fresh)
        held = st_.allPartsMode && t.A > kKeptLargeArea;
    else
        st_.candidates.clear();
    if (largeRegion)
        held = false;
    return held;
}

void TStep::BuildCandidates(const TPartTrial& t)
{
    const PartPlacementRecord& rec = L_.records[static_cast<size_t>(t.part)];
    DropRegionPoints(st_);
    if (st_.keepMode == TFieldKeepMode::Fresh)
        st_.candidates.clear();
    const int last = static_cast<int>(L_.nestedList.size()) - 1;
    const bool field = (t.A > ctx_.sizeThreshold && !rec.isCircular) || run_.cpuSpeedMHz >= kSlowCpu;
    if (field) {
        st_.modeWord = (t.A > ctx_.sizeThreshold && !rec.isCircular) ? TPlacementMode::MatrixField
                                                                     : TPlacementMode::Matrix;
        TFieldRequest rq;
        rq.part = t.part;
        rq.nested = &L_.nestedList;
        rq.last = last;
        rq.mode = st_.keepMode;
        rq.kept = &st_.keptField;
        rq.modeWord = st_.modeWord;
        rq.gridParameter = st_.gridParameter;
        rq.stageWidth = run_.workingWidth;
        rq.stageHeight = run_.workingHeight;
        BuildMatrixFieldCandidates(ctx_, L_.kerf, L_.kerfCentres, rq, st_.candidates, st_.field);
    } else {
        st_.modeWord = TPlacementMode::Matrix;
        TMatrixRequest rq;
        rq.part = t.part;
        rq.nested = &L_.nestedList;
        rq.last = last;
        rq.mode = st_.keepMode;
        rq.stageWidth = run_.workingWidth;
        rq.stageHeight = run_.workingHeight;
        BuildMatrixCandidates(ctx_, L_.kerf, L_.kerfCentres, rq, run_.random, st_.candidates, st_.matrix);
    }
    if (st_.keepMode == TFieldKeepMode::BuildKept) {
        st_.keptField = st_.candidates;
        st_.keepMode = TFieldKeepMode::UseKept;
    }
    PrependRegionPoints(run_, st_, t.part, t.w, t.h);
    PublishCandidates(st_.candidates);
}

// The part is tried like the part committed last: same outer kerf point count, area and
// extents (either orientation) within the tolerances.
bool TStep::IsRepeat(const TPartTrial& t, int J) const
{
    const bool keptLarge = st_.keepMode != TFieldKeepMode::Fresh && t.A > kKeptSkipArea;
    const int points = OuterContour(L_.kerf, t.part)->Count();
    const auto like = [&](double areaTol, double extentTol) {
        return points == s_.previousPointCount && WithinTolerance(t.A, st_.previousPartArea, areaTol) &&
               SameExtents(t.w, t.h, s_.previousWidth, s_.previousHeight, extentTol);
    };
    if ((J > 1 || keptLarge) && like(kRepeatArea, kRepeatExtent))
        return true;
    return IrregularSheet() && (J > 0 || keptLarge) &&
           like(kIrregularRepeatArea, kIrregularRepeatExtent);
}

void TStep::SlideProbes(int p)
{
    // Only the part moves while it slides: the kept boxes of the KERF set are brought up
    // to date once and told of each of its moves.
    TIndexedPartBoxes& boxes = st_.slideBoxes;
    boxes.Resync(L_.kerf);
    const auto move = [&](double dx, double dy) {
        MoveBy(p, dx, dy);
        boxes.Forget(p);
    };
    const double g = run_.input.itemsDistance;
    const TProbe probes[] = {
        {+g, 0.0, 6, false},
        {0.0, +g, 6, false},
        {-50.0, 0.0, 151, false},
        {0.0, -50.0, 151, false},
        {-g, 0.0, 6, false},
        {0.0, -g, 151, false},
        {-g, 0.0, 101, false},
        {+1.0, -1.0, 11, true},
        {+0.1, +1.0, 101, false},
        {-1.0, 0.0, 101, false},
        {0.0, -1.0, 301, true},
    };
    for (size_t i = 0; i < std::size(probes); ++i) {
        const TProbe& pr = probes[i];
        const TRectPoints box = Box(p);
        const double w = RectWidth(box), h = RectHeight(box);
        if (i == 8 && !(box.TopRight.Y > run_.input.sheetHeight - 100.0 && box.BottomLeft.Y > run_.input.sheetHeight / 2.0))
            continue;
        if (i == 10 && !(w < 200.0 && h < 200.0))
            continue;
        // The steps known to fit are taken without their tests (only while nothing is
        // drawn: the drawing shows every step).
        int k = Painting() ? 0 : StepsKnownToFit(p, pr, boxes);
        if (k > 0) {
            ShiftPartRepeatedly(L_.original, L_.originalCentres, p, pr.dx, pr.dy, k);
            ShiftPartRepeatedly(L_.kerf, L_.kerfCentres, p, pr.dx, pr.dy, k);
            boxes.Forget(p);
            TookStepsThatFit(p);
        }
        for (; k < pr.count; ++k) {
            move(pr.dx, pr.dy);
            Paint();
            if (pr.pause)
                Pause(kSlidePauseMs);
            if (!PartFitsHere(run_, p, boxes)) {
                // Back to the last position that fitted: an undo longer than the move (60
                // after 50, or the gap after 1 mm) left the part beyond it, where the
                // finer probes that follow often could not bring it back in.
                move(-pr.dx, -pr.dy);
                Paint();
                break;
            }
        }
    }
}

// How many of the probe's steps from where the part lies keep it inside the sheet and free
// of the nested parts, so that each step's test would find it fitting.
int TStep::StepsKnownToFit(int p, const TProbe& pr, TIndexedPartBoxes& boxes)
{
    const double len = std::hypot(pr.dx, pr.dy);
    if (!(len > 0.0) || pr.count < 2)
        return 0;
    const TTocka v{pr.dx / len, pr.dy / len};
    const double reach = len * pr.count + 1e-5;
    // The moves add up their steps with some rounding, far below the margins of the path;
    // a path shorter than one step and that allowance takes no step.
    constexpr double kRounding = 1e-6;
    double clear = InsideSheetPathLength(run_.input, L_.original, run_.workingWidth, run_.workingHeight, p, v, reach);
    if (clear < len + kRounding)
        return 0;
    clear = std::min(clear, stage::ClearPathLength(run_.input, L_.kerf, L_.kerfCentres, L_.records, boxes, p, v, clear,
                                                   len + kRounding));
    const double steps = std::floor((clear - kRounding) / len);
    return steps > 0.0 ? static_cast<int>(std::min<double>(steps, pr.count)) : 0;
}

// What the tests of steps taken without them would have left: the part marked fitting and
// its ORIGINAL centre measured where it lies (the sheet test measures it).
void TStep::TookStepsThatFit(int p)
{
    TTocka c{};
    PartCentre(L_.original, L_.originalCentres, p, c);
    if (ValidPartIndex(p))
        run_.partFlags[static_cast<size_t>(p)] = false;
}

// A new pending placement of another part, or a dropped one, leaves the earlier part on
// the sheet without a commit: it goes off the sheet so no uncommitted part stays there.
void TStep::ParkDisplacedPending(int owner, int current)
{
    if (owner < 0 || owner == current || Nested(owner))
        return;
    const TPendingPlacement& pp = st_.pendingPlacement;
    if (pp.pending && pp.part == owner)
        return;
    ParkPartOffSheet(run_, owner, true);
}

// The candidate loop of one tried part; true when the part is done.
bool TStep::TryCandidates(TPartTrial& t, bool regionChoice, bool repeat)
{
    const int p = t.part;
    const PartPlacementRecord& rec = L_.records[static_cast<size_t>(p)];
    int ci = 0, guard = 0, lastCi = -1;
    bool repeatRestarted = false;
    double stepDeg = kTurnNone;
    rotationCount_ = 0;
    const bool keepSkip = st_.keepMode != TFieldKeepMode::Fresh && !regionChoice && t.A > kKeptSkipArea;
    const int skip = PointCountSkip(run_.input.allItemsPointsCount);
    const double g = run_.input.itemsDistance;
    // The fit tests below take their candidates from the KERF set's kept boxes: brought up
    // to date here and after the judging of a position (which may move other parts), and
    // told of every turn and move of the part in between.
    TIndexedPartBoxes& boxes = st_.slideBoxes;
    boxes.Resync(L_.kerf);
    const auto fitsHere = [&] { return PartFitsHere(run_, p, boxes); };
    while (!t.done) {
        const int n = static_cast<int>(st_.candidates.size());
        if (n < 2 || ci >= n - 1)
            break;
        if (st_.modeWord == TPlacementMode::MatrixField && st_.candidates[static_cast<size_t>(ci)].X == -1.0)
            break;
        if (Stopped())
            break;
        if (keepSkip)
            ci += 2;
        if (repeat && !repeatRestarted && s_.previousBox.BottomLeft.X > -1.0 &&
            s_.previousBox.BottomLeft.X > 2.0 * t.w) {
            // A part like the one placed last starts near it, unless no candidate lies there
            // (a field that ends left of it): then it starts from the first.
            const int from = ci;
            ++ci;
            while (ci < n && st_.candidates[static_cast<size_t>(ci)].X < s_.previousBox.BottomLeft.X - 2.0 * t.w)
                ++ci;
            if (ci >= n - 2 && !repeatRestarted) {
                ci = from;
                repeatRestarted = true;
            }
        }
        if (ci >= n - 2)
            break;
        const TTocka c = st_.candidates[static_cast<size_t>(ci)];
        if (!(c.X >= 0.0 && c.Y >= 0.0)) {
            // An absent entry is left without a test; so is one with a single negative
            // coordinate, where the part's centre would lie off the sheet (left at once, so
            // the loop always moves on).
            ++ci;
            rotationCount_ = 0;
            lastCi = ci;
            continue;
        }
        ++t.passed;
        MoveTo(p, c.X, c.Y);
        boxes.Forget(p);
        Paint();

        // Turns by the rotation rows; the last test decides.
        bool fits = false;
        const double angle = run_.input.rotationStep;
        const bool matrixStar = st_.modeWord == TPlacementMode::MatrixField && !rec.isCentreOutside &&
                                !rec.isMostlyRectangular && rec.starChoice == 2;
        const bool known = angle == 0.0 || angle == 45.0 || angle == 90.0 || angle == 180.0;
        const auto turnRow = [&](double step) {
            Turn(p, step);
            boxes.Forget(p);
            ++rotationCount_;
            fits = fitsHere();
            stepDeg = step;
            Paint();
        };
        if (angle == 0.0 || !known)
            turnRow(kTurnNone);
        if (angle == 90.0 || (angle == 45.0 && rec.isMostlyRectangular)) {
            turnRow(kTurnQuarter);
            // Each candidate tries the part as the last one left it, turned by a quarter: on
            // an empty sheet a part that fits only one way in a narrow band of centres would
            // meet the band's candidates the other way round, so there it is tried both ways.
            if (!fits && L_.nestedList.empty())
                turnRow(kTurnQuarter);
        }
        if (angle == 180.0)
            turnRow(kTurnHalf);
        if (angle == 45.0 && !rec.isMostlyRectangular)
            turnRow(kTurnFine);
        if (matrixStar)
            turnRow(kTurnStar);

        if (ci == lastCi) {
            if (++guard > 2) {
                ++ci;
                guard = 0;
            }
        }
        if (!rec.isMostlyRectangular && rec.isCentreOutside) {
            ChooseBestQuarterTurn(L_.original, L_.kerf, L_.originalCentres, p, L_.mirrorFlags, L_.kerfCentres);
            boxes.Forget(p);
            fits = fitsHere();
        }
        // A part in a hole slides too: left at the hole's centre it keeps the others out.
        const bool slid = fits;
        if (slid)
            SlideProbes(p);

        // Final check: up to three tries, each overlap shifting the part by the gap.
        fits = false;
        if (Inside(p)) {
            bool shifted = false;
            for (int k = 0; k < 3 && !fits; ++k) {
                fits = fitsHere();
                if (!fits) {
                    MoveBy(p, g, 0.0);
                    boxes.Forget(p);
                    shifted = true;
                }
            }
            // The Matrix points are few (rings, edge columns, scan lines), so no other
            // candidate brings a part that fits only after the shift near where it fits:
            // it slides down from there (steps of 50 mm, the gap, 1 mm), or it stays
            // where the shift left it, as far above the sheet's bottom as its candidate
            // and in the way of the parts after it. Only down: the whole slide probe
            // (right and up first, then left) carried such parts into the room that the
            // later, larger parts of a shop job needed, a sheet more on 50 parts. The
            // field's grid lies close enough that its neighbouring points let the part fit
            // and slide there.
            if (fits && shifted && !slid && st_.modeWord == TPlacementMode::Matrix) {
                for (double d : {50.0, g, 1.0}) {
                    if (!(d > 0.0))
                        continue;
                    for (int k = 0; k < 1500; ++k) {
                        MoveBy(p, 0.0, -d);
                        if (!fitsHere()) {
                            MoveBy(p, 0.0, d);
                            break;
                        }
                    }
                }
                fits = fitsHere();
            }
            if (!fits)
                ++ci;
        } else {
            ++ci;
        }
        Pause(kCheckPauseMs);
        MarkStillRunning();

        if (fits) {
            const int before = st_.starPartsSeen;
            const int owner = st_.pendingPlacement.pending ? st_.pendingPlacement.part : -1;
            EvaluateTrialPosition(run_, st_, ctx_, p, ci);
            CountStarParts(before);
            ParkDisplacedPending(owner, p);
            if (st_.pendingPlacement.pending) {
                t.done = true;
                if (L_.nestedList.empty() && st_.pendingPlacement.part == p) {
                    Commit(p, true);
                    out_.firstPart = p;
                }
            }
            boxes.Resync(L_.kerf);
        }

        // Candidate advance.
        if (ci < n - 1) {
            const TTocka here = st_.candidates[static_cast<size_t>(ci)];
            if (here.X >= 0.0 && here.Y >= 0.0) {
                if (rotationCount_ > TurnsPerCandidate(stepDeg) - 1) {
                    ++ci;
                    rotationCount_ = 0;
                }
            } else {
                ++ci;
                rotationCount_ = 0;
            }
            if (skip > 0 && ci + skip < n - 2)
                ci += skip;
        }
        lastCi = ci;
    }
    return t.done;
}

void TStep::Commit(int p, bool first)
{
    TPendingPlacement& pp = st_.pendingPlacement;
    RestorePending(pp, run_);
    RefreshCentres(p);
    bool fits = Fits(p);
    if (fits && !first && ctx_.fillPassAtCommit) {
        TFillPassInput fill{run_, pp, s_.meanBoxArea, ctx_.testView};
        StageFillPass(fill, p);
        RefreshCentres(p);
        fits = Fits(p);
    }
    const TRectPoints box = Box(p);
    const double w = RectWidth(box), h = RectHeight(box), A = w * h;
    if (fits) {
        if (first) {
            if (A > ctx_.sizeThreshold)
                ++st_.bigPartCount;
        } else {
            st_.previousPartArea = A;
            if (p == st_.region.part)
                st_.bigPartCount = 0;
            else if (A > ctx_.sizeThreshold)
                ++st_.bigPartCount;
        }
    } else {
        ParkPartOffSheet(run_, p, true);
        s_.lastFailedArea = A;
        s_.failedFlag = true;
    }
    DropPending(pp);
    if (fits) {
        L_.nestedList.push_back(p);
        PartPlacementRecord& rec = L_.records[static_cast<size_t>(p)];
        rec.partIndex = p;
        rec.tableID = run_.input.currTableID;
        out_.committed = true;
        out_.part = p;
        const int parts = SetCount(L_.original);
        if (!first && parts > 0 && 100 * run_.input.allRectangularPartsCount / parts < kRectangularSharePercent) {
            TStageCompaction cs{run_.input,       L_.original,        L_.originalCentres, L_.kerf,
                                L_.kerfCentres,   L_.nestedList,      run_.keptList,      L_.records,
                                L_.vertexSet,     st_.smallSheet,     run_.workingHeight, run_.workingWidth,
                                s_.smallestExtent, {}};
            if (Painting())
                cs.repaint = [this] { Paint(); };
            CompactStage(cs, p);
        }
    }
    out_.utilisation = CalcScrapRatio(run_.input, L_.original, L_.originalCentres, run_.workingHeight,
                                      run_.workingWidth, run_.scrapRatio);
    if (Stopped())
        out_.stopped = true;
    if (fits) {
        s_.previousPointCount = OuterContour(L_.kerf, p)->Count();
        s_.previousWidth = w;
        s_.previousHeight = h;
        s_.previousBox = box;
        st_.referenceLeft = 100000.0;
        st_.referenceRight = 100000.0;
        s_.failedFlag = false;
    }
}

TStepOutcome TStep::Run()
{
    const TEngineInput& in = run_.input;
    const int orderLength = static_cast<int>(run_.nestOrder.size());
    const int parts = SetCount(L_.original);
    const double gap = run_.gap;
    st_.region = TRegionChoice{};
    st_.largeSheetRegionChosen = false;
    PublishCandidates({});
    std::vector<char> triedAsRegion(static_cast<size_t>(MAX_PARTS), 0);
    int J = s_.roundCount;
    int pos = 0;
    bool endScan = false;

    while (pos < orderLength && !endScan) {
        if (Stopped())
            break;
        // Region rule for large sheets, then the small-part region choice.
        int largeRegion = -1;
        if (run_.savedWidth > kRegionSheetWidth && run_.savedHeight > kRegionSheetHeight && !st_.regions.empty()) {
            const double H = FirstWideRegionHeight(st_.regions, gap);
            if (s_.lastTriedHeight > H) {
                for (int q : run_.nestOrder)
                    if (ValidPartIndex(q) && !Nested(q) && in.TakesPart(q) && !triedAsRegion[static_cast<size_t>(q)] &&
                        L_.records[static_cast<size_t>(q)].bboxHeight < H - 2.0 * gap) {
                        largeRegion = q;
                        break;
                    }
            }
        }
        st_.largeSheetRegionChosen = largeRegion >= 0;
        ChooseRegionPart(run_, st_);
        if (st_.region.part >= 0 && triedAsRegion[static_cast<size_t>(st_.region.part)])
            st_.region = TRegionChoice{};
        const bool regionChoice = largeRegion < 0 && st_.region.part >= 0;
        const int part = largeRegion >= 0 ? largeRegion : (regionChoice ? st_.region.part : run_.nestOrder[static_cast<size_t>(pos)]);
        if (largeRegion >= 0 || regionChoice)
            triedAsRegion[static_cast<size_t>(part)] = 1;

        // Parts already nested, not taking part or without contours are passed over.
        if (!ValidPartIndex(part) || !in.TakesPart(part) || !Present(part) || Nested(part)) {
            ++pos;
            continue;
        }
        TPartTrial t;
        t.part = part;
        StartTrialPart(st_);
        NestedPartsRect(in, L_.original, L_.originalCentres, run_.workingWidth, run_.workingHeight, rect_);
        MirrorPartPairX(L_.original, L_.originalCentres, L_.kerf, L_.kerfCentres, L_.mirrorFlags, part);
        if (L_.mirrorFlags[static_cast<size_t>(part)])
            L_.records[static_cast<size_t>(part)].mirrored = !L_.records[static_cast<size_t>(part)].mirrored;
        {
            const TRectPoints box = Box(part);
            t.w = RectWidth(box);
            t.h = RectHeight(box);
            t.A = t.w * t.h;
        }
        bool passNext = false;
        const bool held = HeldBack(t, regionChoice, largeRegion >= 0, passNext);
        PartPlacementRecord& rec = L_.records[static_cast<size_t>(part)];
        if (held) {
            ++out_.heldBack;
        } else {
            ++out_.tried;
            if (!st_.pendingPlacement.pending)
                BuildCandidates(t);
            J = RoundCountFor(run_, st_);
            if (parts > kManyParts && st_.candidates.size() < 2)
                t.done = true;
            const bool repeat = !t.done && IsRepeat(t, J);
            if (!t.done)
                TryCandidates(t, regionChoice, repeat);

            // After the candidate loop: a part without a position leaves the sheet.
            if (!Nested(part)) {
                const bool pendingHere = st_.pendingPlacement.pending && st_.pendingPlacement.part == part;
                const bool fitsEnd = Inside(part) && Fits(part);
                if (!t.done || !fitsEnd) {
                    ParkPartOffSheet(run_, part, false);
                    s_.lastFailedArea = t.A;
                    s_.failedFlag = true;
                    if (st_.allPartsMode)
                        ++s_.allPartsFailures[static_cast<size_t>(part)];
                    ++out_.failed;
                } else if (!pendingHere) {
                    // Tried at a candidate while another part's placement is pending: not
                    // committed, so it does not stay on the sheet.
                    ParkPartOffSheet(run_, part, false);
                }
            }
            if (t.done && st_.pendingPlacement.pending) {
                const int q = st_.pendingPlacement.part;
                if (!Fits(q)) {
                    ParkPartOffSheet(run_, q, true);
                    s_.lastFailedArea = t.A;
                    s_.failedFlag = true;
                } else {
                    s_.failedFlag = false;
                }
            }
            // Region check: the region part must stay in its region; the scan restarts,
            // at most as many times as the order is long, and never after a stop.
            if (regionChoice && st_.region.centre.X >= 0.0 && st_.pendingPlacement.pending &&
                st_.pendingPlacement.part == part) {
                const TTocka kc = L_.kerfCentres[static_cast<size_t>(part)];
                if (kc.X > st_.region.rect.TopRight.X || kc.Y < st_.region.rect.BottomLeft.Y) {
                    ParkPartOffSheet(run_, part, true);
                    if (out_.regionRestarts < orderLength && !Stopped()) {
                        ++out_.regionRestarts;
                        pos = 1;
                        continue;
                    }
                }
            }
        }

        // Scan advance.
        ++pos;
        if (passNext)
            ++pos;
        if (!held) {
            if (parts > kManyParts && st_.candidates.empty() && t.done && pos + orderLength / 10 < orderLength)
                pos += orderLength / 10;
            if (st_.pendingPlacement.pending && t.A < kPendingSmallArea)
                endScan = true;
            if (s_.allPartsFailures[static_cast<size_t>(part)] > orderLength)
                endScan = true;
            if (t.passed > kPassedCandidates && s_.failedFlag) {
                ++rec.failCount;
                ++rec.failCount2;
                s_.failedAreas.push_back(s_.lastFailedArea);
                s_.failedFlag = false;
            }
            s_.lastTriedWidth = t.w;
            s_.lastTriedHeight = t.h;
        }
        if (Stopped())
            endScan = true;
    }

    // End of the scan: the pending part is committed.
    if (st_.pendingPlacement.pending && !L_.nestedList.empty())
        Commit(st_.pendingPlacement.part, false);
    else if (st_.pendingPlacement.pending)
        DropPending(st_.pendingPlacement);
    if (st_.keepMode == TFieldKeepMode::Fresh)
        st_.candidates.clear();
    PublishCandidates({});
    s_.roundCount = J;
    ++s_.stageSteps;
    s_.stepsWithoutCommit = out_.committed ? 0 : s_.stepsWithoutCommit + 1;
    out_.stopped = Stopped();
    return out_;
}

} // namespace

TStepOutcome PlaceOnePart(EngineRunState& run, TStage41State& st, const TStageContext& ctx, TNestingSession* session)
{
    if (!run.layout)
        return {};
    TStep step(run, st, ctx, session);
    return step.Run();
}

void StartStageStepMemory(TStage41State& st)
{
    TStageStepState& s = st.step;
    s.previousPointCount = 0;
    s.previousWidth = 0.0;
    s.previousHeight = 0.0;
    s.previousBox = TRectPoints{{-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}};
    s.lastFailedArea = 0.0;
    s.failedFlag = false;
    s.failedAreas.clear();
    s.stageSteps = 0;
    s.stepsWithoutCommit = 0;
}

void ParkPartOffSheet(EngineRunState& run, int part, bool deep)
{
    TEngineLayout& L = *run.layout;
    if (!PartSlotInRange(L.original, part) || !OuterContour(L.original, part) || !PartSlotInRange(L.kerf, part))
        return;
    TRectPoints b{};
    PartBoundingBox(L.original, part, b);
    const double w = RectWidth(b), h = RectHeight(b);
    TTocka c{};
    PartCentre(L.original, L.originalCentres, part, c);
    const double x = -2.0 * w, y = deep ? -2.0 * h : -(w + h) / 2.0;
    ShiftPart(L.original, L.originalCentres, part, x - c.X, y - c.Y);
    ShiftPart(L.kerf, L.kerfCentres, part, x - c.X, y - c.Y);
    PartCentre(L.kerf, L.kerfCentres, part, c);
}

double RotationStepFor(const EngineRunState& run, const TStage41State& st, int part)
{
    const double angle = run.input.rotationStep;
    const PartPlacementRecord& rec = run.layout->records[static_cast<size_t>(part)];
    double step = kTurnNone;
    if (angle == 90.0 || (angle == 45.0 && rec.isMostlyRectangular))
        step = kTurnQuarter;
    if (angle == 180.0)
        step = kTurnHalf;
    if (angle == 45.0 && !rec.isMostlyRectangular)
        step = kTurnFine;
    if (st.modeWord == TPlacementMode::MatrixField && !rec.isCentreOutside && !rec.isMostlyRectangular &&
        rec.starChoice == 2)
        step = kTurnStar;
    return step;
}

int TurnsPerCandidate(double stepDegrees)
{
    if (!(stepDegrees > 0.0))
        return 1;
    return std::max(1, BoundedCount(RoundHalfEven(360.0 / stepDegrees), 1000000));
}

int RoundCountFor(EngineRunState& run, TStage41State& st)
{
    TStageStepState& s = st.step;
    const int cpu = run.cpuSpeedMHz;
    const int kerfPoints = st.kerfPointCount;
    if (cpu > kFastCpu && run.turbo && kerfPoints <= kFewKerfPoints)
        s.roundCountBase = 7;
    else if (cpu <= kFastCpu && run.turbo)
        s.roundCountBase = 3;
    else if (cpu <= kFastCpu)
        s.roundCountBase = st.allPartsMode ? 2 : 3;
    if (kerfPoints > kManyKerfPoints) {
        s.roundCountBase = 1;
        st.allPartsMode = true;
        s.widthDivisor = 1.0;
        run.workingWidth = run.input.sheetWidth;
    }
    if (run.drawProgress) {
        if (kerfPoints <= kManyKerfPoints) {
            s.roundCountBase = 3;
        } else {
            s.roundCountBase = 1;
            run.workingWidth = run.input.sheetWidth;
        }
    }
    if (s.irregularSheetPoints || !run.input.irregularSheet.empty())
        s.roundCountBase = 1;
    s.roundCount = s.roundCountBase + s.extraStages;
    return s.roundCount;
}
