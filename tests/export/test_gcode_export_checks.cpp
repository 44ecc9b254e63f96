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
    TCheckCase{"Plasma", true, 1, true, true, B::Plasma, nullptr, Info}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
