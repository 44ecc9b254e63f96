// A plain bottom-left step that stands in for the stage step until the full step is in
// this folder: the first part of the order not yet nested is tried with its box's lower
// left corner at the sheet's corner and beside or above every nested part, and the
// lowest, then leftmost, fitting position is committed. The stage control above it sees
// the same outcome a full step gives.
#include "engines/vlt41/StageStep.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/StageCompaction.h"
#include "engines/vlt41/TrialScoring.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TRectPoints Box(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return r;
}

void MoveBy(EngineRunState& run, int i, double dx, double dy)
{
    TEngineLayout& L = *run.layout;
    ShiftPart(L.original, L.originalCentres, i, dx, dy);
    ShiftPart(L.kerf, L.kerfCentres, i, dx, dy);
}

// The stage overlap test does not see a copy of a part with its centre in a hole lying
// exactly on that part; the stand-in never puts two parts on one corner.
bool SameCornerAsNested(const EngineRunState& run, int part)
{
    const TEngineLayout& L = *run.layout;
    const TRectPoints b = Box(L.kerf, part);
    for (int32_t j : L.nestedList)
        if (j != part && OuterContour(L.kerf, j)) {
            const TRectPoints o = Box(L.kerf, j);
            if (std::fabs(o.BottomLeft.X - b.BottomLeft.X) < 1e-6 && std::fabs(o.BottomLeft.Y - b.BottomLeft.Y) < 1e-6)
                return true;
        }
    return false;
}


// Tries the part at every candidate position; true when it fits at one. A stop ends the
// search with the part parked.
bool TryPart(EngineRunState& run, int part, TStepOutcome& out)
{
    TEngineLayout& L = *run.layout;
    const double edge = run.input.edgeDistance + 0.01;
    const double gap = run.gap + 0.01;
    std::vector<TTocka> points{{edge, edge}};
    for (int32_t j : L.nestedList) {
        if (!OuterContour(L.kerf, j))
            continue;
        const TRectPoints b = Box(L.kerf, j);
        if (b.TopRight.X < 0 || b.TopRight.Y < 0)
            continue;
        points.push_back({b.TopRight.X + gap, b.BottomLeft.Y});
        points.push_back({b.BottomLeft.X, b.TopRight.Y + gap});
        points.push_back({b.TopRight.X + gap, edge});
        points.push_back({edge, b.TopRight.Y + gap});
        const TPartContours& contours = L.kerf[static_cast<size_t>(j)];
        for (size_t k = 1; k < contours.size(); ++k)
            if (contours[k] && contours[k]->Count() > 2) {
                TRectPoints hole{};
                ContourRect(L.kerf, j, static_cast<int>(k), hole);
                points.push_back({hole.BottomLeft.X + gap, hole.BottomLeft.Y + gap});
            }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const TTocka& a, const TTocka& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    ++out.tried;
    for (const TTocka& p : points) {
        if (run.control.StopRequested()) {
            out.stopped = true;
            break;
        }
        const TRectPoints b = Box(L.kerf, part);
        MoveBy(run, part, p.X - b.BottomLeft.X, p.Y - b.BottomLeft.Y);
        if (PartFitsHere(run, part) && !SameCornerAsNested(run, part))
            return true;
    }
    ParkPartOffSheet(run, part, false);
    ++out.failed;
    return false;
}

} // namespace

TStepOutcome PlaceOnePart(EngineRunState& run, TStage41State& st, const TStageContext& /*ctx*/,
                          TNestingSession* /*session*/)
{
    TStepOutcome out;
    TEngineLayout& L = *run.layout;
    if (run.savedWidth <= 1600.0) {
        st.step.widthDivisor = 1.0;
        run.workingWidth = run.savedWidth;
    }
    for (int32_t part : run.nestOrder) {
        if (std::find(L.nestedList.begin(), L.nestedList.end(), part) != L.nestedList.end())
            continue;
        if (!OuterContour(L.original, part) || !OuterContour(L.kerf, part))
            continue;
        if (!TryPart(run, part, out)) {
            if (out.stopped)
                return out;
            continue;
        }
        L.nestedList.push_back(part);
        L.records[static_cast<size_t>(part)].partIndex = part;
        L.records[static_cast<size_t>(part)].tableID = run.input.currTableID;
        out.committed = true;
        out.part = part;
        out.utilisation = CalcScrapRatio(run.input, L.original, L.originalCentres, run.workingHeight,
                                         run.workingWidth, run.scrapRatio);
        out.stopped = run.control.StopRequested();
        return out;
    }
    return out;
}

void ParkPartOffSheet(EngineRunState& run, int part, bool deep)
{
    TEngineLayout& L = *run.layout;
    if (!OuterContour(L.original, part) || !OuterContour(L.kerf, part))
        return;
    const TRectPoints b = Box(L.original, part);
    const double w = RectWidth(b);
    const double h = RectHeight(b);
    const double cx = -2.0 * w;
    const double cy = deep ? -2.0 * h : -(w + h) / 2.0;
    MoveBy(run, part, cx - (b.BottomLeft.X + b.TopRight.X) / 2.0, cy - (b.BottomLeft.Y + b.TopRight.Y) / 2.0);
}
