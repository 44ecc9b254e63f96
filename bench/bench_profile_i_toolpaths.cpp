// The I-profile tool-path build of a full layout: 2000 parts of an IPE200 (1000 long, band
// layout: faces U, V and O with their initial and final cuts; 20 bars of 100 parts), each with four holes of 20 mm
// (64 points; two on the web, one on each flange), three control lines and a marking, in the
// simulation and in the export. The session is built once; each iteration rebuilds the
// collection as the entry does.
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ProfileIToolpaths.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>

using namespace toolpaths;

namespace {

// Times the tool-path build of an I-profile layout in simulation and export mode. The TLayout
// constructor fills the session with contours, marks the role of each by its index in the flag
// tables, and sets matching profile dimensions in the frame. BuildI then reads the edits and
// settings into the frame and runs the builder on a context over these objects, once per
// iteration. The collection left in the frame by the last run supplies the counters.
constexpr int kParts = 2000;

// Shifts the points by (dx, dy) and keeps them as listed: a closed outline must repeat its first
// point, while cut lines and the marking stay open.
PContour Poly(std::initializer_list<std::pair<double, double>> pts, double dx, double dy)
{
    auto c = NewContour();
    for (const auto& [x, y] : pts)
        c->Add(x + dx, y + dy);
    return c;
}

PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        // The remainder brings the last point back to angle 0, so it equals the first exactly,
        // without the rounding error of cos and sin at 2 pi.
        const double t = 2.0 * std::numbers::pi * (i % n) / n;
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

// Empty overrides keep cursor changes and drawing out of the measured time.
class TNullView final : public TToolpathView {
public:
    void SetDefaultCursor() override {}
    void DrawOpenGL() override {}
};

struct TLayout {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    TLoggingReporter reporter;
    TNullView view;
    TToolpathFrame frame;

