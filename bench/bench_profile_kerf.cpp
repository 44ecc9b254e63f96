// Profile layout kerf contours of a 12 m profile layout of 40 I pieces: each piece has three
// face outlines (one with a rounded corner and a notch), a window, a slot, round holes,
// a marker and an initial cut line per face, as the DXF export hands the layout over.
#include "geometry/PointList.h"
#include "geometry/ProfileKerf.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kPieces = 40;
constexpr double kPieceLength = 290.0;
constexpr double kGap = 10.0; // 40 pieces and 39 gaps: 11990 mm
constexpr double kChord = 0.5;

PContour Rect(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    for (const TTocka p : {TTocka{x0, y0}, TTocka{x1, y0}, TTocka{x1, y1}, TTocka{x0, y1}, TTocka{x0, y0}})
        c->Add(p);
    return c;
}

// Points of an arc about (cx, cy) from angle a0 to a1 (radians) at the chord length.
void Arc(TContour& c, double cx, double cy, double r, double a0, double a1)
{
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) * r / kChord)));
    for (int k = 0; k <= n; ++k) {
        const double t = a0 + (a1 - a0) * k / n;
        c.Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
}

// The web outline from x0 to x1, y0 to y1: a rounded top right corner (r 20) and a notch
// of radius 15 at the top left.
PContour Web(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x1, y0);
    Arc(*c, x1 - 20, y1 - 20, 20, 0.0, std::numbers::pi / 2);
    Arc(*c, x0, y1, 15, 0.0, -std::numbers::pi / 2);
    c->Add(x0, y0);
    return c;
}

PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int k = 0; k <= n; ++k) {
        const double t = -2.0 * std::numbers::pi * (k % n) / n;
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

PContour Slot(double cx, double cy, double length, double r)
{
    auto c = NewContour();
    Arc(*c, cx + length / 2, cy, r, -std::numbers::pi / 2, std::numbers::pi / 2);
    Arc(*c, cx - length / 2, cy, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    c->Add(c->First());
    return c;
}

void SetRole(ContourFlagTable& t, int p, size_t k) { t[static_cast<size_t>(p)][k] = true; }

// The layout: identical pieces when `identical`, else every piece with its holes elsewhere.
std::unique_ptr<TNestingSession> Layout(bool identical)
{
    auto s = std::make_unique<TNestingSession>();
    s->ARC_POINTS_DISTANCE = kChord;
    for (int i = 0; i < kPieces; ++i) {
        const double x = i * (kPieceLength + kGap);
        const double shift = identical ? 0.0 : (i % 17) * 3.0;
        TPartContours part;
        part.push_back(Rect(x, 0, x + kPieceLength, 440));                       // frame
        part.push_back(Rect(x + 10, 0.5, x + 60, 99.5));                         // marker
        part.push_back(Rect(x, 0, x + 72, 100));                                 // face rectangle
        part.push_back(Rect(x, 0, x + kPieceLength, 100));                       // face u
        part.push_back(Web(x, 110, x + kPieceLength, 310));                      // face v
        part.push_back(Rect(x, 320, x + kPieceLength, 420));                     // face o
        part.push_back(Rect(x + 40 + shift, 150, x + 120 + shift, 250));         // window
        part.push_back(Slot(x + 200 - shift, 270, 40, 8));                       // slot
        part.push_back(Circle(x + 50 + shift, 50, 11, 140));                     // holes
        part.push_back(Circle(x + 220 - shift, 370, 9, 120));
        part.push_back(Circle(x + 160, 180, 13, 160));
        const size_t firstCut = part.size();
        for (const auto& [y0, y1] : {std::pair{0.1, 99.9}, std::pair{111.0, 309.0}, std::pair{321.0, 419.9}})
            part.push_back(std::make_shared<TContour>(std::vector<TTocka>{{x - 1.0, y0}, {x - 1.0, y1}}));
        s->partsContoursList.push_back(std::move(part));
        s->deletedPatternIndex.push_back(-1);
        s->partsContoursListDXFParams[static_cast<size_t>(i)].FileName = "piece.nc1";
        s->partsContoursListDXFParams[static_cast<size_t>(i)].tableID = s->currTableID;
        s->profileTypesListExportDXF[static_cast<size_t>(i)] = "I";
        s->nestingOrderIndex.push_back(i);
        SetRole(s->partsLayoutFrameExportDXF, i, 0);
        SetRole(s->partsContoursListMarkerExportDXF, i, 1);
        SetRole(s->partsContoursListUVOHRectanglesExportDXF, i, 2);
        for (size_t k : {3u, 4u, 5u})
            SetRole(s->partsMainAKContoursListExportDXF, i, k);
        for (size_t k = 7; k < firstCut; ++k)
            SetRole(s->partsBOContoursListExportDXF, i, k);
        for (size_t k = firstCut; k < firstCut + 3; ++k)
            SetRole(s->partsContoursListInitialCutLinesExportDXF, i, k);
    }
    return s;
}

void RunLayout(benchmark::State& state, bool identical)
{
    const auto s = Layout(identical);
    const PartsContoursList drawn = DeepCopyParts(s->partsContoursList);
    const ContourFlagTable initial = s->partsContoursListInitialCutLinesExportDXF;
    size_t contours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->partsContoursList = DeepCopyParts(drawn);
        s->partsContoursListInitialCutLinesExportDXF = initial; // an I piece's flags are cleared
        state.ResumeTiming();
        scalePolygonToolPathKerf_BEAMLAYERS(*s, 1.0);
        benchmark::DoNotOptimize(s->partsContoursList.data());
        contours = s->partsContoursList[0].size();
    }
    state.counters["contours_of_piece_0"] = static_cast<double>(contours);
}

void BM_ProfileKerf12m40Pieces(benchmark::State& state) { RunLayout(state, false); }
BENCHMARK(BM_ProfileKerf12m40Pieces)->Unit(benchmark::kMillisecond);

// The same layout with every piece alike: the pieces of each parity after the first are copies.
void BM_ProfileKerf12m40IdenticalPieces(benchmark::State& state) { RunLayout(state, true); }
BENCHMARK(BM_ProfileKerf12m40IdenticalPieces)->Unit(benchmark::kMillisecond);

} // namespace
