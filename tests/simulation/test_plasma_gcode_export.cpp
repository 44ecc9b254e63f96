// The show's work on the frame (settings into the edits, the record it builds from, the
// frame's copy of the records) and the Plasma branch of the ".gcode" command around it: the
// routine by section type, and the closing block that restores both repaint timers, the
// cursor and the main window's context and repaints, also after an error.
#include "WalkFixtures.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/PlasmaGCodeExport.h"
#include "simulation/SimulationShow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace walkfixtures;
using TRecord = simulation3d::TProfileLayoutParameters;
using toolpaths::TToolpathBuilderKind;

namespace fs = std::filesystem;

namespace {

// Takes a nested session's records through the steps that fill a simulation frame and end in a
// saved program, with no window open. The first tests call single steps on a bare frame. The later
// ones use a rig that owns session, settings, reporter, host and frame and joins them for one
// export run. Its builders lay fixture paths into the frame, its two hand-off callbacks count
// calls, and its host counts what is asked of the main window. A test changes the rig's fields
// first, calls Run, then reads the result, the counters and the reported texts.
class TCursorView final : public toolpaths::TToolpathView {
public:
    void SetDefaultCursor() override { ++normal; }
    void DrawOpenGL() override {}
    int normal = 0;
};

// ---------------------------------------------------------------- the show

TEST(SimulationShow, SettingsReachTheEditsUnrounded)
{
    // The edits hold text, so the written form matters: the line length arrives as 25000 with no
    // decimal part, while 50.0 and 3.0 keep their ".0".
    simulation::TSimulationFrameCore frame;
    TSettingsDialogValues v;
    v.FLeadInOutIndex = 1;
    v.FCuttingLineLength = 25000;
    v.FTorchDiameter = 50.0;
    v.FCutHeight = 1.25;
    v.FPierceHeight = 3.0;
    v.FMinHoleDiameter = 6.5;
    simulation::LoadFramePlasmaSettings(frame, v);
    EXPECT_EQ(frame.rgLeadinOut, 1);
    EXPECT_EQ(frame.edCuttingLineLength, "25000");
    EXPECT_EQ(frame.edTorchDiameter, "50.0");
    EXPECT_EQ(frame.edCutHeight, "1.25");
    EXPECT_EQ(frame.edPierceHeight, "3.0");
    EXPECT_EQ(frame.FMinHoleDiameter, 6.5);
    // Closes the circle from number to text and back. A text cut to one decimal would come back as
    // 1.2 or 1.3 instead of 1.25.
    EXPECT_EQ(toolpaths::ReadEditNumber("edCutHeight", frame.edCutHeight), 1.25);
}

TRecord Record(const std::string& type, const std::string& tube = "", bool asL = false)
{
    // The dimensions are nonzero and width and height differ, so a 0 in the frame's copy shows a
    // field that was not copied, and a swapped pair shows too.
    TRecord r;
    r.profileType = type;
    r.tubeType = tube;
    r.profileCode = "C-" + type;
    r.profilePieceMarkCode = "P1";
    r.profileLength = 1200;
    r.profileFullLength = 6000;
    r.thicknessWeb = 6;
    r.thicknessFlange = 9;
    r.profileHeight = 200;
    r.profileWidth = 100;
    r.webRadius = 12;
    r.edgeRadius = 4;
    r.profileWeight = 30;
    r.pipeDiameter = 114;
    r.pipeTubeThickness = 4;
    r.convertedToLProfile = asL;
    r.convertedToFlatProfile = true;
    return r;
}

TEST(SimulationShow, EachSectionCopiesItsFieldsAndDimensions)
{
    simulation::TSimulationFrameCore f;
    const simulation3d::TProfilesLayoutsParameters list{Record("I"), Record("I")};
    // Both records are copied, but index 1 chooses the part whose dimensions also go into the
    // frame's own fields.
    simulation::CopyRecordsIntoFrame(f, list, 1, TToolpathBuilderKind::ProfileI);
    ASSERT_EQ(f.FProfilesLayoutsParameters.size(), 2u);
    const TRecord& i = f.FProfilesLayoutsParameters[1];
    EXPECT_EQ(i.profileType, "I");
    EXPECT_EQ(i.tubeType, "");
    EXPECT_EQ(i.profileCode, "C-I");
    EXPECT_EQ(i.profilePieceMarkCode, "");
    EXPECT_EQ(i.profileFullLength, 0.0);
    EXPECT_EQ(i.pipeDiameter, 0.0);
    EXPECT_FALSE(i.convertedToLProfile);
    EXPECT_EQ(f.FCurPartIndex, 1);
    EXPECT_EQ(f.FProfileWidth, 100.0);
    EXPECT_EQ(f.FProfileHeight, 200.0);
    EXPECT_EQ(f.FThicknessFlange, 9.0);
    EXPECT_EQ(f.FProfileLength, 1200.0);
    // There is one length entry for each record, not just for the current part.
    ASSERT_EQ(f.FprofilesCurrProfileLength.size(), 2u);

    // The same frame is filled again, now from a list of one, so the current index has to be 0.
    // The source flag is set in this call alone, which proves that the L section carries it over.
    simulation::CopyRecordsIntoFrame(f, {Record("U", "", true)}, 0, TToolpathBuilderKind::ProfileL);
    EXPECT_TRUE(f.FProfilesLayoutsParameters[0].convertedToLProfile);

    simulation::CopyRecordsIntoFrame(f, {Record("B", "Rect.Tube")}, 0, TToolpathBuilderKind::RectTube);
    const TRecord& t = f.FProfilesLayoutsParameters[0];
    // A rectangular tube is known by its tube type. The "B" of the source record does not reach
    // the copy.
    EXPECT_EQ(t.profileType, "");
    EXPECT_EQ(t.tubeType, "Rect.Tube");
    EXPECT_EQ(t.profileFullLength, 6000.0);
    // The wall thickness goes to the frame's own field, checked on the next line, and not into the
    // copied record.
    EXPECT_EQ(t.pipeTubeThickness, 0.0);
    EXPECT_EQ(f.FPipeTubeThickness, 4.0);
    EXPECT_EQ(f.FProfileFullLength, 6000.0);

    simulation::CopyRecordsIntoFrame(f, {Record("B", "Pipe")}, 0, TToolpathBuilderKind::Pipe);
    EXPECT_EQ(f.FProfilesLayoutsParameters[0].pipeDiameter, 114.0);
    // A pipe has one outer size: the frame's width and height both become the diameter 114,
    // although the record says 100 and 200.
    EXPECT_EQ(f.FProfileWidth, 114.0);
    EXPECT_EQ(f.FProfileHeight, 114.0);
    EXPECT_EQ(f.FPipeDiameter, 114.0);
}

TEST(SimulationShow, SectionKindsAreExactTexts)
{
    EXPECT_EQ(simulation::SectionKindOf(Record("I")), TToolpathBuilderKind::ProfileI);
    EXPECT_EQ(simulation::SectionKindOf(Record("U")), TToolpathBuilderKind::ProfileU);
    // There is no text for an L section. It is a U record with the conversion flag set, so type
    // and flag have to be read together.
    EXPECT_EQ(simulation::SectionKindOf(Record("U", "", true)), TToolpathBuilderKind::ProfileL);
    EXPECT_EQ(simulation::SectionKindOf(Record("B", "Rect.Tube")), TToolpathBuilderKind::RectTube);
    EXPECT_EQ(simulation::SectionKindOf(Record("B", "Pipe")), TToolpathBuilderKind::Pipe);
    // No kind comes back when the case differs or when a known letter is just part of the text, as
    // the U in "RU". The caller has to handle this empty result.
    EXPECT_FALSE(simulation::SectionKindOf(Record("i")));
    EXPECT_FALSE(simulation::SectionKindOf(Record("B", "pipe")));
    EXPECT_FALSE(simulation::SectionKindOf(Record("RU")));
}

TEST(SimulationShow, TheFirstRecordIsTheFirstPartOfTheLayout)
{
    TNestingSession s;
    const simulation3d::TProfilesLayoutsParameters list{Record("I"), Record("U"), Record("B", "Pipe")};
    // Without records there is no index to give, so the answer is -1. With records but no layout
    // order it is 0.
    EXPECT_EQ(simulation::FirstLayoutRecord(s, {}), -1);
    EXPECT_EQ(simulation::FirstLayoutRecord(s, list), 0); // no layout order
    // An entry of -1 means the part is still in the layout. Part 1 has 0 here, so the order 1, 2,
    // 0 passes over it and gives 2.
    s.deletedPatternIndex = {-1, 0, -1, -1};
    s.nestingOrderIndex = {1, 2, 0};
    EXPECT_EQ(simulation::FirstLayoutRecord(s, list), 2); // part 1 was taken out
    // Part 3 is not marked as taken out, but the list ends at index 2. It is skipped rather than
    // used as an index, and the next entry, 0, wins.
    s.nestingOrderIndex = {3, 0};
    EXPECT_EQ(simulation::FirstLayoutRecord(s, list), 0); // part 3 has no record
}

// ---------------------------------------------------------------- the Plasma branch

class TRecordingHost final : public simulation::TPlasmaExportHost {
public:
    // The getters read the same flags the setters write, so the export can note the state at its
    // start and a test can see what was put back.
    bool MainRepaintTimerActive() const override { return main; }
    void SetMainRepaintTimer(bool on) override { main = on; }
    bool SimulationRepaintTimerActive() const override { return sim; }
    void SetSimulationRepaintTimer(bool on) override { sim = on; }
    void CleanupFrameOpenGL() override { ++cleanups; }
    void EnableMainOpenGLContext() override
    {
        // Counted before the throw, so a failed first call is in the total. The second call, made
        // while closing, goes through.
        ++contexts;
        if (throwOnFirstContext && contexts == 1)
            throw std::runtime_error("no context");
    }
    void SetDefaultCursor() override { ++cursors; }
    void RepaintMainWindow() override { ++repaints; }
    // The two timers start in different states, so a closing block that simply switched both on or
    // both off would be noticed.
    bool main = true, sim = false;
    bool throwOnFirstContext = false;
    int cleanups = 0, contexts = 0, cursors = 0, repaints = 0;
};

// A nested session of two I parts and the services of the entry, whose builder lays two
// parts of the walk fixtures into the frame.
struct TPlasmaRig {
    TNestingSession s;
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    TRecordingReporter reporter;
    TCursorView view;
    TRecordingHost host;
    toolpaths::TToolpathBuilders builders;
    // The shift is done on a 64-bit one, since 1 << 40 does not fit a 32-bit int. A test replaces
    // this query with one that throws.
    std::function<int64_t()> available = [] { return int64_t{1} << 40; };
    simulation::TSimulationFrameCore frame;
    simulation3d::TProfilesLayoutsParameters windowList;
    int handOffs = 0, tubeHandOffs = 0;
    std::string folder;

