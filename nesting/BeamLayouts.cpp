// Profile layout nesting along the stock.
#include "nesting/BeamLayouts.h"

#include "geometry/BoundingRect.h"
#include "geometry/CuttingOrder.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartFill.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"
#include "geometry/ProfileShapedFrames.h"
#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "settings/SettingsHints.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The cut lines lie this far inside the piece's edge; the stretched frames keep it free.
constexpr double kCutLineInset = 0.2;
// A parked piece lies this far left of the stock's start.
constexpr double kStockEdgeTolerance = 4.0; // a piece this far left of the start is still on the stock
constexpr double kParkDistance = 300.0;
// Marker alignment: the step, the move at the edge (a share of the width), the move away
// from a hole, the band around a marker in which a hole counts as near, the piece's middle
// zone in which holes are not looked at, and the attempts (5001).
constexpr double kMarkerStep = 5.0;
constexpr double kMarkerEdgeShare = 0.2;
constexpr double kMarkerHoleMove = 50.0;
constexpr double kMarkerNearBand = 100.0;
constexpr double kMarkerMiddleZone = 150.0;
constexpr int kMarkerLastAttempt = 5000;
constexpr double kMillimetresPerInch = 25.4;

const char* const kPlainPartText = "Please use regular nesting for non-rotary plasma layouts.";

enum class TMarkerSide { Left, Right };

// The settings the pass reads, converted once.
struct TBeamSettings {
    bool sawBladePlasma = false;
    bool cuttingLayer = false;
    bool initialCut = false;
    bool finalCut = false;
    int tool = 0;
    bool shapedContours = false;
    int markerPosition = 0;
    double kerf = 0.0;
    double halfKerf = 0.0;
    double gap = 0.0;
    double initialScrap = 0.0;
    double usableEnd = 0.0;
};

