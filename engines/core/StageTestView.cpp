#include "engines/core/StageTestView.h"

void TStageTestView::PublishFreeRegions(const std::vector<TockePatternsLayouts>& regions)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        freeRegions_ = regions;
    }
    if (repaint)
        repaint();
}

void TStageTestView::PublishCandidates(const TockePatternsLayouts& points)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        candidates_ = points;
    }
    if (repaint)
        repaint();
}

std::vector<TockePatternsLayouts> TStageTestView::FreeRegions() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return freeRegions_;
}

TockePatternsLayouts TStageTestView::Candidates() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return candidates_;
}

void TStageTestView::PublishConfigPoints(const TockePatternsLayouts& points)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        configPoints_ = points;
    }
    if (repaint)
        repaint();
}

TockePatternsLayouts TStageTestView::ConfigPoints() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return configPoints_;
}
