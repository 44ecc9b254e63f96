#pragma once
// What the stage-nesting routines of engines 4 and 1 read besides their arguments: the
// run's input snapshot, the worker's own size threshold and exclude-subitems choice, the
// marker table, and, only with the drawing test, the worker's test view. One context per
// worker run; nothing here is shared between workers except what the test view guards.
#include "engines/core/EngineTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TNestingSession;
struct EngineRunState;

// The test view of one worker: the free regions and the region points the drawing test
// shows. Written by the worker (Publish…), read by the painting side (copies) under the
// view's own lock. A run has one only when the drawing-test switch was on at its start.
class TStageTestView {
public:
    void PublishFreeRegions(const std::vector<TockePatternsLayouts>& regions);
    void PublishCandidates(const TockePatternsLayouts& points);
    std::vector<TockePatternsLayouts> FreeRegions() const;
    TockePatternsLayouts Candidates() const;
    // The test points of the latest step that has some (the fill pass's envelope polygon).
    void PublishConfigPoints(const TockePatternsLayouts& points);
    TockePatternsLayouts ConfigPoints() const;
    // Called on the worker after each publication (may be empty); it must hand the repaint
    // to the GUI thread itself.
    std::function<void()> repaint;

private:
    mutable std::mutex lock_;
    std::vector<TockePatternsLayouts> freeRegions_;
    TockePatternsLayouts candidates_;
    TockePatternsLayouts configPoints_;
};

// The run's test view: null unless the run's progress drawing (the drawing test) is on.
// Otherwise every publication copies the view's data into the session's drawing-test
// fields (free regions into matrixHolesTEST, the fill pass's points into
// nestConfigTockeArrayTEST, nestingRegionDrawTEST set while candidate points are shown)
// under the session's engineFieldsMutex (the workers write them; the view reads them only
// between runs), and asks for a progress repaint. The view must not
// outlive the run state or the session.
std::unique_ptr<TStageTestView> MakeStageTestView(EngineRunState& run, TNestingSession& session);

struct TStageContext {
    const TEngineInput& input;                  // sheet, gaps, irregular sheet, centre points, switches
    double sizeThreshold = 0.0;                 // mm2: box area that separates large parts from small ones
    int excludeSubitemsChoice = 0;              // 1: holes of nested parts take parts
    const ContourFlagTable* markers = nullptr;  // marker contours per part; null: no marker contour
    TStageTestView* testView = nullptr;         // null unless the drawing test is on

    // True when contour k of part p is a marker contour.
    bool IsMarker(int p, int k) const
    {
        return markers && p >= 0 && p < MAX_PARTS && k >= 0 && k < MAX_CONTOURS &&
               (*markers)[static_cast<size_t>(p)][static_cast<size_t>(k)];
    }
};
