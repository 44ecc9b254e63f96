// The entry checks of the ".gcode" command: each refusal shows its own message and nothing
// else, and the branch follows the cutting method once every check passes.
#include "export/GCodeExportChecks.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TCheckCase {
    const char* name;
    bool nested;
    int job; // rgJobSelection; -2: no settings mirror
    bool shaped;
    bool dxfSaved;
    TGCodeExportBranch branch;
    const char* message; // null: none
    TMsgKind kind;
    // The one piece's profile type ("" none, "I", "U", "B"); a full layout cut with the
    // plasma cut layer; its "Initial cut" and "Final cut"; the tube designer's layout.
    const char* piece = "";
    bool fullPlasma = false;
    bool initialCut = false, finalCut = false;
    bool designer = false;
    // The end cut lines the piece was opened with: none, or an initial and a final one.
    bool pieceCuts = true;
};

// A piece of the layout: its outline and, when `cuts`, an initial and a final cut line, as
// the NC1 reader lays them out when the cuts are ticked.
void AddPiece(TNestingSession& s, int p, const char* type, bool cuts)
{
    const auto up = static_cast<size_t>(p);
    s.AllLoadedPartsCount = std::max(s.AllLoadedPartsCount, p + 1);
    s.deletedPatternIndex.resize(std::max(s.deletedPatternIndex.size(), up + 1), 0);
    s.deletedPatternIndex[up] = -1;
    s.partsContoursList.resize(std::max(s.partsContoursList.size(), up + 1));
    s.profileTypesListExportDXF[up] = type;
    TPartContours& part = s.partsContoursList[up];
    const auto contour = [&part](std::initializer_list<TTocka> points) {
        PContour c = NewContour();
        for (const TTocka& t : points)
            c->Add(t.X, t.Y);
        part.push_back(c);
        return part.size() - 1;
    };
    contour({{0, 0}, {1000, 0}, {1000, 300}, {0, 300}, {0, 0}});
    if (cuts) {
        s.partsContoursListInitialCutLinesExportDXF[up][contour({{-1, 0}, {-1, 300}})] = true;
        s.partsContoursListFinalCutLinesExportDXF[up][contour({{1001, 0}, {1001, 300}})] = true;
    }
}

class GCodeExportChecks : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(GCodeExportChecks, RefuseWithTheirMessageOrChooseTheBranch)
{
    const TCheckCase& c = GetParam();
    TRecordingReporter reporter;
    TSettingsMirror mirror;
    TNestingSession s;
    s.reporter = &reporter;
    s.settingsMirror = c.job == -2 ? nullptr : &mirror;
    mirror.rgJobSelection = c.job;
    mirror.chckShapedContours = c.shaped;
    s.layoutBeamNestingPassed = c.nested;
    s.dxfProfileFileSavedWithDlg = c.dxfSaved;
    if (*c.piece) {
        AddPiece(s, 0, c.piece, c.pieceCuts);
        if (c.designer)
            s.designerParts[0].kind = TDesignerKind::RectTube;
    }
    mirror.chckSawBladePlasmaCutting = c.fullPlasma;
    mirror.chckEnableCuttingLayer = c.fullPlasma;
    mirror.rgCutLayerTool = c.fullPlasma ? 1 : 0;
    mirror.chkInitalCut = c.initialCut;
    mirror.chckFinalCut = c.finalCut;

    EXPECT_EQ(CheckGCodeExportCommand(s), c.branch);
    const std::vector<TRecordedMessage> shown = reporter.Messages();
    if (!c.message) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].kind, c.kind);
    EXPECT_EQ(shown[0].caption, "");
}

constexpr TMsgKind Info = TMsgKind::Information;
constexpr TMsgKind Warn = TMsgKind::Warning;
using B = TGCodeExportBranch;
// The refusals that name settings, as the export builds them (English: no catalogue is set).
const std::string kNoJobSelection = NoJobSelectionText();
const std::string kBladeOnShaped = BladeOnShapedText();
const std::string kNoEndCuts = NoEndCutsText();

