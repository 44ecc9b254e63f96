#pragma once
// The test view of one engine worker: the free regions, the candidate points and the
// configuration points that the drawing test shows. Written by the worker (Publish…),
// read by the painting side (copies) under the view's own lock, so the worker never
// writes a list the GUI thread draws. A run has one only when the drawing-test switch was
// on at its start; without it nothing is published.
#include "model/GeometryTypes.h"

#include <functional>
#include <mutex>
#include <vector>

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