// A plain decimal with "." whatever the locale, shortest form.
std::string PlainNumber(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// The name the messages give a piece: its entry in the parts list, else its number.
bool TakesPart(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size()
           && static_cast<size_t>(p) < s.partsContoursList.size() && p < MAX_PARTS
           && s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

bool OutOfStock(TNestingSession& s, int p) { return BeamOutOfTable(s, s.irregularSheet, p, 0); }

TRectPoints PieceRect(const TNestingSession& s, int p)
{
    TRectPoints r{};
    nadjiItemRect(s, p, r);
    return r;
}

TRectPoints ContourRect(const TNestingSession& s, int p, int c)
{
    TRectPoints r{};
    nadjiSubItemRect(s, p, c, r);
    return r;
}

int ContourCount(const TNestingSession& s, int p)
{
    return static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size());
}

// Moves part p so that its rotation centre lands on (x, y).
void MoveCentreTo(TNestingSession& s, int p, double x, double y)
{
    NadjiSredisteRotacije(s, s.partsContoursList, p);
    PatternTranslationCenter(s, s.partsContoursList, s.centerPartsRotation, p, x, y);
}

// Moves points 1 and 2 of contour 0 (the right-hand corners of the frame) along X.
void StretchFrame(TNestingSession& s, int p, double dx)
{
    const PContour& frame = s.partsContoursList[static_cast<size_t>(p)].empty()
                                ? nullptr
                                : s.partsContoursList[static_cast<size_t>(p)][0];
    if (!frame || frame->Count() < 3)
        return;
    (*frame)[1].X += dx;
    (*frame)[2].X += dx;
}

// Appends the two-point contour (x, y0)-(x, y1) to part p, flagged in `roles`, and returns
// its index. A piece that already has MAX_CONTOURS contours gets none (the role tables end
// there): a message names it and -1 comes back.
int AddCutLine(TNestingSession& s, TMessageReporter& reporter, ContourFlagTable& roles, int p, double x, double y0,
               double y1)
{
    TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
    if (part.size() >= static_cast<size_t>(MAX_CONTOURS)) {
        reporter.Show(TMsgKind::Warning, std::string(),
                      InterfaceFormat(std::string("Layout \"%1\" has too many contours, its cut line is not added!"),
                                      {PieceName(s, p)}));
        return -1;
    }
    PContour line = NewContour();
    line->Add(x, y0);
    line->Add(x, y1);
    part.push_back(line);
    const int c = static_cast<int>(part.size()) - 1;
    roles[static_cast<size_t>(p)][static_cast<size_t>(c)] = true;
    return c;
}

// The first setting that is not a finite number, by its caption; none when all are.
std::optional<std::string> InvalidSetting(const TSettingsMirror& m)
{
    if (!m.edKerfWidthIsNumber || !std::isfinite(m.edKerfWidth))
        return std::string("Kerf width");
    if (m.FEnableLayoutsGapWidth && !std::isfinite(m.edLayoutSpacing))
        return std::string("Layout spacing");
    if (!std::isfinite(m.edInitialScrapDistance))
        return std::string("Scrap distance: Initial");
    if (!std::isfinite(m.edFinalScrapDistance))
        return std::string("Scrap distance: Final");
    return std::nullopt;
}

TBeamSettings ReadSettings(const TSettingsMirror& m, double sheetWidth)
{
    TBeamSettings b;
    b.sawBladePlasma = m.chckSawBladePlasmaCutting;
    b.cuttingLayer = m.chckEnableCuttingLayer;
    b.initialCut = m.chkInitalCut;
    b.finalCut = m.chckFinalCut;
    b.tool = m.rgCutLayerTool;
    b.shapedContours = m.chckShapedContours;
    b.markerPosition = m.rgMarkerPosition;
    b.kerf = m.edKerfWidth;
    b.halfKerf = b.kerf / 2.0;
    b.gap = BeamLayoutGap(m);
    const double unit = m.RadioGroupMeasurements == 1 ? kMillimetresPerInch : 1.0;
    b.initialScrap = m.edInitialScrapDistance * unit;
    b.usableEnd = sheetWidth - m.edFinalScrapDistance * unit;
    return b;
}

// A designer's part laid by hand along the stock ("Shaped frame"): lying within the stock's
// length, it keeps its X there and only goes to its height. One that waits left or right of
// the stock is laid like every other piece.
bool KeepsItsX(const TNestingSession& s, int p)
{
    const TDesignerPart& d = s.designerParts[static_cast<size_t>(p)];
    if (d.kind == TDesignerKind::None || !d.shapedFrame)
        return false;
    const TRectPoints r = PieceRect(s, p);
    return r.BottomLeft.X >= -kStockEdgeTolerance && r.BottomRight.X <= s.sheetWidth;
}

// The line-up a piece belongs to: a rotary tube layout lies raised and a rotary pipe layout
// lowered onto its axis, by its own offset, everything else from the stock's bottom; a piece
// lines up with the last placed piece of its own line-up only.
struct TLineUp {
    TDesignerKind kind = TDesignerKind::None;
    double offset = 0.0;
    bool operator==(const TLineUp&) const = default;
};

TLineUp LineUpOf(const TNestingSession& s, int p)
{
    const TDesignerPart& d = s.designerParts[static_cast<size_t>(p)];
    return d.RotaryLayout() ? TLineUp{d.kind, d.yHalfRadiusUp} : TLineUp{};
}

// The bottom of the last placed piece of each line-up.
class TLineUpBottoms {
public:
    const double* Find(const TLineUp& key) const
    {
        for (const auto& [k, y] : bottoms_)
            if (k == key)
                return &y;
        return nullptr;
    }
    void Set(const TLineUp& key, double y)
    {
        for (auto& [k, v] : bottoms_)
            if (k == key) {
                v = y;
                return;
            }
        bottoms_.emplace_back(key, y);
    }

private:
    std::vector<std::pair<TLineUp, double>> bottoms_;
};

// Steps 5 and 6: the pieces of the last run's order that lie on the stock (`kept`, in that
// order) come first and stay where they are; the designers' parts laid by hand along the
// stock follow in index order and keep their X; then the pieces waiting beside the stock, in
// index order, then shortest first. Other pieces that lie on the stock stay where they are,
// outside the order.
void CollectAndOrder(TNestingSession& s, const std::vector<int>& kept = {})
{
    s.nestingOrderIndex.clear();
    s.nestingOrderIndex.insert(s.nestingOrderIndex.end(), kept.begin(), kept.end());
    const int n = std::min(static_cast<int>(s.partsContoursList.size()), MAX_PARTS);
    for (int p = 0; p < n; ++p)
        if (TakesPart(s, p) && KeepsItsX(s, p) && std::find(kept.begin(), kept.end(), p) == kept.end())
            s.nestingOrderIndex.push_back(p);
    const size_t first = s.nestingOrderIndex.size();
    std::vector<double> widths;
    for (int p = 0; p < n; ++p) {
        if (!TakesPart(s, p) || !OutOfStock(s, p) || KeepsItsX(s, p))
            continue;
        const TRectPoints r = PieceRect(s, p);
        s.nestingOrderIndex.push_back(p);
        widths.push_back(r.BottomRight.X - r.BottomLeft.X);
    }
    const size_t count = widths.size();
    for (size_t i = 0; i + 1 < count; ++i)
        for (size_t j = 0; j + 1 < count - i; ++j)
            if (!(widths[j] <= widths[j + 1])) { // greater, or either not a number
                std::swap(widths[j], widths[j + 1]);
                std::swap(s.nestingOrderIndex[first + j], s.nestingOrderIndex[first + j + 1]);
            }
}

// The pieces of the last run's order still on the stock, in that order.
std::vector<int> PiecesLeftOnStock(TNestingSession& s)
{
    std::vector<int> kept;
    for (const int p : s.nestingOrderIndex)
        if (TakesPart(s, p) && !OutOfStock(s, p) && std::find(kept.begin(), kept.end(), p) == kept.end())
            kept.push_back(p);
    return kept;
}

// Takes back the final cut of the run before (the cut line recorded in finalCutIndex, the
// last contour of its piece, and the frame stretch recorded with it): the pieces placed now
// follow that piece, the common cut of the next one separates them and the new last piece
// gets the final cut. A recorded line that is no longer the piece's last cut line leaves the
// piece as it is.
void TakeBackFinalCut(TNestingSession& s)
{
    const int L = s.finalCutIndex[0], c = s.finalCutIndex[1];
    const double stretch = s.finalCutStretch;
    s.finalCutIndex = {-1, -1};
    s.finalCutStretch = 0.0;
    if (!TakesPart(s, L) || c >= MAX_CONTOURS || c == 0 || c < -1)
        return;
    TPartContours& part = s.partsContoursList[static_cast<size_t>(L)];
    if (c >= 1) {
        auto& flags = s.partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(L)];
        if (static_cast<size_t>(c) + 1 != part.size() || !flags[static_cast<size_t>(c)]
            || !part[static_cast<size_t>(c)] || part[static_cast<size_t>(c)]->Count() != 2)
            return;
        part.pop_back();
        flags[static_cast<size_t>(c)] = false;
    }
    if (std::isfinite(stretch))
        StretchFrame(s, L, -stretch);
}

