#include "engines/vlt41/CandidateField.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/vlt41/StageContext.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kSmallPartSide = 350.0;     // the longer side a small part is gridded with
constexpr double kSmallSheetWidth = 1500.0;  // at most this wide: the divisor below
constexpr double kSmallSheetDivisor = 14.0;
constexpr int kMinStep = 5;
constexpr int kKeptStep = 17;
constexpr int kStepLimit = 1000000;          // a step beyond any sheet
constexpr double kHoleShare = 0.9;           // a hole centre counts when the part's box is below 90 % of the hole's
constexpr int kThinningPoints = 2000;        // strip thinning only above this many loaded points
constexpr double kStripShare = 0.7;
constexpr double kWideStageWidth = 2000.0;
constexpr double kWideStageHeight = 1200.0;
constexpr double kEdgeBand = 50.0;

bool Valid(const TTocka& p) { return p.X >= 0.0 && p.Y >= 0.0; }
bool Absent(const TTocka& p) { return p.X < 0.0 || p.Y < 0.0; }

// Appends unless the field is full; false (with one debug line per call) once it is.
struct TFieldAppender {
    TockePatternsLayouts& list;
    TFieldResult& result;
    bool Add(double x, double y)
    {
        if (static_cast<int>(list.size()) >= kMaxFieldPoints) {
            if (!result.capped)
                DebugOutput("MatrixField: candidate field stopped at " + std::to_string(kMaxFieldPoints) + " points");
            result.capped = true;
            return false;
        }
        list.push_back(TTocka{x, y});
        return true;
    }
};

// Step 5: the centres of the holes of the nested parts that could take the part.
void AppendHoleCentres(const TNestedShapes& shapes, double A, bool keptMode, TFieldAppender& out)
{
    for (const TNestedShape& s : shapes.Shapes())
        for (int h = 0; h < s.holeCount; ++h) {
            const TRectPoints& r = shapes.Hole(s, h).box;
            const double Ah = std::fabs(RectWidth(r)) * std::fabs(RectHeight(r));
            if (!(A > 0.0 && Ah > 0.0 && (A < kHoleShare * Ah || keptMode)))
                continue;
            const TTocka c = EngineSegmentIntersection(r.BottomLeft, r.TopRight, r.BottomRight, r.TopLeft);
            if (!out.Add(std::fabs(c.X), std::fabs(c.Y)))
                return;
        }
}

// Step 6: the grid. Every nested part gives its verdict in list order (the last verdict
// wins): its outer contour rejects a point whose probes at the gap fall inside it, a hole
// big enough for the part takes the point back.
void AppendGrid(const TStageContext& ctx, const TNestedShapes& shapes, std::vector<int>& column, int R, double A,
                double W, double X, double stageWidth, double stageHeight, bool keptMode, TFieldAppender& out)
{
    const double d = ctx.input.itemsDistance;
    const TockePatternsLayouts& outline = ctx.input.irregularSheet;
    const bool irregular = !outline.empty();
    const bool holesTake = ctx.excludeSubitemsChoice == 1;
    const int columns = BoundedCount(RoundHalfEven(stageWidth) + 1.0, kMaxFieldPoints);
    const int rows = BoundedCount(RoundHalfEven(stageHeight) + 1.0, kMaxFieldPoints);
    for (int c = 1; c <= columns; ++c) {
        const double x = static_cast<double>(c) * R;
        // On an irregular sheet the outline decides; columns beyond the stage would all be
        // rejected by it when it lies within the stage, so they are not made.
        if (irregular && x > stageWidth)
            break;
        shapes.ShapesAtColumn(x, d, column);
        for (int r = 1; r <= rows; ++r) {
            const double y = static_cast<double>(r) * R;
            if (!(y <= stageHeight))
                break;
            bool accepted = true;
            for (int index : column) {
                const TNestedShape& s = shapes.Shapes()[static_cast<size_t>(index)];
                if (!InBox(s.box, x, y, d))
                    continue;
                if (InsideOuter(s, x - d, y) || InsideOuter(s, x + d, y) || InsideOuter(s, x, y - d) ||
                    InsideOuter(s, x, y + d))
                    accepted = false;
                if (!holesTake)
                    continue;
                for (int h = 0; h < s.holeCount; ++h) {
                    const TNestedHole& hole = shapes.Hole(s, h);
                    if ((hole.area > A || keptMode) && InsideHole(hole, x, y))
                        accepted = true;
                }
            }
            if (accepted && irregular && !PointInContour(outline, x, -(y - d)))
                accepted = false;
            if (accepted && !out.Add(x, y))
                return;
        }
        const double next = static_cast<double>(c + 1) * R;
        if (!irregular && (next > X + 2.0 * W || next > stageWidth))
            break;
    }
}