    explicit TPlasmaRig(const std::string& type = "I", const std::string& tube = "")
    {
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal. Each rig gets a folder of its own.
        char tmpl[] = "/tmp/vlt_plasma_XXXXXX";
        folder = mkdtemp(tmpl);
        for (int p = 0; p < 2; ++p) {
            auto r = std::make_shared<TProfileLayoutParameters>();
            r->profileType = type;
            r->tubeType = tube;
            r->profileCode = "IPE 200";
            r->profileWidth = W;
            r->profileHeight = H;
            r->thicknessWeb = Tw;
            r->thicknessFlange = Tf;
            r->webRadius = 10.0;
            // The three lists grow in step: the record, its -1 for "still in the layout", and its
            // place in the order. A part missing from one of them would shift the indexes.
            s.profilesLayoutsParameters.push_back(r);
            s.deletedPatternIndex.push_back(-1);
            s.nestingOrderIndex.push_back(p);
        }
        mirror.chckShapedContours = true;
        mirror.edKerfWidth = 1.5;
        values.trimOnFlangesEdge = "0";
        values.simDefaultDirectory = folder;
        values.simFileExtensionText = "gcode";
        values.FCutHeight = 1.5;
        values.FTorchDiameter = 50;
        // Each builder kind gets the same two fixture parts, so the route a run takes depends on
        // the section type and not on the paths.
        for (int k = 0; k < toolpaths::ToolpathBuilderKindCount; ++k)
            builders[static_cast<TToolpathBuilderKind>(k)] = [](toolpaths::TToolpathBuildContext& c) {
                c.frame.FToolpathsCollection = {MakePart(0, {}), MakePart(1, {})};
                // The web reaches from the inner face of one flange to that of the other: half the
                // height less one flange thickness on either side of the centre, H - 2 * Tf in
                // total.
                c.frame.FWeb3DRect.TopLeft.X = -(H / 2 - Tf);
                c.frame.FWeb3DRect.BottomLeft.X = H / 2 - Tf;
            };
    }
    ~TPlasmaRig()
    {
        // With an error code remove_all reports a file system failure there instead of throwing,
        // which matters in a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    simulation::TPlasmaExportResult Run()
    {
        toolpaths::TToolpathEntryServices services{reporter, view, builders, available};
        simulation::TPlasmaExportContext ctx{s, mirror, values, reporter, services,
                                             [this](simulation::TSimulationFrameCore& f, const simulation::TGCodeArray&,
                                                    const std::string&) {
                                                 // Counts the calls for profiles; the second callback
                                                 // does so for tubes. Both check that save mode is on
                                                 // during the hand-off, while ExpectClosed wants it
                                                 // off afterwards.
                                                 ++handOffs;
                                                 EXPECT_TRUE(f.gCodeSaveMode);
                                             },
                                             [this](simulation::TSimulationFrameCore& f, const simulation::TGCodeArray&,
                                                    const std::string&) {
                                                 ++tubeHandOffs;
                                                 EXPECT_TRUE(f.gCodeSaveMode);
                                             }};
        return simulation::RunPlasmaGCodeExport(frame, windowList, ctx, host);
    }
    // Fits runs that began with the rig's own timer states, main on and simulation off. A test
    // that changes them has to check the end state itself.
    void ExpectClosed()
    {
        EXPECT_FALSE(frame.gCodeSaveMode);
        EXPECT_TRUE(host.main); // as before the export
        EXPECT_FALSE(host.sim);
        EXPECT_EQ(host.repaints, 1);
        EXPECT_GE(host.cursors, 1);
        // One call comes at the start of the branch and one from the closing block, so 2 proves
        // that the end was reached.
        EXPECT_EQ(host.contexts, 2);
    }
};

TEST(PlasmaGCodeExport, AProfileLayoutIsBuiltAndExported)
{
    TPlasmaRig rig;
    const auto r = rig.Run();
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.profileType, "I");
    ASSERT_TRUE(r.profiles);
    EXPECT_EQ(r.profiles->outcome, simulation::TGCodeExportOutcome::Saved)
        << ::testing::PrintToString(rig.reporter.Texts());
    // The space in the code "IPE 200" is dropped from the file name. Folder and extension come
    // from the settings the rig filled in.
    EXPECT_EQ(r.profiles->fileName, rig.folder + "/IPE200.gcode");
    EXPECT_EQ(rig.handOffs, 1);
    // The window's own list starts empty and is filled by the run, with one record for each part.
    ASSERT_EQ(rig.windowList.size(), 2u);
    EXPECT_EQ(rig.windowList[1].profileCode, "IPE 200");
    EXPECT_EQ(rig.host.cleanups, 1);
    rig.ExpectClosed();
}

// Two jobs on one profile: each program is named by its pieces' marks too.
TEST(PlasmaGCodeExport, ProgramsOfDifferentJobsGetNamesOfTheirOwn)
{
    std::vector<std::string> names;
    // Both jobs share the code and the first mark, so the second mark alone tells the names apart.
    // "P 21" loses its space and becomes P21.
    for (const auto& marks : {std::vector<std::string>{"PL13", "PL14"}, std::vector<std::string>{"PL13", "P 21"}}) {
        TPlasmaRig rig;
        for (size_t p = 0; p < marks.size(); ++p)
            rig.s.profilesLayoutsParameters[p]->profilePieceMarkCode = marks[p];
        const auto r = rig.Run();
        ASSERT_TRUE(r.profiles);
        EXPECT_EQ(r.profiles->outcome, simulation::TGCodeExportOutcome::Saved)
            << ::testing::PrintToString(rig.reporter.Texts());
        names.push_back(fs::path(r.profiles->fileName).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"IPE200-PL13-PL14.gcode", "IPE200-PL13-P21.gcode"}));
    TNestingSession many;
    // Two marks are written out in full above. Thirty would make a very long name, so they shrink
    // to the first, the last and their number.
    for (int p = 0; p < 30; ++p) {
        auto r = std::make_shared<TProfileLayoutParameters>();
        r->profilePieceMarkCode = "B" + std::to_string(p + 1);
        many.profilesLayoutsParameters.push_back(r);
        many.deletedPatternIndex.push_back(-1);
        many.nestingOrderIndex.push_back(p);
    }
    EXPECT_EQ(simulation::LayoutPieceMarksNamePart(&many), "B1-B30-30marks");
}

