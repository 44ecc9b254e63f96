// The drilled saw program of NC1 pieces, byte for byte against the files in tests/fixtures/saw:
// the pieces are loaded and prepared as the open command does, nested by the profile layout
// nesting (saw blade cut layer, initial and final cuts), and built with the drill settings of
// DrillTestSupport.h and a tool table of 18 mm (T1, 1500 and 120, used 100 times) and 22 mm
// (T2 without speed and feed). With VLT_SAW_JOB_OUT set the programs are also written there.
//
//   i_beam_drill_normal: two IPE200 pieces with holes of 18 and 22 on U, V and O, normal
//     layout (strips);
//   u_channel_drill_down_full: a UPE160 lying "Down", full perimeter layout (face rectangles).
#include "BeamSessionKit.h"
#include "DrillTestSupport.h"

#include "export/ProgramText.h"
#include "export/SawJob.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/ExportFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = std::string(VLT_FIXTURES_DIR);

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TDrillGolden {
    const char* name;
    std::vector<const char*> files; // under nc1/
    const char* sheetType;
    bool fullLayout;
    bool uDown;
};

void PrintTo(const TDrillGolden& c, std::ostream* os) { *os << c.name; }

class SawDrillGolden : public ::testing::TestWithParam<TDrillGolden> {};

TEST_P(SawDrillGolden, ProgramIsTheFixtureFile)
{
    const TDrillGolden& c = GetParam();
    TDrillRig r;
    r.s.sheetWidth = 12000.0;
    r.s.sheetHeight = 1500.0;
    r.s.ARC_POINTS_DISTANCE = 1.0;
    r.s.MAX_TOLERANCE = 0.1;
    TSettingsMirror& m = r.mirror;
    m.chkOnlyProfileNesting = true;
    m.chckShapedContours = false;
    m.chckEnableCuttingLayer = true;
    m.rgCutLayerTool = 0;
    m.edKerfWidth = 4.0;
    m.chkInitalCut = true;
    m.chckFinalCut = true;
    m.chckSawBladePlasmaCutting = c.fullLayout;
    r.v.sawBladePlasmaCutting = c.fullLayout;
    r.v.gcode["G_BEAM_DRILL_POSITION"] = c.uDown ? "1" : "0";
    r.tools.Add(18, "1", 1500, 120, 100, 1000);
    r.tools.Add(22, "2", std::nullopt, std::nullopt, 0, 1000);

    TVltpPartLibrary library(&m);
    library.FreePartsContoursList();
    library.SetGeometryLoadingParameters(r.s.ARC_POINTS_DISTANCE, r.s.MAX_TOLERANCE, "MARKERS", "STRIPS");
    std::vector<std::string> files;
    for (const char* f : c.files)
        files.push_back(kFixtures + "/nc1/" + f);
    TOpenOptions options;
    options.profilesMode = true;
    options.sheetProfileType = c.sheetType;
    const TOpenOutcome loaded = LoadPartFiles(r.s, library, files, options);
    FinishOpenCommand(r.s, library);
    ASSERT_EQ(loaded.status, TOpenOutcome::Status::Loaded) << ::testing::PrintToString(r.reporter.Texts());
    PrepareParts(r.s, true, false, true, r.s.NESTING_TYPE);
    TBeamLayoutsHost host;
    const TBeamRunResult nesting = NestingBeamLayouts(r.s, &m, r.reporter, host);
    ASSERT_EQ(nesting.placed, static_cast<int>(files.size())) << ::testing::PrintToString(r.reporter.Texts());
    for (const int p : r.s.nestingOrderIndex)
        r.s.krajnjaTockaDesnoNESTING_X = std::max(r.s.krajnjaTockaDesnoNESTING_X, FrameBox(r.s, p).maxX);
    r.reporter.Clear();

    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_TRUE(r.reporter.Texts().empty()) << ::testing::PrintToString(r.reporter.Texts());
    const std::string program = LinesFileText(r.run.programLines);
    const std::string name = c.name;
    if (const char* out = std::getenv("VLT_SAW_JOB_OUT")) {
        std::filesystem::create_directories(out);
        WriteExportFile(std::string(out) + "/" + name + ".gcode", program);
    }
    EXPECT_EQ(program, FileBytes(kFixtures + "/saw/" + name + ".gcode"));
    library.FreePartsContoursList();
}

INSTANTIATE_TEST_SUITE_P(Saw, SawDrillGolden, ::testing::Values(
    TDrillGolden{"i_beam_drill_normal", {"i_beam_drill_holes_18_22.nc1", "i_beam_drill_holes_18_22.nc1"}, "I", false,
                 false},
    TDrillGolden{"u_channel_drill_down_full", {"u_channel_drill_holes_down.nc1"}, "U", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