// Parks part p left of the stock, its centre at (-w / 2 - 300, h / 2).
void Park(TNestingSession& s, int p, double w, double h)
{
    MoveCentreTo(s, p, -w / 2.0 - kParkDistance, h / 2.0);
    s.outOfSheetPatternIndex[static_cast<size_t>(p)] = true;
}

enum class TPlaceResult { Done, PlainPart };

// Step 7: places the pieces of nestingOrderIndex until the first that does not fit. Each
// piece is placed by its own kind: a rotary tube or pipe layout of a designer onto its axis,
// a designer's part laid by hand on the stock at its own X, every other piece after the last
// one on the stock.
// The first `kept` pieces of the order are those the last run left on the stock: the new
// ones line up with them.
TPlaceResult PlacePieces(TNestingSession& s, const TBeamSettings& b, TMessageReporter& reporter, size_t kept)
{
    double cursor = b.initialScrap;
    TLineUpBottoms previousMinY;
    // Every piece on the stock stays; the new ones follow the last of them.
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p)
        if (TakesPart(s, p) && (!OutOfStock(s, p) || KeepsItsX(s, p)))
            cursor = std::max(cursor, PieceRect(s, p).BottomRight.X + b.gap);
    for (size_t k = 0; k < kept && k < s.nestingOrderIndex.size(); ++k) {
        const int p = s.nestingOrderIndex[k];
        if (TakesPart(s, p) && !OutOfStock(s, p) && !KeepsItsX(s, p))
            previousMinY.Set(LineUpOf(s, p), PieceRect(s, p).BottomLeft.Y);
    }
    for (size_t k = 0; k < s.nestingOrderIndex.size(); ++k) {
        const int p = s.nestingOrderIndex[k];
        // 7.1
        if (!TakesPart(s, p))
            continue;
        const bool keepX = KeepsItsX(s, p);
        if (!keepX && !OutOfStock(s, p))
            continue; // a piece kept from the last run
        const TDesignerPart& design = s.designerParts[static_cast<size_t>(p)];
        const TLineUp lineUp = LineUpOf(s, p);
        // 7.2
        TRectPoints r = PieceRect(s, p);
        double w = r.BottomRight.X - r.BottomLeft.X;
        double h = r.TopLeft.Y - r.BottomLeft.Y;
        double targetX = cursor + w / 2.0;
        double targetY = h / 2.0;
        // 7.3
        if (ContourCount(s, p) == 1) {
            reporter.Show(TMsgKind::Warning, std::string(), kPlainPartText);
            s.layoutBeamNestingPassed = true;
            return TPlaceResult::PlainPart;
        }
        // 7.4
        if (design.RotaryLayout()) {
            targetX += b.kerf / 4.0 - kCutLineInset;
            targetY = design.kind == TDesignerKind::RectTube ? h / 2.0 + design.yHalfRadiusUp - kCutLineInset
                                                             : h / 2.0 - design.yHalfRadiusUp;
            s.layoutBeamNestingPassed = true;
        }
        // 7.5
        NadjiSredisteRotacije(s, s.partsContoursList, p);
        if (keepX)
            targetX = s.centerPartsRotation[static_cast<size_t>(p)].X;
        PatternTranslationCenter(s, s.partsContoursList, s.centerPartsRotation, p, targetX, targetY);
        // 7.6
        if (design.RotaryLayout())
            s.outOfSheetPatternIndex[static_cast<size_t>(p)] = false;
        // 7.7
        r = PieceRect(s, p);
        w = RoundToDecimals(r.BottomRight.X - r.BottomLeft.X, 2);
        h = RoundToDecimals(r.TopLeft.Y - r.BottomLeft.Y, 2);
        // 7.8: a piece must end strictly before the usable end.
        if (!(r.BottomRight.X < b.usableEnd)) {
            Park(s, p, w, h);
            break;
        }
        // 7.9
        if (s.bulgeArcLength == 0.0 && s.sheetHeight < h) {
            Park(s, p, w, h);
            reporter.Show(TMsgKind::Warning, std::string(),
                          "Layout is higher than sheet for " + PlainNumber(RoundToDecimals(h - s.sheetHeight, 2))
                              + " mm. Select sheet in \"Sheet Dimensions\" dropdown menu, re-load layout(s) and "
                                "repeat nesting.");
            break;
        }
        // 7.10
        if (!b.sawBladePlasma && b.cuttingLayer && !s.layoutBeamNestingPassed) {
            const double minX = r.BottomLeft.X, maxY = r.TopLeft.Y;
            const double stretch = b.halfKerf + kCutLineInset;
            if (k == 0) {
                if (b.initialCut)
                    AddCutLine(s, reporter, s.partsContoursListInitialCutLinesExportDXF, p, minX + kCutLineInset, 0.0,
                               maxY);
            } else {
                if (!b.initialCut)
                    StretchFrame(s, p, stretch);
                AddCutLine(s, reporter, s.partsContoursListCommonCutLinesExportDXF, p, minX + kCutLineInset, 0.0,
                           maxY);
                if (!b.initialCut)
                    PatternTranslationArrowsSubitems(s.partsContoursList, p, stretch, 0.0, 0.0);
            }
        }
        // 7.11: Y always grows by the difference of the bottoms, from the last placed piece
        // of the same line-up.
        if (const double* previous = previousMinY.Find(lineUp); k > 0 && previous) {
            r = PieceRect(s, p);
            PatternTranslation(s, s.partsContoursList, p, 0.0, -std::fabs(r.BottomLeft.Y - *previous));
        }
        // 7.12
        r = PieceRect(s, p);
        previousMinY.Set(lineUp, r.BottomLeft.Y);
        cursor = std::max(cursor, r.BottomRight.X + b.gap);
        // The piece is on the stock: it is no longer flagged outside, and it is named on the
        // current stock as the area report and the cut order count placed pieces.
        s.outOfSheetPatternIndex[static_cast<size_t>(p)] = false;
        TPatternDXFParameters& params = s.partsContoursListDXFParams[static_cast<size_t>(p)];
        if (static_cast<size_t>(p) < s.cbxPartsList.size())
            params.FileName = s.cbxPartsList[static_cast<size_t>(p)];
        params.tableID = s.currTableID;
    }
    return TPlaceResult::Done;
}

