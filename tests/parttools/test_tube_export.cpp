// A tube made by the designer's core and handed to the session leaves through the tube
// layout DXF writer with its roles: the frame on "Layout frame", the lines across the piece
// on "Segments", the cut curves on "Initial cut" and "Final cut", a round hole as a circle
// on its "BO contours" layer and a rectangle on "IK contours". The file and a manifest of
// what it must hold go to VLT_TUBE_EXPORT_OUT, where tube_export_check.py reads them with
// ezdxf.
#include "parttools/TubeDesign.h"

#include "export/DxfLayoutWriters.h"
#include "tests/export/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace exporttest;

TEST(TubeExport, CreatedTubeIsWrittenWithItsRoles)
{
    TLayoutSession L;
    TNestingSession& s = *L.session;
    s.NESTING_TYPE = "PROFILES";
    s.sheetWidth = 6000;
    s.sheetHeight = 300;
    L.mirror->edKerfWidth = 2.0;

    TTubeDesign design;
    TTubePreviewFields preview;
    TSlotFrameFields frame;
    TTubeDesignInputs in;
    in.leftAngleU = 30;
    ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview, frame).computed);
    TockePatternsLayouts hole, rect;
    ASSERT_EQ(KreirajSlot(frame, TSlotInputs{100, 15, 0, 0, 5, 0}, hole), "");
    ASSERT_EQ(KreirajSlot(frame, TSlotInputs{250, 15, 40, 10, 0, 0}, rect), "");
    design.slotList.Add(hole);
    design.slotList.Add(rect);
    TCreatedPart part;
    ASSERT_EQ(design.BuildTubePart(true, part), "");
    part.sessionFields = [](TNestingSession& x) { SetTubePartSessionFields(x, false); };
    ASSERT_EQ(HandOffCreatedPart(s, TubePartItemName, part, {}), THandOffResult::Added);
    ASSERT_TRUE(s.rectTubeNesting);

    // Placed on the stock as the nesting leaves it.
    TPartContours& placed = s.partsContoursList[0];
    MovePart(placed, 10, 4);
    TPartContours kerf;
    for (const PContour& c : placed)
        kerf.push_back(std::make_shared<TContour>(*c));
    s.PartsContoursListKERF_CHECK.push_back(kerf);
    s.partsContoursListDXFParams[0].FileName = "tube";

    TTempFolder dir;
    const std::string file = dir.File("tube.dxf");
    ASSERT_TRUE(WriteProfilesLayoutDXFTubes(s, file));
    std::map<std::string, std::map<std::string, int>> layers;
    for (const TEntity& e : Entities(ReadText(file))) {
        ASSERT_EQ(e.layers.size(), 1u) << e.type;
        ++layers[e.layers[0]][e.type];
    }
    EXPECT_EQ(layers["Layout frame"]["LINE"], 4);
    EXPECT_EQ(layers["Segments"]["LINE"], 13);
    EXPECT_EQ(layers["Initial cut"]["LINE"], 4 * 21);
    EXPECT_EQ(layers["Final cut"]["LINE"], 4 * 21);
    EXPECT_EQ(layers["BO contours 10"]["CIRCLE"], 1);
    EXPECT_GE(layers["IK contours"]["LINE"], 4);
    EXPECT_EQ(layers.size(), 6u);
    EXPECT_TRUE(L.reporter.Messages().empty());

    if (const char* out = std::getenv("VLT_TUBE_EXPORT_OUT")) {
        std::filesystem::create_directories(out);
        const std::filesystem::path target = std::filesystem::path(out) / "tube.dxf";
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
        std::ofstream manifest(std::filesystem::path(out) / "tube.json");
        manifest << "{\"file\": \"tube.dxf\", \"layers\": {";
        bool first = true;
        for (const auto& [layer, types] : layers)
            for (const auto& [type, n] : types) {
                manifest << (first ? "" : ", ") << "\"" << layer << "|" << type << "\": " << n;
                first = false;
            }
        manifest << "}}\n";
    }
}

} // namespace