INSTANTIATE_TEST_SUITE_P(Cases, GCodeExportChecks, ::testing::Values(
    TCheckCase{"NotNestedComesFirst", false, -1, true, false, B::Refused, GCodeNotNestedText, Info},
    TCheckCase{"NoCuttingMethod", true, -1, false, true, B::Refused, kNoJobSelection.c_str(), Info},
    TCheckCase{"NoSettingsMirror", true, -2, false, true, B::Refused, kNoJobSelection.c_str(), Info},
    TCheckCase{"BladeDrillOnShapedContours", true, 0, true, true, B::Refused, kBladeOnShaped.c_str(), Warn},
    TCheckCase{"BladeDrill", true, 0, false, false, B::BladeDrill, nullptr, Info},
    TCheckCase{"PlasmaBeforeTheDxf", true, 1, true, false, B::Refused, GCodeSaveDxfFirstText, Info},
    TCheckCase{"Plasma", true, 1, true, true, B::Plasma, nullptr, Info},
    // A full plasma layout of beams without either end cut would not part its pieces.
    TCheckCase{"BeamsWithoutEndCuts", true, 1, true, true, B::Refused, kNoEndCuts.c_str(), Warn, "I", true},
    TCheckCase{"ChannelsWithoutEndCutsBeforeTheDxf", true, 1, true, false, B::Refused, kNoEndCuts.c_str(), Warn, "U",
               true},
    TCheckCase{"BeamsWithTheInitialCut", true, 1, true, true, B::Plasma, nullptr, Info, "I", true, true, false},
    TCheckCase{"BeamsWithTheFinalCut", true, 1, true, true, B::Plasma, nullptr, Info, "I", true, false, true},
    TCheckCase{"BeamsOfASimpleLayout", true, 1, true, true, B::Plasma, nullptr, Info, "I", false},
    TCheckCase{"DesignerTubesBringTheirEndCuts", true, 1, true, true, B::Plasma, nullptr, Info, "B", true, false,
               false, true},
    TCheckCase{"BladeDrillBeamsWithoutEndCuts", true, 0, false, false, B::BladeDrill, nullptr, Info, "I", true},
    // The cuts ticked after the beams were opened: the pieces hold none, and the program
    // would cut none whatever the settings say.
    TCheckCase{"CutsTickedAfterTheBeamsWereOpened", true, 1, true, true, B::Refused, kNoEndCuts.c_str(), Warn, "I",
               true, true, true, false, false},
    TCheckCase{"ChannelsOpenedWithoutTheirCuts", true, 1, true, true, B::Refused, kNoEndCuts.c_str(), Warn, "U", true,
               true, false, false, false},
    TCheckCase{"BeamsOpenedWithTheirCuts", true, 1, true, true, B::Plasma, nullptr, Info, "I", true, true, true, false,
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// A plasma full layout whose settings pass every check before the layout's own.
struct TPlasmaLayout {
    TRecordingReporter reporter;
    TSettingsMirror mirror;
    TNestingSession s;
    TPlasmaLayout()
    {
        s.reporter = &reporter;
        s.settingsMirror = &mirror;
        mirror.rgJobSelection = 1;
        mirror.chckSawBladePlasmaCutting = mirror.chckEnableCuttingLayer = mirror.chckShapedContours = true;
        mirror.rgCutLayerTool = 1;
        mirror.chkInitalCut = mirror.chckFinalCut = true;
        s.layoutBeamNestingPassed = s.dxfProfileFileSavedWithDlg = true;
    }
};

// One beam opened after the cuts were ticked and one before: the second would stay joined
// to its neighbour. A deleted piece without cuts is no part of the layout.
TEST(GCodeExportChecksEndCuts, EveryBeamOfTheLayoutCarriesItsOwn)
{
    for (const bool deleted : {false, true}) {
        TPlasmaLayout l;
        AddPiece(l.s, 0, "I", true);
        AddPiece(l.s, 1, "I", false);
        if (deleted)
            l.s.deletedPatternIndex[1] = 1;
        EXPECT_EQ(CheckGCodeExportCommand(l.s), deleted ? B::Plasma : B::Refused) << deleted;
        EXPECT_EQ(l.reporter.Texts(), deleted ? std::vector<std::string>{} : std::vector<std::string>{NoEndCutsText()})
            << deleted;
    }
}

// Rectangular tubes and pipes laid on one bar by hand: no rotary program cuts both, so ".nc"
// is refused, naming the pieces of each kind, whatever the cutting method. The pipe may come
// from the designer or the bent-plate record of an NC1 file; a deleted pipe leaves a tube
// layout.
TEST(GCodeExportChecksMixedSections, TubesAndPipesOnOneBarAreRefused)
{
    struct TCase {
        const char* name;
        int job;
        bool nc1Pipe;
        bool pipeDeleted;
        TGCodeExportBranch branch;
    };
    for (const TCase& c : {TCase{"Plasma", 1, false, false, B::Refused}, TCase{"BladeDrill", 0, false, false, B::Refused},
                           TCase{"Nc1BentPlatePipe", 1, true, false, B::Refused},
                           TCase{"PipeDeleted", 1, false, true, B::Plasma}}) {
        SCOPED_TRACE(c.name);
        TPlasmaLayout l;
        l.mirror.rgJobSelection = c.job;
        l.mirror.chckShapedContours = c.job == 1;
        AddPiece(l.s, 0, "B", false);
        AddPiece(l.s, 1, "B", false);
        AddPiece(l.s, 2, "B", false);
        l.s.cbxPartsList = {"Rectangular rounded tube", "Pipe", "Rectangular rounded tube 2"};
        l.s.designerParts[0].kind = l.s.designerParts[2].kind = TDesignerKind::RectTube;
        if (c.nc1Pipe) {
            auto record = std::make_shared<TProfileLayoutParameters>();
            record->profileType = "B";
            record->tubeType = "Pipe";
            l.s.profilesLayoutsParameters.resize(3);
            l.s.profilesLayoutsParameters[1] = record;
        } else {
            l.s.designerParts[1].kind = TDesignerKind::Pipe;
        }
        if (c.pipeDeleted)
            l.s.deletedPatternIndex[1] = 1;
        EXPECT_EQ(CheckGCodeExportCommand(l.s), c.branch);
        const std::vector<TRecordedMessage> shown = l.reporter.Messages();
        if (c.branch != B::Refused) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, TMsgKind::Warning);
        EXPECT_EQ(shown[0].text, std::string(MixedSectionsReasonText) + "\n" + GCodeMixedSectionsClosingText
                                     + "\nRectangular tubes:\nRectangular rounded tube, Rectangular rounded tube 2"
                                       "\nPipes:\nPipe");
    }
}

} // namespace