// Step 8.5: the excluded pieces and the piece that gets the final cut.
void CountExcluded(TNestingSession& s, TBeamRunResult& result)
{
    const auto& order = s.nestingOrderIndex;
    result.excluded = 0;
    result.lastPiece = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        if (!OutOfStock(s, order[k]))
            continue;
        ++result.excluded;
        if (k >= 1 && result.lastPiece == -1)
            result.lastPiece = order[k - 1];
    }
    if (result.lastPiece == -1 && !order.empty())
        result.lastPiece = order.back();
    result.placed = static_cast<int>(order.size()) - result.excluded;
}

// Step 9: the final cut on the last piece L. The line and the frame stretch are recorded
// (finalCutIndex, finalCutStretch), so that pieces added to the stock later take them back.
void AddFinalCut(TNestingSession& s, const TBeamSettings& b, TMessageReporter& reporter, int L)
{
    if (!TakesPart(s, L) || s.layoutBeamNestingPassed || !b.cuttingLayer || !b.finalCut)
        return;
    const TRectPoints r = PieceRect(s, L);
    const double maxX = r.BottomRight.X, maxY = r.TopLeft.Y;
    auto& finalLines = s.partsContoursListFinalCutLinesExportDXF;
    const auto stretch = [&](double dx) {
        StretchFrame(s, L, dx);
        s.finalCutIndex = {L, -1};
        s.finalCutStretch = dx;
    };
    const auto record = [&](int c) {
        if (c >= 0)
            s.finalCutIndex = {L, c};
    };
    if (!b.sawBladePlasma) {
        // The line lies half a kerf beyond the piece's end, so that the kerf runs from the end
        // outward; the frame stays the piece (the bar's used length counts that kerf, see
        // RightmostNestedX). Only a frame that the shaped frame replaces (step 11) reaches
        // over the kerf, so that the tracing between the frame's ends meets the line.
        if (b.shapedContours) {
            stretch(b.kerf);
        } else {
            s.finalCutIndex = {L, -1};
            s.finalCutStretch = 0.0;
        }
        record(AddCutLine(s, reporter, finalLines, L, maxX + b.halfKerf, 0.0, maxY));
        return;
    }
    if (b.tool != 0)
        return; // full-layout plasma: no final cut
    const bool shaped = s.newShapedPartsFUllLayout[static_cast<size_t>(L)];
    if (!b.shapedContours && !shaped)
        stretch(b.halfKerf + kCutLineInset);
    if (shaped)
        stretch(b.kerf);
    // The Y range is that of the piece's last two-point contour; without one there is no
    // range and so no cut.
    const TPartContours& part = s.partsContoursList[static_cast<size_t>(L)];
    const TContour* range = nullptr;
    for (size_t c = part.size(); c-- > 0;)
        if (part[c] && part[c]->Count() == 2) {
            range = part[c].get();
            break;
        }
    if (!range)
        return;
    const double y0 = (*range)[0].Y, y1 = (*range)[1].Y;
    if (!b.shapedContours && !shaped)
        record(AddCutLine(s, reporter, finalLines, L, maxX + b.halfKerf, y0, y1));
    if (shaped)
        record(AddCutLine(s, reporter, finalLines, L, maxX - kCutLineInset + b.kerf, y0, y1));
}

