// The placement loop of engine 2: passes over the order of offer; in each step the current
// part is turned and mirrored by fixed rules, gets a candidate list, and is tried on the
// candidates until it lies inside the sheet without overlap and passes the acceptance
// rules; an accepted part slides left and down in 2 mm steps, a refused one is parked (a
// part that already lay on the sheet when its step began goes back to its place instead).
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/vlt2/Engine2Candidates.h"
#include "engines/vlt2/Engine2Overlap.h"
#include "engines/vlt2/Engine2Run.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>

namespace vlt2 {

namespace {

// Passes count from 0, so eight at most run. In the pass with this number AcceptanceRules is
// skipped and a held overshoot place is taken, so the preferences no longer keep a fitting part
// off the sheet.
constexpr int kLastPass = 7;
// Both end marks only need to exceed kLastPass: written to g_, they make the condition in Run
// fail.
constexpr int kEndMarkFarEnd = 1000;
constexpr int kEndMarkSmallSheet = 10000;
// A start index past the end of the candidate list, so that the trial loop makes no attempt and
// the step counts as refused.
constexpr int kNoCandidate = 1000000;
constexpr double kSlideStep = 2.0;
// 501 moves of 2 mm let one slide cover at most 1002 mm.
constexpr int kSlideLeftMoves = 501;
constexpr int kFailureLimit = 10;
constexpr int kFillsLimit = 10;

bool Near(double x, double y, double eps) { return std::fabs(x - y) <= eps; }

// One place of a part in both sets (its contours as turned and mirrored there, and the
// recorded centres), held so that the part can be returned to it.
struct THeldPlace {
    bool held = false;
    int index = 0;   // the candidate it came from
    TPartContours original, kerf;
    TTocka originalCentre{}, kerfCentre{};

    void Hold(RectRunState& s, int part, int candidate)
    {
        TEngineLayout& L = *s.layout;
        CopyPartContourSet(L.original, part, original);
        CopyPartContourSet(L.kerf, part, kerf);
        originalCentre = L.originalCentres[static_cast<size_t>(part)];
        kerfCentre = L.kerfCentres[static_cast<size_t>(part)];
        index = candidate;
        held = true;
    }
    // Does not look at held, so callers test it first. Contours and centres go back together
    // because later moves and turns work from the recorded centres; old centres with restored
    // contours would displace the part.
    void Restore(RectRunState& s, int part) const
    {
        TEngineLayout& L = *s.layout;
        ReplacePartContours(L.original, part, original);
        ReplacePartContours(L.kerf, part, kerf);
        L.originalCentres[static_cast<size_t>(part)] = originalCentre;
        L.kerfCentres[static_cast<size_t>(part)] = kerfCentre;
    }
};

// Drives the run through shared step state. Run walks the order of offer and Step picks the part,
// has it oriented, gets candidates and tries them; Outcome then keeps or withdraws the part, and
// CommonEnd advances the position. Helpers steer later steps by writing c_ and chosen_ (part to
// take next), keep_ (hold the current part), d_ (position) and g_ (pass). The box fields describe
// part o_ only after Measure, so a change of part, place or turn must be followed by it.
class TPlacementLoop {
public:
    explicit TPlacementLoop(RectRunState& s)
        : s_(s), L_(*s.layout), SW_(s.sheetWidth), SH_(s.sheetHeight), e_(s.edge),
          rectangular_(UpperText(s.input.nestingType) == "RECTANGULAR")
    {
        R_ = s.noRotation ? 0.0 : 90.0;
        const int parts = s.PartCount();
        // Percentage of rectangular parts; several rules apply only above 70.
        share_ = parts > 0 ? s.allRectangularPartsCount * 100.0 / parts : 0.0;
        // A step that restarts its pass adds a part to the sheet; this bound only guards
        // against a pass that would otherwise never end.
        stepBudget_ = 64LL * (static_cast<long long>(s.nestOrder.size()) + 1) * (parts + 1) + 1000;
    }