// Step 7: strips of valid points shorter than the part in both directions are removed.
// Returns the scan start left after the last repetition.
int ThinShortStrips(TockePatternsLayouts& list, int R, double W, double H)
{
    const int n = static_cast<int>(list.size());
    const int repetitions = std::max(1, n - 100);
    int s = 0;
    for (int k = 0; k < repetitions; ++k) {
        int runStart = -1, runEnd = 0;
        double runLength = 0.0;
        for (int i = s; i <= n - 2; ++i) {
            const TTocka& p = list[static_cast<size_t>(i)];
            if (Absent(p))
                continue;
            if (runStart < 0)
                runStart = i;
            const double m = core_math::PointDistance(p, list[static_cast<size_t>(i + 1)]);
            if (m > R) {
                runEnd = i;
                break;
            }
            runLength += m;
        }
        s = runEnd + 1;
        if (runStart >= 0 && runLength >= R && runLength < kStripShare * W && runLength < kStripShare * H)
            for (int i = runStart; i <= runEnd; ++i)
                list[static_cast<size_t>(i)] = kRejectedPoint;
    }
    return s;
}

// The range of nested shapes a validation pass looks at: all, or in UseKept only the last.
std::pair<size_t, size_t> ShapeRange(const TNestedShapes& shapes, TFieldKeepMode mode)
{
    const size_t n = shapes.Shapes().size();
    if (mode == TFieldKeepMode::UseKept)
        return {n == 0 ? 0 : n - 1, n};
    return {0, n};
}

// Step 8: points inside a marker contour of a nested part are rejected.
void RejectInMarkers(const TNestedShapes& shapes, TFieldKeepMode mode, TockePatternsLayouts& list)
{
    const auto [first, end] = ShapeRange(shapes, mode);
    bool anyMarker = false;
    for (size_t i = first; i < end; ++i)
        anyMarker = anyMarker || shapes.Shapes()[i].hasMarker;
    if (!anyMarker)
        return;
    for (TTocka& p : list) {
        if (!Valid(p))
            continue;
        for (size_t i = first; i < end; ++i) {
            const TNestedShape& s = shapes.Shapes()[i];
            if (!s.hasMarker)
                continue;
            if ((s.outerMarker && InsideOuter(s, p.X, p.Y)) ||
                InsideAHole(shapes, s, p.X, p.Y, true)) {
                p = kRejectedPoint;
                break;
            }
        }
    }
}

// Step 9: on a wide stage, points within e of a nested part without holes are rejected.
void RejectNearSolidParts(const TNestedShapes& shapes, int from, double e, TockePatternsLayouts& list)
{
    for (size_t i = static_cast<size_t>(std::max(0, from)); i < list.size(); ++i) {
        TTocka& p = list[i];
        for (const TNestedShape& s : shapes.Shapes()) {
            if (s.contourCount != 1 || !InBox(s.box, p.X, p.Y, e))
                continue;
            const double x = p.X, y = p.Y;
            const TTocka probes[4] = {{x + e, y}, {x - e, y}, {x, y - e}, {x, y + e}};
            for (const TTocka& q : probes) {
                if (!(p.X > 0.0))
                    break;
                if (InsideOuter(s, q.X, q.Y))
                    p = kRejectedPoint;
            }
        }
    }
}

// Step 10: kept points leave the edge bands, the stage, and nested bodies.
void ValidateKeptPoints(const TStageContext& ctx, const TNestedShapes& shapes, TFieldKeepMode mode,
                        double stageWidth, double stageHeight, TockePatternsLayouts& list)
{
    const auto [first, end] = ShapeRange(shapes, mode);
    const bool anyNested = !shapes.Shapes().empty();
    for (TTocka& p : list) {
        if (!Valid(p))
            continue;
        if (anyNested && (p.Y > stageHeight - kEdgeBand || p.Y < kEdgeBand)) {
            p = kRejectedPoint;
            continue;
        }
        if (!PointInStrip(p, stageWidth, stageHeight)) {
            p = kRejectedPoint;
            continue;
        }
        for (size_t i = first; i < end; ++i) {
            const TNestedShape& s = shapes.Shapes()[i];
            if (!InBox(s.box, p.X, p.Y))
                continue;
            bool reject = false;
            if (InsideOuter(s, p.X, p.Y))
                reject = !(ctx.excludeSubitemsChoice != 0 && InsideAHole(shapes, s, p.X, p.Y, false));
            if (InsideAHole(shapes, s, p.X, p.Y, true))
                reject = true;
            if (reject) {
                p = kRejectedPoint;
                break;
            }
        }
    }
}

} // namespace