// Step 10 for one piece: one attempt, true when the markers moved to their place. The
// holes and inner contours (`obstacles`, with their rectangles) do not move while the
// markers do, so their rectangles are taken once per piece.
struct TObstacle {
    TRectPoints S;
};

bool MarkerAttempt(TNestingSession& s, int p, TMarkerSide side, const TRectPoints& R, double w, double centreX,
                   const std::vector<int>& markerContours, const std::vector<TObstacle>& obstacles)
{
    const auto move = [&](double dx) { PatternTranslationMarker(s, s.partsContoursList, p, dx, 0.0); };
    const bool left = side == TMarkerSide::Left;
    for (const int c : markerContours) {
        const TRectPoints M = ContourRect(s, p, c);
        // Edge reached.
        if (left ? R.BottomLeft.X >= M.BottomLeft.X : R.BottomRight.X <= M.BottomRight.X) {
            move(left ? kMarkerEdgeShare * w : -kMarkerEdgeShare * w);
            return true;
        }
        // Step.
        move(left ? -kMarkerStep : kMarkerStep);
        // Hole check.
        for (const TObstacle& o : obstacles) {
            const TRectPoints& S = o.S;
            const bool near = (S.BottomLeft.Y > M.BottomLeft.Y - kMarkerNearBand
                               && S.BottomLeft.Y < M.BottomLeft.Y + kMarkerNearBand)
                              || (S.TopLeft.Y > M.TopLeft.Y - kMarkerNearBand
                                  && S.TopLeft.Y < M.TopLeft.Y + kMarkerNearBand);
            if (!near)
                continue;
            if (left && S.BottomRight.X < centreX - kMarkerMiddleZone && S.BottomRight.X >= M.BottomLeft.X) {
                move(kMarkerHoleMove);
                return true;
            }
            if (!left && S.BottomLeft.X > centreX + kMarkerMiddleZone && S.BottomLeft.X <= M.BottomRight.X) {
                move(-kMarkerHoleMove);
                return true;
            }
        }
    }
    return false;
}

