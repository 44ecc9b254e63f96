// Reading a generated 20 MB DXF drawing of 5000 parts (rounded plates with circle and slot
// holes, line outlines whose ends meet within the tolerance, every tenth part a spline),
// and the two large drawings of DxfBenchDrawings.h from their text to the parts (the split
// into lines included), beside dxflib's parse of the same text where the build has dxflib.
// The counter MB/s states the reading speed over the file's text.
#include "DxfBenchDrawings.h"
#include "import/DxfReader.h"
#include "import/ImportStore.h"

#include <benchmark/benchmark.h>

#ifdef VLT_BENCH_DXFLIB
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sstream>
#endif

#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The shared writer with the rounded plate and the spline of this drawing.
class TWriter : public vltbench::TDxfWriter {
public:
    // Writes one closed polyline of eight vertices, counter-clockwise from the left end of the
    // bottom edge. r must stay at or below half the shorter side, or the straight edges run
    // backwards; 200 x 120 with r = 15 leaves edges of 170 and 90.
    void RoundedPlate(double x, double y, double w, double h, double r)
    {
        // A DXF bulge is the tangent of a quarter of the arc's angle: a 90 degree corner gives
        // tan(22.5°), about 0.414. Positive means counter-clockwise, so the sign depends on the
        // vertex order below.
        const double b = std::tan(std::numbers::pi / 8.0);
        const double v[8][3] = {{x + r, y, 0},         {x + w - r, y, b}, {x + w, y + r, 0}, {x + w, y + h - r, b},
                                {x + w - r, y + h, 0}, {x + r, y + h, b}, {x, y + h - r, 0}, {x, y + r, b}};
        Entity("LWPOLYLINE", "AcDbPolyline");
        // Group 90 must equal the number of rows in v. The closed flag in group 70 also produces
        // the last corner, whose arc runs from (x, y + r) back to the first vertex.
        G(90, "8"), G(70, "1"), G(43, 0.0);
        for (const auto& p : v) {
            G(10, p[0]), G(20, p[1]);
            // A bulge belongs to the vertex written just before it and shapes the segment that
            // leaves it; without group 42 that segment is straight.
            if (p[2] != 0.0)
                G(42, p[2]);
        }
    }
    void Spline(double x, double y)
    {
        Entity("SPLINE", "AcDbSpline");
        G(210, 0.0), G(220, 0.0), G(230, 1.0);
        // The counts depend on each other: 9 control points of degree 3 need 9 + 3 + 1 = 13 knots,
        // so a change to either array must be repeated here.
        G(70, "8"), G(71, "3"), G(72, "13"), G(73, "9"), G(74, "0"), G(42, 1e-10), G(43, 1e-10);
        // Four equal knots at each end pin the curve to its first and last control points. Both
        // are (50, 10), so the outline closes by its geometry, without the closed flag.
        const double knots[13] = {0, 0, 0, 0, 0.2, 0.4, 0.5, 0.6, 0.8, 1, 1, 1, 1};
        for (double k : knots)
            G(40, k);
        const double c[9][2] = {{50, 10}, {90, 10}, {90, 50}, {90, 90}, {50, 90}, {10, 90}, {10, 50}, {10, 10}, {50, 10}};
        for (const auto& p : c)
            G(10, x + p[0]), G(20, y + p[1]), G(30, 0.0);
    }
};

// The drawing: parts on a grid, each within a 220 x 140 cell.
std::string Drawing(int parts)
{
    TWriter w;
    w.G(0, "SECTION"), w.G(2, "HEADER"), w.G(9, "$ACADVER"), w.G(1, "AC1015"), w.G(9, "$INSUNITS"), w.G(70, "4");
    w.G(0, "ENDSEC"), w.G(0, "SECTION"), w.G(2, "ENTITIES");
    for (int i = 0; i < parts; ++i) {
        // A row holds 100 parts: i = 250 lands in column 50 of row 2, at (11010, 290).
        const double x = 10.0 + 220.0 * (i % 100);
        const double y = 10.0 + 140.0 * (i / 100);
        // Ten parts in a row give five plates, four line outlines and one spline; the spline skips
        // the holes below.
        if (i % 10 == 9) {
            w.Spline(x, y);
            continue;
        }
        if (i % 2 == 0) {
            w.RoundedPlate(x, y, 200, 120, 15);
        } else {
            // A 42-sided outline of lines whose ends miss by 0.03, around (x + 100, y + 60).
            const int sides = 42;
            for (int k = 0; k < sides; ++k) {
                const double a0 = 2.0 * std::numbers::pi * k / sides, a1 = 2.0 * std::numbers::pi * (k + 1) / sides;
                // Only odd sides have their start shifted, so every second joint has the 0.03 gap
                // and the others meet.
                w.Line(x + 100 + 99 * std::cos(a0) + 0.03 * (k % 2), y + 60 + 59 * std::sin(a0),
                       x + 100 + 99 * std::cos(a1), y + 60 + 59 * std::sin(a1));
            }
        }
        for (int k = 0; k < 3; ++k)
            w.Circle(x + 45 + 50.0 * k, y + 35, 6);
        w.Line(x + 60, y + 70, x + 120, y + 70);
        // Arcs run counter-clockwise, so 270 to 90 bulges right and starts at (x + 120, y + 70),
        // where the previous line ends.
        w.Arc(x + 120, y + 80, 10, 270, 90);
        w.Line(x + 120, y + 90, x + 60, y + 90);
        w.Arc(x + 60, y + 80, 10, 90, 270);
        // A square pocket of four lines.
        w.Line(x + 150, y + 65, x + 170, y + 65);
        w.Line(x + 170, y + 65, x + 170, y + 85);
        w.Line(x + 170, y + 85, x + 150, y + 85);
        w.Line(x + 150, y + 85, x + 150, y + 65);
    }
    w.G(0, "ENDSEC"), w.G(0, "EOF");
    return std::move(w.Text());
}

