#include "engines/core/StageCompaction.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartClassification.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/core/StageOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNearCentre = 150.0;
constexpr double kNearVertex = 150.0;
constexpr double kPushBand = 100.0;
constexpr int kPushSteps = 501;
constexpr int kDownStepsSmallSheet = 301;
constexpr int kLeftSteps = 101;
constexpr int kPassSteps = 51;
constexpr int kFinalPassPointLimit = 10000;
constexpr double kEdgeBand = 250.0;

bool Present(const PartsContoursList& set, int i) { return PartSlotInRange(set, i) && OuterContour(set, i); }

TRectPoints Box(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return r;
}

int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

// S(X): a third of the gap away from the sheet's left and bottom edges, 1 mm near them.
double StepOf(const TStageCompaction& run, int x)
{
    const TRectPoints r = Box(run.kerfSet, x);
    const double edge = run.input.edgeDistance;
    if (r.BottomLeft.X >= 2.0 * edge && r.BottomLeft.Y >= 2.0 * edge)
        return run.input.itemsDistance / 3.0;
    return 1.0;
}

// One guarded move; false when it was undone.
bool GuardedMove(TStageCompaction& run, int x, double dx, double dy)
{
    ShiftPart(run.partSet, run.partCentres, x, dx, dy);
    ShiftPart(run.kerfSet, run.kerfCentres, x, dx, dy);
    const bool overlaps = stage::PartOverlapsNested(run.input, run.kerfSet, run.kerfCentres, run.records, x);
    if (overlaps ||
        !IsPartInsideSheet(run.input, run.partSet, run.partCentres, run.sheetWidth, run.sheetHeight, x)) {
        ShiftPart(run.partSet, run.partCentres, x, -dx, -dy);
        ShiftPart(run.kerfSet, run.kerfCentres, x, -dx, -dy);
        return false;
    }
    return true;
}

// Up to `steps` guarded moves of x by (sx, sy) times its step; fixedStep keeps the first
// step, otherwise the step is recomputed before every move.
void Slide(TStageCompaction& run, int x, int steps, double sx, double sy, bool fixedStep = false)
{
    double s = StepOf(run, x);
    for (int k = 0; k < steps; ++k) {
        if (!fixedStep && k > 0)
            s = StepOf(run, x);
        if (!GuardedMove(run, x, sx * s, sy * s))
            return;
    }
}

// Some part of the list other than x has its recorded centre inside x's outer contour.
bool HoldsListedPart(const TStageCompaction& run, int x)
{
    const TContour* outer = PartSlotInRange(run.kerfSet, x) ? OuterContour(run.kerfSet, x) : nullptr;
    if (!outer)
        return false;
    for (int y : run.stageList) {
        if (y == x || !ValidPartIndex(y))
            continue;
        const TTocka& c = run.kerfCentres[static_cast<size_t>(y)];
        if (PointInContour(outer, c.X, -c.Y))
            return true;
    }
    return false;
}

void Repaint(const TStageCompaction& run)
{
    if (run.input.drawTest && run.repaint)
        run.repaint();
}
} // namespace

bool IsNearCentreOutsidePart(const PartsContoursList& set, const TcenterPartsRotation& centres, int part, int other)
{
    if (!ValidPartIndex(part) || !ValidPartIndex(other) || !IsCentreOutsidePart(set, centres, other))
        return false;
    return core_math::PointDistance(centres[static_cast<size_t>(part)], centres[static_cast<size_t>(other)]) <=
           kNearCentre;
}

void CollectNeighbourParts(const TEngineInput& input, const PartsContoursList& kerfSet,
                           TcenterPartsRotation& kerfCentres, const PartsContoursList& vertexSet, int part,
                           double sheetHeight, double sheetWidth, const TPlacementRecords& records, TDynIntArray& out)
{
    out.clear();
    if (!Present(kerfSet, part))
        return;
    const TRectPoints boxP = Box(kerfSet, part);
    const int parts = PartCount(kerfSet);
    for (int i = 0; i < parts; ++i) {
        if (i == part || !input.TakesPart(i) || records[static_cast<size_t>(i)].tableID != input.currTableID ||
            !Present(kerfSet, i) || !IsPartInsideSheet(input, kerfSet, kerfCentres, sheetWidth, sheetHeight, i))
            continue;
        if (RectanglesContact(boxP, Box(kerfSet, i)) || IsNearCentreOutsidePart(kerfSet, kerfCentres, part, i)) {
            out.push_back(i);
            continue;
        }
        if (BoxContainmentPair(kerfSet, kerfCentres, i, part).contained >= 0 ||
            BoxContainmentPair(kerfSet, kerfCentres, part, i).contained >= 0)
            out.push_back(i);
    }
    const TContour* verticesP = ContourAt(vertexSet, part, 0);
    if (!verticesP)
        return;
    for (int i = 0; i < parts; ++i) {
        if (i == part || !input.TakesPart(i) || IndexInList(out, i) || !Present(kerfSet, i))
            continue;
        const TContour* verticesI = ContourAt(vertexSet, i, 0);
        if (!verticesI || !IsPartInsideSheet(input, kerfSet, kerfCentres, sheetWidth, sheetHeight, i))
            continue;
        bool near = false;
        for (const VLTTocka& a : *verticesI) {
            for (const VLTTocka& b : *verticesP)
                if (core_math::PointDistance(a, b) <= kNearVertex) {
                    near = true;
                    break;
                }
            if (near)
                break;
        }
        if (near)
            out.push_back(i);
    }
}

