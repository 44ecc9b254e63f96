// The G-code export command of rectangular-tube and pipe layouts on the builders' tube and
// pipe layouts (TubeRig.h): the order of the paths handed over, their profile kind, the
// failures, and whole exports through the reference plug-in, read back from its record
// (<file>.abi.txt) and by LinuxCNC's rs274 (tests/support/rs274_check.py), also of a pipe
// made in the pipe designer, prepared and nested.
#include "tests/toolpaths/TubeRig.h"

#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/PostprocessorHandoff.h"
#include "simulation/ProfileGCodeExport.h"
#include "simulation/SimulationFrameCore.h"
#include "simulation/SimulationShow.h"
#include "simulation/TubePipeExportList.h"
#include "toolpaths/ToolpathEntry.h"

#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartPreparation.h"
#include "parttools/PipeLayout.h"
#include "parttools/PipeSlotList.h"
#include "parttools/TubeDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <tuple>
#include <vector>

using namespace simulation;
using K = toolpaths::TToolpathOrderSHAPED;

namespace fs = std::filesystem;

namespace {

class TTubeCursorView final : public toolpaths::TToolpathView {
public:
    void SetBusyCursor() override { busy = true; }
    void SetDefaultCursor() override { busy = false; }
    void DrawOpenGL() override { ++repaints; }
    bool busy = false;
    int repaints = 0;
};

// An inner contour x0 .. x1, y0 .. y1 of part p, drawn at layout x dx, in slot j of its lists.
void AddInnerSlot(tube::TRig& rig, int p, size_t j, double x0, double x1, double y0, double y1, double dx)
{
    auto drawn = tprig::Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, dx);
    auto kerf = tube::KerfOf(drawn);
    auto& contours = rig.s.partsContoursList[static_cast<size_t>(p)];
    contours.resize(std::max(contours.size(), j + 1));
    contours[j] = kerf;
    auto& copies = rig.s.partsContoursListCOPY[static_cast<size_t>(p)];
    copies.resize(std::max(copies.size(), j + 1));
    copies[j] = DeepCopyParts({{kerf}})[0][0];
    rig.s.partsIKContoursListExportDXF[static_cast<size_t>(p)][j] = true;
}

// Two kept parts with a deleted one between, built and handed to a frame core as the
// simulation window holds it; the export folder is a fresh temporary one.
struct TTubeExportRig {
    tube::TRig rig;
    TSimulationFrameCore core;
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TTubeCursorView view;
    std::string folder;

    // seamSlot: the first part also gets a slot across the seam of the development.
    explicit TTubeExportRig(bool pipe, bool innerContour = false, bool seamSlot = false) : rig(pipe)
    {
        rig.values.FTubeContourMode = innerContour ? 1 : 0;
        const int p0 = rig.AddPart(0.0);
        rig.AddPart(1100.0, false);
        const int p2 = rig.AddPart(2200.0);
        if (pipe) {
            // A long slot and a short one whose middle lies beyond the long one's but whose
            // end does not: the order by middle X and the order by largest X differ.
            for (const auto& [p, dx] : {std::pair{p0, 0.0}, std::pair{p2, 2200.0}}) {
                AddInnerSlot(rig, p, tube::cCount, 500, 900, 100, 140, dx);
                AddInnerSlot(rig, p, tube::cCount + 1, 720, 760, 200, 240, dx);
            }
            if (seamSlot)
                AddInnerSlot(rig, p0, tube::cCount + 2, 600, 640, tube::kPipePerimeter - 15,
                             tube::kPipePerimeter + 15, 0.0);
        }
        Finish(pipe);
    }
    // The parts of addParts instead of the rig's own.
    TTubeExportRig(bool pipe, const std::function<void(tube::TRig&)>& addParts) : rig(pipe)
    {
        addParts(rig);
        Finish(pipe);
    }
    void Finish(bool pipe)
    {
        rig.Build();
        static_cast<toolpaths::TToolpathFrame&>(core) = rig.frame;
        core.session = &rig.s;
        core.canSaveGcode = true;
        for (auto& r : core.FProfilesLayoutsParameters)
            r.profileCode = pipe ? "RO 114.3x4" : "RHS 100x50x4";
        char tmpl[] = "/tmp/vlt_tube_export_XXXXXX";
        folder = mkdtemp(tmpl);
        values = rig.values;
        values.simDefaultDirectory = folder;
        values.simFileName = "T-";
        values.simFileExtensionText = "gcode";
        values.gcodeHeader = "(Filename:)\nG21";
        values.gcodeEndOfProgram = "M30";
    }
    ~TTubeExportRig()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    TGCodeExportResult Run(TGCodeHandOff handOff)
    {
        TGCodeExportServices services{values, reporter, view, std::move(handOff)};
        return SavePostProcessor_RectTube_Pipe(core, services);
    }

    // Every way out: the normal cursor, the start button enabled, the points released, no
    // repaint.
    void ExpectClosed() const
    {
        EXPECT_FALSE(view.busy);
        EXPECT_FALSE(core.busyCursor);
        EXPECT_TRUE(core.btnStartSimulationEnabled);
        EXPECT_EQ(view.repaints, 0);
        for (const TGCodeToolpathArray& part : core.gCodeExportArray)
            for (const TGCodeToolpathType& t : part)
                EXPECT_TRUE(t.Points.empty());
    }
};

double LargestX(const TGCodeToolpathType& t)
{
    double x = 0.0;
    for (size_t i = 0; i < t.Points.size(); ++i)
        x = i == 0 ? t.Points[i].currTorchX : std::max(x, t.Points[i].currTorchX);
    return x;
}

bool IsOrderedByX(const TGCodeToolpathArray& paths)
{
    const auto rank = [](const TGCodeToolpathType& t) {
        return t.toolpathType == "Initial cut" ? 0 : t.toolpathType == "Final cut" ? 2 : 1;
    };
    for (size_t i = 1; i < paths.size(); ++i) {
        const int a = rank(paths[i - 1]), b = rank(paths[i]);
        if (a > b || (a == b && LargestX(paths[i - 1]) > LargestX(paths[i])))
            return false;
    }
    return true;
}

bool KeepsTheListOrder(const TGCodeToolpathArray& paths)
{
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i].cutOrderNo != static_cast<int>(i + 1))
            return false;
    return true;
}