// The tube designer's pieces have no profile code and no marks: their programs are named by
// the section and length each part's designer recorded with it, so that jobs of other tubes
// get names of their own. The session's tube modes and fields are those of a tube and a pipe
// designed after and deleted since: they name nothing, not even a profile layout.
TEST(PlasmaGCodeExport, DesignerTubeProgramsAreNamedByTheirSection)
{
    struct TCase {
        const char* tube; // the parts' tube type; "" for IPE pieces
        double width, height, wall, length;
        const char* name;
    };
    // Sizes are printed without needless decimals: 500 gives L500, 750.5 gives L750.5. The first
    // three cases differ in length or section alone, so their names must differ as well.
    const TCase cases[] = {{"Rect.Tube", 100, 50, 4, 500, "RECT.TUBE-100x50x4-L500.gcode"},
                           {"Rect.Tube", 100, 50, 4, 750.5, "RECT.TUBE-100x50x4-L750.5.gcode"},
                           {"Rect.Tube", 80, 80, 3, 500, "RECT.TUBE-80x80x3-L500.gcode"},
                           {"Pipe", 60.3, 60.3, 2.9, 500, "PIPE-D60.3x2.9-L500.gcode"},
                           {"", 0, 0, 0, 0, "IPE200.gcode"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the first character: an empty tube type marks the case with IPE pieces.
        const bool designer = *c.tube != 0;
        TPlasmaRig rig(designer ? "B" : "I", c.tube);
        rig.s.partsContoursList.resize(2);
        // The designer flag is part of the loop condition, so for IPE pieces the body does not run
        // and their profile code stays to name the file.
        for (size_t p = 0; p < 2 && designer; ++p) {
            rig.s.profilesLayoutsParameters[p]->profileCode.clear();
            TDesignerPart& d = rig.s.designerParts[p];
            d.kind = std::string(c.tube) == "Pipe" ? TDesignerKind::Pipe : TDesignerKind::RectTube;
            d.width = c.width;
            d.height = c.height;
            d.thickness = c.wall;
            d.length = c.length;
        }
        // None of the sizes set from here on occurs in a case, so a session field that slipped
        // into a name would be seen at once.
        rig.s.sheetCamTubesNesting = rig.s.rectTubeNesting = rig.s.pipeNesting = true;
        rig.s.rectTubeWidth = 200;
        rig.s.rectTubeHeight = 100;
        rig.s.rectTubeThickness = 5;
        rig.s.rectTubeLength = 1500;
        rig.s.pipeWidth = 88.9;
        rig.s.pipeThickness = 3.2;
        rig.s.pipeLength = 900;
        const auto r = rig.Run();
        // A run fills one of the two results, depending on the section type. The other stays
        // empty.
        const auto& written = designer ? r.tubes : r.profiles;
        ASSERT_TRUE(written);
        EXPECT_EQ(written->outcome, simulation::TGCodeExportOutcome::Saved)
            << ::testing::PrintToString(rig.reporter.Texts());
        EXPECT_EQ(fs::path(written->fileName).filename().string(), c.name);
    }
}

TEST(PlasmaGCodeExport, TimersRestoredAndViewRepaintedAfterAnError)
{
    TPlasmaRig rig;
    rig.host.sim = true; // the simulation's timer was on: it comes back on
    // Put in place before Run, so the exception rises from inside the export and has to be caught
    // there.
    rig.available = []() -> int64_t { throw std::runtime_error("memory query failed"); };
    const auto r = rig.Run();
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.profiles);
    // One message is expected, the exception's own text behind "Error: ".
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Error: memory query failed"});
    EXPECT_EQ(rig.handOffs, 0);
    EXPECT_FALSE(rig.frame.gCodeSaveMode);
    // ExpectClosed cannot be used, as it wants the simulation timer off. Here both timers were on
    // and both have to come back on.
    EXPECT_TRUE(rig.host.main);
    EXPECT_TRUE(rig.host.sim);
    EXPECT_EQ(rig.host.repaints, 1);
    EXPECT_EQ(rig.host.contexts, 2);
}

