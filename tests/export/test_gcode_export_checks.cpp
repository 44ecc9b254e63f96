// The entry checks of the ".gcode" command: each refusal shows its own message and nothing
// else, and the branch follows the cutting method once every check passes.
#include "export/GCodeExportChecks.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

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
};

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
        s.AllLoadedPartsCount = 1;
        s.deletedPatternIndex.assign(1, -1);
        s.profileTypesListExportDXF[0] = c.piece;
    }
    mirror.chckSawBladePlasmaCutting = c.fullPlasma;
    mirror.chckEnableCuttingLayer = c.fullPlasma;
    mirror.rgCutLayerTool = c.fullPlasma ? 1 : 0;
    mirror.chkInitalCut = c.initialCut;
    mirror.chckFinalCut = c.finalCut;
    s.sheetCamTubesNesting = c.designer;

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

INSTANTIATE_TEST_SUITE_P(Cases, GCodeExportChecks, ::testing::Values(
    TCheckCase{"NotNestedComesFirst", false, -1, true, false, B::Refused, GCodeNotNestedText, Info},
    TCheckCase{"NoCuttingMethod", true, -1, false, true, B::Refused, GCodeNoJobSelectionText, Info},
    TCheckCase{"NoSettingsMirror", true, -2, false, true, B::Refused, GCodeNoJobSelectionText, Info},
    TCheckCase{"BladeDrillOnShapedContours", true, 0, true, true, B::Refused, GCodeBladeOnShapedText, Warn},
    TCheckCase{"BladeDrill", true, 0, false, false, B::BladeDrill, nullptr, Info},
    TCheckCase{"PlasmaBeforeTheDxf", true, 1, true, false, B::Refused, GCodeSaveDxfFirstText, Info},
    TCheckCase{"Plasma", true, 1, true, true, B::Plasma, nullptr, Info},
    // A full plasma layout of beams without either end cut would not part its pieces.
    TCheckCase{"BeamsWithoutEndCuts", true, 1, true, true, B::Refused, GCodeNoEndCutsText, Warn, "I", true},
    TCheckCase{"ChannelsWithoutEndCutsBeforeTheDxf", true, 1, true, false, B::Refused, GCodeNoEndCutsText, Warn, "U",
               true},
    TCheckCase{"BeamsWithTheInitialCut", true, 1, true, true, B::Plasma, nullptr, Info, "I", true, true, false},
    TCheckCase{"BeamsWithTheFinalCut", true, 1, true, true, B::Plasma, nullptr, Info, "I", true, false, true},
    TCheckCase{"BeamsOfASimpleLayout", true, 1, true, true, B::Plasma, nullptr, Info, "I", false},
    TCheckCase{"DesignerTubesBringTheirEndCuts", true, 1, true, true, B::Plasma, nullptr, Info, "B", true, false,
               false, true},
    TCheckCase{"BladeDrillBeamsWithoutEndCuts", true, 0, false, false, B::BladeDrill, nullptr, Info, "I", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
