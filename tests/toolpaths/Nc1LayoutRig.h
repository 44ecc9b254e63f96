#pragma once
// NC1 pieces taken through the program's own steps up to the tool-path entry: loaded as the
// open command does (through the import library), prepared, laid along the stock by the
// profile layout nesting, written as the profile layout DXF into a temporary folder (which
// makes the kerf paths and face ends the builders read, and the simulation's copy of the
// profile records), and the entry run from the record of the layout's first piece.
#include "ProfileLayoutHost.h"

#include "export/DxfLayoutWriters.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nc1rig {

class TQuietView final : public toolpaths::TToolpathView {
public:
    void SetDefaultCursor() override {}
    void DrawOpenGL() override {}
};

struct TNc1LayoutOptions {
    std::string profileType;        // the bar's section type chosen before loading
    std::vector<std::string> files; // paths under the NC1 fixtures
    int placed = 0;                 // pieces the run must place
    double kerf = 2.0;
    bool fullLayout = false; // "Saw / blade / plasma cutting (full layout)"
    bool stockCuts = false;  // the stock's initial and final cut
    bool leadOut = false;
    bool exportMode = false; // the entry as the G-code export runs it (else the simulation's)
    bool asL = false;        // every channel's record convertedToLProfile, as an order line "L" does
    std::vector<int> deleted; // parts deleted from the nested layout before it is saved
};

struct TNc1ToolpathLayout {
    TRecordingReporter reporter;
    TSettingsMirror mirror;
    TSettingsDialogValues values;
    std::unique_ptr<TNestingSession> owned = std::make_unique<TNestingSession>();
    TNestingSession& s = *owned;
    toolpaths::TToolpathFrame frame;
    std::unique_ptr<TVltpPartLibrary> library;

    explicit TNc1ToolpathLayout(const TNc1LayoutOptions& o)
    {
        mirror.chkOnlyProfileNesting = true;
        mirror.chckShapedContours = true;
        mirror.chckEnableCuttingLayer = true;
        mirror.rgCutLayerTool = 1; // plasma
        mirror.edKerfWidth = o.kerf;
        mirror.edTrimLineToDegrees = 45.0;
        mirror.chckSawBladePlasmaCutting = o.fullLayout;
        mirror.chkInitalCut = o.stockCuts;
        mirror.chckFinalCut = o.stockCuts;
        values.trimOnFlangesEdge = "0.5";
        values.FPiercingDelay = 0.5;
        values.FMinHoleDiameter = 5.0;
        values.FCreateLeadOut = o.leadOut;
        s.reporter = &reporter;
        s.settingsMirror = &mirror;
        s.NESTING_TYPE = "PROFILES";
        s.IsBeamLayoutNestingType = true;
        s.sheetWidth = 12000.0;
        s.sheetHeight = 1500.0;
        s.ARC_POINTS_DISTANCE = 1.0;
        s.MAX_TOLERANCE = 0.1;
        library = std::make_unique<TVltpPartLibrary>(&mirror);
        library->FreePartsContoursList();
        library->SetGeometryLoadingParameters(s.ARC_POINTS_DISTANCE, s.MAX_TOLERANCE, "MARKERS", "STRIPS");
        std::vector<std::string> paths;
        for (const std::string& f : o.files)
            paths.push_back(std::string(VLT_FIXTURES_DIR) + "/nc1/" + f);
        TOpenOptions options;
        options.profilesMode = true;
        options.sheetProfileType = o.profileType;
        const TOpenOutcome loaded = LoadPartFiles(s, *library, paths, options);
        FinishOpenCommand(s, *library);
        EXPECT_EQ(loaded.status, TOpenOutcome::Status::Loaded);
        if (o.asL)
            for (const auto& record : s.profilesLayoutsParameters)
                if (record)
                    record->convertedToLProfile = true;
        PrepareParts(s, true, false, true, s.NESTING_TYPE);
        TAreaReportHost host(s);
        EXPECT_EQ(NestingBeamLayouts(s, &mirror, reporter, host).placed, o.placed);
        for (const int p : o.deleted)
            s.deletedPatternIndex[static_cast<size_t>(p)] = 0;
        std::error_code ec;
        std::string folder = (std::filesystem::temp_directory_path(ec) / "nc1rig.XXXXXX").string();
        EXPECT_NE(mkdtemp(folder.data()), nullptr);
        TProfileLayoutSteps steps;
        steps.simulationLayouts = &frame.FProfilesLayoutsParameters;
        EXPECT_TRUE(WriteProfilesLayoutDXF(s, folder + "/layout.dxf", nullptr, steps));
        std::filesystem::remove_all(folder, ec);
        const auto first = PartAtPosition(s, frame, 0);
        EXPECT_TRUE(first && first->record);
        if (!first || !first->record)
            return;
        frame.FCurPartIndex = first->part;
        TakeSection(frame, *first->record);
        frame.gCodeSaveMode = o.exportMode;
        TQuietView view;
        const toolpaths::TToolpathBuilders builders = toolpaths::DefaultToolpathBuilders();
        toolpaths::TToolpathEntryServices services{reporter, view, builders, [] { return int64_t{1} << 40; }};
        EXPECT_EQ(CallToolpathCreation(frame, s, mirror, values, services), toolpaths::TToolpathBuildOutcome::Built);
    }
    ~TNc1ToolpathLayout()
    {
        if (library)
            library->FreePartsContoursList();
    }
    TNc1ToolpathLayout(const TNc1ToolpathLayout&) = delete;
    TNc1ToolpathLayout& operator=(const TNc1ToolpathLayout&) = delete;
};

} // namespace nc1rig