    void Run()
    {
        // Besides a stop or the last pass, the run ends once as many parts are nested as the order
        // holds. f_, fills_ and j0_ carry over from pass to pass; the fields set below start
        // afresh.
        while (!stopMark_ && s_.nestedList.size() != s_.nestOrder.size() && g_ <= kLastPass) {
            d_ = 0;
            c_ = -1;
            chosen_ = false;
            small_ = false;
            repeat_ = 0;
            while (d_ >= 0 && static_cast<size_t>(d_) < s_.nestOrder.size() && !stopMark_) {
                if (--stepBudget_ < 0) {
                    stopMark_ = true;
                    break;
                }
                Step();
            }
            if (stopMark_ || Stop())
                break;
            ++g_;
            MeasureQ();
            // After pass 3 the run ends early if the layout nearly reaches the far edge: with a
            // width of 3000 and an edge of 10, when Q_ is above 2950.
            if (g_ == 4 && Q_ > SW_ - 5 * e_)
                g_ = kEndMarkFarEnd;
        }
    }

private:
    RectRunState& s_;
    TEngineLayout& L_;
    const double SW_, SH_, e_;
    const bool rectangular_;
    // g_ is the pass, d_ the position in the order, o_ the current part, prevO_ the part of the
    // step before and c_ the part wanted next, valid only with chosen_. The differing start values
    // of o_ and prevO_ keep them from matching before a part is taken.
    int g_ = 0, d_ = 0, o_ = -1, prevO_ = -2, c_ = -1;
    bool chosen_ = false, keep_ = false, small_ = false, floating_ = false, stopMark_ = false;
    // f_ counts refusals since the last accepted part or swap, j0_ is the candidate index to start
    // from and later the accepted one, repeat_ counts successive steps on the same part, and
    // fills_ counts gap fillings over the whole run.
    int f_ = 0, j0_ = 0, repeat_ = 0, fills_ = 0;
    double R_ = 90.0;
    TItemBox last_{};
    // LW_ and LA_ are the box width and area of the last accepted part, zero until there is one.
    // Q_ and Qy_ are the rightmost point found by MeasureQ.
    double LW_ = 0.0, LA_ = 0.0, Q_ = 0.0, Qy_ = 0.0, share_ = 0.0;
    double w_ = 0.0, h_ = 0.0, A_ = 0.0;
    TItemBox box_{};
    long long stepBudget_ = 0;
    THeldPlace onSheet_;   // the current part's place when the step found it on the sheet

    bool Stop() { return s_.StopRequested(); }
    RectItemRecord& Rec(int i) { return s_.items[static_cast<size_t>(i)]; }
    bool ToNest(int i) const { return s_.input.TakesPart(i) && s_.Present(i); }
    void Measure()
    {
        box_ = BoxOf(L_.original, o_);
        w_ = box_.W();
        h_ = box_.H();
        A_ = box_.A();
    }
    // Runs only in Orient and between passes, so during a trial Q_ is the used length before the
    // current part is placed.
    void MeasureQ()
    {
        TNestedPartsRect r;
        NestedPartsRect(s_.input, L_.original, L_.originalCentres, SW_, SH_, r);
        Q_ = r.Rightmost().X;
        Qy_ = r.Rightmost().Y;
    }
    // Measures again at once, because the tests that follow a turn read w_, h_ and box_ directly.
    void Turn(double angle)
    {
        TurnBoth(s_, o_, angle);
        Measure();
    }
    void Paint()
    {
        if (s_.drawProgress && s_.session)
            EngineRepaintLayout(L_, s_.input, SW_, SH_, *s_.session);
    }
    bool Inside(int i) { return InsideSheet(s_, i); }
    bool Fits() { return Inside(o_) && !ItemOverlapsPlaced(s_, o_); }
    // Each copy keeps two start indexes, one for a box whose sides differ by at most 5 and one for
    // other boxes. TrialOfCandidates picks between them by the same test.
    void SetStartIndexOfCopies(int index)
    {
        const bool square = Near(h_, w_, 5);
        for (int k : CopiesOf(s_, o_)) {
            if (square)
                Rec(k).startIndexSquare = index;
            else
                Rec(k).startIndexOther = index;
        }
    }
    void ParkAsFailure() { MoveBothTo(s_, o_, -10 * w_, -h_); }
    // A step that does not place its part anew leaves a part that was on the sheet at the
    // step's start where and as it was; any other part is parked.
    void ReturnOrPark()
    {
        if (onSheet_.held) {
            onSheet_.Restore(s_, o_);
            Measure();
        } else {
            ParkAsFailure();
        }
    }