void AlignMarkers(TNestingSession& s, const TBeamSettings& b)
{
    if ((b.markerPosition != 0 && b.markerPosition != 2) || s.layoutBeamNestingPassed)
        return;
    const TMarkerSide side = b.markerPosition == 0 ? TMarkerSide::Left : TMarkerSide::Right;
    for (const int p : s.nestingOrderIndex) {
        if (!TakesPart(s, p) || OutOfStock(s, p))
            continue;
        const int n = std::min(ContourCount(s, p), MAX_CONTOURS);
        const auto& markers = s.partsContoursListMarkerExportDXF[static_cast<size_t>(p)];
        const auto& holes = s.partsBOContoursListExportDXF[static_cast<size_t>(p)];
        const auto& inner = s.partsIKContoursListExportDXF[static_cast<size_t>(p)];
        std::vector<int> markerContours;
        std::vector<TObstacle> obstacles;
        for (int c = 0; c < n; ++c) {
            const size_t ci = static_cast<size_t>(c);
            if (markers[ci])
                markerContours.push_back(c);
            else if (holes[ci] || inner[ci])
                obstacles.push_back({ContourRect(s, p, c)});
        }
        // An attempt without a marker contour changes nothing, so none is repeated.
        if (markerContours.empty())
            continue;
        const TRectPoints R = PieceRect(s, p);
        const double w = R.BottomRight.X - R.BottomLeft.X;
        const double centreX = R.BottomRight.X - w / 2.0;
        for (int attempt = 0;; ++attempt)
            if (MarkerAttempt(s, p, side, R, w, centreX, markerContours, obstacles) || attempt >= kMarkerLastAttempt)
                break;
    }
}