struct TOrderCase {
    const char* name;
    bool pipeLayout;
    const char* currentTubeType; // the tube type of the current record
    bool orderedByX;
};
class TubePipeExportOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(TubePipeExportOrder, TheCurrentPartDecidesForEveryPart)
{
    const TOrderCase& c = GetParam();
    TTubeExportRig r(c.pipeLayout);
    // The deleted part's record: current without changing what the list builder reads.
    r.core.FCurPartIndex = 1;
    r.core.FProfilesLayoutsParameters[1].tubeType = c.currentTubeType;
    TGCodeArray handed;
    std::string file;
    const auto result = r.Run([&](TSimulationFrameCore&, const TGCodeArray& list, const std::string& f) {
        handed = list;
        file = f;
    });
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_EQ(file, r.folder + (c.pipeLayout ? "/T-RO114.3x4.gcode" : "/T-RHS100x50x4.gcode"));
    // The saved message counts the parts' markings, handed over as marking, not as cuts.
    EXPECT_EQ(r.reporter.Texts(),
              std::vector<std::string>{GCodeSavedText + file + "\r\n\r\n2" + MarkingPathsNoteText});
    ASSERT_EQ(handed.size(), 2u);
    bool someOrderChanged = false;
    for (size_t p = 0; p < handed.size(); ++p) {
        ASSERT_GE(handed[p].size(), 4u) << p;
        someOrderChanged = someOrderChanged || !KeepsTheListOrder(handed[p]);
        if (c.orderedByX)
            EXPECT_TRUE(IsOrderedByX(handed[p])) << "part " << p;
        else
            EXPECT_TRUE(KeepsTheListOrder(handed[p])) << "part " << p;
        for (const TGCodeToolpathType& t : handed[p]) {
            if (t.Points.empty()) {
                EXPECT_EQ(t.profileType, "") << t.toolpathType;
                continue;
            }
            EXPECT_EQ(t.profileType, "B");
            EXPECT_EQ(t.holeDiameter, MeasureHoleDiameter(t));
            if (t.toolpathExactType == K::toBO_U) {
                EXPECT_GT(t.holeDiameter, 0.0);
            }
        }
    }
    EXPECT_EQ(someOrderChanged, c.orderedByX); // the fixture's X order differs from the list's
    r.ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TubePipeExportOrder,
    ::testing::Values(TOrderCase{"PipeCurrentPipe", true, "Pipe", true},
                      TOrderCase{"PipeLayoutCurrentRectTube", true, "Rect.Tube", false},
                      TOrderCase{"PipeNotExactlyNamed", true, "pipe", false},
                      TOrderCase{"RectTube", false, "Rect.Tube", false},
                      TOrderCase{"RectTubeLayoutCurrentPipe", false, "Pipe", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TubePipeExportCommand, FailuresShowOnlyTheirErrorAndCloseTheExport)
{
    {
        SCOPED_TRACE("the hand-off raises");
        TTubeExportRig r(true);
        const auto result = r.Run([](TSimulationFrameCore&, const TGCodeArray&, const std::string&) {
            throw std::runtime_error("plug-in refused the data");
        });
        EXPECT_EQ(result.outcome, TGCodeExportOutcome::Failed);
        EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{"Error: plug-in refused the data"});
        EXPECT_FALSE(fs::exists(result.fileName));
        r.ExpectClosed();
    }
    {
        SCOPED_TRACE("no folder set");
        TTubeExportRig r(false);
        r.values.simDefaultDirectory = "  ";
        int handOffs = 0;
        const auto result = r.Run([&](TSimulationFrameCore&, const TGCodeArray&, const std::string&) { ++handOffs; });
        EXPECT_EQ(result.outcome, TGCodeExportOutcome::NoFolder);
        EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{NoDefaultDirectoryText});
        EXPECT_EQ(handOffs, 0);
    }
    {
        SCOPED_TRACE("the list fails: a part without its record");
        TTubeExportRig r(false);
        TNestingSession empty;
        r.core.session = &empty;
        int handOffs = 0;
        const auto result = r.Run([&](TSimulationFrameCore&, const TGCodeArray&, const std::string&) { ++handOffs; });
        EXPECT_EQ(result.outcome, TGCodeExportOutcome::ListFailed);
        ASSERT_EQ(r.reporter.Texts().size(), 1u);
        EXPECT_EQ(r.reporter.Texts()[0].rfind("Error: ", 0), 0u) << r.reporter.Texts()[0];
        EXPECT_EQ(handOffs, 0);
        r.ExpectClosed();
    }
    {
        SCOPED_TRACE("a profile code that would leave the folder");
        TTubeExportRig r(false);
        r.core.FProfilesLayoutsParameters[0].profileCode = "../../etc/x";
        r.core.FCurPartIndex = 0;
        std::string file;
        const auto result = r.Run([&](TSimulationFrameCore&, const TGCodeArray&, const std::string& f) { file = f; });
        EXPECT_EQ(result.outcome, TGCodeExportOutcome::Saved);
        EXPECT_EQ(fs::path(file).parent_path(), fs::path(r.folder));
        r.ExpectClosed();
    }
}

// ---- through the reference plug-in