    void Step()
    {
        const int p = s_.nestOrder[static_cast<size_t>(d_)];
        if (!ToNest(p) || IndexInList(s_.nestedList, p)) {
            CommonEnd();
            return;
        }
        // A part kept by Orient is let go once its tries exceed the limit; otherwise it would
        // block the order.
        if (o_ >= 0 && Rec(o_).tryCount > kTryLimit)
            keep_ = false;
        if (!keep_)
            o_ = p;
        keep_ = false;
        // A part named by an earlier step takes precedence over the one at d_. If it is no longer
        // eligible the wish is dropped by clearing c_.
        if (chosen_ && c_ >= 0 && ToNest(c_) && Rec(c_).tryCount <= kTryLimit)
            o_ = c_;
        else
            c_ = -1;
        Measure();
        // The part kept from the previous step may already lie on the sheet.
        onSheet_.held = false;
        if (IndexInList(s_.nestedList, o_) && Inside(o_))
            onSheet_.Hold(s_, o_, 0);

        // Parts with an odd index get a different start orientation: mirrored when that suits
        // them, and turned by 180 degrees when a choice is pending.
        if (ToNest(o_) && (o_ % 2) == 1) {
            if (!Rec(o_).Concave && !Rec(o_).Circle && MirrorWanted(L_.original, L_.originalCentres, o_))
                MirrorBoth(s_, o_);
            if (chosen_)
                Turn(180.0);
        }
        repeat_ = (o_ == prevO_) ? repeat_ + 1 : 0;
        prevO_ = o_;
        if (s_.noRotation)
            RecordCentres(s_, o_);
        // Orientation may already have changed the part above, so one found on the sheet must be
        // put back before the step is left.
        if (!ToNest(o_) || Rec(o_).tryCount >= kTryLimit) {
            if (onSheet_.held)
                ReturnOrPark();
            CommonEnd();
            return;
        }
        Measure();
        if (rectangular_) {
            Orient();
            if (!s_.input.nestRemainFillGaps)
                BuildList();
            if (h_ < 50) {
                // Gap filling is limited to the first kFillsLimit low parts of the run; later ones
                // use the candidate scan.
                if (s_.input.nestRemainFillGaps && fills_ < kFillsLimit) {
                    FillGapsRect(s_, o_);
                    ++fills_;
                } else {
                    PlaceItemCandidateScan(s_, o_);
                }
            }
        }
        if (Stop()) {
            if (onSheet_.held)
                ReturnOrPark();
            stopMark_ = true;
            return;
        }
        const bool ok = TrialOfCandidates();
        if (stopMark_)
            return;
        Outcome(ok);
        if (stopMark_)
            return;
        CommonEnd();
    }

