// The U- and L-profile tool-path builds of a layout of 2000 channel parts (UPE160, 400 long
// and 5 apart, so the layout stays under a kilometre, in the band form: flange, web and
// flange one above the other), each with the six face ends, a round hole on every face (36
// points), an inner contour and a marking on the web and three control lines; in the
// simulation and in the export.
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ProfileUToolpaths.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Times the U and L tool-path builders on the same channel layout, each in simulation and export
// mode. The TChannelSession constructor lays the parts in one row, gives every part the same 18
// contours and flags their roles by fixed index. The frame edits and settings are read once before
// the loop, so an iteration covers only making the context and building the collection. The points
// of the last collection are then counted for the report.
constexpr int kParts = 2000;

// Only x is shifted, because the parts lie in a single row. Closed outlines must repeat their
// first point in the list.
PContour Poly(std::initializer_list<std::pair<double, double>> pts, double dx)
{
    auto c = NewContour();
    for (const auto& [x, y] : pts)
        c->Add(x + dx, y);
    return c;
}

// Gives 37 points 10 degrees apart; the remainder makes the last one exactly equal to the first.
PContour Circle(double cx, double cy, double r, double dx)
{
    auto c = NewContour();
    for (int i = 0; i <= 36; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % 36) / 36.0;
        c->Add(dx + cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

// Does nothing on request, so that no drawing enters the timing.
class TQuietView final : public toolpaths::TToolpathView {
public:
    void SetDefaultCursor() override {}
    void DrawOpenGL() override {}
};

struct TChannelSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TQuietView view;
    toolpaths::TToolpathFrame frame;

    // asL changes only the convertedToLProfile flag of each part. The contours and the frame's
    // type "U" stay the same, so both builders work on equal input.
    explicit TChannelSession(bool asL, bool exportMode)
    {
        s->NESTING_TYPE = "PROFILES";
        mirror.chckShapedContours = true;
        mirror.edKerfWidth = 2.0;
        values.trimOnFlangesEdge = "0.5";
        values.FMinHoleDiameter = 5.0;
        frame.FProfileType = "U";
        frame.FProfileHeight = 160;
        frame.FProfileWidth = 70;
        frame.FThicknessWeb = 5.5;
        frame.FThicknessFlange = 9.5;
        frame.FWebRadius = 12;
        frame.FEdgeRadius = 4;
        frame.gCodeSaveMode = exportMode;
        for (int p = 0; p < kParts; ++p) {
            // A part of 400 plus a gap of 5. The last part starts at 405 * 1999 = 809595 and ends
            // at 809995 mm, below a kilometre.
            const double dx = 405.0 * p;
            TPartContours c;
            // The order of these pushes fixes the indices used by the flags below, so a contour
            // added in between shifts every later number. The faces overlap by the flange
            // thickness of 9.5: the web starts at 70 - 9.5 = 60.5 and ends at 220.5, the upper
            // flange runs from 211 to 281.
            c.push_back(Poly({{0, 0}, {400, 0}, {400, 281}, {0, 281}, {0, 0}}, dx));
            c.push_back(Poly({{0, 0}, {400, 0}, {400, 70}, {0, 70}, {0, 0}}, dx));        // 1 U
            c.push_back(Poly({{0, 60.5}, {400, 60.5}, {400, 220.5}, {0, 220.5}, {0, 60.5}}, dx)); // 2 V
            c.push_back(Poly({{0, 211}, {400, 211}, {400, 281}, {0, 281}, {0, 211}}, dx)); // 3 O
            c.push_back(Circle(100, 140, 10, dx));                                            // 4 hole V
            c.push_back(Circle(150, 35, 8, dx));                                              // 5 hole U
            c.push_back(Circle(200, 246, 8, dx));                                             // 6 hole O
            c.push_back(Poly({{250, 100}, {300, 100}, {300, 180}, {250, 180}, {250, 100}}, dx)); // 7 IK V
            c.push_back(Poly({{320, 130}, {340, 140}, {350, 130}}, dx));                      // 8 mark
            for (const double y : {70.0, 60.5, 211.0})                                        // 9-11 control
                c.push_back(Circle(0, y, 0.1, dx));
            // The cuts stand 0.5 inside the part ends, upward on the left and downward on the
            // right. On the web they run only from 70 to 211, between the flange bands, so they
            // join the flange cuts end to end.
            c.push_back(Poly({{0.5, 70}, {0.5, 211}}, dx));     // 12 vLT
            c.push_back(Poly({{399.5, 211}, {399.5, 70}}, dx)); // 13 vRT
            c.push_back(Poly({{0.5, 0}, {0.5, 70}}, dx));       // 14 uLT
            c.push_back(Poly({{399.5, 70}, {399.5, 0}}, dx));   // 15 uRT
            c.push_back(Poly({{0.5, 211}, {0.5, 281}}, dx));    // 16 oLT
            c.push_back(Poly({{399.5, 281}, {399.5, 211}}, dx)); // 17 oRT
            // The function takes a list of parts, so the part is wrapped in a list of one and
            // taken out again as element 0.
            s->partsContoursListCOPY.push_back(DeepCopyParts({c})[0]);
            s->partsContoursList.push_back(c);
            s->deletedPatternIndex.push_back(-1);
            s->nestingOrderIndex.push_back(p);
            const auto set = [&](ContourFlagTable& t, int j) { t[static_cast<size_t>(p)][static_cast<size_t>(j)] = true; };
            for (int j : {1, 2, 3})
                set(s->partsMainAKContoursListExportDXF, j);
            // Indices 9 to 11 are flagged here along with the holes and again as control points in
            // the next loop. Contour 0, the outer rectangle, gets no flag.
            for (int j : {4, 5, 6, 9, 10, 11})
                set(s->partsBOContoursListExportDXF, j);
            for (int j : {9, 10, 11})
                set(s->partsBOControlPointsListExportDXF, j);
            set(s->partsIKContoursListExportDXF, 7);
            set(s->partsContoursListMarkerExportDXF, 8);
            set(s->vLT, 12);
            set(s->vRT, 13);
            set(s->uLT, 14);
            set(s->uRT, 15);
            set(s->oLT, 16);
            set(s->oRT, 17);
            simulation3d::TProfileLayoutParameters r;
            r.profileType = "U";
            r.profileLength = 400;
            // Set per part, and must agree with the builder that the benchmark picks.
            r.convertedToLProfile = asL;
            frame.FProfilesLayoutsParameters.push_back(r);
        }
    }
};

// Arg 0: the U build (0) or the L build (1); arg 1: simulation (0) or export (1).
void BM_ProfileUBuild(benchmark::State& state)
{
    // Both arguments are fixed for a run, so the session is built once and reused by all its
    // iterations.
    const bool asL = state.range(0) != 0;
    TChannelSession c(asL, state.range(1) != 0);
    toolpaths::ReadFrameEdits(c.frame);
    toolpaths::ReadBuilderSettings(c.frame, c.mirror, c.values);
    size_t points = 0;
    for (auto _ : state) {
        toolpaths::TToolpathBuildContext context{c.frame, *c.s, c.mirror, c.values, c.view, c.reporter};
        if (asL)
            toolpaths::CreateToolpathCollection_SHAPED_3D_Profile_L(context);
        else
            toolpaths::CreateToolpathCollection_SHAPED_3D_Profile_U(context);
        benchmark::DoNotOptimize(c.frame.FToolpathsCollection.data());
    }
    // Runs outside the timed loop; a path whose point list is null counts as 0.
    for (const auto& part : c.frame.FToolpathsCollection)
        for (const auto& t : part)
            points += t.visualToolpathsPoints ? t.visualToolpathsPoints->size() : 0;
    state.counters["walked_points"] = static_cast<double>(points);
}
// The product gives four runs: U simulation, U export, L simulation and L export.
BENCHMARK(BM_ProfileUBuild)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