std::map<std::string, std::string> ReadAbiRecord(const std::string& gcodeFile)
{
    std::map<std::string, std::string> fields;
    std::ifstream in(gcodeFile + ".abi.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

int Rs274CheckOf(const std::string& file)
{
    const std::string command = "/usr/bin/python3 " VLT_RS274_CHECK " '" + file + "'";
    return std::system(command.c_str());
}

TGCodeHandOff PlugInHandOff(const TSettingsDialogValues& v, const char* plugIn)
{
    return [&v, plugIn](TSimulationFrameCore& frame, const TGCodeArray& list, const std::string& file) {
        ExportToPostprocessorDLL_Rect_Tube_Pipe(frame, v, list, file, {plugIn, 7, {}});
    };
}

class TubePipeThroughThePlugIn : public ::testing::TestWithParam<bool> {};

TEST_P(TubePipeThroughThePlugIn, EveryPathArrivesAsBAndRs274ReadsTheProgram)
{
    const bool pipe = GetParam();
    TTubeExportRig r(pipe);
    r.core.FCurPartIndex = 0;
    r.core.FProfilesLayoutsParameters[0].profileCode = "A)\r\nM30"; // a header comment stays one
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    auto abi = ReadAbiRecord(result.fileName);
    EXPECT_EQ(abi["Calls"], "ClearDllData SetParameters SetToolpathCollection SetPostTemplates ExportGCodeToFile");
    EXPECT_EQ(abi["Settings.ProfileType"], "2");
    EXPECT_EQ(abi["Settings.ProfileSubType"], pipe ? "1" : "2");
    EXPECT_DOUBLE_EQ(std::stod(abi["Settings.RectTubeInnerWidth"]), r.core.FProfileWidth - 2 * tube::kT);
    const int paths = std::stoi(abi["ToolpathCount"]);
    EXPECT_GE(paths, 8);
    for (int i = 0; i < paths; ++i)
        EXPECT_EQ(abi["Toolpath[" + std::to_string(i) + "].ProfileType"], "2") << i;
    EXPECT_EQ(abi["Templates.HeaderText"], "(Filename: T-A__M30.gcode)\\r\\nG21\\r\\n");
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
    r.ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TubePipeThroughThePlugIn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Pipe") : std::string("RectTube"); });

// The feed moves of a program as LinuxCNC's rs274 reads them (X, Y and the rotary angle A of
// each STRAIGHT_FEED and ARC_FEED end), in runs of feed moves between two rapid moves;
// empty when rs274 cannot read the file. lo .. hi and ylo .. yhi are the X and Y the move
// passes through (an arc of the XY plane may reach beyond both its ends).
struct TFeedEnd {
    double x = 0.0, a = 0.0, lo = 0.0, hi = 0.0, y = 0.0, ylo = 0.0, yhi = 0.0;
};

// The range of one coordinate (X: along 0, Y: along pi / 2) of an arc of the XY plane from
// (x0, y0) to (x1, y1) about (cx, cy), counter-clockwise for a positive turn; an arc that
// ends where it starts is a full turn.
std::pair<double, double> ArcRange(double x0, double y0, double x1, double y1, double cx, double cy, int turn,
                                   bool alongY)
{
    const double r = std::hypot(x1 - cx, y1 - cy);
    const double e0 = alongY ? y0 : x0, e1 = alongY ? y1 : x1, c = alongY ? cy : cx;
    double lo = std::min(e0, e1), hi = std::max(e0, e1);
    double from = std::atan2(y0 - cy, x0 - cx), to = std::atan2(y1 - cy, x1 - cx);
    if (turn < 0)
        std::swap(from, to);
    double sweep = to - from;
    while (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    const double first = alongY ? std::numbers::pi / 2 : 0.0;
    for (const double at : {first, first + std::numbers::pi}) {
        double d = at - from;
        while (d < 0)
            d += 2 * std::numbers::pi;
        while (d >= 2 * std::numbers::pi)
            d -= 2 * std::numbers::pi;
        if (d <= sweep) {
            const double reach = c + r * (alongY ? std::sin(at) : std::cos(at));
            lo = std::min(lo, reach);
            hi = std::max(hi, reach);
        }
    }
    return {lo, hi};
}
std::vector<std::vector<TFeedEnd>> Rs274FeedRuns(const std::string& file)
{
    char tmpl[] = "/tmp/vlt_rs274_XXXXXX";
    const char* work = mkdtemp(tmpl);
    if (work == nullptr)
        return {};
    const std::string table = std::string(work) + "/empty.tbl";
    std::ofstream(table).close();
    // rs274 keeps its tool table in $HOME/.tool.mmap, truncated and mapped by every run: runs
    // side by side with one HOME kill each other (SIGBUS). This run gets its own.
    const std::string dir(work);
    const std::string command =
        "cd '" + dir + "' && HOME='" + dir + "' /usr/bin/rs274 -t '" + table + "' -g '" + file + "' 2>/dev/null";
    std::vector<std::vector<TFeedEnd>> runs;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[1024];
        bool rapid = true, xy = true;
        double atX = 0.0, atY = 0.0;
        while (std::fgets(line, sizeof line, out)) {
            const std::string text(line);
            const bool straight = text.find("STRAIGHT_FEED(") != std::string::npos;
            const bool arc = text.find("ARC_FEED(") != std::string::npos;
            const bool traverse = text.find("STRAIGHT_TRAVERSE(") != std::string::npos;
            if (text.find("SELECT_PLANE(") != std::string::npos)
                xy = text.find("CANON_PLANE_XY") != std::string::npos;
            if (traverse)
                rapid = true;
            if (!straight && !arc && !traverse)
                continue;
            std::vector<double> v;
            std::string args = text.substr(text.find('(') + 1);
            for (size_t at = 0; at < args.size();) {
                size_t used = 0;
                try {
                    v.push_back(std::stod(args.substr(at), &used));
                } catch (const std::exception&) {
                    break;
                }
                at += used;
                at = args.find_first_not_of(", ", at);
                if (at == std::string::npos || args[at] == ')')
                    break;
            }
            // STRAIGHT_TRAVERSE and STRAIGHT_FEED(x, y, z, a, b, c); ARC_FEED(first, second,
            // c1, c2, turn, axis end, a, b, c), first and second X and Y in the XY plane.
            if (traverse) {
                if (v.size() > 1) {
                    atX = v[0];
                    atY = v[1];
                }
                continue;
            }
            if (rapid)
                runs.emplace_back();
            rapid = false;
            const size_t a = straight ? 3 : 6;
            if (v.size() <= a)
                continue;
            TFeedEnd end{v[0], v[a], v[0], v[0], v[1], v[1], v[1]};
            if (arc && xy) {
                const int turn = static_cast<int>(v[4]);
                std::tie(end.lo, end.hi) = ArcRange(atX, atY, v[0], v[1], v[2], v[3], turn, false);
                std::tie(end.ylo, end.yhi) = ArcRange(atX, atY, v[0], v[1], v[2], v[3], turn, true);
            }
            runs.back().push_back(end);
            atX = v[0];
            atY = v[1];
        }
        if (pclose(out) != 0)
            runs.clear();
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return runs;
}

// The rotary angles of the feed moves, in the runs of Rs274FeedRuns.
std::vector<std::vector<double>> Rs274FeedAngleRuns(const std::string& file)
{
    std::vector<std::vector<double>> runs;
    for (const std::vector<TFeedEnd>& run : Rs274FeedRuns(file)) {
        runs.emplace_back();
        for (const TFeedEnd& e : run)
            runs.back().push_back(e.a);
    }
    return runs;
}

std::vector<double> Rs274FeedAngles(const std::string& file)
{
    std::vector<double> angles;
    for (const std::vector<double>& run : Rs274FeedAngleRuns(file))
        angles.insert(angles.end(), run.begin(), run.end());
    return angles;
}

// One turn of the end cut is one turn of the pipe: the development is drawn on the outer
// surface (pi D), and in the inner contour mode the torch still goes once round, not
// 360 x R / (R - t) degrees (387.1 for D 114.3, wall 4).
class PipeEndCutTurn : public ::testing::TestWithParam<bool> {};

TEST_P(PipeEndCutTurn, AnEndCutTurnsThePipeOnceInTheWrittenProgram)
{
    TTubeExportRig r(true, GetParam());
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const std::vector<double> angles = Rs274FeedAngles(result.fileName);
    ASSERT_FALSE(angles.empty()) << "rs274 read no feed move of " << result.fileName;
    double largest = 0.0;
    for (const double a : angles)
        largest = std::max(largest, std::abs(a));
    // The end cuts start at 0 and go once round; holes lie within one turn.
    EXPECT_NEAR(largest, 360.0, 0.01);
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

INSTANTIATE_TEST_SUITE_P(Contours, PipeEndCutTurn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Inner") : std::string("Outer"); });

// A slot across the seam of the development (y = pi D, face H of the pipe designer) is one
// path: the rotary axis turns on through the seam, past 360 degrees, and never jumps a turn
// back within one cut.
TEST(PipeSeam, ASlotAcrossTheSeamTurnsOnThroughIt)
{
    TTubeExportRig r(true, false, true);
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedAngleRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    double beyond = 0.0;
    for (const std::vector<double>& run : runs)
        for (size_t i = 0; i < run.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(std::abs(run[i] - run[i - 1]), 90.0) << "a jump within one cut at move " << i;
            }
            beyond = std::max(beyond, run[i]);
        }
    // The slot reaches 15 mm past the seam: 15 / 57.15 rad = 15.04 degrees past a turn.
    EXPECT_NEAR(beyond, 360.0 + 15.0 / (tube::kD / 2) * 57.29577951308232, 1.0);
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

// A designer part's bar run as the program makes it: the plasma torch as the cut layer's
// tool, a 3000 x 500 bar of the profile layouts type.
void SetUpDesignerBarRun(tube::TRig& rig)
{
    TNestingSession& s = rig.s;
    rig.mirror.rgCutLayerTool = 1;
    s.settingsMirror = &rig.mirror;
    s.reporter = &rig.reporter;
    s.IsBeamLayoutNestingType = true;
    s.sheetWidth = 3000;
    s.sheetHeight = 500;
}

// The part preparation and the profile layout nesting of the handed-off part; false (and
// the first message) when the run did not end or said something.
::testing::AssertionResult NestDesignerPartOnTheBar(tube::TRig& rig)
{
    TNestingSession& s = rig.s;
    PrepareParts(s, true, true, true, "PROFILES");
    class THost final : public TBeamLayoutsHost {} host;
    if (NestingBeamLayouts(s, &rig.mirror, rig.reporter, host).outcome != TBeamRunOutcome::Done)
        return ::testing::AssertionFailure() << "the bar run did not end";
    if (rig.reporter.Count() != 0)
        return ::testing::AssertionFailure() << rig.reporter.Texts()[0];
    s.settingsMirror = nullptr;
    return ::testing::AssertionSuccess();
}

// The lowest X of the program's feed moves: its initial end cut, where X along the piece
// starts.
double LowestFeedX(const std::vector<std::vector<TFeedEnd>>& runs)
{
    double lowest = 1e300;
    for (const auto& run : runs)
        for (const TFeedEnd& f : run)
            lowest = std::min(lowest, f.x);
    return lowest;
}

// An outline's box, its X moved along the piece by `along`.
struct TOutlineBox {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
};
TOutlineBox OutlineBoxAlong(const TockePatternsLayouts& outline, double along)
{
    TOutlineBox b;
    for (const TTocka& q : outline) {
        b.x0 = std::min(b.x0, q.X + along);
        b.x1 = std::max(b.x1, q.X + along);
        b.y0 = std::min(b.y0, q.Y);
        b.y1 = std::max(b.y1, q.Y);
    }
    return b;
}

// A pipe made in the designer: the designer flags its two open end cuts as the face outer
// contours, not a closed face outline. A hole on face U, one on face H across the seam and a
// slot on face U, placed by the designer's slot frame, "Create layout", the preparation and
// the profile layout nesting: every cut is in the written program at its X and its angle
// round the pipe.
TEST(PipeDesignerPart, EveryHoleAndSlotIsCutAtItsPlace)
{
    constexpr double deg = 180.0 / std::numbers::pi, slack = tube::kKerf + 0.5;
    std::vector<TockePatternsLayouts> outlines;
    double shiftX = 0.0, shiftY = 0.0, circumference = 0.0, drawnStartX = 0.0;
    TTubeExportRig r(true, [&](tube::TRig& rig) {
        TNestingSession& s = rig.s;
        SetUpDesignerBarRun(rig);
        TPipeDesign design;
        TPipePreviewFields preview;
        TPipeLayoutInputs in;
        in.diameter = tube::kD;
        in.thickness = tube::kT;
        in.kerfWidth = tube::kKerf;
        ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview).computed);
        circumference = design.layoutContoursDraw.LeftCutPoints.back().Y;
        TPipeSlotList list;
        TSlotFrameFields frame;
        frame.isPipeLayout = true;
        frame.canDrill = true;
        frame.pipeDiameter = in.diameter;
        // centre along, across, length, height, radius: holes d 20, a slot 40 x 20.
        const std::vector<std::pair<int, TSlotInputs>> made = {{PipeSectionU, {150, 0, 0, 0, 10, 0}},
                                                               {PipeSectionH1, {250, 0, 0, 0, 10, 0}},
                                                               {PipeSectionU, {350, 20, 40, 0, 10, 0}}};
        for (const auto& [section, inputs] : made) {
            list.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview,
                           tube::kKerf, in.length, design.sectors);
            list.currentSectionPlacement = section;
            list.CalculateNPRectanglesNPPoints_DSTV(frame);
            TockePatternsLayouts outline;
            ASSERT_EQ(KreirajSlot(frame, inputs, outline), "");
            ASSERT_FALSE(list.Add(outline, PipePlacementDSTV).misplaced) << section;
            design.slotsDraw = list.slotsDraw;
            ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview).computed);
        }
        ASSERT_EQ(list.CreateLayoutRefusal(), "");
        for (const TSlot& slot : design.slotsDraw)
            outlines.push_back(slot.slotPoints);
        const TTocka drawnStart = design.layoutContoursDraw.LeftCutPoints.front();
        ASSERT_EQ(CreatePipeLayout(s, &rig.mirror, design, true, false, in.length, {}), TPipeCreateResult::Added);
        ASSERT_TRUE(NestDesignerPartOnTheBar(rig));
        // Where the nesting put the part: its left cut moved with it.
        const TTocka placedStart = s.partsContoursListCOPY[0][1]->First();
        shiftX = placedStart.X - drawnStart.X;
        shiftY = placedStart.Y - drawnStart.Y;
        drawnStartX = drawnStart.X;
        // The part's record as ".nc" builds it from the designer's dimensions.
        SimulationLayoutRecords(s, rig.frame.FProfilesLayoutsParameters);
        ASSERT_FALSE(rig.frame.FProfilesLayoutsParameters.empty());
    });
    ASSERT_EQ(outlines.size(), 3u);
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    // The program's X runs along the piece from its initial end cut, the lowest X cut.
    const double along = LowestFeedX(runs) - drawnStartX;
    const double R = tube::kD / 2;
    // The faces round the pipe: U 45 to 135 degrees, H 315 to 360 and on past the seam.
    const std::vector<std::pair<double, double>> faces = {{45, 135}, {315, 405}, {45, 135}};
    for (size_t i = 0; i < outlines.size(); ++i) {
        const TOutlineBox box = OutlineBoxAlong(outlines[i], along);
        const double x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
        const double middle = (y0 + y1) / 2 / R * deg;
        EXPECT_GT(middle, faces[i].first) << i;
        EXPECT_LT(middle, faces[i].second) << i;
        // A cut run: every move within the outline's box, X along the piece and A round the
        // pipe from the end cuts' zero (y / R).
        const auto within = [&](const std::vector<TFeedEnd>& run) {
            return run.size() > 3 && std::all_of(run.begin(), run.end(), [&](const TFeedEnd& e) {
                       return e.x >= x0 - slack && e.x <= x1 + slack && e.a >= (y0 - slack) / R * deg &&
                              e.a <= (y1 + slack) / R * deg;
                   });
        };
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), within), 1)
            << "outline " << i << ": x " << x0 << " .. " << x1 << ", y " << y0 << " .. " << y1 << " (nested "
            << shiftX << ", " << shiftY << "; circumference " << circumference << ")";
    }
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

