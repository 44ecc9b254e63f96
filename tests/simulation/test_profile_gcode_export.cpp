// The G-code export command of I, U and L profile layouts on the frame core: the file name
// and its folder, the list's preparation for the plug-in, every way out of the command (the
// messages, the released points, the start button, the cursor) and the safety of the target
// (the name stays in its folder, an existing file is replaced only after a Yes, a link
// there is refused). The hand-off is a recording stand-in here; the plug-in itself is
// exercised by the hand-off tests.
#include "WalkFixtures.h"
#include "platform/MessageReporter.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/ProfileGCodeExport.h"
#include "toolpaths/ToolpathEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace walkfixtures;
using simulation::TGCodeArray;
using simulation::TGCodeExportOutcome;
using simulation::TGCodePointInfo;
using simulation::TGCodeToolpathType;

namespace fs = std::filesystem;

namespace {

// Stands in for the drawing view by counting what the command asks of it, so tests can check that
// the cursor is restored and the scene redrawn without a window.
class TCountingView final : public toolpaths::TToolpathView {
public:
    void SetBusyCursor() override
    {
        ++busy;
        // Thrown after the count is raised, so a failed attempt is counted too.
        if (throwOnBusy)
            throw std::runtime_error("cursor gone");
    }
    void SetDefaultCursor() override { ++normal; }
    void DrawOpenGL() override { ++draws; }
    int busy = 0, normal = 0, draws = 0;
    bool throwOnBusy = false;
};

// Gives each rig its own folder and deletes it with its contents at the end. Removal errors are
// ignored because a destructor must not throw.
struct TTempDir {
    fs::path path;
    TTempDir()
    {
        // An array, not a pointer to a literal, because mkdtemp writes the final name into it.
        char tmpl[] = "/tmp/vlt_gcode_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TTempDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An I layout of two parts on the frame, ready as the tool-path build leaves it, and the
// command's services with a hand-off that records what it received.
struct TExportRig {
    TWalkSetup s{"I", 2};
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TCountingView view;
    TTempDir dir;
    int handOffs = 0;
    std::string handedFile;
    // A copy, taken during the hand-off. The command empties the points of its own list
    // afterwards, so a reference would have nothing left to check.
    TGCodeArray handedList;
    std::string handOffThrows; // non-empty: the hand-off throws this message

    TExportRig()
    {
        s.frame.FToolpathsCollection.push_back(MakePart(0, {}));
        s.frame.FToolpathsCollection.push_back(MakePart(1, {}));
        s.frame.canSaveGcode = true;
        s.frame.gCodeSaveMode = true;
        // Starts disabled, so that finding it enabled later proves the command did it.
        s.frame.btnStartSimulationEnabled = false;
        s.frame.FCurPartIndex = 0;
        // Contains a blank on purpose: the expected file name in Target has "HEA200".
        s.frame.FProfilesLayoutsParameters[0].profileCode = "HEA 200";
        // The folder "out" does not exist yet. A successful run has to create it, and
        // AFailedListIsNeverHandedOver uses its absence to show how far the command got.
        values.simDefaultDirectory = (dir.path / "out").string();
        values.simFileName = "Plasma-";
        values.simFileExtensionText = "gcode";
    }
    simulation::TGCodeExportServices Services()
    {
        // The hand-off captures this rig, so the returned services must not be used after the rig
        // is gone.
        return {values, reporter, view, [this](simulation::TSimulationFrameCore&, const TGCodeArray& list,
                                               const std::string& file) {
                    // The arguments are recorded before the possible throw, so a failing hand-off
                    // can still be examined; the file is written only when it succeeds.
                    ++handOffs;
                    handedFile = file;
                    handedList = list;
                    if (!handOffThrows.empty())
                        throw std::runtime_error(handOffThrows);
                    std::ofstream(file) << "G0 X0\n";
                }};
    }
    simulation::TGCodeExportResult Run()
    {
        simulation::TGCodeExportServices services = Services();
        return simulation::SavePostProcessor_I_U_Profiles(s.frame, services);
    }
    std::string Target() const { return (dir.path / "out" / "Plasma-HEA200.gcode").string(); }
    // Every way out from the list's build on leaves the frame like this.
    void ExpectReleasedAndReady()
    {
        // The parts and paths themselves may remain in the list; only their points must be gone.
        for (const auto& part : s.frame.gCodeExportArray)
            for (const TGCodeToolpathType& path : part)
                EXPECT_TRUE(path.Points.empty());
        EXPECT_TRUE(s.frame.btnStartSimulationEnabled);
        EXPECT_TRUE(s.frame.gCodeSaveMode); // as on entry
        EXPECT_FALSE(s.frame.busyCursor);
        // The normal cursor may be set more than once, but the redraw must happen exactly once.
        // The counters are never reset, so this check fits a rig that has run a single time.
        EXPECT_GE(view.normal, 1);
        EXPECT_EQ(view.draws, 1);
    }
};

// ---------------------------------------------------------------- file name

struct TNameCase {
    const char* name;
    std::string folder, prefix, code, ext;
    // Joined directly to the folder, so expectedFolder has to end with its delimiter.
    std::string expectedFolder, expectedName; // expectedName: after the folder
};

class GCodeFileName : public ::testing::TestWithParam<TNameCase> {};

TEST_P(GCodeFileName, FolderPrefixCodeAndExtensionStayInTheFolder)
{
    const TNameCase& c = GetParam();
    std::string folder;
    const std::string file = simulation::ProfileGCodeFileName(c.folder, c.prefix, c.code, c.ext, folder);
    EXPECT_EQ(folder, c.expectedFolder);
    EXPECT_EQ(file, c.expectedFolder + c.expectedName);
    // Checks the finished path separately from the expected text, using the folder that the
    // function returned.
    EXPECT_TRUE(PathStaysInFolder(folder, file));
}

// Outer blanks go from folder, prefix and extension, while the code loses its inner ones too: "
// HEA 200 " gives "HEA200", but "My job " keeps the blank in the middle. Slashes become
// underscores and leading dots disappear, so the code "../x" ends as "_x", and a code of dots only
// ends as "_".
INSTANTIATE_TEST_SUITE_P(Cases, GCodeFileName, ::testing::Values(
    TNameCase{"DelimiterAdded", " /data/nc ", " Plasma- ", " HEA 200 ", " gcode ", "/data/nc/", "Plasma-HEA200.gcode"},
    TNameCase{"OneDelimiterKept", "/data/nc/", "Plasma-", "HEA200", "tap", "/data/nc/", "Plasma-HEA200.tap"},
    TNameCase{"PrefixKeepsInnerBlanks", "/data/nc", "My job ", "IPE 300", "nc", "/data/nc/", "My jobIPE300.nc"},
    TNameCase{"CodeClimbingOut", "/data/nc", "P-", "../x", "gcode", "/data/nc/", "P-_x.gcode"},
    TNameCase{"CodeWithAFolder", "/data/nc", "P-", "a/b", "gcode", "/data/nc/", "P-a_b.gcode"},
    TNameCase{"CodeOnlyDots", "/data/nc", "", "..", "gcode", "/data/nc/", "_.gcode"},
    TNameCase{"ExtensionWithAFolder", "/data/nc", "P-", "X", "../../etc/x", "/data/nc/", "P-X._.._etc_x"},
    TNameCase{"NoExtension", "/data/nc", "P-", "X", " ", "/data/nc/", "P-X"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GCodeFileNameEdges, BlankFolderGivesNoNameAndHomeIsExpanded)
{
    // Starts with a text so that the next check can tell a cleared output argument from an
    // untouched one.
    std::string folder = "x";
    EXPECT_EQ(simulation::ProfileGCodeFileName(" \t ", "P", "X", "nc", folder), "");
    EXPECT_EQ(folder, "");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // The folder already ends with a slash, so the expansion of "~" must not lead to a second one.
    EXPECT_EQ(simulation::ProfileGCodeFileName("~/RotaryPlasma/", "P", "X", "nc", folder),
              std::string(home) + "/RotaryPlasma/PX.nc");
}

TEST(GCodeFileNameEdges, RemoveSpacesTakesOnlyBlanks)
{
    // The tab survives: only the space character is removed.
    EXPECT_EQ(simulation::RemoveSpaces(" H E A\t200 "), "HEA\t200");
    EXPECT_EQ(simulation::RemoveSpaces(""), "");
}

// ---------------------------------------------------------------- preparation of the list

TGCodeToolpathType PathOf(K kind, const std::string& section, const std::vector<std::pair<double, double>>& xy)
{
    TGCodeToolpathType p;
    p.toolpathExactType = kind;
    p.currSection = section;
    // A value that no measurement here produces, so a path that the preparation skipped can be
    // recognized by it.
    p.holeDiameter = 99.0;
    for (const auto& [x, y] : xy) {
        TGCodePointInfo q;
        q.currTorchX = x;
        q.currTorchY = y;
        p.Points.push_back(q);
    }
    return p;
}

struct THoleCase {
    const char* name;
    K kind;
    double x0, x1;
    double diameter;
};

class HoleDiameter : public ::testing::TestWithParam<THoleCase> {};

TEST_P(HoleDiameter, IsTheTorchXSpanRoundedHalvesToEven)
{
    const THoleCase& c = GetParam();
    // The middle point lies between the two ends, so only the outermost X values decide. For
    // example, 22.75 - 10.25 = 12.5 rounds to 12 and 23.75 - 10.25 = 13.5 rounds to 14. Quarters
    // are exact in binary, so these are true ties, and swapping the ends must not change the
    // result.
    EXPECT_EQ(simulation::MeasureHoleDiameter(PathOf(c.kind, "V", {{c.x0, 0}, {(c.x0 + c.x1) / 2, 1}, {c.x1, 0}})),
              c.diameter);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoleDiameter, ::testing::Values(
    THoleCase{"HalfDownToEven", K::toBO_V, 10.25, 22.75, 12.0},
    THoleCase{"HalfUpToEven", K::toBO_U, 10.25, 23.75, 14.0},
    THoleCase{"Reversed", K::toBO_O, 23.75, 10.25, 14.0},
    THoleCase{"MarkerIsNoHole", K::toMARKER_V, 10.25, 22.75, 0.0},
    THoleCase{"InnerContourIsNoHole", K::toIK_U, 0.0, 30.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListPreparation, HolesMeasuredAndOnlyFlangeEndsExtended)
{
    TGCodeArray list(1);
    // A flange cut on U from Y -3 to 97 across a 200 wide flange, trim 5.
    list[0].push_back(PathOf(K::toInitial_U, "U", {{0, -3}, {0, 40}, {0, 97}}));
    // The lower-case "o" must be treated as a flange like "O". This cut runs the other way, so its
    // first point goes to the positive side.
    list[0].push_back(PathOf(K::toFinal_O, "o", {{0, 3}, {0, std::numeric_limits<double>::quiet_NaN()}}));
    list[0].push_back(PathOf(K::toInitial_V, "V", {{0, -3}, {0, 97}}));
    list[0].push_back(PathOf(K::toBO_U, "U", {{10.25, -3}, {22.75, 97}}));
    list[0].push_back(PathOf(K::toMARKER_U, "U", {{10, 1}, {20, 2}}));
    list[0].push_back(PathOf(K::toBO_V, "V", {}));
    // Without a lookup for the part records the paths keep their order, which is why the checks
    // below can use fixed indexes.
    simulation::PrepareProfileListForPlugin(list, nullptr, 5.0, 100.0);

    const auto& p = list[0];
    // The end points move to half the flange width plus the trim, 100 + 5 = 105, with the sign of
    // their old Y: -3 becomes -105 and 97 becomes 105. Points in between stay where they are.
    EXPECT_EQ(p[0].Points.front().currTorchY, -105.0);
    EXPECT_EQ(p[0].Points[1].currTorchY, 40.0);
    EXPECT_EQ(p[0].Points.back().currTorchY, 105.0);
    EXPECT_EQ(p[1].Points.front().currTorchY, 105.0);
    EXPECT_EQ(p[1].Points.back().currTorchY, -105.0); // not a number counts as negative
    EXPECT_EQ(p[2].Points.front().currTorchY, -3.0);   // the web is not extended
    EXPECT_EQ(p[3].Points.front().currTorchY, -3.0);   // nor a hole on a flange
    EXPECT_EQ(p[3].holeDiameter, 12.0);
    EXPECT_EQ(p[4].holeDiameter, 0.0);
    EXPECT_EQ(p[5].holeDiameter, 99.0); // a path without points is left alone
}

TEST(ListPreparation, PartsOfIAndUProfilesInFaceOrderOthersAsTheyAre)
{
    simulation3d::TProfileLayoutParameters i, u, other;
    i.profileType = "I";
    u.profileType = "U";
    other.profileType = "i";
    const simulation3d::TProfileLayoutParameters* records[] = {&i, &u, &other};
    TGCodeArray list(3);
    for (auto& part : list) {
        // The final cut is put in before the initial one, so a part that gets sorted differs from
        // one left alone.
        part.push_back(PathOf(K::toFinal_V, "V", {{0, 0}}));
        part.push_back(PathOf(K::toInitial_V, "V", {{0, 0}}));
    }
    simulation::PrepareProfileListForPlugin(list, [&](int part) { return records[part]; }, 0.0, 50.0);
    EXPECT_EQ(list[0][0].toolpathExactType, K::toInitial_V);
    // Sorting also renumbers the cuts, starting at 1, so the second path carries 2.
    EXPECT_EQ(list[0][1].cutOrderNo, 2);
    EXPECT_EQ(list[1][0].toolpathExactType, K::toInitial_V);
    EXPECT_EQ(list[2][0].toolpathExactType, K::toFinal_V); // case matters
}

// ---------------------------------------------------------------- the command

TEST(ProfileGCodeExport, SavesThroughTheHandOffAndReleasesThePoints)
{
    TExportRig rig;
    const auto r = rig.Run();
    ASSERT_EQ(r.outcome, TGCodeExportOutcome::Saved) << ::testing::PrintToString(rig.reporter.Texts());
    EXPECT_EQ(r.fileName, rig.Target());
    EXPECT_EQ(rig.handedFile, rig.Target());
    // Comparing the whole list also proves that no other message was shown.
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Plasma g-code file is saved to:\r\n" + rig.Target()});
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Information);
    // What the hand-off received: both parts, in face order, with points.
    ASSERT_EQ(rig.handedList.size(), 2u);
    EXPECT_EQ(rig.handedList[0].front().toolpathExactType, K::toInitial_V);
    for (const auto& part : rig.handedList)
        for (size_t j = 0; j < part.size(); ++j) {
            // The points must still be there during the hand-off; ExpectReleasedAndReady below
            // checks that they are gone after it.
            EXPECT_FALSE(part[j].Points.empty());
            EXPECT_EQ(part[j].cutOrderNo, static_cast<int>(j) + 1);
        }
    EXPECT_EQ(rig.view.busy, 1);
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, BlankFolderWarnsAndLeavesTheListAlone)
{
    TExportRig rig;
    rig.values.simDefaultDirectory = " \t ";
    // A list left from earlier, with three points in its only path, shows whether the command
    // touches it before it checks the folder.
    rig.s.frame.gCodeExportArray.resize(1);
    rig.s.frame.gCodeExportArray[0].resize(1);
    rig.s.frame.gCodeExportArray[0][0].Points.resize(3);
    const auto r = rig.Run();
    EXPECT_EQ(r.outcome, TGCodeExportOutcome::NoFolder);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{simulation::NoDefaultDirectoryText});
    EXPECT_EQ(rig.s.frame.gCodeExportArray[0][0].Points.size(), 3u);
    EXPECT_EQ(rig.handOffs, 0);
    // The command ends before the list is built, so the button keeps its state and
    // ExpectReleasedAndReady does not apply here.
    EXPECT_FALSE(rig.s.frame.btnStartSimulationEnabled);
}

TEST(ProfileGCodeExport, AFailingHandOffShowsOnlyTheError)
{
    TExportRig rig;
    rig.handOffThrows = "PPDLL_ExportGCodeToFile failed. Error code: -5";
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::Failed);
    // A single message: the text about a saved file must not follow a failed hand-off.
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Error: PPDLL_ExportGCodeToFile failed. Error code: -5"});
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Warning);
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, AFailedListIsNeverHandedOver)
{
    TExportRig rig;
    int calls = 0;
    rig.s.frame.beforeRecord = [&calls] {
        // Failing at the seventh call rather than the first leaves a partly recorded list, whose
        // points have to be released as well.
        if (++calls == 7)
            throw std::runtime_error("no room");
    };
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::ListFailed);
    EXPECT_EQ(rig.handOffs, 0);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{std::string("Error: ") + simulation::RecordingErrorText});
    // The folder is made only after the list has been built, so a failed list leaves nothing on
    // disk.
    EXPECT_FALSE(fs::exists(rig.dir.path / "out"));
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, NoBuiltPathsEndsWithoutAMessage)
{
    TExportRig rig;
    // The rig is otherwise ready, so this flag alone decides that the run ends as NotBuilt.
    rig.s.frame.canSaveGcode = false;
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::NotBuilt);
    EXPECT_TRUE(rig.reporter.Texts().empty());
    EXPECT_EQ(rig.handOffs, 0);
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, AnErrorOutsideTheHandOffIsShownAndTheFrameRestored)
{
    TExportRig rig;
    // Makes SetBusyCursor throw, so the error arises in the command itself and not in the
    // hand-off. The normal cursor and the button must be restored all the same.
    rig.view.throwOnBusy = true;
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::Failed);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Error: cursor gone"});
    EXPECT_EQ(rig.handOffs, 0);
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, AFolderThatCannotBeMadeIsInvalid)
{
    TExportRig rig;
    // A regular file where a parent folder is needed makes the creation fail even for root, which
    // a folder without write permission would not.
    std::ofstream(rig.dir.path / "file") << "x";
    rig.values.simDefaultDirectory = (rig.dir.path / "file" / "sub").string();
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::InvalidFolder);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{simulation::InvalidDirectoryText});
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Information);
    EXPECT_EQ(rig.handOffs, 0);
    rig.ExpectReleasedAndReady();
}

