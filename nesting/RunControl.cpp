#include "nesting/RunControl.h"
#include "nesting/BeamLayouts.h"
#include "nesting/NestingLog.h"

#include "geometry/LayoutServices.h"
#include "geometry/Crossings.h"
#include "geometry/Overlap.h"
#include "geometry/PointList.h"
#include "geometry/VertexFinding.h"
#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"
#include "settings/SettingsHints.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point t) { return std::chrono::duration<double>(TClock::now() - t).count(); }

// The wall clock in seconds, as the window's elapsed-time timer reads it.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The pause after a profile pass (a run with workers pauses for them instead).
constexpr int kProfilesPauseMs = 100;

const char* kRotationTexts[4] = {"0", "180", "90", "Free rotation"};
const double kRotationAngles[4] = {0.0, 180.0, 90.0, 45.0};

} // namespace

void TRunControlHost::Pause(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One worker's fields of the session.
struct TNestingRunControl::TSlot {
    TVltThread* thread;
    PartsContoursList& parts;
    PartsContoursList& kerf;
    double& utilisation;
    int32_t& excluded;
    std::atomic<bool>& done;
};

TNestingRunControl::TNestingRunControl(TNestingSession& session, TSettingsMirror* mirror, TMessageReporter& reporter,
                                       TRunControlHost& host, TEngineTable engines, TRunControlOptions options)
    : s_(session), mirror_(mirror), reporter_(reporter), host_(host), engines_(std::move(engines)), options_(options)
{
}

TNestingRunControl::TSlot TNestingRunControl::Slot(int n)
{
    switch (n) {
    case 2:
        return {s_.BMDThread2, s_.partsContoursListORIGINAL_2, s_.partsContoursListKERF_2,
                s_.nestingUtilizationThread2, s_.excludedPartsThread2, s_.threadDone2};
    case 3:
        return {s_.BMDThread3, s_.partsContoursListORIGINAL_3, s_.partsContoursListKERF_3,
                s_.nestingUtilizationThread3, s_.excludedPartsThread3, s_.threadDone3};
    default:
        return {s_.BMDThread1, s_.partsContoursListORIGINAL_1, s_.partsContoursListKERF_1,
                s_.nestingUtilizationThread1, s_.excludedPartsThread1, s_.threadDone1};
    }
}

TVltThread* TNestingRunControl::Worker(int n) const
{
    return n == 1 ? s_.BMDThread1 : n == 2 ? s_.BMDThread2 : n == 3 ? s_.BMDThread3 : nullptr;
}

bool TNestingRunControl::WorkerRunning(int n) const
{
    const TVltThread* t = Worker(n);
    return t && t->Running();
}

bool TNestingRunControl::AnyWorkerRunning() const
{
    return WorkerRunning(1) || WorkerRunning(2) || WorkerRunning(3);
}

TWorkerStatistics TNestingRunControl::Statistics(int n) const
{
    if (n < 1 || n > 3)
        return {};
    return {copySeconds_[static_cast<size_t>(n - 1)].load(), nestSeconds_[static_cast<size_t>(n - 1)].load()};
}

// ------------------------------------------------------------------------- the command

void TNestingRunControl::DropRefusedModes()
{
    const TRunModes kept = runOpen_ ? runModes_ : TRunModes{};
    s_.HALF_NESTING_STARTS = kept.half;
    s_.NEST_REMAIN = kept.remain;
    s_.NEST_REMAIN_FILL_GAPS = kept.fillGaps;
}

TAutonestOutcome TNestingRunControl::Refused(TAutonestOutcome outcome)
{
    DropRefusedModes();
    return outcome;
}

TAutonestOutcome TNestingRunControl::Autonest(const TAutonestChoices& choices)
{
    // Refusals, before anything changes (but the re-nest modes asked for).
    // Refused with a word of why: a click that does nothing must not look like a run that
    // found nothing to do.
    if (s_.partsContoursList.empty()) {
        reporter_.Show(TMsgKind::Information, std::string(), "There are no parts to nest: open or create parts first.");
        return Refused(TAutonestOutcome::NoParts);
    }
    if (s_.tableSheetRotationPos) {
        reporter_.Show(TMsgKind::Information, std::string(),
                       "The sheet is being turned: finish the sheet rotation before you nest.");
        return Refused(TAutonestOutcome::NoParts);
    }
    // A nested stock is not nested again; pieces added beside it are laid after it. The tube
    // modes of a designer's part deleted since count no more.
    s_.DropStaleTubeModes();
    ClearNestedStateOfEmptyStock(s_);
    if (s_.layoutBeamNestingPassed && !JobHoldsDesignerPart(s_) && !BeamRunAddsToNestedStock(s_)) {
        reporter_.Show(TMsgKind::Warning, std::string(),
                       "Re-nesting is not allowed, please save and delete nested layouts!");
        return Refused(TAutonestOutcome::ReNestRefused);
    }
    if (AnyWorkerRunning() || s_.ASomeDLLStillRuning.load() || runOpen_ || host_.PartPreparationPending()) {
        reporter_.Show(TMsgKind::Information, std::string(),
                       "Nesting is still in progress, wait until is finished or restart the program");
        return Refused(TAutonestOutcome::StillRunning);
    }
    if (host_.HideToolsPalette()) {
        host_.Repaint();
        return Refused(TAutonestOutcome::PaletteClosed);
    }
    if (host_.HideFocusedPartsList()) {
        host_.Repaint();
        return Refused(TAutonestOutcome::PaletteClosed);
    }
    if (s_.isLeadInInserted) {
        s_.ShowAlertMessage_222("Nesting with leadin(s) is not allowed!");
        return Refused(TAutonestOutcome::LeadInsRefused);
    }
    const bool onlyProfiles = mirror_ && mirror_->chkOnlyProfileNesting;
    const std::string type = s_.NESTING_TYPE.empty() ? (onlyProfiles ? "PROFILES" : "COMPLEX MIX")
                                                     : UpperAscii(s_.NESTING_TYPE);

    // 7. The run-control state. The run's start time is set when its workers start.
    runOpen_ = true;
    s_.startTime = 0.0;
    runModes_ = {s_.HALF_NESTING_STARTS, s_.NEST_REMAIN, s_.NEST_REMAIN_FILL_GAPS};
    runClosed_ = false;
    s_.movedPart = false;
    s_.terminateThreadCounter = 0;
    s_.expectedThreadTerminationCount = 0;
    s_.FNestingStoppedByUser = false;
    s_.lastRepaintCounter = 0;
    s_.keepExistingMatrixPoints = 0;
    s_.partsReducedKerfEndIndex = static_cast<int32_t>(s_.partsContoursList.size()) - 1;
    s_.alreadyPainted = false;
    s_.onPaintCounter = 0;
    s_.AllThreadsClosed = false;
    s_.ASomeDLLStillRuning = false;
    s_.partAdjustmentModeComplex = false;
    s_.partAdjustmentModeSimple = false;
    host_.UncheckAdjustmentModes();
    s_.duplicateMode = false;
    host_.StopTimer(TRunTimer::LastRepaintAfterNesting);
    host_.StopTimer(TRunTimer::TimerCheckNestingProcess);
    host_.StopTimer(TRunTimer::TimerAfterFileOpen);
    host_.HideToolsPalette();
    host_.DisableJobControls();
    s_.partsContoursListUndo.clear();
    s_.partsContoursListUndoKERF.clear();
    s_.undoCounterIndex = 0;
    s_.nestingStartedSinceMousePress = true;
    s_.CurrFunction = "Processing items";
    s_.ShowAlertInfo_111("Processing parts...     ");
    s_.selectedPartsList.clear();

    // 8. Turbo mode.
    s_.TURBO_Boosted_CPU = mirror_ && mirror_->chckTurboBoostedCPU;
    host_.ShowTurboIndicator(s_.TURBO_Boosted_CPU);

    // 9. Rotation.
    if (choices.rotationItem >= 0 && choices.rotationItem <= 3) {
        const auto i = static_cast<size_t>(choices.rotationItem);
        s_.NestingProcessRotationAngle = kRotationAngles[i];
        s_.ShowAlertMessage_222(std::string("Rotation angle: ") + kRotationTexts[i] + "      Parts distance: "
                                + choices.itemsDistanceText);
    }

    // 10.
    host_.StopTimer(TRunTimer::TimerSheetRotationBlink);
    host_.EnableSheetRotationButton();
    s_.rotationButtonTimerCount = 0;

    // 11. An empty type is profile layout nesting in the profiles mode, else mixed nesting
    // with both engine flags off (entry 2 of the list).
    if (s_.NESTING_TYPE.empty() && onlyProfiles) {
        s_.NESTING_TYPE = "PROFILES";
        s_.EXPERIMENTAL_NESTING_1 = false;
        s_.ARRAY_NESTING_1 = false;
        s_.IsIrregularSheetNesting = false;
    } else if (s_.NESTING_TYPE.empty()) {
        host_.SelectNestingTypeEntry(2);
        s_.NESTING_TYPE = "COMPLEX MIX";
        s_.EXPERIMENTAL_NESTING_1 = false;
        s_.ARRAY_NESTING_1 = false;
    }

    // 12. Engine parameters, before any worker exists.
    if (engines_.setParameters) {
        if (s_.ARRAY_NESTING_1) {
            engines_.setParameters(5, &s_, s_.irregularSheet, s_.initialCenterPoints);
        } else if (s_.EXPERIMENTAL_NESTING_1) {
            engines_.setParameters(4, &s_, s_.irregularSheet, s_.initialCenterPoints);
        } else {
            for (int e : {1, 2, 3})
                engines_.setParameters(e, &s_, s_.irregularSheet, s_.initialCenterPoints);
        }
    }

    // 13, 14.
    s_.partsContoursListToolPathsKerf.clear();
    host_.Repaint();
    host_.ShowPointCount(s_.allItemsPointsCount.load());

    // 15. The start timer, armed once for this run.
    s_.kojiNesting = "TN";
    s_.nestingTNInProgress = true;
    startArmed_ = true;
    // The run's time counts from here, as the progress window's clock does: the start
    // timer's wait and the pause before the later workers are part of it, and a worker that
    // ends during that pause is not timed from after it.
    s_.startTime = WallSeconds();
    host_.StartTimer(TRunTimer::StartVeltropNesting);
    s_.timerEscapeCounter = 0;
    host_.StopTimer(TRunTimer::TimerEscape);

    // 16, 17. The progress window; the run takes place inside its modal loop.
    if (!host_.ProgressOpen())
        host_.OpenProgress(host_.NestingTypeText());
    s_.CurrFunction = "Processing items";
    host_.RunProgressModal();

    // 18.
    host_.StopTimer(TRunTimer::TimerNestingTime);
    s_.nestingTNInProgress = false;
    if (type != "PROFILES")
        host_.StartTimer(TRunTimer::TimerEscape);
    host_.StopTimer(TRunTimer::StartVeltropNesting);
    startArmed_ = false;
    host_.FreeProgress();
    return TAutonestOutcome::Ran;
}

// ------------------------------------------------------------------------- the run start

void TNestingRunControl::StartWorker(int n)
{
    TVltThread* t = Worker(n);
    if (t && !t->Running()) {
        // The worker's copies are taken here, on the GUI thread, before it starts: the
        // sets as they are at its start, never while an adoption replaces them.
        TSlot w = Slot(n);
        const TClock::time_point t0 = TClock::now();
        w.parts = DeepCopyParts(s_.partsContoursList);
        w.kerf = DeepCopyParts(s_.PartsContoursListKERF_CHECK);
        copySeconds_[static_cast<size_t>(n - 1)] = SecondsSince(t0);
        if (t->Start())
            return;
        w.parts.clear();
        w.kerf.clear();
    }
    // A component that cannot start (absent, or its last run not yet delivered) ends this
    // worker's part of the run at once, so the close does not wait for it.
    DebugOutput("VELTROP THREAD " + std::to_string(n) + " NOT STARTED");
    --s_.expectedThreadTerminationCount;
}

void TNestingRunControl::EndRunNotStarted(const std::string& why)
{
    // Nothing was handed to an engine: there is no result to adopt, no post-nesting check
    // and no run time. No "Processing parts..." line stays on the sheet, the canvas takes
    // the mouse again and the job's controls are given back.
    startArmed_ = false;
    host_.StopTimer(TRunTimer::StartVeltropNesting);
    s_.AllThreadsClosed = true;
    s_.HideAlertInfo_111();
    s_.CurrFunction = "Select";
    host_.CloseProgress();
    if (!why.empty())
        reporter_.Show(TMsgKind::Warning, std::string(), why);
    host_.EnableJobControls();
    host_.SetBusyCursor(false);
    runOpen_ = false;
    runClosed_ = true;
    DropRefusedModes();
    host_.Repaint();
}

void TNestingRunControl::StartTimerFired()
{
    host_.StopTimer(TRunTimer::StartVeltropNesting);
    if (!startArmed_)
        return;
    startArmed_ = false;

    // 1 - 3.
    s_.allItemsPointsCount = CountNestingPoints(s_);
    if (s_.vertexPartsList.size() < static_cast<size_t>(std::max(0, s_.AllLoadedPartsCount)))
        s_.vertexPartsList.resize(static_cast<size_t>(s_.AllLoadedPartsCount));
    for (int n = 1; n <= 3; ++n) {
        TSlot w = Slot(n);
        w.done = false;
        w.utilisation = 0.0;
        w.excluded = -1;
        copySeconds_[static_cast<size_t>(n - 1)] = 0.0;
        nestSeconds_[static_cast<size_t>(n - 1)] = 0.0;
    }
    s_.selectedNestingThreadIndex = 0;
    s_.nestingTestLogWritten = false;
    s_.nestingMinimumEstimatedUtilization = CalculateMinimumEstimatedUtilizationForLog(s_);

    // 4.
    host_.DisableTypeControls();

    // 5. The profiles menu asks for the profile layout type. The menu is active in profiles
    // mode when its check box is on and the profile layout list has rows. Outside profiles
    // mode the sheet list is the sheet table whatever the box says (the box is kept for the
    // next profile session), so a sheet run goes on.
    const std::string type = UpperAscii(s_.NESTING_TYPE);
    if (mirror_ && mirror_->chkOnlyProfileNesting && mirror_->chckApplyToSheetDimensionsMenu
        && !mirror_->sdSheetDimensionsListEmpty && type != "PROFILES") {
        EndRunNotStarted(ProfilesMenuActiveText());
        return;
    }

    SnapshotRemnantStart();

    // 6, 7. The engine and the workers.
    TRunPlanInput in;
    in.nestingType = s_.NESTING_TYPE;
    in.irregularSheet = !s_.irregularSheet.empty();
    in.points = s_.allItemsPointsCount.load();
    in.arrayNesting = s_.ARRAY_NESTING_1;
    in.experimental = s_.EXPERIMENTAL_NESTING_1;
    in.drawTest = s_.DRAW_TEST;
    in.startThread1 = s_.startThread1;
    in.startThread2 = s_.startThread2;
    in.startThread3 = s_.startThread3;
    plan_ = ChooseRunPlan(in);
    if (plan_.profiles) {
        // 8. No worker takes part: the profile pass is the whole run and ends it, closing the
        // progress window and resetting the window state itself. The run is closed first, so
        // the pass's call of the Stop routine only closes the window.
        runOpen_ = false;
        runClosed_ = true;
        ++closes_;
        host_.NestingBeamLayouts();
        host_.Pause(kProfilesPauseMs);
        if (s_.DRAW_TEST)
            host_.StartTimer(TRunTimer::TimerRepaintWindow);
        return;
    }
    s_.expectedThreadTerminationCount = plan_.workerCount;
    if (plan_.cooperativeEngine != 0 && engines_.prepareCooperative)
        engines_.prepareCooperative(plan_.cooperativeEngine, plan_.workerCount);
    for (int n = 1; n <= 3; ++n)
        if (plan_.startNow[static_cast<size_t>(n - 1)])
            StartWorker(n);
    if (plan_.workerCount > 0) {
        // Blocks the GUI thread, so no terminate event runs before the later workers start.
        host_.Pause(options_.laterWorkersPauseMs);
        if (s_.DRAW_TEST)
            host_.StartTimer(TRunTimer::TimerRepaintWindow);
        for (int n = 2; n <= 3; ++n)
            if (plan_.startLater[static_cast<size_t>(n - 1)])
                StartWorker(n);
    }

    // 9, 10.
    s_.loadingItemsDraw = -1;
    s_.allItemsPointsCount = CountNestingPoints(s_);
    host_.ShowPointCount(s_.allItemsPointsCount.load());
    host_.StartTimer(TRunTimer::TimerNestingTime);
    // 11. The drawing test shows the parts coming from beside the sheet.
    if (s_.DRAW_TEST && type != "PROFILES")
        LayOutPartsForDrawingTest(s_);

    // A run in which no worker could start closes at once instead of waiting for a stop.
    if (s_.expectedThreadTerminationCount <= 0 && !AnyWorkerRunning()) {
        s_.FNestingStoppedByUser = true;
        AdoptBestResult();
    }
}

// ------------------------------------------------------------------------- the workers

void TNestingRunControl::WorkerExecute(int n, TVltThread& thread)
{
    if (n < 1 || n > 3)
        return;
    TSlot w = Slot(n);
    const int engine = plan_.engine;
    const std::string label = "VELTROP THREAD " + std::to_string(n) + " EXCEPTION: ";
    try {
        // The engines choose their tuning by the worker's name ("BMDThread1" …); it is
        // formed here rather than read from the component, so the worker calls no Qt.
        TEngineWorker worker;
        worker.name = "BMDThread" + std::to_string(n);
        const TClock::time_point t1 = TClock::now();
        double result = 0.0;
        if (engines_.nest) {
            result = engines_.nest(engine, w.parts, w.kerf, worker);
            // Engine 5 runs twice on the same sets and keeps the second result.
            if (engine == 5) {
                if (s_.AllThreadsClosed.load()) {
                    result = 0.0;
                } else {
                    if (engines_.prepareCooperative)
                        engines_.prepareCooperative(5, 1);
                    result = engines_.nest(5, w.parts, w.kerf, worker);
                }
            }
        }
        nestSeconds_[static_cast<size_t>(n - 1)] = SecondsSince(t1);
        w.utilisation = result;
    } catch (const std::exception& e) {
        w.utilisation = 0.0;
        if (engines_.cancelCooperative && plan_.cooperativeEngine != 0)
            engines_.cancelCooperative(plan_.cooperativeEngine);
        DebugOutput(label + ExceptionTypeName(e) + ": " + e.what());
    } catch (...) {
        w.utilisation = 0.0;
        if (engines_.cancelCooperative && plan_.cooperativeEngine != 0)
            engines_.cancelCooperative(plan_.cooperativeEngine);
        DebugOutput(label + "unknown: ");
    }
    s_.ASomeDLLStillRuning = false;
    thread.Stop();
}

void TNestingRunControl::WorkerTerminate(int /*n*/)
{
    ++s_.terminateThreadCounter;
    AdoptBestResult();
}

// ------------------------------------------------------------------------- adoption

namespace {

bool BoxesMeet(const TContour& a, const TContour& b)
{
    double ax0 = 1e300, ay0 = 1e300, ax1 = -1e300, ay1 = -1e300;
    for (const auto& p : a)
        ax0 = std::min(ax0, p.X), ax1 = std::max(ax1, p.X), ay0 = std::min(ay0, p.Y), ay1 = std::max(ay1, p.Y);
    for (const auto& p : b)
        if (p.X >= ax0 && p.X <= ax1 && p.Y >= ay0 && p.Y <= ay1)
            return true;
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (const auto& p : b)
        bx0 = std::min(bx0, p.X), bx1 = std::max(bx1, p.X), by0 = std::min(by0, p.Y), by1 = std::max(by1, p.Y);
    return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

// Part a lies in part b's material: its outer contour crosses a contour of b, or its first
// point lies inside b's outer contour and in none of b's holes.
bool OverlapsMaterialOf(const TPartContours& a, const TPartContours& b)
{
    const TContour* outer = a.empty() ? nullptr : a[0].get();
    if (!outer || outer->Count() < 3)
        return false;
    for (int e = 0; e + 1 < outer->Count(); ++e) {
        const TTocka A{(*outer)[e].X, (*outer)[e].Y}, B{(*outer)[e + 1].X, (*outer)[e + 1].Y};
        for (const PContour& c : b)
            if (c && SegmentCrossesPolyline(c.get(), A, B))
                return true;
    }
    if (b.empty() || !b[0] || !PtInContourObject((*outer)[0], b[0].get()))
        return false;
    for (size_t h = 1; h < b.size(); ++h)
        if (b[h] && PtInContourObject((*outer)[0], b[h].get()))
            return false;
    return true;
}

// Two parts overlap, either way round; parts in each other's holes do not.
bool PartsOverlap(const TPartContours& a, const TPartContours& b)
{
    if (a.empty() || b.empty() || !a[0] || !b[0] || !BoxesMeet(*a[0], *b[0]))
        return false;
    return OverlapsMaterialOf(a, b) || OverlapsMaterialOf(b, a);
}

} // namespace

void TNestingRunControl::SnapshotRemnantStart()
{
    remnantRun_ = s_.NEST_REMAIN || s_.NEST_REMAIN_FILL_GAPS;
    keptAtStart_.clear();
    partsAtStart_.clear();
    kerfAtStart_.clear();
    if (!remnantRun_)
        return;
    partsAtStart_ = DeepCopyParts(s_.partsContoursList);
    kerfAtStart_ = DeepCopyParts(s_.PartsContoursListKERF_CHECK);
    keptAtStart_.assign(partsAtStart_.size(), false);
    for (size_t i = 0; i < partsAtStart_.size() && i < static_cast<size_t>(MAX_PARTS); ++i)
        keptAtStart_[i] = i < s_.deletedPatternIndex.size() && s_.deletedPatternIndex[i] == -1
                          && ItemInTable(s_, s_.partsContoursList, s_.irregularSheet, static_cast<int>(i), false);
}

void TNestingRunControl::KeepRemnantParts()
{
    if (!remnantRun_ || partsAtStart_.size() != s_.partsContoursList.size()
        || kerfAtStart_.size() != s_.PartsContoursListKERF_CHECK.size())
        return;
    const auto restore = [this](size_t i) {
        s_.partsContoursList[i] = DeepCopyParts(PartsContoursList{partsAtStart_[i]}).front();
        s_.PartsContoursListKERF_CHECK[i] = DeepCopyParts(PartsContoursList{kerfAtStart_[i]}).front();
        NadjiSredisteRotacije(s_, s_.partsContoursList, static_cast<int>(i));
        NadjiSredisteRotacijeKERF(s_, s_.PartsContoursListKERF_CHECK, static_cast<int>(i));
    };
    // The parts on the sheet before the run stay exactly where they were.
    for (size_t i = 0; i < keptAtStart_.size(); ++i)
        if (keptAtStart_[i])
            restore(i);
    // A part the run added on top of a kept part goes back to where it was.
    const auto& kerf = s_.PartsContoursListKERF_CHECK;
    for (size_t i = 0; i < keptAtStart_.size(); ++i) {
        if (keptAtStart_[i] || i >= s_.deletedPatternIndex.size() || s_.deletedPatternIndex[i] != -1
            || !ItemInTable(s_, s_.partsContoursList, s_.irregularSheet, static_cast<int>(i), false))
            continue;
        for (size_t k = 0; k < keptAtStart_.size(); ++k)
            if (keptAtStart_[k] && PartsOverlap(kerf[i], kerf[k])) {
                restore(i);
                break;
            }
    }
    s_.overlapedPatternIndex.fill(false);
    s_.outOfSheetPatternIndex.fill(false);
}

void TNestingRunControl::RefreshNestedFlags()
{
    // The flags the session shows are those of the layout in the session: the engines of
    // every worker write them while they run.
    std::lock_guard<std::mutex> lock(s_.engineFieldsMutex);
    s_.nestedItemsNF.fill(false);
    for (int32_t i : s_.nestedItems_TN)
        if (i >= 0 && i < MAX_PARTS)
            s_.nestedItemsNF[static_cast<size_t>(i)] = true;
}

void TNestingRunControl::AdoptBestResult()
{
    // 1.
    s_.overlapedPatternIndex.fill(false);
    s_.overlapedSheetPatternIndex.fill(false);
    s_.outOfSheetPatternIndex.fill(false);

    // Which workers have ended, taken once: a worker that ends while this call runs is
    // neither counted nor freed before its own terminate event, so its result is never
    // freed uncounted.
    std::array<bool, 3> ended{};
    for (int n = 1; n <= 3; ++n)
        ended[static_cast<size_t>(n - 1)] = !WorkerRunning(n);

    // 2. Count each finished result once.
    for (int n = 1; n <= 3; ++n) {
        TSlot w = Slot(n);
        if (w.excluded == -1 && ended[static_cast<size_t>(n - 1)])
            w.excluded = CountResultExcludedParts(s_, w.utilisation, w.parts);
    }

    // 3. Choose.
    TBestResult best;
    for (int n = 1; n <= 3; ++n) {
        // A running worker has no result yet (and writes its utilisation on its thread).
        if (!ended[static_cast<size_t>(n - 1)])
            continue;
        TSlot w = Slot(n);
        ChooseBetterNestingResult(best, n, w.excluded, w.utilisation);
    }
    int chosen = best.worker;
    if (chosen != 0
        && (Slot(chosen).done.load() || !ended[static_cast<size_t>(chosen - 1)] || Slot(chosen).parts.empty()))
        chosen = 0;

    // 4. Adopt.
    if (chosen != 0) {
        TSlot w = Slot(chosen);
        {
            std::mutex* paintLock = s_.EngineSnapshotLock();
            std::unique_lock<std::mutex> paint;
            if (paintLock)
                paint = std::unique_lock<std::mutex>(*paintLock);
            s_.selectedNestingThreadIndex = chosen;
            s_.partsContoursList = DeepCopyParts(w.parts);
            s_.PartsContoursListKERF_CHECK = DeepCopyParts(w.kerf);
        }
        KeepRemnantParts();
        if (s_.vertexPartsList.size() < s_.partsContoursList.size())
            s_.vertexPartsList.resize(s_.partsContoursList.size());
        for (size_t i = 0; i < s_.partsContoursList.size(); ++i)
            FindPartVertices(s_, s_.partsContoursList, s_.vertexPartsList, static_cast<int>(i));
        w.done = true;
        s_.nestedItems_TN.clear();
        for (size_t i = 0; i < s_.partsContoursList.size() && i < static_cast<size_t>(MAX_PARTS); ++i) {
            TPatternDXFParameters& r = s_.partsContoursListDXFParams[i];
            r.FileName.clear();
            r.translationX = r.translationY = r.rotationAngle = 0.0;
            r.canBeMirrored = false;
            r.tableID = 0;
            if (ItemInTable(s_, s_.partsContoursList, s_.irregularSheet, static_cast<int>(i), false))
                s_.nestedItems_TN.push_back(static_cast<int32_t>(i));
            r.tableID = s_.currTableID;
            r.FileName = i < s_.cbxPartsList.size() ? s_.cbxPartsList[i] : std::string();
        }
        RefreshNestedFlags();
        if (w.utilisation > 0.0 && !s_.partsContoursListDXFParams[0].FileName.empty())
            s_.ShowAlertInfo_111("Utilisation: " + std::to_string(host_.NestingAreaUtilisation()) + " %   ");
        s_.newUtilisationResult = true;
        host_.Repaint();
    }

    // 5. The pairs of workers that no longer run.
    for (int n = 1; n <= 3; ++n) {
        if (!ended[static_cast<size_t>(n - 1)])
            continue;
        TSlot w = Slot(n);
        w.parts.clear();
        w.kerf.clear();
    }

    // 6.
    if (s_.newUtilisationResult)
        s_.ShowAlertMessage_222("  Nesting is still in progress, wait until is finished...");

    // 7. Close.
    if (!runClosed_
        && NestingRunOver(AnyWorkerRunning(), s_.expectedThreadTerminationCount, s_.terminateThreadCounter,
                          s_.FNestingStoppedByUser.load()))
        CloseRun();

    // 8. Elapsed time.
    s_.endTime = WallSeconds();
    host_.ShowElapsedTime(RunElapsedSeconds(s_.startTime, s_.endTime));

    // 9. The log line, once per run.
    if (s_.AllThreadsClosed.load() && !s_.nestingTestLogWritten) {
        s_.nestingTestLogWritten = true;
        host_.AppendNestingTestLog();
    }

    // 10.
    if (s_.AllThreadsClosed.load()) {
        s_.CurrFunction = "Select";
        s_.CurrIndex = -1;
        host_.SetBusyCursor(false);
        host_.StopTimer(TRunTimer::TimerRepaintWindow);
        host_.StartTimer(TRunTimer::TimerSheetRotationBlink);
    } else {
        s_.CurrFunction = "Processing items";
        host_.SetBusyCursor(true);
        host_.StopTimer(TRunTimer::TimerSheetRotationBlink);
        host_.StartTimer(TRunTimer::TimerCheckNestingProcess);
    }
}

void TNestingRunControl::CloseRun()
{
    runClosed_ = true;
    runOpen_ = false;
    ++closes_;
    // 7.1, 7.2.
    s_.AllThreadsClosed = true;
    host_.SetBusyCursor(true);
    s_.onPaintCounter = 0;
    host_.ResetActionLabelColours();
    s_.ASomeDLLStillRuning = false;
    try {
        if (!host_.FillPartsOfTheLayout())
            s_.ClearAllColorTriangles();
    } catch (const std::exception& e) {
        DebugOutput(std::string("Run close, part fills: ") + e.what());
    }
    host_.StartTimer(TRunTimer::TimerCheckNestingProcess);
    host_.SelectTool();
    host_.Repaint();
    host_.Pause(options_.closePauseMs);
    // 7.3, 7.4: the post-nesting check starts from its timer.
    host_.StartTimer(TRunTimer::TimerAfterNestingPoredak);
    if (host_.ProgressOpen())
        host_.SetProgressStatus("Checking distances, please wait...");
    // 7.5 - 7.7.
    host_.StopTimer(TRunTimer::TimerNestingTime);
    s_.newUtilisationResult = true;
    host_.StopTimer(TRunTimer::TimerRepaintWindow);
    host_.EnableSheetRotationButton();
    s_.HALF_NESTING_STARTS = false;
    s_.NEST_REMAIN = false;
    s_.NEST_REMAIN_FILL_GAPS = false;
    s_.partsReducedKerf = true;
    s_.partsReducedKerfStartIndex = static_cast<int32_t>(s_.partsContoursList.size());
    s_.newUtilisationResult = false;
    s_.alreadyPainted = false;
    s_.ShowAlertMessage_222(std::string());
    s_.loadingItemsDraw = 3;
    // 7.8.
    s_.ShowAlertInfo_111(s_.IsBeamLayoutNestingType
                             ? std::string("Utilisation: ... %   ")
                             : "Utilisation: " + std::to_string(host_.NestingAreaUtilisation()) + " %   ");
    // 7.9. Parts of the session's layout outside the sheet.
    int32_t outside = 0;
    try {
        for (size_t i = 0; i < s_.deletedPatternIndex.size(); ++i)
            if (s_.deletedPatternIndex[i] == -1 && i < s_.partsContoursList.size()
                && !ItemInTable(s_, s_.partsContoursList, s_.irregularSheet, static_cast<int>(i), false))
                ++outside;
    } catch (const std::exception& e) {
        DebugOutput(std::string("Run close, excluded parts: ") + e.what());
    }
    outsideCount_ = outside;
    if (outside > 0) {
        s_.excludedParts = ExcludedPartsText(outside);
        host_.SetProgressExcluded(s_.excludedParts);
    }
    // The session's nested flags follow the adopted layout, whatever a worker wrote last.
    RefreshNestedFlags();
    // 7.10.
    host_.StopTimer(TRunTimer::TimerCheckNestingProcess);
    host_.StopTimer(TRunTimer::TimerEscape);
}

void TNestingRunControl::EndRunForClose()
{
    startArmed_ = false;
    s_.AllThreadsClosed = true;
    for (TRunTimer t : {TRunTimer::StartVeltropNesting, TRunTimer::TimerNestingTime, TRunTimer::TimerRepaintWindow,
                        TRunTimer::TimerCheckNestingProcess, TRunTimer::TimerAfterNestingPoredak})
        host_.StopTimer(t);
    if (!runOpen_)
        return;
    runOpen_ = false;
    runClosed_ = true;
    ++closes_;
    s_.nestingTNInProgress = false;
    s_.ASomeDLLStillRuning = false;
}

void TNestingRunControl::Stop()
{
    if (runClosed_ || !runOpen_) {
        host_.CloseProgress();
        return;
    }
    s_.FNestingStoppedByUser = true;
    // A stop before the start timer fired: the run never starts, and it ends here as a
    // run that never started (no worker has a result, nothing is checked or timed).
    if (startArmed_) {
        ++closes_;
        s_.ShowAlertMessage_222(kStoppedBeforeStartText);
        EndRunNotStarted(std::string());
        return;
    }
    s_.AllThreadsClosed = true;
    for (int n = 1; n <= 3; ++n)
        if (TVltThread* t = Worker(n))
            t->Stop();
    if (!AnyWorkerRunning())
        AdoptBestResult();
}