    void Orient()
    {
        keep_ = false;
        c_ = -1;
        MeasureQ();
        // A part already on the sheet keeps its orientation and is not exchanged for another.
        if (Inside(o_))
            return;
        RectItemRecord& r = Rec(o_);
        // R_ stays in force for later parts until another part with two tries sets it. A box area
        // of 20000 gives 45 degrees if the part is not Rectangular, and 90 if it is.
        if (!s_.noRotation && r.tryCount >= 2)
            R_ = (A_ < 30000 && !r.Rectangular) ? 45.0 : 90.0;
        if (A_ > 30000 && R_ == 90.0 && LW_ > 0 && std::fabs(w_ - LW_) > 50 && !((o_ % 2) == 1 && r.tryCount < 2))
            Turn(R_);
        RecordCentres(s_, o_);
        if (g_ == 0 && std::fabs(A_ - LA_) > 1000) {
            // D is the sheet height left beyond the rightmost point. With a height of 1500 and Qy_
            // of 400 it is 1100, so a large part off the sheet is taken if its width is above 950
            // up to 1100, or its height above 850 up to 1100. The first match by part index wins,
            // and keep_ holds it for the next step.
            const double D = Q_ > 0 ? SH_ - Qy_ : SH_ - e_;
            const bool remain = s_.input.nestRemain || s_.input.nestRemainFillGaps;
            for (int t = 0; t < s_.PartCount(); ++t) {
                if (!ToNest(t) || Inside(t))
                    continue;
                const TItemBox b = BoxOf(L_.original, t);
                const double wt = b.W(), ht = b.H(), At = b.A();
                if (At > 100000 && D - 150 < wt && wt <= D && !remain) {
                    if (Rec(t).tryCount <= kTryLimit) {
                        o_ = t;
                        keep_ = true;
                        break;
                    }
                } else if (At > 100000 && D - 250 < ht && ht <= D && Rec(t).tryCount <= kTryLimit) {
                    o_ = t;
                    keep_ = true;
                    break;
                }
            }
            Measure();
        }
    }

    // When neither branch runs, the existing candidate list is used again. This happens for small
    // parts, saving a scan; small_ marks the steps that need a fresh one and makes CommonEnd drop
    // the list afterwards.
    void BuildList()
    {
        small_ = false;
        if (A_ < 1500)
            small_ = d_ == 0 || d_ % 10 == 0 || Near(A_, LA_, 100);
        if (s_.largeSide >= 50 && A_ >= 1500 && !small_)
            PlaceItemCandidatePoints(s_, o_);
        else if (small_ || s_.candidates.empty() || d_ > s_.PartCount() - 2)
            PlaceItemCandidateScan(s_, o_);
    }