// The rig's tube (kW x kH, corner kR, wall kT) in the tube designer, its preview worked out:
// the frame then holds the faces a slot is placed on.
void DesignRigTube(tube::TRig& rig, TTubeDesign& design, TSlotFrameFields& frame)
{
    TTubePreviewFields preview;
    TTubeDesignInputs in;
    in.width = tube::kW;
    in.height = tube::kH;
    in.radius = tube::kR;
    in.thickness = tube::kT;
    ASSERT_TRUE(design.CalcLayoutPreview(rig.s, in, preview, frame).computed);
}

// "Create layout" of the design (copies times), the parts nested on the bar; drawnStartX:
// the lowest X of the drawn outline.
void CreateAndNestTube(tube::TRig& rig, TTubeDesign& design, double& drawnStartX, int copies = 1)
{
    TCreatedPart part;
    ASSERT_EQ(design.BuildTubePart(true, part), "");
    part.sessionFields = [](TNestingSession& x) { SetTubePartSessionFields(x, false); };
    drawnStartX = design.layoutMainContour.front().X;
    for (const TTocka& q : design.layoutMainContour)
        drawnStartX = std::min(drawnStartX, q.X);
    for (int i = 0; i < copies; ++i)
        ASSERT_EQ(HandOffCreatedPart(rig.s, TubePartItemName, part, {}), THandOffResult::Added);
    ASSERT_TRUE(NestDesignerPartOnTheBar(rig));
}

