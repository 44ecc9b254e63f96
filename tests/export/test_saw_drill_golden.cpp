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

#include "canvas/AreaReport.h"

#include "export/DxfLayoutWriters.h"
#include "export/ProgramText.h"
#include "export/SawJob.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/ExportFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A job folder for the outside check (saw_drill_check.py) under $VLT_SAW_JOB_OUT/<name>:
// manifest.json, the layout DXF (when one is written) and the program in G-CODE/. Without
// the variable, or for a job the check does not read, a temporary folder removed again.
class TJobFolder {
public:
    explicit TJobFolder(const std::string& name, bool checked = true)
    {
        const char* out = std::getenv("VLT_SAW_JOB_OUT");
        keep_ = out != nullptr && checked;
        folder_ = (keep_ ? std::filesystem::path(out) : std::filesystem::temp_directory_path()) / ("job_" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "G-CODE");
    }
    ~TJobFolder()
    {
        if (!keep_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    TJobFolder(const TJobFolder&) = delete;
    TJobFolder& operator=(const TJobFolder&) = delete;
    std::string LayoutFile() const { return (folder_ / "layout.dxf").string(); }
    // The manifest of the job's pieces (files[p] the NC1 file of part p) and the program.
    void Write(const TNestingSession& s, const TSawJobRun& run, const std::vector<std::string>& files,
               double kerf) const
    {
        std::string pieces;
        for (const int32_t p : run.jobPieceOrder) {
            const TProfileLayoutParameters& record = JobPieceRecord(s, p);
            pieces += std::string(pieces.empty() ? "" : ", ") + "{\"file\": \"" + files.at(static_cast<size_t>(p))
                      + "\", \"mark\": \"" + record.profilePieceMarkCode + "\", \"length\": "
                      + FixedNumber(record.profileLength, 2) + "}";
        }
        WriteExportFile((folder_ / "manifest.json").string(),
                        "{\"profile_type\": \"" + run.jobProfile.profileType + "\", \"kerf\": " + FixedNumber(kerf, 2)
                            + ", \"pieces\": [" + pieces + "]}\n");
        WriteExportFile((folder_ / "G-CODE" / "job.gcode").string(), LinesFileText(run.programLines));
    }

private:
    std::filesystem::path folder_;
    bool keep_ = false;
};

// NC1 pieces on a 12 m bar: the saw cut layer (saw blade tool), kerf 4, the final cut, and
// drills of 18 mm (T1, 1500 and 120, used 100 times) and 22 mm (T2 without speed and feed);
// the pieces loaded and prepared as the open command does and nested by the profile layout
// nesting.
struct TNc1BarRig : TDrillRig {
    TVltpPartLibrary library{&mirror};

    TNc1BarRig(bool shaped, bool fullLayout, bool initialCut)
    {
        s.sheetWidth = 12000.0;
        s.sheetHeight = 1500.0;
        s.ARC_POINTS_DISTANCE = 1.0;
        s.MAX_TOLERANCE = 0.1;
        mirror.chkOnlyProfileNesting = true;
        mirror.chckShapedContours = shaped;
        mirror.chckEnableCuttingLayer = true;
        mirror.rgCutLayerTool = 0;
        mirror.edKerfWidth = 4.0;
        mirror.chkInitalCut = initialCut;
        mirror.chckFinalCut = true;
        mirror.chckSawBladePlasmaCutting = fullLayout;
        v.sawBladePlasmaCutting = fullLayout;
        library.FreePartsContoursList();
        library.SetGeometryLoadingParameters(s.ARC_POINTS_DISTANCE, s.MAX_TOLERANCE, "MARKERS", "STRIPS");
    }
    ~TNc1BarRig() { library.FreePartsContoursList(); }

    // Loads the files as the open command does and prepares them; Nest: the pieces placed.
    TOpenOutcome::Status Load(const std::vector<std::string>& files, const char* profileType)
    {
        TOpenOptions options;
        options.profilesMode = true;
        options.sheetProfileType = profileType;
        const TOpenOutcome loaded = LoadPartFiles(s, library, files, options);
        FinishOpenCommand(s, library);
        PrepareParts(s, true, false, true, s.NESTING_TYPE);
        return loaded.status;
    }
    int Nest()
    {
        TBeamLayoutsHost layouts;
        return NestingBeamLayouts(s, &mirror, reporter, layouts).placed;
    }
};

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
    TNc1BarRig r(false, c.fullLayout, true);
    r.v.gcode["G_BEAM_DRILL_POSITION"] = c.uDown ? "1" : "0";
    r.tools.Add(18, "1", 1500, 120, 100, 1000);
    r.tools.Add(22, "2", std::nullopt, std::nullopt, 0, 1000);
    std::vector<std::string> files;
    for (const char* f : c.files)
        files.push_back(kFixtures + "/nc1/" + f);
    ASSERT_EQ(r.Load(files, c.sheetType), TOpenOutcome::Status::Loaded) << ::testing::PrintToString(r.reporter.Texts());
    ASSERT_EQ(r.Nest(), static_cast<int>(files.size())) << ::testing::PrintToString(r.reporter.Texts());
    r.s.krajnjaTockaDesnoNESTING_X = RightmostNestedX(r.s, r.s.partsContoursList);
    r.reporter.Clear();

    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_TRUE(r.reporter.Texts().empty()) << ::testing::PrintToString(r.reporter.Texts());
    const std::string program = LinesFileText(r.run.programLines);
    const std::string name = c.name;
    if (const char* out = std::getenv("VLT_SAW_JOB_OUT")) {
        std::filesystem::create_directories(out);
        WriteExportFile(std::string(out) + "/" + name + ".gcode", program);
    }
    TJobFolder(name).Write(r.s, r.run, files, r.mirror.edKerfWidth);
    EXPECT_EQ(program, FileBytes(kFixtures + "/saw/" + name + ".gcode"));
}

INSTANTIATE_TEST_SUITE_P(Saw, SawDrillGolden, ::testing::Values(
    TDrillGolden{"i_beam_drill_normal", {"i_beam_drill_holes_18_22.nc1", "i_beam_drill_holes_18_22.nc1"}, "I", false,
                 false},
    TDrillGolden{"u_channel_drill_down_full", {"u_channel_drill_holes_down.nc1"}, "U", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The saw cuts of a job as the program writes them: the X of every "MOVE TO ... CUT POSITION"
// line, in program order, with its kind.
struct TProgramCut {
    std::string kind; // INITIAL, COMMON, FINAL
    double x = 0.0;
};

std::vector<TProgramCut> ProgramCuts(const std::vector<std::string>& lines)
{
    std::vector<TProgramCut> cuts;
    for (const std::string& line : lines) {
        const size_t move = line.find(" (MOVE TO ");
        if (line.rfind("G00 X", 0) != 0 || move == std::string::npos)
            continue;
        const size_t kindEnd = line.find(' ', move + 10);
        cuts.push_back({line.substr(move + 10, kindEnd - move - 10), std::stod(line.substr(5, move - 5))});
    }
    return cuts;
}

struct TPartingCase {
    const char* name;
    bool shaped;
    bool fullLayout;
    bool initialCut;
};

void PrintTo(const TPartingCase& c, std::ostream* os) { *os << c.name; }

class SawParting : public ::testing::TestWithParam<TPartingCase> {};

// Three NC1 pieces nested with the saw cut layer and the final cut, written as DXF (which
// turns every second piece of a shaped layout end for end) and then as a saw job: the
// program cuts once before the first piece when the initial cut is ticked, once between
// every two neighbours and once after the last, each at a cut line of the layout, from left
// to right, never twice at one X.
TEST_P(SawParting, OneCutAtEveryJointOfTheLayout)
{
    const TPartingCase& c = GetParam();
    TNc1BarRig r(c.shaped, c.fullLayout, c.initialCut);
    r.tools.Add(18, "1", 1500, 120, 100, 1000);
    r.tools.Add(22, "2", std::nullopt, std::nullopt, 0, 1000);
    const std::string file = kFixtures + "/nc1/i_beam_drill_holes_18_22.nc1";
    ASSERT_EQ(r.Load({file, file, file}, "I"), TOpenOutcome::Status::Loaded);
    ASSERT_EQ(r.Nest(), 3);
    for (const int p : r.s.nestingOrderIndex) {
        r.s.krajnjaTockaDesnoNESTING_X = std::max(r.s.krajnjaTockaDesnoNESTING_X, FrameBox(r.s, p).maxX);
        r.s.outOfSheetPatternIndex[static_cast<size_t>(p)] = false; // placed on the bar
    }
    const TJobFolder job(c.name, !c.shaped);
    WriteProfilesLayoutDXF(r.s, job.LayoutFile());
    r.reporter.Clear();
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    // Turned pieces are drilled turned: the outside check reads pieces as their files lie.
    job.Write(r.s, r.run, {file, file, file}, r.mirror.edKerfWidth);

    // The layout after the DXF export: the pieces from left to right and every cut line.
    std::vector<TBeamBox> pieces;
    std::vector<double> lines;
    for (const int p : r.s.nestingOrderIndex) {
        pieces.push_back(FrameBox(r.s, p));
        const auto& part = r.s.partsContoursList[static_cast<size_t>(p)];
        for (size_t k = 0; k < part.size() && k < static_cast<size_t>(MAX_CONTOURS); ++k)
            if (r.s.partsContoursListInitialCutLinesExportDXF[p][k] || r.s.partsContoursListCommonCutLinesExportDXF[p][k]
                || r.s.partsContoursListFinalCutLinesExportDXF[p][k]) {
                lines.push_back(part[k]->First().X);
            }
    }
    std::sort(pieces.begin(), pieces.end(), [](const TBeamBox& a, const TBeamBox& b) { return a.minX < b.minX; });
    const std::vector<TProgramCut> cuts = ProgramCuts(r.run.programLines);
    const size_t first = c.initialCut ? 0 : 1;
    std::string layout;
    for (const TBeamBox& b : pieces)
        layout += " [" + std::to_string(b.minX) + ", " + std::to_string(b.maxX) + "]";
    for (const double x : lines)
        layout += " |" + std::to_string(x);
    ASSERT_EQ(cuts.size(), pieces.size() + 1 - first) << layout << ::testing::PrintToString(r.reporter.Texts());
    for (size_t k = 0; k < cuts.size(); ++k) {
        const size_t joint = k + first;
        SCOPED_TRACE("cut " + std::to_string(k) + " at " + std::to_string(cuts[k].x));
        EXPECT_EQ(cuts[k].kind, joint == 0 ? "INITIAL" : joint == pieces.size() ? "FINAL" : "COMMON");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](double x) { return std::fabs(x - cuts[k].x) < 0.005; }));
        // Between the middles of the pieces at its sides.
        if (joint > 0) {
            EXPECT_GT(cuts[k].x, (pieces[joint - 1].minX + pieces[joint - 1].maxX) / 2.0);
        }
        if (joint < pieces.size()) {
            EXPECT_LT(cuts[k].x, (pieces[joint].minX + pieces[joint].maxX) / 2.0);
        }
        if (k > 0) {
            EXPECT_GT(cuts[k].x, cuts[k - 1].x + 0.005);
        }
    }
}

// A slot of the NC1 file (20 wide, 60 long on the web) is no hole a drill makes: it is not
// drilled as one hole of its 80 mm length, the round holes are, and a warning names it.
TEST(SawDrillSlots, AreNotDrilledAndNamed)
{
    TNc1BarRig r(false, false, true);
    for (int d : {18, 20, 22})
        r.tools.Add(d, std::to_string(d), 1500, 120, 100, 1000);
    r.Load({kFixtures + "/nc1/i_beam_holes_slot_marks.nc1"}, "I");
    ASSERT_EQ(r.Nest(), 1);
    r.reporter.Clear();
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    std::vector<std::string> drilled;
    for (const std::string& line : r.run.programLines)
        if (line.rfind("G0 X", 0) == 0 && line.find("(BO D") != std::string::npos)
            drilled.push_back(line);
    EXPECT_EQ(drilled, (std::vector<std::string>{"G0 X502.21 (BO D18 V)", "G0 X102.21 (BO D22 V)",
                                                 "G0 X152.21 (BO D22 O)"}));
    EXPECT_EQ(r.reporter.Texts(), std::vector<std::string>{std::string(SlotsNotDrilledText)
                                                           + "\npiece B-12, contour 12: 80.0 x 20.0 mm at X 732.21"});
}

INSTANTIATE_TEST_SUITE_P(Saw, SawParting, ::testing::Values(
    TPartingCase{"Strips", false, false, true}, TPartingCase{"StripsWithoutInitialCut", false, false, false},
    TPartingCase{"ShapedStrips", true, false, true}, TPartingCase{"FaceRectangles", false, true, true},
    TPartingCase{"ShapedFaceRectangles", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