    // Tries the candidates in order; true when one was accepted by the fit and the rules.
    bool TrialOfCandidates()
    {
        Measure();
        RectItemRecord& r = Rec(o_);
        const bool square = Near(h_, w_, 5);
        const int lastIndex = static_cast<int>(s_.candidates.size()) - 1;
        // For smaller largeSide values j0_ is not read from the record and still holds what the
        // previous step left. The following tests return it to 0 where an earlier start may find
        // room that the last part could not use.
        if (s_.largeSide > 50)
            j0_ = square ? r.startIndexSquare : r.startIndexOther;
        if (s_.largeSide > 500 || (s_.largeSide > 50 && o_ % 50 == 0))
            if (LA_ > A_ + 20000 || A_ < 20000 || std::fabs(w_ - LW_) > 50)
                j0_ = 0;
        if (s_.largeSide < 50 && LA_ > A_ + 50)
            j0_ = 0;
        if (SW_ > 2000 && SH_ >= 2000 && j0_ > lastIndex)
            j0_ = 0;
        if (SW_ <= 2000 && SH_ <= 2000 && g_ == 0) {
            // On a small sheet, a low or thin part waits in the first pass while a larger one is
            // still off the sheet. With largeSide 200, a height of 50 gives 25 percent and waits.
            // If no larger part is left, g_ is raised so that this rule ends for the run.
            if (s_.largeSide > 50 && (h_ / s_.largeSide * 100 < 30 || w_ < 25 || h_ < 25)) {
                j0_ = kNoCandidate;
                bool found = false;
                for (int k : s_.nestOrder)
                    if (k != o_ && ToNest(k) && !Inside(k) && Rec(k).tryCount < kTryLimit &&
                        BoxOf(L_.original, k).A() > A_ + 5) {
                        c_ = k;
                        chosen_ = true;
                        found = true;
                        break;
                    }
                if (!found) {
                    j0_ = 0;
                    ++g_;
                }
            }
            if (s_.largeSide > 50 && g_ > 0 && h_ / s_.largeSide * 100 < 30 && o_ % 25 == 0)
                j0_ = 0;
        }
        if (s_.input.nestRemainFillGaps && A_ > 50000)
            j0_ = kNoCandidate;
        j0_ = std::max(j0_, 0);

        bool ok = false;
        bool trialMoved = false;
        THeldPlace overshoot;
        for (int j = j0_; j <= lastIndex && r.tryCount < kTryLimit; ++j) {
            const TTocka pt = s_.candidates[static_cast<size_t>(j)];
            if (!(pt.X > -1 && pt.Y > -1))
                continue;
            // Runs before the move, so box_ is still that of the previous candidate.
            SwapCheck();
            MoveBothTo(s_, o_, pt.X, pt.Y);
            // Recorded at the new place, since the turns and the mirroring below work about the
            // recorded centres.
            RecordCentres(s_, o_);
            trialMoved = true;
            Measure();
            TurnsAfterMove(j);
            const double M = std::max(w_, h_);
            if (Stop()) {
                // A stop inside a trial must not leave the part where it may overlap.
                ReturnOrPark();
                stopMark_ = true;
                return false;
            }
            if (!r.Concave && !r.Rectangular && !r.Circle && MirrorWanted(L_.original, L_.originalCentres, o_)) {
                MirrorBoth(s_, o_);
                Measure();
            }
            Paint();
            ok = Fits();
            // A large part must rest on something: the point 50 left of its right side and 50
            // below its underside has to lie in a nested part. For maxX 400 and minY 300 that is
            // (350, 250), with Y negated for the contour test. Such refusals reset the tries, so
            // repeat_ is what finally gives the part up.
            if (ok && A_ > 15000 && share_ > 70 && box_.maxX - 50 > 0 && box_.minY - 50 > 0 && g_ < 2) {
                floating_ = true;
                for (int m : s_.nestedList)
                    if (PointInContour(OuterContour(L_.kerf, m), box_.maxX - 50, -(box_.minY - 50))) {
                        floating_ = false;
                        break;
                    }
                if (floating_) {
                    ok = false;
                    r.tryCount = 0;
                    if (repeat_ > 5) {
                        r.tryCount = kGivenUp;
                        break;
                    }
                }
            }
            // With Q_ 1000 on a sheet 3000 wide, a 400 by 200 part may reach 1360; a place ending
            // at 1390 is refused and costs a try. Only the first such place is held for use after
            // the loop.
            if (ok && !s_.noRotation && A_ > 15000 && Q_ > SW_ / 4 && box_.maxX > Q_ + 0.9 * M) {
                ok = false;
                ++r.tryCount;
                if (!overshoot.held)
                    overshoot.Hold(s_, o_, j);
            }
            if (ok) {
                j0_ = j;
                break;
            }
        }
        (void)trialMoved;
        // A part that would lengthen the layout by nearly its whole size waits for a place
        // within the used length; when none is left to it (its tries are used up or this is
        // the last pass), the first such fitting place is taken rather than leaving the part
        // off a sheet with room. A refused step counts a try of its own, so the tries are
        // used up when one more would reach the limit.
        if (!ok && overshoot.held && (r.tryCount + 1 >= kTryLimit || g_ >= kLastPass)) {
            overshoot.Restore(s_, o_);
            j0_ = overshoot.index;
            ok = true;
        }
        if (ok && g_ < kLastPass)
            ok = AcceptanceRules();
        return ok;
    }