// A rectangular tube made in the tube designer: like the pipe designer, it flags its open
// cut curves as the face outer contours. A hole on face U, one on face V and a slot on face
// U, "Create layout", the preparation and the profile layout nesting: every cut is in the
// written program at its X along the piece, on its own face, the tube standing at that
// face's angle while it is cut.
TEST(TubeDesignerPart, EveryHoleAndSlotIsCutAtItsPlace)
{
    constexpr double slack = tube::kKerf + 0.5;
    std::vector<TockePatternsLayouts> outlines;
    double drawnStartX = 0.0;
    TTubeExportRig r(false, [&](tube::TRig& rig) {
        TNestingSession& s = rig.s;
        SetUpDesignerBarRun(rig);
        rig.mirror.edKerfWidth = tube::kKerf;
        TTubeDesign design;
        TSlotFrameFields frame;
        ASSERT_NO_FATAL_FAILURE(DesignRigTube(rig, design, frame));
        // centre along, across, length, height, radius: holes d 10, a slot 40 x 10.
        const std::vector<std::pair<int, TSlotInputs>> made = {
            {FaceU, {150, 20, 0, 0, 5, 0}}, {FaceV, {250, 45, 0, 0, 5, 0}}, {FaceU, {350, 20, 40, 0, 5, 0}}};
        for (const auto& [face, inputs] : made) {
            design.slotList.currentSectionPlacement = face;
            design.slotList.CalculateNPRectanglesNPPoints(frame);
            TockePatternsLayouts outline;
            ASSERT_EQ(KreirajSlot(frame, inputs, outline), "");
            ASSERT_FALSE(design.slotList.Add(outline).misplaced) << face;
            outlines.push_back(outline);
        }
        ASSERT_NO_FATAL_FAILURE(CreateAndNestTube(rig, design, drawnStartX));
        // The part's record as ".nc" builds it from the designer's dimensions.
        SimulationLayoutRecords(s, rig.frame.FProfilesLayoutsParameters);
        ASSERT_FALSE(rig.frame.FProfilesLayoutsParameters.empty());
    });
    ASSERT_EQ(outlines.size(), 3u);
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    const double along = LowestFeedX(runs) - drawnStartX;
    // The angle of each cut's run (-1 when there is not exactly one run at its place).
    std::vector<double> angles;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const TOutlineBox box = OutlineBoxAlong(outlines[i], along);
        const double x0 = box.x0, x1 = box.x1;
        // A cut run (a hole on a flat face may be one lead-in move and one full arc): every
        // move within the outline's X range along the piece.
        const auto within = [&](const std::vector<TFeedEnd>& run) {
            return run.size() >= 2 && std::all_of(run.begin(), run.end(), [&](const TFeedEnd& e) {
                       return e.x >= x0 - slack && e.x <= x1 + slack;
                   });
        };
        const auto found = std::find_if(runs.begin(), runs.end(), within);
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), within), 1) << "outline " << i << ": x " << x0 << " .. " << x1;
        angles.push_back(found == runs.end() ? -1.0 : found->front().a);
        // Each cut on a flat face is cut without turning the tube.
        if (found != runs.end()) {
            for (const TFeedEnd& e : *found)
                EXPECT_NEAR(e.a, found->front().a, 1e-6) << "outline " << i << " x " << e.x;
        }
    }
    // Both on face U: one angle; face V, the next face of the designer's development, a
    // quarter turn from it.
    EXPECT_NEAR(angles[0], angles[2], 1e-6);
    EXPECT_NEAR(std::fmod(std::abs(angles[1] - angles[0]), 180.0), 90.0, 1e-6)
        << "face U at " << angles[0] << ", face V at " << angles[1];
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

// ---- the size of a designer's hole in the cut

// The plasma torch as the cut layer's tool with the cut path layer on and the rig's kerf:
// the settings under which the torch path of an opening lies half the kerf inside its
// drawn edge, so that the opening is cut at the size drawn.
void SetUpPlasmaKerf(tube::TRig& rig)
{
    SetUpDesignerBarRun(rig);
    rig.mirror.chckEnableCuttingLayer = true;
    rig.mirror.edKerfWidth = tube::kKerf;
}