void BM_DxfRead(benchmark::State& state)
{
    const std::string text = Drawing(static_cast<int>(state.range(0)));
    // The split stays outside the timed loop, so this benchmark measures loading alone, unlike
    // ReadText.
    const std::vector<std::vector<std::string>> files{vltp::SplitDxfLines(text)};
    const std::vector<std::string> names{"bench.dxf"};
    auto store = std::make_unique<vltp::TImportStore>();
    store->ArcPointsDistance = 0.1;
    vltp::TDxfEnvironment env;
    env.insUnits = 4;
    size_t parts = 0;
    for (auto _ : state) {
        const bool ok = vltp::LoadDxfFiles(*store, env, files, names);
        parts = store->parts.size();
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // The library multiplies this per-iteration value by the iterations and divides by the time:
    // 20 MB in 100 ms shows as 200.
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["parts"] = static_cast<double>(parts);
}

BENCHMARK(BM_DxfRead)->Arg(5000)->Unit(benchmark::kMillisecond);

// Times the split together with the load. The views hold no characters of their own, so text must
// outlive each pass.
void ReadText(benchmark::State& state, const std::string& text)
{
    const std::vector<std::string> names{"bench.dxf"};
    auto store = std::make_unique<vltp::TImportStore>();
    store->ArcPointsDistance = 0.1;
    vltp::TDxfEnvironment env;
    env.insUnits = 4;
    size_t parts = 0;
    for (auto _ : state) {
        std::vector<std::vector<std::string_view>> files;
        files.push_back(vltp::SplitDxfLineViews(text));
        const bool ok = vltp::LoadDxfFileViews(*store, env, files, names);
        parts = store->parts.size();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["parts"] = static_cast<double>(parts);
}

// The drawing is built before the timed loop, and the temporary lives until ReadText returns.
void BM_DxfReadPlates(benchmark::State& state) { ReadText(state, vltbench::Plates(2000)); }
void BM_DxfReadPolylines(benchmark::State& state) { ReadText(state, vltbench::Polylines(2000)); }
BENCHMARK(BM_DxfReadPlates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfReadPolylines)->Unit(benchmark::kMillisecond);

#ifdef VLT_BENCH_DXFLIB
// dxflib's parse alone: every entity is handed to an adapter that keeps nothing.
class TDiscard final : public DL_CreationAdapter {
public:
    // Entity types without an override here fall to the base class's empty handlers and are not
    // counted.
    void addLine(const DL_LineData&) override { ++entities; }
    void addArc(const DL_ArcData&) override { ++entities; }
    void addCircle(const DL_CircleData&) override { ++entities; }
    void addPolyline(const DL_PolylineData&) override { ++entities; }
    // Vertices arrive separately from their polyline: one with eight vertices adds 1 to entities
    // and 8 to vertices.
    void addVertex(const DL_VertexData&) override { ++vertices; }
    long entities = 0;
    long vertices = 0;
};

void ParseWithDxflib(benchmark::State& state, const std::string& text)
{
    long entities = 0;
    for (auto _ : state) {
        // A parse consumes the stream, so each pass needs a new one; copying the text into it is
        // part of the measured time.
        std::istringstream in(text);
        // A new sink per pass keeps the reported count that of a single parse.
        TDiscard sink;
        DL_Dxf dxf;
        const bool ok = dxf.in(in, &sink);
        entities = sink.entities;
        benchmark::DoNotOptimize(ok);
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["entities"] = static_cast<double>(entities);
}

void BM_DxflibParsePlates(benchmark::State& state) { ParseWithDxflib(state, vltbench::Plates(2000)); }
void BM_DxflibParsePolylines(benchmark::State& state) { ParseWithDxflib(state, vltbench::Polylines(2000)); }
BENCHMARK(BM_DxflibParsePlates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxflibParsePolylines)->Unit(benchmark::kMillisecond);
#endif

} // namespace