    TLayout()
    {
        s->NESTING_TYPE = "PROFILES";
        mirror.chckShapedContours = true;
        mirror.edKerfWidth = 2.0;
        mirror.edTrimLineToDegrees = 30.0;
        values.trimOnFlangesEdge = "0.5";
        values.FMinHoleDiameter = 5.0;
        frame.FProfileType = "I";
        frame.FProfileHeight = 200.0;
        frame.FProfileWidth = 100.0;
        frame.FThicknessWeb = 5.6;
        frame.FThicknessFlange = 8.5;
        frame.FWebRadius = 12.0;
        for (int p = 0; p < kParts; ++p) {
            // 20 stock bars of 100 parts, 400 mm apart across the stock (the bounding
            // rectangles of the kernel hold layout coordinates within 1 km).
            const double dx = 1010.0 * (p % 100);
            // Integer division gives the bar and the remainder above gives the place on it: part
            // 1234 is place 34 on bar 12, so dx = 34340 and dy = 4800.
            const double dy = 400.0 * (p / 100);
            const auto set = [&](ContourFlagTable& t, int j) { t[static_cast<size_t>(p)][static_cast<size_t>(j)] = true; };
            TPartContours c;
            c.push_back(Poly({{0, 0}, {1000, 0}, {1000, 383}, {0, 383}, {0, 0}}, dx, dy));
            // The faces overlap by the flange thickness of 8.5: the web starts at 100 - 8.5 = 91.5
            // and ends at 291.5, and the upper flange starts at 283. Each role is set before its
            // push, when c.size() is the index the new contour will get.
            for (const auto& [y0, y1] : {std::pair{0.0, 100.0}, std::pair{91.5, 291.5}, std::pair{283.0, 383.0}}) {
                set(s->partsMainAKContoursListExportDXF, static_cast<int>(c.size()));
                c.push_back(Poly({{0, y0}, {1000, y0}, {1000, y1}, {0, y1}, {0, y0}}, dx, dy));
            }
            for (const auto& [x, y] : {std::pair{200.0, 150.0}, std::pair{700.0, 230.0}, std::pair{400.0, 50.0},
                                       std::pair{600.0, 333.0}}) {
                set(s->partsBOContoursListExportDXF, static_cast<int>(c.size()));
                c.push_back(Circle(dx + x, dy + y, 10.0, 64));
            }
            // Control points are tiny circles of radius 0.1 that carry two flags, the one the
            // holes have and one of their own.
            for (const double y : {0.0, 91.5, 383.0}) {
                set(s->partsBOContoursListExportDXF, static_cast<int>(c.size()));
                set(s->partsBOControlPointsListExportDXF, static_cast<int>(c.size()));
                c.push_back(Circle(dx, dy + y, 0.1, 50));
            }
            set(s->partsContoursListMarkerExportDXF, static_cast<int>(c.size()));
            c.push_back(Poly({{300, 200}, {320, 210}, {330, 200}}, dx, dy));
            // End cuts lie 0.5 inside the part, left ones running upward and right ones downward.
            // The web cuts span only 100 to 283, so the three cuts of an end meet without
            // overlapping.
            const struct {
                ContourFlagTable* table;
                double x, y0, y1;
            } cuts[] = {{&s->vLT, 0.5, 100, 283}, {&s->vRT, 999.5, 283, 100}, {&s->uLT, 0.5, 0, 100},
                        {&s->uRT, 999.5, 100, 0},  {&s->oLT, 0.5, 283, 383},  {&s->oRT, 999.5, 383, 283}};
            for (const auto& cut : cuts) {
                set(*cut.table, static_cast<int>(c.size()));
                c.push_back(Poly({{cut.x, cut.y0}, {cut.x, cut.y1}}, dx, dy));
            }
            // Copying the pointers would make both lists share contours, so each one is
            // duplicated. This must come before c is moved from below.
            TPartContours copy;
            for (const PContour& k : c)
                copy.push_back(std::make_shared<TContour>(*k));
            s->partsContoursList.push_back(std::move(c));
            s->partsContoursListCOPY.push_back(std::move(copy));
            s->deletedPatternIndex.push_back(-1);
            s->nestingOrderIndex.push_back(p);
            simulation3d::TProfileLayoutParameters r;
            r.profileType = "I";
            r.profileLength = 1000.0;
            frame.FProfilesLayoutsParameters.push_back(r);
        }
    }
};

void BuildI(benchmark::State& state, bool exportMode)
{
    TLayout layout;
    // The mode is set once, before the frame is first read and built.
    layout.frame.gCodeSaveMode = exportMode;
    size_t points = 0;
    for (auto _ : state) {
        ReadFrameEdits(layout.frame);
        ReadBuilderSettings(layout.frame, layout.mirror, layout.values);
        TToolpathBuildContext context{layout.frame, *layout.s, layout.mirror, layout.values, layout.view,
                                      layout.reporter};
        CreateToolpathCollection_SHAPED_3D_Profile_I(context);
        benchmark::DoNotOptimize(layout.frame.FToolpathsCollection.data());
    }
    // Counted after the loop, so it is not timed and covers the last build only; a path without
    // points adds 0.
    for (const TToolpaths& part : layout.frame.FToolpathsCollection)
        for (const TToolpathsArray& t : part)
            points += t.visualToolpathsPoints ? t.visualToolpathsPoints->size() : 0;
    state.counters["parts"] = static_cast<double>(layout.frame.FToolpathsCollection.size());
    state.counters["walked_points"] = static_cast<double>(points);
}

void BM_ProfileIBuildSimulation(benchmark::State& state) { BuildI(state, false); }
void BM_ProfileIBuildExport(benchmark::State& state) { BuildI(state, true); }

} // namespace

BENCHMARK(BM_ProfileIBuildSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileIBuildExport)->Unit(benchmark::kMillisecond);

// Defines main for the benchmark program, so no other file linked into it may do the same.
// Benchmarks registered in those files run from here too.
BENCHMARK_MAIN();