// One opening made in the pipe designer on face U, through "Create layout", the preparation
// and the nesting; its drawn outline and the lowest drawn X of the piece.
void MakePipeWithOpening(tube::TRig& rig, const TSlotInputs& inputs, TockePatternsLayouts& outline, double& drawnStartX)
{
    TNestingSession& s = rig.s;
    SetUpPlasmaKerf(rig);
    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeLayoutInputs in;
    in.diameter = tube::kD;
    in.thickness = tube::kT;
    in.kerfWidth = tube::kKerf;
    ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview).computed);
    TPipeSlotList list;
    TSlotFrameFields frame;
    frame.isPipeLayout = true;
    frame.canDrill = true;
    frame.pipeDiameter = in.diameter;
    list.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview, tube::kKerf,
                   in.length, design.sectors);
    list.currentSectionPlacement = PipeSectionU;
    list.CalculateNPRectanglesNPPoints_DSTV(frame);
    ASSERT_EQ(KreirajSlot(frame, inputs, outline), "");
    ASSERT_FALSE(list.Add(outline, PipePlacementDSTV).misplaced);
    design.slotsDraw = list.slotsDraw;
    ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview).computed);
    ASSERT_EQ(design.slotsDraw.size(), 1u);
    outline = design.slotsDraw[0].slotPoints;
    drawnStartX = design.layoutContoursDraw.LeftCutPoints.front().X;
    ASSERT_EQ(CreatePipeLayout(s, &rig.mirror, design, true, false, in.length, {}), TPipeCreateResult::Added);
    ASSERT_TRUE(NestDesignerPartOnTheBar(rig));
    SimulationLayoutRecords(s, rig.frame.FProfilesLayoutsParameters);
    ASSERT_FALSE(rig.frame.FProfilesLayoutsParameters.empty());
}

// The same in the rectangular tube designer.
void MakeTubeWithOpening(tube::TRig& rig, const TSlotInputs& inputs, TockePatternsLayouts& outline, double& drawnStartX)
{
    TNestingSession& s = rig.s;
    SetUpPlasmaKerf(rig);
    TTubeDesign design;
    TSlotFrameFields frame;
    ASSERT_NO_FATAL_FAILURE(DesignRigTube(rig, design, frame));
    design.slotList.currentSectionPlacement = FaceU;
    design.slotList.CalculateNPRectanglesNPPoints(frame);
    ASSERT_EQ(KreirajSlot(frame, inputs, outline), "");
    ASSERT_FALSE(design.slotList.Add(outline).misplaced);
    ASSERT_NO_FATAL_FAILURE(CreateAndNestTube(rig, design, drawnStartX));
    SimulationLayoutRecords(s, rig.frame.FProfilesLayoutsParameters);
    ASSERT_FALSE(rig.frame.FProfilesLayoutsParameters.empty());
}

struct TOpeningSizeCase {
    const char* name;
    bool pipe;
    TSlotInputs inputs;   // centre along, across, length, height, radius
    double drawnAlong;    // the opening's drawn extent along the piece
    double postHole;      // the hole diameter the post-processor is told (0: not a hole)
};
void PrintTo(const TOpeningSizeCase& c, std::ostream* os) { *os << c.name; }
class DesignerOpeningSize : public ::testing::TestWithParam<TOpeningSizeCase> {};