TEST(ProfileGCodeExport, CodesThatClimbOutStayInTheFolder)
{
    for (const char* code : {"../x", "a/b", "../../../../../../tmp/evil"}) {
        // A new rig for each code gives an empty folder, so an output from the previous round
        // cannot raise the question about replacing a file.
        TExportRig rig;
        rig.s.frame.FProfilesLayoutsParameters[0].profileCode = code;
        const auto r = rig.Run();
        ASSERT_EQ(r.outcome, TGCodeExportOutcome::Saved) << code;
        // Comparing the parent folder, not just a prefix, also rules out a subfolder created from
        // the slash in "a/b".
        EXPECT_EQ(fs::path(r.fileName).parent_path(), rig.dir.path / "out") << code;
        EXPECT_TRUE(fs::exists(r.fileName)) << code;
    }
}

TEST(ProfileGCodeExport, AnExistingFileIsReplacedOnlyAfterAYes)
{
    TExportRig rig;
    fs::create_directories(rig.dir.path / "out");
    std::ofstream(rig.Target()) << "old";
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::NotReplaced); // the default answer is No
    ASSERT_EQ(rig.reporter.Messages().size(), 1u);
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Question);
    EXPECT_EQ(rig.reporter.Messages()[0].buttons, TMsgButtons::YesNo);
    EXPECT_NE(rig.reporter.Texts()[0].find(rig.Target()), std::string::npos);
    EXPECT_EQ(rig.handOffs, 0);
    // The content is read back, because a file that was emptied or rewritten would still exist.
    std::ifstream in(rig.Target());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    rig.ExpectReleasedAndReady();

    // The next export walks again; this time the user agrees.
    rig.reporter.Clear();
    rig.reporter.QueueAnswer(TMsgResult::Yes);
    // Without this flag the second run could end as NotBuilt before it reaches the question.
    rig.s.frame.canSaveGcode = true;
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::Saved);
    // The counter runs over both exports, so 1 means that the refused one contributed nothing.
    EXPECT_EQ(rig.handOffs, 1);
}

TEST(ProfileGCodeExport, ALinkInPlaceOfTheFileIsRefused)
{
    TExportRig rig;
    fs::create_directories(rig.dir.path / "out");
    fs::create_symlink(rig.dir.path / "elsewhere", rig.Target()); // dangling: the plug-in would create it
    // A waiting Yes shows that the refusal does not depend on the user's answer.
    rig.reporter.QueueAnswer(TMsgResult::Yes);
    EXPECT_EQ(rig.Run().outcome, TGCodeExportOutcome::Failed);
    EXPECT_EQ(rig.handOffs, 0);
    ASSERT_EQ(rig.reporter.Texts().size(), 1u);
    // rfind with position 0 tests whether the text starts with this phrase. As it is the only
    // message, no question about replacing came first.
    EXPECT_EQ(rig.reporter.Texts()[0].rfind("Error: The g-code file name leaves the export folder", 0), 0u);
    // The link's target must not have come into being, which a write through the link would have
    // caused.
    EXPECT_FALSE(fs::exists(rig.dir.path / "elsewhere"));
}

} // namespace