    // Names another part for the next step when the layout nears the far edge or refusals pile up;
    // the current trial goes on. d_ jumps to that part's position. If the trial succeeds, Outcome
    // clears chosen_ again.
    void SwapCheck()
    {
        if (!((Q_ >= SW_ - e_ - s_.smallSide && Q_ <= box_.maxX) || f_ >= kFailureLimit))
            return;
        for (size_t pos = static_cast<size_t>(std::max(d_, 0)) + 1; pos < s_.nestOrder.size(); ++pos) {
            const int k = s_.nestOrder[pos];
            const double Ak = BoxOf(L_.original, k).A();
            if ((std::fabs(Ak - A_) > 50 || std::fabs(Ak - LA_) > 50) && ToNest(k) && !Inside(k)) {
                d_ = static_cast<int>(pos);
                c_ = k;
                chosen_ = true;
                f_ = 0;
                return;
            }
        }
    }

    void TurnsAfterMove(int j)
    {
        const RectItemRecord& r = Rec(o_);
        const bool remain = s_.input.nestRemain || s_.input.nestRemainFillGaps;
        // The part is not turned back between candidates, so with R_ at 90 successive candidates
        // see it alternately upright and lying. Each later test here sees the box left by the turn
        // before it.
        if (A_ < 100000 && r.tryCount >= 2 && !r.Rectangular)
            Turn(R_);
        if (remain && (j % 2) == 1)
            Turn(R_);
        if (s_.largeSide >= 35 && A_ < 50000 && w_ < h_ && box_.maxY > SH_ - 100)
            Turn(90.0);
        if (!remain && A_ < 100000 && w_ > h_ && box_.maxY <= SH_ - 100)
            Turn(90.0);
        if (share_ > 70) {
            // A part of nearly the same area as the last accepted one but of another width is
            // turned to match it, and is named again for the next step.
            if (A_ > 20000 && Near(A_, LA_, 1000) && std::fabs(w_ - LW_) > 50) {
                Turn(90.0);
                c_ = o_;
                chosen_ = true;
            }
            if (!Near(A_, LA_, 1000)) {
                c_ = -1;
                chosen_ = false;
            }
        }
    }

    // Refuses fitting places that would spoil the order of filling, mostly in the first pass; the
    // part is offered again while it has tries left. For example, after a part 300 wide, one of
    // 140 must wait on a big sheet.
    bool AcceptanceRules()
    {
        Measure();
        const bool bigSheet = SW_ > 2000 || SH_ > 2000;
        const double L = s_.largeSide;
        bool ok = true;
        if (bigSheet && L > 50 && share_ > 70 && g_ == 0 && last_.maxX > 0 && w_ < LW_ - 150 && LW_ <= 300)
            ok = false;
        if (bigSheet && SW_ < 3000 && SH_ < 2000 && L > 250 && h_ - w_ > 50 && A_ < 100000 && share_ > 70 &&
            g_ == 0 && last_.maxX > 0 && w_ < 200)
            ok = false;
        if (bigSheet && Q_ < SW_ / 3 && !s_.input.nestRemainFillGaps && L > 50 && A_ < 5000 && share_ > 70 && g_ == 0)
            ok = false;
        if (SW_ < 2000 && SH_ < 2000 && L < 50 && L > 0 && h_ / L * 100 < 30 && g_ == 0)
            ok = false;
        // Keeps small parts close to the last one: with its right side at 200, a width of 40 and
        // an edge of 5, a box ending beyond 260 is refused. Outcome raises f_ as well, so each
        // refusal counts twice towards the limit that lifts this rule.
        if (!s_.nestedList.empty() && L < 50 && f_ < kFailureLimit && box_.maxX > last_.maxX + w_ + 4 * e_) {
            ++f_;
            ok = false;
        }
        // Overrides the refusals above for very small parts. Setting j0_ to 0 makes Outcome
        // restart the pass after every hundredth part index.
        if (L < 35) {
            ok = true;
            if (o_ % 100 == 0)
                j0_ = 0;
        }
        return ok;
    }