TFieldResult BuildMatrixFieldCandidates(const TStageContext& ctx, const PartsContoursList& set,
                                        TcenterPartsRotation& centres, const TFieldRequest& request,
                                        TockePatternsLayouts& candidates, TFieldWorkspace& ws)
{
    TFieldResult result;
    if (request.part < 0 || set.empty() || !PartSlotInRange(set, request.part) || !OuterContour(set, request.part))
        return result;
    result.built = true;
    ws.list.clear();

    // 1. Part measures.
    double W = 0.0, H = 0.0;
    const double S = request.stageWidth, T = request.stageHeight;
    const bool sized = MeasureCandidatePart(set, request.part, S, T, W, H);
    const double A = W * H;
    if (!sized) {
        candidates.swap(ws.list);
        return result;
    }
    double L = std::max(W, H);
    const double e = 0.05 * std::min(W, H);
    if (!(A > ctx.sizeThreshold))
        L = kSmallPartSide;

    // 2. Nested extent.
    TNestedPartsRect extent;
    NestedPartsRect(ctx.input, set, centres, S, T, extent);
    const double X = std::max(0.0, extent.Rightmost().X);

    // 3. Grid step.
    const double divisor = ctx.input.sheetWidth <= kSmallSheetWidth ? kSmallSheetDivisor : request.gridParameter;
    const int R0 = BoundedCount(RoundHalfEven(L / divisor), kStepLimit);
    int R = std::max(kMinStep, R0 - R0 / 7);
    if (request.mode == TFieldKeepMode::BuildKept)
        R = kKeptStep;
    result.step = R;
    result.cells = static_cast<double>(R) * R;

    static const TDynIntArray kNone;
    const TDynIntArray& nested = request.nested ? *request.nested : kNone;
    ws.shapes.Gather(ctx, set, nested, request.last);
    const bool anyNested = !ws.shapes.Shapes().empty();
    TFieldAppender out{ws.list, result};
    const bool irregular = !ctx.input.irregularSheet.empty();

    // 4. Start of the list.
    if (request.mode == TFieldKeepMode::UseKept) {
        if (request.kept)
            ws.list.assign(request.kept->begin(),
                           request.kept->begin() + std::min<ptrdiff_t>(static_cast<ptrdiff_t>(request.kept->size()),
                                                                       kMaxFieldPoints));
    } else {
        if (request.mode == TFieldKeepMode::Fresh && irregular)
            for (const TTocka& p : ctx.input.initialCentres)
                if (!out.Add(p.X, p.Y))
                    break;
        // 5. Hole centres.
        const bool keptMode = request.mode == TFieldKeepMode::BuildKept;
        if (ctx.excludeSubitemsChoice == 1 && anyNested)
            AppendHoleCentres(ws.shapes, A, keptMode, out);
        // 6. Grid.
        AppendGrid(ctx, ws.shapes, ws.column, R, A, W, X, S, T, keptMode, out);
    }

    // 7. Strip thinning.
    int scanStart = 0;
    if (request.mode == TFieldKeepMode::Fresh && ctx.input.allItemsPointsCount > kThinningPoints &&
        request.modeWord == TPlacementMode::MatrixField)
        scanStart = ThinShortStrips(ws.list, R, W, H);
    result.scanStart = scanStart;

    // 8. Marker contours.
    RejectInMarkers(ws.shapes, request.mode, ws.list);

    // 9. Wide stages.
    if (request.mode == TFieldKeepMode::Fresh && S > kWideStageWidth && T > kWideStageHeight)
        RejectNearSolidParts(ws.shapes, scanStart, e, ws.list);

    // 10. Kept points.
    if (request.mode != TFieldKeepMode::Fresh)
        ValidateKeptPoints(ctx, ws.shapes, request.mode, S, T, ws.list);

    // 11. Centre.
    if (request.mode == TFieldKeepMode::Fresh)
        out.Add(S / 2.0, T / 2.0);

    candidates.swap(ws.list);
    if (ctx.testView)
        ctx.testView->PublishCandidates(candidates);
    return result;
}