void CompactStage(TStageCompaction& run, int part)
{
    const double height = std::nearbyint(run.sheetHeight);
    const double width = std::nearbyint(run.sheetWidth);
    TDynIntArray neighbours;
    CollectNeighbourParts(run.input, run.kerfSet, run.kerfCentres, run.vertexSet, part, height, width, run.records,
                          neighbours);
    if (neighbours.empty())
        return;

    bool held = false;
    for (int x : run.stageList)
        if (HoldsListedPart(run, x)) {
            held = true;
            break;
        }

    const auto centreY = [&](int i) { return run.kerfCentres[static_cast<size_t>(i)].Y; };
    if (!held)
        for (int n : neighbours) {
            if (centreY(part) < centreY(n) - kPushBand)
                Slide(run, n, kPushSteps, 0.0, 1.0, true);
            if (centreY(part) > centreY(n) + kPushBand)
                Slide(run, n, kPushSteps, 0.0, -1.0);
        }
    if (run.smallSheet)
        Slide(run, part, kDownStepsSmallSheet, 0.0, -1.0);
    Slide(run, part, kLeftSteps, -1.0, 0.0);

    if (run.input.allItemsPointsCount >= kFinalPassPointLimit)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        held = false;
        for (int m : run.stageList) {
            if (m == part || IndexInList(run.keptList, m) || !Present(run.partSet, m) ||
                !IsPartInsideSheet(run.input, run.partSet, run.partCentres, run.sheetWidth, run.sheetHeight, m))
                continue;
            Slide(run, m, kPassSteps, -1.0, 0.0);
            Repaint(run);
            if (HoldsListedPart(run, m))
                held = true;
            if (Box(run.kerfSet, m).TopRight.Y < run.input.sheetHeight - run.smallestExtent - 50.0 && !held) {
                Slide(run, m, kPassSteps, 0.0, -1.0);
                Repaint(run);
            }
            if (centreY(m) > run.input.sheetHeight - kEdgeBand && !held) {
                Slide(run, m, kPassSteps, 0.0, 1.0);
                Repaint(run);
            }
            if (centreY(m) < kEdgeBand && !held) {
                Slide(run, m, kPassSteps, 0.0, -1.0);
                Repaint(run);
            }
            if (!held) {
                Slide(run, m, kPassSteps, -1.0, 0.0);
                Repaint(run);
            }
        }
    }
}

double CalcScrapRatio(const TEngineInput& input, const PartsContoursList& partSet, TcenterPartsRotation& partCentres,
                      double sheetHeight, double sheetWidth, double& scrapRatio)
{
    if (partSet.empty())
        return 100.0;
    double area = 0.0;
    const int parts = PartCount(partSet);
    for (int i = 0; i < parts; ++i)
        if (input.TakesPart(i) && Present(partSet, i) &&
            IsPartInsideSheet(input, partSet, partCentres, sheetWidth, sheetHeight, i))
            area += ContourArea(OuterContour(partSet, i));
    TNestedPartsRect rect;
    NestedPartsRect(input, partSet, partCentres, sheetWidth, sheetHeight, rect);
    const double used = rect.Rightmost().X * rect.Topmost().Y;
    const double a = area / 1e6;
    const double scrap = (used - area) / 1e6;
    const double f = scrap > 0.0 ? scrap : 1.0;
    scrapRatio = a > 0.0 ? f / a * 100.0 : std::numeric_limits<double>::infinity();
    return std::nearbyint(100.0 - 100.0 / ((a + f) / f));
}