    void Outcome(bool ok)
    {
        RectItemRecord& r = Rec(o_);
        if (!ok) {
            j0_ = 0;
            if (onSheet_.held) {
                ReturnOrPark();
            } else {
                // Tried up to the far end of the sheet: its copies will not fit either.
                Measure();
                // The part still lies at the last candidate tried, so this must be read before
                // parking moves it away.
                if (box_.maxX >= SW_ - e_)
                    for (int k : CopiesOf(s_, o_))
                        Rec(k).tryCount = kTryLimit;
                ParkAsFailure();
            }
            ++f_;
        } else if (!Stop()) {
            Slide(-kSlideStep, 0.0, kSlideLeftMoves);
            Slide(0.0, kSlideStep, BoundedCount(std::nearbyint(SH_) + 1, 10000000));
            // Moving down may have freed room to the left, hence a second slide that way.
            Slide(-kSlideStep, 0.0, kSlideLeftMoves);
            // Rebuilt from the actual positions, in order of part index, so the list agrees with
            // what lies on the sheet.
            s_.nestedList.clear();
            for (int i = 0; i < s_.PartCount(); ++i)
                if (ToNest(i) && Inside(i)) {
                    s_.nestedList.push_back(i);
                    Rec(i).itemID = i;
                    Rec(i).tableID = s_.input.currTableID;
                }
            chosen_ = false;
            Measure();
            last_ = box_;
            LA_ = A_;
            LW_ = w_;
            f_ = 0;
            // Acceptance at the first candidate restarts the pass; CommonEnd then adds one, so
            // position 1 comes next. Acceptance at candidate 7 stores 6, and the copies start one
            // place earlier.
            if (j0_ < 1)
                d_ = 0;
            else
                SetStartIndexOfCopies(j0_ - 1);
            const TContour* vertex = ContourAt(L_.vertexSet, o_, 0);
            // Copies of a part with more than ten vertex points are placed one after another by
            // naming the next one not yet nested.
            if (vertex && vertex->Count() > 10)
                for (int k : CopiesOf(s_, o_))
                    if (k != o_ && ToNest(k) && !IndexInList(s_.nestedList, k)) {
                        c_ = k;
                        chosen_ = true;
                        break;
                    }
        } else {
            stopMark_ = true;
            return;
        }
        if (Stop()) {
            stopMark_ = true;
            return;
        }
        // An accepted step counts as a try too.
        if (r.tryCount <= kTryLimit)
            ++r.tryCount;
    }

    // Moves the part by (dx, -dy) step by step while it stays inside and free; the move
    // that fails is taken back.
    void Slide(double dx, double dy, int moves)
    {
        for (int k = 0; k < moves; ++k) {
            ShiftBoth(s_, o_, dx, dy);
            if (!Fits()) {
                ShiftBoth(s_, o_, -dx, -dy);
                break;
            }
        }
    }

    void CommonEnd()
    {
        ++d_;
        if (o_ >= 0 && SW_ < 2000 && SH_ < 2000) {
            Measure();
            // On a small sheet, a part at the far end of the layout after many refusals or without
            // support loses another try. If its height is within 5 of smallSide, both counters
            // jump to the end mark and the run finishes.
            if (Q_ <= box_.maxX && (f_ >= kFailureLimit || floating_)) {
                if (Rec(o_).tryCount <= kTryLimit)
                    ++Rec(o_).tryCount;
                if (Near(h_, s_.smallSide, 5)) {
                    d_ = kEndMarkSmallSheet;
                    g_ = kEndMarkSmallSheet;
                }
            }
        }
        if (!s_.input.nestRemainFillGaps && small_)
            s_.candidates.clear();
        Paint();
    }
};

} // namespace

void PlacementLoop(RectRunState& s)
{
    TPlacementLoop loop(s);
    loop.Run();
}

} // namespace vlt2