// Step 12: the report, the close of the progress window, the run clock and the window
// state. `nested` marks a run that placed the session's layouts (its layouts may not be
// nested again); a run that ended before anything moved leaves that to a later run.
void ReportAndReset(TNestingSession& s, TBeamLayoutsHost& host, int excluded, bool nested)
{
    if (excluded >= 1)
        s.ShowAlertMessage_222(std::to_string(excluded)
                               + (excluded >= 2 ? " parts are excluded!" : " part is excluded!"));
    host.EnableSheetRotationButton();
    s.HALF_NESTING_STARTS = false;
    s.NEST_REMAIN = false;
    s.NEST_REMAIN_FILL_GAPS = false;
    host.StopProgress();
    s.newUtilisationResult = false;
    s.endTime = host.Now();
    const double elapsed = RunElapsedSeconds(s.startTime, s.endTime);
    const double ms = std::isfinite(elapsed) && elapsed > 0.0 ? std::floor(std::min(elapsed, 1.0e9) * 1000.0) : 0.0;
    const auto total = static_cast<int64_t>(ms);
    s.myHour = static_cast<uint16_t>(std::min<int64_t>(total / 3600000, 65535));
    s.myMin = static_cast<uint16_t>(total / 60000 % 60);
    s.mySec = static_cast<uint16_t>(total / 1000 % 60);
    s.myMilli = static_cast<uint16_t>(total % 1000);
    host.ShowNestingStatus(BeamRunTimeText(elapsed));
    s.CurrFunction = "Select";
    s.CurrIndex = -1;
    host.SetBusyCursor(false);
    s.alreadyPainted = false;
    if (nested) {
        s.layoutBeamNestingPassed = true;
        s.tubeNestYHalfRadiusUp = 0.0;
    }
    host.SetProfileViewerImage(11);
    s.show3DViewer = false;
    s.show3DSimulator = false;
    host.EnableJobControls();
    host.StartSheetRotationBlink();
}

// Steps 11 and the colours.
void FramesAndColours(TNestingSession& s, const TSettingsMirror& m, TMessageReporter& reporter)
{
    CreateNewFrame(s, &m);
    try {
        s.ClearAllColorTriangles();
    } catch (const std::exception&) {
        reporter.Show(TMsgKind::Warning, std::string(), "Error 1641");
    }
    BuildCutOrderIndex(s);
    FillNestedPartsWithColor(s);
}

} // namespace

double TBeamLayoutsHost::Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string BeamRunTimeText(double seconds)
{
    const double whole = std::isfinite(seconds) && seconds > 0.0 ? std::floor(std::min(seconds, 1.0e12)) : 0.0;
    const auto t = static_cast<int64_t>(whole);
    return std::to_string(t / 3600) + " : " + std::to_string(t / 60 % 60) + " : " + std::to_string(t % 60);
}

double BeamLayoutGap(const TSettingsMirror& m)
{
    const double kerf = m.edKerfWidth;
    if (m.FEnableLayoutsGapWidth)
        return m.edLayoutSpacing;
    if (m.chckEnableCuttingLayer && m.rgCutLayerTool == 0)
        return kerf / 2.0 - kCutLineInset;
    if (m.chckEnableCuttingLayer && m.rgCutLayerTool == 1)
        return kerf + 10.0 - 2.0 * kCutLineInset;
    return kerf / 2.0 - 2.0 * kCutLineInset;
}

bool BeamRunAddsToNestedStock(TNestingSession& s)
{
    if (!s.layoutBeamNestingPassed || JobHoldsDesignerPart(s) || UpperAscii(TrimSpaces(s.NESTING_TYPE)) != "PROFILES")
        return false;
    bool waiting = false, placed = false;
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p) {
        if (!TakesPart(s, p))
            continue;
        (OutOfStock(s, p) ? waiting : placed) = true;
    }
    return waiting && placed;
}

bool ClearNestedStateOfEmptyStock(TNestingSession& s)
{
    if (!s.layoutBeamNestingPassed || JobHoldsDesignerPart(s) || UpperAscii(TrimSpaces(s.NESTING_TYPE)) != "PROFILES")
        return false;
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p)
        if (TakesPart(s, p) && !OutOfStock(s, p))
            return false;
    s.layoutBeamNestingPassed = false;
    // The final cut recorded at the last piece goes with the run that cut it.
    TakeBackFinalCut(s);
    return true;
}

void CreateNewFrame(TNestingSession& s, const TSettingsMirror* mirror)
{
    if (!mirror || !mirror->chckShapedContours || UpperAscii(TrimSpaces(s.NESTING_TYPE)) != "PROFILES")
        return;
    for (const int p : s.nestingOrderIndex) {
        if (!TakesPart(s, p) || OutOfStock(s, p))
            continue;
        const std::string_view type = TrimSpaces(s.profileTypesListExportDXF[static_cast<size_t>(p)]);
        if (type == "I")
            ReplaceWithShapedFrame_I_BEFORE(s, p);
        else if (type == "U")
            ReplaceWithShapedFrame_U_BEFORE(s, p);
    }
}