// A hole of d 22 and a slot 40 long made in the designers at kerf 2 with the plasma torch:
// in the written program, as rs274 reads it, the torch path of the opening spans the drawn
// extent less one kerf along the piece (half a kerf inside on either side), so the cut
// opening has the size drawn; the post-processor is told the drawn hole diameter.
TEST_P(DesignerOpeningSize, TheTorchRunsHalfAKerfInsideTheDrawnEdge)
{
    const TOpeningSizeCase& c = GetParam();
    TockePatternsLayouts outline;
    double drawnStartX = 0.0;
    TTubeExportRig r(c.pipe, [&](tube::TRig& rig) {
        if (c.pipe)
            MakePipeWithOpening(rig, c.inputs, outline, drawnStartX);
        else
            MakeTubeWithOpening(rig, c.inputs, outline, drawnStartX);
    });
    ASSERT_FALSE(outline.empty());
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    const TOutlineBox box = OutlineBoxAlong(outline, LowestFeedX(runs) - drawnStartX);
    ASSERT_NEAR(box.x1 - box.x0, c.drawnAlong, 0.05);
    // The opening's run: every move within its drawn X range along the piece.
    const double slack = tube::kKerf + 0.5;
    const auto within = [&](const std::vector<TFeedEnd>& run) {
        return run.size() >= 2 && std::all_of(run.begin(), run.end(), [&](const TFeedEnd& e) {
                   return e.x >= box.x0 - slack && e.x <= box.x1 + slack;
               });
    };
    ASSERT_EQ(std::count_if(runs.begin(), runs.end(), within), 1);
    const auto& run = *std::find_if(runs.begin(), runs.end(), within);
    double lo = 1e300, hi = -1e300;
    for (const TFeedEnd& e : run) {
        lo = std::min(lo, e.lo);
        hi = std::max(hi, e.hi);
    }
    EXPECT_NEAR(hi - lo, c.drawnAlong - tube::kKerf, 0.1) << "torch X " << lo << " .. " << hi;
    // The piece's X zero is found from its lowest cut, to within half a kerf.
    EXPECT_NEAR((hi + lo) / 2, (box.x0 + box.x1) / 2, tube::kKerf / 2 + 0.1);
    // What the post-processor is told.
    auto abi = ReadAbiRecord(result.fileName);
    std::vector<double> holes;
    for (int i = 0; i < std::stoi(abi["ToolpathCount"]); ++i)
        if (const double d = std::stod(abi["Toolpath[" + std::to_string(i) + "].HoleDiameter"]); d > 0.0)
            holes.push_back(d);
    EXPECT_EQ(holes, c.postHole > 0.0 ? std::vector<double>{c.postHole} : std::vector<double>{});
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, DesignerOpeningSize,
    ::testing::Values(TOpeningSizeCase{"TubeHole22", false, {150, 25, 0, 0, 11, 0}, 22.0, 22.0},
                      TOpeningSizeCase{"TubeSlot40", false, {250, 25, 40, 0, 11, 0}, 40.0, 0.0},
                      TOpeningSizeCase{"PipeHole22", true, {150, 0, 0, 0, 11, 0}, 22.0, 22.0},
                      TOpeningSizeCase{"PipeSlot40", true, {250, 20, 40, 0, 11, 0}, 40.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- where a designer tube's holes and end cuts are in the program

// The flat width of a face of the rig's tube: U and O the height's sides, V and H the width's.
double FlatWidthOf(int face)
{
    return face == FaceU || face == FaceO ? tube::kH - 2 * tube::kR : tube::kW - 2 * tube::kR;
}

// The rig's tube designed with the plasma torch at the rig's kerf in the given contour mode,
// the holes made on their faces, "Create layout" and the nesting; the drawn outlines and the
// lowest drawn X.
void MakeTubeWithHoles(tube::TRig& rig, bool inner, const std::vector<std::pair<int, TSlotInputs>>& holes,
                       std::vector<TockePatternsLayouts>& outlines, double& drawnStartX, int copies = 1)
{
    SetUpPlasmaKerf(rig);
    rig.values.FTubeContourMode = inner ? 1 : 0;
    TTubeDesign design;
    TSlotFrameFields frame;
    ASSERT_NO_FATAL_FAILURE(DesignRigTube(rig, design, frame));
    for (const auto& [face, inputs] : holes) {
        design.slotList.currentSectionPlacement = face;
        design.slotList.CalculateNPRectanglesNPPoints(frame);
        TockePatternsLayouts outline;
        ASSERT_EQ(KreirajSlot(frame, inputs, outline), "");
        ASSERT_FALSE(design.slotList.Add(outline).misplaced) << face;
        outlines.push_back(outline);
    }
    ASSERT_NO_FATAL_FAILURE(CreateAndNestTube(rig, design, drawnStartX, copies));
    SimulationLayoutRecords(rig.s, rig.frame.FProfilesLayoutsParameters);
    ASSERT_FALSE(rig.frame.FProfilesLayoutsParameters.empty());
}

// The runs of a program that cut at one X: the end cuts, by their X.
std::vector<std::vector<TFeedEnd>> EndCutRuns(const std::vector<std::vector<TFeedEnd>>& runs)
{
    std::vector<std::vector<TFeedEnd>> ends;
    for (const auto& run : runs)
        if (run.size() > 2 && std::all_of(run.begin(), run.end(), [&](const TFeedEnd& e) {
                return std::abs(e.lo - run.front().x) < 1e-6 && std::abs(e.hi - run.front().x) < 1e-6;
            }))
            ends.push_back(run);
    std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.front().x < b.front().x; });
    return ends;
}

// The Y extent of the moves of a run at angle a (modulo a turn); 0 when none is.
double YExtentAt(const std::vector<TFeedEnd>& run, double a)
{
    double from = 1e300, to = -1e300;
    for (const TFeedEnd& e : run)
        if (std::abs(std::remainder(e.a - a, 360.0)) < 1e-6) {
            from = std::min(from, e.y);
            to = std::max(to, e.y);
        }
    return to >= from ? to - from : 0.0;
}

struct THolePlaceCase {
    const char* name;
    bool inner;        // the inner contour mode
    int face;          // the designer's face
    TSlotInputs hole;  // centre along, across, length, height, radius
    int pieces = 1;    // copies nested on the bar (the second at an odd position)
};
void PrintTo(const THolePlaceCase& c, std::ostream* os) { *os << c.name; }
class DesignerTubeHolePlace : public ::testing::TestWithParam<THolePlaceCase> {};

// A hole made in the tube designer is cut where it was drawn. Along the tube: its centre's X
// in the program, from the initial end cut's X, is the drawn centre's distance from the
// drawn initial cut. Across: the tube stands with the hole's face under the torch (the angle
// at which the end cuts run over a flat of that face's width), and the torch's Y at the
// hole's centre is its distance on the flat face from the face's middle (on a flat face the
// distance on the surface) as the designer placed it. Both within
// 0.05 mm, in either contour mode (the development is drawn on the outer surface; the inner
// one has shorter corners but the same flat faces).
TEST_P(DesignerTubeHolePlace, TheHoleIsCutWhereItWasDrawn)
{
    const THolePlaceCase& c = GetParam();
    std::vector<TockePatternsLayouts> outlines;
    double drawnStartX = 0.0;
    TTubeExportRig r(false, [&](tube::TRig& rig) {
        MakeTubeWithHoles(rig, c.inner, {{c.face, c.hole}}, outlines, drawnStartX, c.pieces);
    });
    ASSERT_EQ(outlines.size(), 1u);
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    const auto ends = EndCutRuns(runs);
    ASSERT_EQ(ends.size(), 2u * static_cast<size_t>(c.pieces));
    for (size_t piece = 0; piece < static_cast<size_t>(c.pieces); ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece + 1));
        const TOutlineBox drawn = OutlineBoxAlong(outlines[0], ends[2 * piece].front().x - drawnStartX);
        // The hole's run (a full arc, with or without a lead): every move within its drawn X
        // range.
        const double slack = tube::kKerf + 0.5;
        const auto within = [&](const std::vector<TFeedEnd>& run) {
            return !run.empty() && std::all_of(run.begin(), run.end(), [&](const TFeedEnd& e) {
                       return e.lo >= drawn.x0 - slack && e.hi <= drawn.x1 + slack;
                   });
        };
        ASSERT_EQ(std::count_if(runs.begin(), runs.end(), within), 1);
        const auto& run = *std::find_if(runs.begin(), runs.end(), within);
        double lo = 1e300, hi = -1e300, ylo = 1e300, yhi = -1e300;
        for (const TFeedEnd& e : run) {
            lo = std::min(lo, e.lo);
            hi = std::max(hi, e.hi);
            ylo = std::min(ylo, e.ylo);
            yhi = std::max(yhi, e.yhi);
            EXPECT_NEAR(e.a, run.front().a, 1e-6) << "a hole on a flat face is cut without turning the tube";
        }
        EXPECT_NEAR((lo + hi) / 2, (drawn.x0 + drawn.x1) / 2, 0.05) << "along: torch X " << lo << " .. " << hi;
        // The development runs round the tube as the torch's Y runs over each face; the
        // designer measures across on faces U and V from their first edge, on O and H from
        // their last.
        const double fromMiddle = c.hole.centerY - FlatWidthOf(c.face) / 2;
        EXPECT_NEAR((ylo + yhi) / 2, c.face == FaceU || c.face == FaceV ? fromMiddle : -fromMiddle, 0.05)
            << "across: torch Y " << ylo << " .. " << yhi;
        for (const size_t e : {2 * piece, 2 * piece + 1})
            EXPECT_NEAR(YExtentAt(ends[e], run.front().a), FlatWidthOf(c.face), 2.0)
                << "the end cut at " << ends[e].front().x << " at the hole's angle " << run.front().a;
    }
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, DesignerTubeHolePlace,
    ::testing::Values(THolePlaceCase{"U", false, FaceU, {150, 12, 0, 0, 5, 0}},
                      THolePlaceCase{"V", false, FaceV, {250, 15, 0, 0, 5, 0}},
                      THolePlaceCase{"O", false, FaceO, {350, 28, 0, 0, 5, 0}},
                      THolePlaceCase{"H", false, FaceH, {420, 75, 0, 0, 5, 0}},
                      THolePlaceCase{"InnerU", true, FaceU, {150, 12, 0, 0, 5, 0}},
                      THolePlaceCase{"InnerV", true, FaceV, {250, 15, 0, 0, 5, 0}},
                      THolePlaceCase{"InnerH", true, FaceH, {420, 75, 0, 0, 5, 0}},
                      THolePlaceCase{"TwoPiecesV", false, FaceV, {250, 15, 0, 0, 5, 0}, 2},
                      THolePlaceCase{"TwoPiecesO", false, FaceO, {350, 28, 0, 0, 5, 0}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class DesignerTubeEndCut : public ::testing::TestWithParam<bool> {};

// The tube designer draws each end cut in pieces (a face and a corner each). In the program
// each end is cut once, by one run at its X, a designed length and a kerf from the other,
// and that run turns the tube once round (360 degrees, never back) and crosses every flat
// face whole: at each quarter turn the torch's Y runs over the full flat width of the face
// under it.
TEST_P(DesignerTubeEndCut, EachEndIsCutOnceAndOnceRound)
{
    const bool inner = GetParam();
    std::vector<TockePatternsLayouts> outlines;
    double drawnStartX = 0.0;
    TTubeExportRig r(false, [&](tube::TRig& rig) {
        MakeTubeWithHoles(rig, inner, {{FaceV, {250, 45, 0, 0, 5, 0}}}, outlines, drawnStartX);
    });
    r.core.FCurPartIndex = 0;
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FILE));
    ASSERT_EQ(result.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(r.reporter.Texts());
    const auto runs = Rs274FeedRuns(result.fileName);
    ASSERT_FALSE(runs.empty()) << "rs274 read no feed move of " << result.fileName;
    const auto ends = EndCutRuns(runs);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(std::abs(ends[1].front().x - ends[0].front().x), TTubeDesignInputs{}.length + tube::kKerf, 0.05);
    for (const auto& end : ends) {
        const double x = end.front().x;
        double turned = 0.0;
        for (size_t i = 1; i < end.size(); ++i) {
            const double step = end[i].a - end[i - 1].a;
            turned += std::abs(step);
            EXPECT_GE(step * (end.back().a - end.front().a), 0.0)
                << "the end cut at " << x << " turns back at move " << i;
        }
        EXPECT_NEAR(turned, 360.0, 1e-6) << "the end cut at " << x;
        EXPECT_NEAR(std::abs(end.back().a - end.front().a), 360.0, 1e-6) << "the end cut at " << x;
        // Face V stands at 0 degrees (the hole's face), U and O a quarter turn from it.
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_GE(YExtentAt(end, 90.0 * quarter), FlatWidthOf(quarter % 2 == 0 ? FaceV : FaceU))
                << "the end cut at " << x << " at " << 90 * quarter << " degrees";
    }
    EXPECT_EQ(Rs274CheckOf(result.fileName), 0);
}

INSTANTIATE_TEST_SUITE_P(Contours, DesignerTubeEndCut, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Inner") : std::string("Outer"); });

TEST(TubePipeThroughThePlugIn, AFailingPlugInWritesNothing)
{
    TTubeExportRig r(false);
    const auto result = r.Run(PlugInHandOff(r.values, VLT_POSTPROCESSOR_FAILING_FILE));
    EXPECT_EQ(result.outcome, TGCodeExportOutcome::Failed);
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{"Error: PPDLL_ClearDllData failed."});
    EXPECT_FALSE(fs::exists(result.fileName));
    r.ExpectClosed();
}

// Tubes of two sections and a pipe made one after the other in the designers, each through
// "Create layout": the records ".nc" and the simulation work from describe every part by its
// own design, not by the one made last.
TEST(DesignerRecords, EachCreatedPartKeepsItsOwnSection)
{
    TNestingSession s;
    TSettingsMirror mirror;
    s.settingsMirror = &mirror;
    struct TTube {
        double width, height, radius, thickness, length;
    };
    const TTube tubes[] = {{100, 50, 5, 3, 500}, {120, 80, 8, 4, 900}};
    for (const TTube& t : tubes) {
        TTubeDesign design;
        TTubePreviewFields preview;
        TSlotFrameFields frame;
        TTubeDesignInputs in;
        in.width = t.width;
        in.height = t.height;
        in.radius = t.radius;
        in.thickness = t.thickness;
        in.length = t.length;
        ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview, frame).computed);
        TCreatedPart part;
        ASSERT_EQ(design.BuildTubePart(true, part), "");
        ASSERT_EQ(HandOffCreatedPart(s, TubePartItemName, part, {}), THandOffResult::Added);
    }
    TPipeDesign pipe;
    TPipePreviewFields preview;
    TPipeLayoutInputs in;
    in.diameter = 60.0;
    in.thickness = 2.5;
    in.length = 700.0;
    ASSERT_TRUE(pipe.CalcLayoutPreview(s, in, preview).computed);
    ASSERT_EQ(CreatePipeLayout(s, &mirror, pipe, true, false, in.length, {}), TPipeCreateResult::Added);

    simulation3d::TProfilesLayoutsParameters records;
    SimulationLayoutRecords(s, records);
    ASSERT_EQ(records.size(), 3u);
    for (size_t p = 0; p < 2; ++p) {
        const TTube& t = tubes[p];
        const simulation3d::TProfileLayoutParameters& r = records[p];
        EXPECT_EQ(r.profileType, "B") << p;
        EXPECT_EQ(r.tubeType, "Rect.Tube") << p;
        EXPECT_DOUBLE_EQ(r.profileWidth, t.width) << p;
        EXPECT_DOUBLE_EQ(r.profileHeight, t.height) << p;
        EXPECT_DOUBLE_EQ(r.edgeRadius, t.radius) << p;
        EXPECT_DOUBLE_EQ(r.pipeTubeThickness, t.thickness) << p;
        EXPECT_DOUBLE_EQ(r.profileLength, t.length) << p;
    }
    EXPECT_EQ(records[2].tubeType, "Pipe");
    EXPECT_DOUBLE_EQ(records[2].pipeDiameter, 60.0);
    EXPECT_DOUBLE_EQ(records[2].profileWidth, 60.0);
    EXPECT_DOUBLE_EQ(records[2].pipeTubeThickness, 2.5);
    EXPECT_DOUBLE_EQ(records[2].profileLength, 700.0);
    // The layout values of the export names: each tube's corner arc (pi r / 2, to 3
    // decimals) and the pipe's circumference.
    EXPECT_DOUBLE_EQ(s.designerParts[0].layoutValue, 7.854);
    EXPECT_DOUBLE_EQ(s.designerParts[1].layoutValue, 12.566);
    EXPECT_NEAR(s.designerParts[2].layoutValue, 188.4956, 1e-4);
}


} // namespace