TEST(PlasmaGCodeExport, AnErrorBeforeTheShowStillClosesTheBranch)
{
    TPlasmaRig rig;
    // The earliest failure the host can cause: nothing has been built yet. The closing block asks
    // for the context again, and that call succeeds.
    rig.host.throwOnFirstContext = true;
    const auto r = rig.Run();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Error: no context"});
    rig.ExpectClosed();
}

TEST(PlasmaGCodeExport, TubesAndPipesRunTheirOwnExportOtherTypesExportNothing)
{
    {
        TPlasmaRig rig("B", "Pipe");
        const auto r = rig.Run();
        EXPECT_FALSE(r.profiles);
        ASSERT_TRUE(r.tubes);
        EXPECT_EQ(r.tubes->outcome, simulation::TGCodeExportOutcome::Saved)
            << ::testing::PrintToString(rig.reporter.Texts());
        // These pieces have no designer data but do have a profile code, so the code names the
        // file just as for a profile.
        EXPECT_EQ(r.tubes->fileName, rig.folder + "/IPE200.gcode");
        EXPECT_EQ(rig.handOffs, 0);
        EXPECT_EQ(rig.tubeHandOffs, 1);
        rig.ExpectClosed();
    }
    // A section the torch does not cut (a round bar, a hollow section, pieces without a
    // record): nothing is written, and the user is told why, naming the type.
    for (const char* type : {"RU", "M", ""}) {
        TPlasmaRig rig(type);
        const auto r = rig.Run();
        // The type is returned even when nothing is cut, so the caller can still tell what it met.
        EXPECT_EQ(r.profileType, type);
        EXPECT_FALSE(r.profiles);
        EXPECT_FALSE(r.tubes);
        EXPECT_TRUE(r.notCut);
        EXPECT_EQ(rig.handOffs + rig.tubeHandOffs, 0);
        EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{simulation::NoToolpathSectionText(type)}) << type;
        // A type is expected in quotes within the message, as in "RU" with its quotation marks. An
        // empty type has nothing to quote, and the text says "no profile" instead.
        EXPECT_NE(simulation::NoToolpathSectionText(type).find(*type ? std::string("\"") + type + "\"" : "no profile"),
                  std::string::npos);
        // The builders would have filled this collection. That it is empty shows the run stopped
        // before building.
        EXPECT_TRUE(rig.frame.FToolpathsCollection.empty());
        rig.ExpectClosed();
    }
}

} // namespace