TBeamRunResult NestingBeamLayouts(TNestingSession& s, const TSettingsMirror* mirror, TMessageReporter& reporter,
                                  TBeamLayoutsHost& host)
{
    const TSettingsMirror defaults;
    const TSettingsMirror& m = mirror ? *mirror : defaults;
    TBeamRunResult result;
    try {
        // 1. A full-layout cut path needs the cut path layer.
        if (m.chckSawBladePlasmaCutting && !m.chckEnableCuttingLayer) {
            reporter.Show(TMsgKind::Warning, std::string(), NoCutPathLayerText());
            result.outcome = TBeamRunOutcome::NoCutPathLayer;
            s.startTime = host.Now();
            ReportAndReset(s, host, 0, false);
            return result;
        }
        // 2.
        s.startTime = host.Now();
        host.SetBusyCursor(true);
        // 3.
        s.partsContoursListCOPY = DeepCopyParts(s.partsContoursList);
        // 4. Every number the pass computes with must be finite, or nothing moves.
        if (const std::optional<std::string> bad = InvalidSetting(m)) {
            reporter.Show(TMsgKind::Warning, std::string(),
                          InvalidSettingText(InterfaceText(*bad)));
            result.outcome = TBeamRunOutcome::InvalidSetting;
            ReportAndReset(s, host, 0, false);
            return result;
        }
        // A job of tubes and pipes together, or of a designer's pieces and NC1 pieces, is not
        // cut by one program: refused before anything moves.
        std::string mixed = MixedSectionsRefusal(s, MixedSectionsNothingPlacedText);
        if (mixed.empty())
            mixed = DesignerAndNc1PiecesRefusal(s);
        if (!mixed.empty()) {
            reporter.Show(TMsgKind::Warning, std::string(), mixed);
            // The run's lines ("Processing parts...", the rotation) leave the sheet with it.
            s.HideAlertInfo_111();
            s.ShowAlertMessage_222(std::string());
            result.outcome = TBeamRunOutcome::MixedSections;
            ReportAndReset(s, host, 0, false);
            return result;
        }
        const TBeamSettings b = ReadSettings(m, s.sheetWidth);
        // A run on a stock nested before adds the pieces that wait beside it.
        std::vector<int> kept;
        if (BeamRunAddsToNestedStock(s)) {
            kept = PiecesLeftOnStock(s);
            s.layoutBeamNestingPassed = false;
            TakeBackFinalCut(s);
        } else {
            // A final cut recorded by an earlier job is not this stock's.
            s.finalCutIndex = {-1, -1};
            s.finalCutStretch = 0.0;
        }
        // 5, 6.
        CollectAndOrder(s, kept);
        // 7.
        if (PlacePieces(s, b, reporter, kept.size()) == TPlaceResult::PlainPart) {
            result.outcome = TBeamRunOutcome::PlainPart;
            ReportAndReset(s, host, 0, true);
            return result;
        }
        // 8.
        s.onPaintCounter = 0;
        s.newUtilisationResult = true;
        s.ShowAlertMessage_222(std::string());
        s.loadingItemsDraw = 3;
        s.CurrFunction = "Select";
        CountExcluded(s, result);
        // 9 - 11.
        if (result.lastPiece != -1)
            AddFinalCut(s, b, reporter, result.lastPiece);
        AlignMarkers(s, b);
        FramesAndColours(s, m, reporter);
        // The layout's own figure, once its pieces carry their names and final frames (the
        // report counts only named pieces of the current bar).
        s.ShowAlertInfo_111("Utilisation: " + std::to_string(host.NestingAreaUtilisation()) + " %   ");
        // 12.
        ReportAndReset(s, host, result.excluded, true);
    } catch (const std::exception& e) {
        // The pass changes the session in place: what moved stays, the window is reset so
        // the user can go on.
        reporter.Show(TMsgKind::Warning, std::string(), std::string("Profile layout nesting error: ") + e.what());
        try {
            ReportAndReset(s, host, 0, true);
        } catch (const std::exception&) {
            // The window's own steps failed as well; the run still ends here.
        }
    }
    return result;
}
