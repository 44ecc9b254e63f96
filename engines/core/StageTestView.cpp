#include "engines/core/StageTestView.h"

#include "engines/core/EngineRun.h"
#include "engines/core/ProgressPainting.h"
#include "model/NestingSession.h"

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

namespace {

void CopyToSession(const TStageTestView& view, TNestingSession& session)
{
    std::vector<TockePatternsLayouts> regions = view.FreeRegions();
    TockePatternsLayouts config = view.ConfigPoints();
    const bool candidates = !view.Candidates().empty();
    std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
    session.matrixHolesTEST = std::move(regions);
    session.nestConfigTockeArrayTEST = std::move(config);
    session.nestingRegionDrawTEST = candidates;
}

} // namespace

std::unique_ptr<TStageTestView> MakeStageTestView(EngineRunState& run, TNestingSession& session)
{
    if (!run.drawProgress)
        return nullptr;
    auto view = std::make_unique<TStageTestView>();
    TStageTestView* v = view.get();
    view->repaint = [v, &run, &session] {
        CopyToSession(*v, session);
        EngineRepaint(run, session);
    };
    return view;
}
