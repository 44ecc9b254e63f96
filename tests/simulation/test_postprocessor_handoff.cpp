// The hand-off to the post-processor plug-in: the codes, the tool-path and point records, the
// header text, the settings records, and whole exports through the reference plug-in, read
// back from the record of everything it received (<file>.abi.txt); the G-code it writes is
// read by LinuxCNC's rs274 (tests/support/rs274_check.py).
#include "WalkFixtures.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/PostprocessorHandoff.h"
#include "simulation/ProfileGCodeExport.h"
#include "simulation/gcode/PostprocessorDllLoader.h"
#include "toolpaths/ToolpathEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace walkfixtures;
using simulation::TGCodeArray;
using simulation::TGCodePointInfo;
using simulation::TGCodeToolpathType;

namespace fs = std::filesystem;

namespace {

// Follows settings, paths and templates on their way into the flat records and texts that a
// post-processor plug-in reads. The first tests call the converting functions alone and compare
// single fields. The later ones write programs into a temporary folder, let a built plug-in note
// what reached it as key=value lines, and compare those with the input. Path makes the input for
// both groups, and FixedTime holds the clock still so that headers can be compared as text. The
// export is run directly as well as through the command that names the file and reports errors.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- codes

struct TCodeCase {
    const char* name;
    // The mapping function is part of the case, so one table covers the profile, tube, section and
    // path texts.
    int32_t (*code)(std::string_view);
    const char* text;
    int32_t expected;
};

class HandOffCodes : public ::testing::TestWithParam<TCodeCase> {};

TEST_P(HandOffCodes, MapTheirTexts)
{
    EXPECT_EQ(GetParam().code(GetParam().text), GetParam().expected);
}

// Case is ignored throughout, but the other rules differ. Profile and tube texts are trimmed and
// give -1 when unknown. Section and path texts are compared with their blanks, so " V" does not
// match, and unknown ones give 0.
INSTANTIATE_TEST_SUITE_P(Cases, HandOffCodes, ::testing::Values(
    TCodeCase{"ProfileI", simulation::ProfileTypeCode, " i ", 0},
    TCodeCase{"ProfileU", simulation::ProfileTypeCode, "U", 1},
    TCodeCase{"ProfileB", simulation::ProfileTypeCode, "b\t", 2},
    TCodeCase{"ProfileOther", simulation::ProfileTypeCode, "L", -1},
    TCodeCase{"TubeTrimmedLowerCase", simulation::TubeTypeCode, " rect.tube", 2},
    TCodeCase{"TubeWithoutPoint", simulation::TubeTypeCode, "RectTube", -1},
    TCodeCase{"Pipe", simulation::TubeTypeCode, "PIPE ", 1},
    TCodeCase{"TubeEmpty", simulation::TubeTypeCode, "", -1},
    TCodeCase{"SectionV", simulation::SectionTypeCode, "v", 1},
    TCodeCase{"SectionNotTrimmed", simulation::SectionTypeCode, " V", 0},
    TCodeCase{"SectionU", simulation::SectionTypeCode, "U", 2},
    TCodeCase{"SectionO", simulation::SectionTypeCode, "O", 3},
    TCodeCase{"InitialCut", simulation::ToolpathTypeCode, "initial CUT", 1},
    TCodeCase{"FinalCut", simulation::ToolpathTypeCode, "Final cut", 2},
    TCodeCase{"ClosedContour", simulation::ToolpathTypeCode, "Closed contour cut", 3},
    TCodeCase{"PathNotTrimmed", simulation::ToolpathTypeCode, "Final cut ", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOffCodes, MarkingsAreTheMarkerKindsOnly)
{
    // Runs from 0 to three values past toMARKER_O, so the neighbours of the marker kinds are
    // covered and must count as cutting.
    for (int k = 0; k <= static_cast<int>(K::toMARKER_O) + 3; ++k) {
        const auto kind = static_cast<K>(k);
        const bool marker = kind == K::toMARKER_U || kind == K::toMARKER_V || kind == K::toMARKER_O;
        EXPECT_EQ(simulation::CuttingProcessTypeOf(kind), marker ? 1 : 0) << k;
    }
}

// ---------------------------------------------------------------- records

TGCodeToolpathType Path(const char* section, const char* type, K kind, std::vector<double> angles,
                        double hole = 0.0)
{
    // Makes one point for each angle; an empty list gives a path without points. Order number 7
    // and group 3 are fixed, so a test can see that they pass through.
    TGCodeToolpathType p;
    p.profileType = "I";
    p.currSection = section;
    p.toolpathType = type;
    p.toolpathExactType = kind;
    p.holeDiameter = hole;
    p.cutOrderNo = 7;
    p.cutGroupNo = 3;
    double x = 0;
    for (const double a : angles) {
        TGCodePointInfo q;
        // Adds first and assigns the sum, so X runs 10, 20, 30 and a point out of place can be
        // told by its value.
        q.currTorchX = x += 10;
        q.currTorchY = 1;
        q.currTorchZ = 2;
        q.currAngle = a;
        q.feedRate = 1500;
        p.Points.push_back(q);
    }
    return p;
}

TEST(DllToolpathCollection, PathsWithPointsInOrderWithTheirCodes)
{
    TGCodeArray list(2);
    list[0].push_back(Path("V", "Initial cut", K::toInitial_V, {0.05, -0.05, 0.2}));
    list[0].push_back(Path("V", "Closed contour cut", K::toBO_V, {}, 12.0)); // no points: a gap
    // An angle that is not a number must not spoil the flat test. The hole of 12 becomes 13.5 with
    // the kerf of 1.5.
    list[0].push_back(Path("U", "Closed contour cut", K::toBO_U, {-0.2, NaN}, 12.0));
    // The blank before V is deliberate: section texts are not trimmed, so this path is handed over
    // with section 0.
    list[1].push_back(Path(" V", "Closed contour cut", K::toMARKER_V, {0.1}, 0.0));
    // A diameter that is not a number, or the -3 of the next path, is handed over as 0. Simply
    // adding the kerf would give no number here and -1.5 there.
    list[1].push_back(Path("O", "Closed contour cut", K::toBO_O, {0}, NaN));
    list[1].push_back(Path("O", "Closed contour cut", K::toBO_O, {0}, -3.0));
    // One record for two parts: the paths of part 1 have to fall back to tube type -1 instead of
    // reading past the end.
    simulation3d::TProfilesLayoutsParameters records(1);
    records[0].tubeType = " rect.tube"; // part 1 has no record
    TNestDllToolpathInfoDynArray paths;
    TNestDllPointDynArray points;
    simulation::BuildDllToolpathCollection(list, records, 1.5, paths, points);

    // Six paths go in and the one without points is left out, so five remain. Their points number
    // 3 + 2 + 1 + 1 + 1 = 8.
    ASSERT_EQ(paths.size(), 5u);
    ASSERT_EQ(points.size(), 8u);
    // PathIndex keeps the place in the source list, so part 0 has 0 and 2.
    const int32_t partOf[] = {0, 0, 1, 1, 1}, pathOf[] = {0, 2, 0, 1, 2};
    // The points of all paths share one array. Each path starts where the one before it ends: 0,
    // then 0 + 3, then 3 + 2, and so on.
    const int32_t first[] = {0, 3, 5, 6, 7}, count[] = {3, 2, 1, 1, 1};
    const int32_t section[] = {1, 2, 0, 3, 3}, tube[] = {2, 2, -1, -1, -1}, marking[] = {0, 0, 1, 0, 0};
    // The kerf is added to a real hole only. A diameter of 0 means no hole and must stay 0 rather
    // than turn into 1.5.
    const double hole[] = {0.0, 13.5, 0.0, 0.0, 0.0};
    for (size_t i = 0; i < paths.size(); ++i) {
        const TNestDllToolpathInfo& t = paths[i];
        EXPECT_EQ(t.PartIndex, partOf[i]) << i;
        EXPECT_EQ(t.PathIndex, pathOf[i]) << i;
        EXPECT_EQ(t.FirstPointIndex, first[i]) << i;
        EXPECT_EQ(t.PointCount, count[i]) << i;
        EXPECT_EQ(t.SectionType, section[i]) << i;
        EXPECT_EQ(t.TubeType, tube[i]) << i;
        EXPECT_EQ(t.CuttingProcessType, marking[i]) << i;
        EXPECT_EQ(t.HoleDiameter, hole[i]) << i;
        EXPECT_EQ(t.ProfileType, 0);
        EXPECT_EQ(t.CutOrderNo, 7);
        EXPECT_EQ(t.CutGroupNo, 3);
    }
    EXPECT_EQ(paths[0].ToolpathType, 1);
    EXPECT_EQ(paths[1].ToolpathExactType, static_cast<int32_t>(K::toBO_U));
    // Within 0.1 degree of zero (or no number) the angle counts as flat.
    const TNestDllBool flat[] = {-1, -1, 0, 0, -1, -1, -1, -1};
    // True is -1 in these records and false is 0. Point 5 lies at exactly 0.1 and still counts as
    // flat, so the limit itself is included; 0.2 and -0.2 are outside it.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].IsFlatZeroAngle, flat[i]) << i;
    // The flag does not change the angle: -0.05 is marked flat and still handed over as it is.
    EXPECT_EQ(points[1].A, -0.05);
    EXPECT_EQ(points[1].X, 20.0);
    EXPECT_EQ(points[1].FeedRate, 1500);

    // Both arrays start again on every build.
    simulation::BuildDllToolpathCollection(TGCodeArray{}, records, 1.5, paths, points);
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(points.empty());
}

// ---------------------------------------------------------------- texts and numbers

struct TFeedCase {
    const char* name;
    const char* text;
    int32_t feed;
};

class FeedRateEdit : public ::testing::TestWithParam<TFeedCase> {};

TEST_P(FeedRateEdit, IsAnIntegerOr1000)
{
    EXPECT_EQ(simulation::FeedRateOf(GetParam().text), GetParam().feed);
}

// The whole text has to be a number. "20.5" does not become 20 and "2,000" does not become 2, as a
// silently lower feed would be worse than the default. 99999999999 is beyond a 32-bit integer and
// gives 1000 too.
INSTANTIATE_TEST_SUITE_P(Cases, FeedRateEdit, ::testing::Values(
    TFeedCase{"Plain", "2000", 2000}, TFeedCase{"Trimmed", " 2000\t", 2000}, TFeedCase{"Signed", "+150", 150},
    TFeedCase{"Decimal", "20.5", 1000}, TFeedCase{"Empty", "", 1000}, TFeedCase{"Text", "fast", 1000},
    TFeedCase{"TooLarge", "99999999999", 1000}, TFeedCase{"Grouped", "2,000", 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOffTexts, SafeDistanceFactorReadsWithAPoint)
{
    EXPECT_EQ(simulation::SafeDistanceFactorOf(" 12.5 "), 12.5);
    // A comma is no decimal sign here. The text is refused as a whole and gives the default 20,
    // not 12.
    EXPECT_EQ(simulation::SafeDistanceFactorOf("12,5"), 20.0);
    EXPECT_EQ(simulation::SafeDistanceFactorOf(""), 20.0);
}

TEST(HandOffTexts, TemplatesAreTheirLinesEachEndedByCrLf)
{
    EXPECT_EQ(simulation::TemplateText(""), "");
    EXPECT_EQ(simulation::TemplateText("M3"), "M3\r\n");
    EXPECT_EQ(simulation::TemplateText("G21\nG90\n"), "G21\r\nG90\r\n");
    // CR LF, a lone LF and a lone CR each end one line. CR LF counts once, so the single empty
    // line stays single, and the last line gets the ending it lacked.
    EXPECT_EQ(simulation::TemplateText("G21\r\n\r\nG90\rM5"), "G21\r\n\r\nG90\r\nM5\r\n");
}

std::tm FixedTime()
{
    // The braces set the remaining fields to zero. tm_mon counts from 0 and tm_year from 1900, so
    // 2 and 126 appear as 03 and 2026 in the header.
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 126;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    return t;
}

TEST(HandOffTexts, HeaderLinesNameTheFileThePostprocessorAndTheDate)
{
    TSettingsDialogValues v;
    // The labels are found in any case and written back in one spelling, and what followed them is
    // replaced, as "today" is. The line between them is no label and passes unchanged.
    v.gcodeHeader = "(Filename:)\nG21 G90\n(date: today)";
    v.simPostprocessor = "  Mach3 ";
    EXPECT_EQ(simulation::BuildPostprocessorHeaderText(v, "/data/nc/Plasma-IPE200.gcode", FixedTime()),
              "(Filename: Plasma-IPE200.gcode)\r\nG21 G90\r\n(Date: 05/03/2026 07:08:09)\r\n");

    // Outside text cannot end its comment or start a line of its own.
    v.gcodeHeader = "(POSTPROCESSOR: x)\n(filename: y)\nM30";
    // The closing parenthesis and the line break are taken out, so M30 stays within the comment as
    // "xM30" and does not become a command.
    v.simPostprocessor = "x)\r\nM30";
    // The folder goes first, then parentheses, semicolon and angle brackets, which leaves
    // abc.gcode. The M30 on the template's own third line is the user's program text and is kept.
    EXPECT_EQ(simulation::BuildPostprocessorHeaderText(v, "/data/(nc)/a(b);<c>.gcode", FixedTime()),
              "(Postprocessor: xM30)\r\n(Filename: abc.gcode)\r\nM30\r\n");
}

// ---------------------------------------------------------------- settings records

TEST(HandOffSettings, ProfileRecordAsThePlugInsExpectIt)
{
    TWalkSetup s("U", 1, true);
    TSimulationFrameCore& f = s.frame;
    f.FCutHeight = 1.5;
    f.FPierceHeight = 3.25;
    f.FPiercingDelay = 0.5;
    f.FKerfWidth = 1.5;
    f.FMinHoleDiameter = 5;
    f.FProfileDiagonalRadius = 111.8;
    f.GCODE_CARTESIAN_3D_TEST = true;
    TSettingsDialogValues v;
    v.FTorchDiameter = 50;
    v.feedRate = "2000";
    v.safeZExtension = "12.5";
    v.FMarkSpeed = 700;
    v.FTrimOnFlangeEdgeFactor = 5;
    v.FSlowOnWebRadius = 2;
    v.FChangeHolesCutDirection_O_U = true;
    v.FEnableHeaderExport = true;
    // Given values other than 0 on purpose: the zeros expected for these fields further down then
    // show that the hand-off does not pass them on.
    v.FLeadInOutIndex = 1;
    v.FCuttingLineLength = 30000;
    const TNestDllSettings r = simulation::SettingsRecord_I_U_Profiles(f, v, simulation::RecordsByPart(f, 1));
    // Signature, version and size are compared with plain numbers, so a change to the record that
    // alters one of them fails here.
    EXPECT_EQ(r.Signature, 0x4E455354u);
    EXPECT_EQ(r.Version, 2u);
    EXPECT_EQ(r.Size, 452u);
    EXPECT_EQ(r.ProfileType, 1);
    EXPECT_EQ(r.ProfileSubType, -1);
    EXPECT_EQ(r.FeedRate, 2000);
    // The one feed text fills both fields, the feed rate and its maximum.
    EXPECT_EQ(r.MaxFeedRate, 2000);
    // The setting is a diameter and the record wants a radius: 50 / 2 = 25.
    EXPECT_EQ(r.TorchRadius, 25.0);
    EXPECT_EQ(r.PierceHeight, 3.25);
    EXPECT_EQ(r.ProfileHalfHeight, H / 2);
    EXPECT_EQ(r.TrimWebAngle, 0.0);
    EXPECT_EQ(r.TrimWebRadiusAngle, 30.0);
    EXPECT_EQ(r.TrimOnFlangeEdgeFactor, 5.0);
    EXPECT_EQ(r.RadiusStep, 0.5);
    EXPECT_EQ(r.SafeDistanceFactor, 12.5);
    // Switches cross the border as -1 for true and 0 for false, so they must be compared with -1
    // and not with 1.
    EXPECT_EQ(r.GCodeCartesian3DTest, -1);
    EXPECT_EQ(r.ChangeHolesCutDirection_O_U, -1);
    // Only the O_U switch was set. This one staying 0 shows that the two are not mixed up.
    EXPECT_EQ(r.ChangeHolesCutDirection_U_U, 0);
    EXPECT_EQ(r.EnableHeaderExport, -1);
    EXPECT_EQ(r.FConverted_U_To_L_Profile, -1);
    // Not filled by the hand-off: stays 0.
    EXPECT_EQ(r.LeadInOutIndex, 0);
    EXPECT_EQ(r.CuttingLineLength, 0.0);
    EXPECT_EQ(r.PipeDiameter, 0.0);
    EXPECT_EQ(r.LeadLength, 0.0);

    // The same frame now plays a tube while the settings stay as they are, so a difference in the
    // second record comes from the tube function or the four fields changed here.
    f.FProfileType = "B";
    f.FTubeType = "Rect.Tube";
    f.FPipeTubeThickness = 4;
    f.FEdgeRadius = 8;
    const TNestDllSettings t = simulation::SettingsRecord_Rect_Tube_Pipe(f, v);
    EXPECT_EQ(t.ProfileType, 2);
    EXPECT_EQ(t.ProfileSubType, 2);
    // The wall of 4 is taken off on both sides, 2 * 4 = 8. The corner radius of 8 comes from the
    // edge radius and merely has the same value.
    EXPECT_EQ(t.RectTubeInnerWidth, W - 8);
    EXPECT_EQ(t.RectTubeInnerHeight, H - 8);
    EXPECT_EQ(t.RectTubeOuterCornerRadius, 8.0);
    // The settings still hold the factor 5 and the distance 12.5. The tube record leaves these
    // fields at 0 all the same.
    EXPECT_EQ(t.TrimOnFlangeEdgeFactor, 0.0);
    EXPECT_EQ(t.SafeDistanceFactor, 0.0);
    EXPECT_EQ(t.RadiusStep, 0.0);
    EXPECT_EQ(t.ThicknessWeb, 0.0);
    EXPECT_EQ(t.FConverted_U_To_L_Profile, 0);
}

// ---------------------------------------------------------------- through the plug-in

// What the reference plug-in received, from its record.
std::map<std::string, std::string> ReadAbi(const std::string& gcodeFile)
{
    // Splits at the first equals sign, so a value may contain more of them. If the file cannot be
    // opened the map is empty, and the comparisons fail on empty values.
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

// Gives a test its own folder and removes it with the written programs when the scope ends, also
// when an ASSERT returns early.
struct TTempFolder {
    std::string path;
    TTempFolder()
    {
        char tmpl[] = "/tmp/vlt_handoff_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TTempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

simulation::TPostprocessorHost Host()
{
    // The plug-in's path is set by the build. 4242 is a window handle that can be recognised in
    // the plug-in's record, and the callback supplies the time for the header's date line.
    return {VLT_POSTPROCESSOR_FILE, 4242, [] { return FixedTime(); }};
}

// rs274's reading of a G-code file against the plug-in's record: the check's report.
int Rs274Check(const std::string& file)
{
    // The macro is joined to the literals beside it at compile time. The file stands in single
    // quotes, so blanks in its path do no harm, but a single quote in it would end the argument.
    const std::string command = "/usr/bin/python3 " VLT_RS274_CHECK " '" + file + "'";
    return std::system(command.c_str());
}

TEST(HandOffThroughThePlugIn, EveryFieldArrivesAndRs274ReadsTheProgram)
{
    TWalkSetup s("I", 2);
    s.frame.FKerfWidth = 1.5;
    // The record at index 2 belongs to part 1, whose path is the third one handed over. Its tube
    // type 2 below shows that records are found by part and not by their place in the list.
    s.frame.FProfilesLayoutsParameters[2].tubeType = " rect.tube";
    TGCodeArray list(2);
    list[0].push_back(Path("V", "Initial cut", K::toInitial_V, {0.05, -0.05, 0.2}));
    list[0].push_back(Path("V", "Closed contour cut", K::toBO_V, {}, 12.0));
    list[0].push_back(Path("U", "Closed contour cut", K::toBO_U, {-0.2, 0}, 12.0));
    list[1].push_back(Path(" V", "Final cut", K::toFinal_V, {0, 0}));
    TSettingsDialogValues v;
    v.gcodeHeader = "(Filename:)\nG21\n(Date:)";
    v.gcodeStartNewPath = "M3";
    v.gcodeEndPath = "M5";
    v.gcodeMoveHome = "G0 X0 Y0";
    v.gcodeEndOfProgram = "M30";
    TTempFolder dir;

    struct TFeed {
        const char* text;
        const char* expected;
    };
    // Each round writes to the same file name, so the program and its record are made anew. The
    // last two texts are no integers and must arrive as 1000.
    for (const TFeed& feed : {TFeed{"2000", "2000"}, TFeed{"20.5", "1000"}, TFeed{"", "1000"}}) {
        SCOPED_TRACE(feed.text);
        v.feedRate = feed.text;
        const std::string file = dir.path + "/IPE200.gcode";
        simulation::ExportToPostprocessorDLL_I_U_Profiles(s.frame, v, list, file, Host());
        // Not const, because looking up a key with brackets may insert it. A field the plug-in did
        // not record reads as an empty text and fails its comparison.
        auto abi = ReadAbi(file);
        // The order is checked as one text: what an earlier export left is cleared before anything
        // is set, and the file is written last, once settings, paths and templates are there.
        EXPECT_EQ(abi["Calls"], "ClearDllData SetParameters SetToolpathCollection SetPostTemplates ExportGCodeToFile");
        EXPECT_EQ(abi["FileName"], file);
        EXPECT_EQ(abi["OwnerWindow"], "4242");
        EXPECT_EQ(abi["Settings.Signature"], "1313166164"); // 0x4E455354
        EXPECT_EQ(abi["Settings.Version"], "2");
        EXPECT_EQ(abi["Settings.Size"], "452");
        EXPECT_EQ(abi["Settings.ProfileSubType"], "-1");
        EXPECT_EQ(abi["Settings.FeedRate"], feed.expected);
        EXPECT_EQ(abi["Settings.MaxFeedRate"], feed.expected);
        EXPECT_EQ(abi["Settings.TrimWebAngle"], "0");
        EXPECT_EQ(abi["ToolpathCount"], "3");
        EXPECT_EQ(abi["PointCount"], "7");
        EXPECT_EQ(abi["Toolpath[1].PathIndex"], "2"); // the empty path keeps its number
        EXPECT_EQ(abi["Toolpath[1].HoleDiameter"], "13.5");
        EXPECT_EQ(abi["Toolpath[0].HoleDiameter"], "0");
        EXPECT_EQ(abi["Toolpath[0].TubeType"], "-1");
        EXPECT_EQ(abi["Toolpath[2].TubeType"], "2");
        EXPECT_EQ(abi["Toolpath[2].SectionType"], "0");
        EXPECT_EQ(abi["Point[0].IsFlatZeroAngle"], "-1");
        EXPECT_EQ(abi["Point[1].IsFlatZeroAngle"], "-1");
        EXPECT_EQ(abi["Point[2].IsFlatZeroAngle"], "0");
        EXPECT_EQ(abi["Point[3].IsFlatZeroAngle"], "0");
        // The record spells line breaks as backslash letters, which keeps a value of several lines
        // on one line, as ReadAbi needs.
        EXPECT_EQ(abi["Templates.HeaderText"], "(Filename: IPE200.gcode)\\r\\nG21\\r\\n(Date: 05/03/2026 07:08:09)\\r\\n");
        EXPECT_EQ(abi["Templates.EndOfProgramText"], "M30\\r\\n");
        // The record shows what the plug-in was given; this shows that an independent interpreter
        // accepts what it wrote.
        EXPECT_EQ(Rs274Check(file), 0);
    }
}

TEST(HandOffThroughThePlugIn, PlugInFailuresArriveAsLoaderErrors)
{
    TWalkSetup s("I", 1);
    TGCodeArray list(1);
    list[0].push_back(Path("V", "Initial cut", K::toInitial_V, {0, 0}));
    TSettingsDialogValues v;
    TTempFolder dir;
    simulation::TPostprocessorHost host = Host();
    try {
        // The list has one part but no path in it, so having parts is not enough to count as
        // filled.
        simulation::ExportToPostprocessorDLL_I_U_Profiles(s.frame, v, TGCodeArray(1), dir.path + "/a.gcode", host);
        ADD_FAILURE() << "an empty list was handed over";
    } catch (const EVLTPostprocessorDll& e) {
        EXPECT_STREQ(e.what(), "Toolpath collection is empty.");
    }
    // The list is not empty this time, so the error has to come from the plug-in. Clearing is the
    // first call made, hence its name in the text.
    host.dllFileName = VLT_POSTPROCESSOR_FAILING_FILE;
    try {
        simulation::ExportToPostprocessorDLL_I_U_Profiles(s.frame, v, list, dir.path + "/a.gcode", host);
        ADD_FAILURE() << "a failing plug-in went unnoticed";
    } catch (const EVLTPostprocessorDll& e) {
        EXPECT_STREQ(e.what(), "PPDLL_ClearDllData failed.");
    }
}

class TNoView final : public toolpaths::TToolpathView {
public:
    void SetDefaultCursor() override {}
    void DrawOpenGL() override {}
};

simulation::TGCodeExportServices CommandServices(const TSettingsDialogValues& v, TRecordingReporter& reporter,
                                                 TNoView& view)
{
    // The callback holds a reference to the settings, so they have to live longer than the
    // returned services. Changes made to them before the export still count.
    return {v, reporter, view,
            [&v](simulation::TSimulationFrameCore& frame, const TGCodeArray& list, const std::string& file) {
                simulation::ExportToPostprocessorDLL_I_U_Profiles(frame, v, list, file, Host());
            }};
}

TEST(HandOffThroughThePlugIn, TheCommandWritesTheProgramAndItsCommentsStayComments)
{
    TWalkSetup s("I", 2);
    s.frame.FToolpathsCollection.push_back(MakePart(0, {}));
    s.frame.FToolpathsCollection.push_back(MakePart(1, {}));
    s.frame.canSaveGcode = true;
    s.frame.FProfilesLayoutsParameters[0].profileCode = "IPE 200";
    TTempFolder dir;
    TSettingsDialogValues v;
    // This subfolder does not exist yet; the command has to create it before the file can be
    // written.
    v.simDefaultDirectory = dir.path + "/nc";
    // Goes in front of the profile code: "Plasma-" and "IPE 200" without its blank give
    // Plasma-IPE200.gcode.
    v.simFileName = "Plasma-";
    v.simFileExtensionText = "gcode";
    v.simPostprocessor = "x)\r\nM30";
    v.gcodeHeader = "(Postprocessor:)\nG21";
    v.gcodeEndOfProgram = "M30";
    v.feedRate = "2000";
    TRecordingReporter reporter;
    TNoView view;
    simulation::TGCodeExportServices services = CommandServices(v, reporter, view);
    const auto r = simulation::SavePostProcessor_I_U_Profiles(s.frame, services);
    ASSERT_EQ(r.outcome, simulation::TGCodeExportOutcome::Saved) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(r.fileName, dir.path + "/nc/Plasma-IPE200.gcode");
    // Binary mode, so that no platform turns CR LF into LF before the comparison.
    std::ifstream in(r.fileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // rfind with position 0 looks at the start of the text alone, so the program has to begin with
    // these two lines.
    EXPECT_EQ(text.str().rfind("(Postprocessor: xM30)\r\nG21\r\n", 0), 0u) << text.str().substr(0, 80);
    EXPECT_EQ(ReadAbi(r.fileName)["ToolpathCount"], "12");
    EXPECT_EQ(Rs274Check(r.fileName), 0);
}

TEST(HandOffThroughThePlugIn, AListWithoutPointsEndsInTheEmptyCollectionError)
{
    TWalkSetup s("I", 1);
    s.frame.canSaveGcode = true; // nothing to walk: the list stays empty
    TTempFolder dir;
    TSettingsDialogValues v;
    v.simDefaultDirectory = dir.path + "/nc/deeper";
    v.simFileExtensionText = "gcode";
    TRecordingReporter reporter;
    TNoView view;
    simulation::TGCodeExportServices services = CommandServices(v, reporter, view);
    EXPECT_EQ(simulation::SavePostProcessor_I_U_Profiles(s.frame, services).outcome,
              simulation::TGCodeExportOutcome::Failed);
    // The command catches the loader's error and reports it, so the caller gets an outcome and no
    // exception.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Error: Toolpath collection is empty."});
    // Both missing levels are there although the export failed: the folder is made before the
    // hand-off and is not taken back.
    EXPECT_TRUE(fs::is_directory(dir.path + "/nc/deeper"));
}

} // namespace
