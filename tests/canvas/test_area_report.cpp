// The area, weight and utilisation report of the current sheet, and its texts beside the
// sheet, drawn through the recording painter.
#include "canvas/AreaReport.h"

#include "CanvasTestUtil.h"
#include "platform/InterfaceTexts.h"

#include "view/ZoomController.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

struct TReportFixture : TSessionFixture {
    TReportFixture()
    {
        s->edgeDistance = 10.0;
        s->MaterialDensity = 7850.0;
        s->MaterialThickiness = 5.0;
        s->cbxPartsList.assign(10, std::string());
    }
    // One square metre of parts whose rightmost point is at X = 1010.
    void AddSquareMetre() { Add({Rect(10, 10, 1010, 1010)}, true); }
};

struct TModeCase {
    std::string name;
    std::string mode;
    bool turned;
    int utilisation;
    std::string scrapLabel;
};

class AreaReportModes : public ::testing::TestWithParam<TModeCase> {};

TEST_P(AreaReportModes, UtilisationAndScrapOfTheSquareMetreLayout)
{
    const auto& c = GetParam();
    TReportFixture f;
    f.s->tableSheetRotationPos = c.turned;
    f.AddSquareMetre();
    TAreaReport r;
    EXPECT_EQ(CalculateAreaWeight(*f.s, c.mode, nullptr, r), c.utilisation);
    ASSERT_TRUE(r.lblScrapMaterial);
    EXPECT_EQ(*r.lblScrapMaterial, c.scrapLabel);
    EXPECT_EQ(*r.lblUtilisation, std::to_string(c.utilisation) + " %   ");
    EXPECT_EQ(*r.lblApproximateArea, "1.00  m2");
    EXPECT_EQ(*r.lblApproximateItemsWeight, "39.25  kg");
    EXPECT_EQ(f.s->AlertLines().line111, "Utilisation: " + std::to_string(c.utilisation) + " %   ");
    EXPECT_DOUBLE_EQ(f.s->ItemsAproximateWeight, 39.25);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AreaReportModes,
    ::testing::Values(
        // ((1500 - 20) * (1010 - 10) - 1e6) / 1e6 = 0.48 m2; 100 / 1.48 -> 68.
        TModeCase{"NestingArea", "NESTING AREA", false, 68, "0.48 m2    18.84 kg"},
        // (2980 * 1480 - 1e6) / 1e6 = 3.4104 m2 -> 23.
        TModeCase{"SheetArea", "SHEET AREA", false, 23, "3.41 m2    133.86 kg"},
        TModeCase{"EmptyModeIsNestingArea", "", false, 68, "0.48 m2    18.84 kg"},
        // Turned: the topmost point and the sheet width, (2980 * 1000 - 1e6) / 1e6 = 1.98.
        TModeCase{"TurnedSheet", "NESTING AREA", true, 34, "1.98 m2    77.72 kg"}),
    [](const auto& info) { return info.param.name; });

// A tube made by the designer weighs as a plate of its own wall, not of the sheet: a square
// metre of sheet part (5 mm, 39.25 kg) and a square metre of 3 mm tube (23.55 kg), in both
// nesting types.
TEST(AreaReport, ADesignersTubeWeighsAsItsWall)
{
    for (const char* type : {"COMPLEX MIX", "PROFILES"}) {
        TReportFixture f;
        f.s->NESTING_TYPE = type;
        f.AddSquareMetre();
        const int tube = f.Add({Rect(1020, 10, 2020, 1010)}, true);
        f.s->partsWallThickness[static_cast<size_t>(tube)] = 3.0;
        TAreaReport r;
        CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
        EXPECT_EQ(*r.lblApproximateArea, "2.00  m2") << type;
        EXPECT_EQ(*r.lblApproximateItemsWeight, "62.80  kg") << type;
        EXPECT_NEAR(f.s->ItemsAproximateWeight, 62.8, 1e-9) << type;
    }
}

TEST(AreaReport, MemoLinesOnlyForTheNamedModes)
{
    TReportFixture f;
    f.AddSquareMetre();
    TAreaReport r;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
    ASSERT_TRUE(r.memUtilisationReport);
    const std::vector<std::string> want{"NESTING AREA", "", "Approximate parts area: 1.00  m2", "",
                                        "Approximate parts weight: 39.25  kg", "",
                                        "Scrap area: 0.48 m2    18.84 kg", "", "Utilisation: 68 %   "};
    EXPECT_EQ(*r.memUtilisationReport, want);
    TAreaReport quiet;
    CalculateAreaWeight(*f.s, "", nullptr, quiet);
    ASSERT_TRUE(quiet.memUtilisationReport);
    EXPECT_TRUE(quiet.memUtilisationReport->empty());
    // The parts list keeps its own entries (numbered as the parts are).
    EXPECT_EQ(f.s->cbxPartsList[0], std::string());
    EXPECT_DOUBLE_EQ(f.s->krajnjaTockaDesnoNESTING_X, 1010.0);
}

TEST(AreaReport, ImperialFiguresAndUnits)
{
    TReportFixture f;
    f.s->MeasurementSystem = "IMPERIAL";
    f.AddSquareMetre();
    f.s->ShowAlertInfo_111("kept");
    TAreaReport r;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
    EXPECT_EQ(*r.lblApproximateArea, "1.20  yd2");
    EXPECT_EQ(*r.lblApproximateItemsWeight, "86.53  lb");
    EXPECT_NEAR(f.s->ItemsAproximateWeight, 86.53055, 1e-9);
    EXPECT_EQ(f.s->AproximateItemsAreaUnitPrintStr, "yd2   ");
    EXPECT_EQ(f.s->AlertLines().line111, "kept");
    EXPECT_NEAR(f.s->krajnjaTockaDesnoNESTING_X, 1010.0 / 25.4, 1e-12);
}

TEST(AreaReport, PartsAreMeasuredAsCut)
{
    TReportFixture f;
    f.Add({Rect(10, 10, 1010, 1010), Rect(100, 100, 900, 900)}, true);
    f.Add({Rect(200, 200, 300, 300)}, true);
    TAreaReport r;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
    // The frame less its hole (1 - 0.64 m2) and the plate nested in the hole (0.01 m2).
    EXPECT_EQ(*r.lblApproximateArea, "0.37  m2");
    EXPECT_EQ(*r.lblApproximateItemsWeight, "14.52  kg");
}

TEST(AreaReport, MarkerContoursAreNoHoles)
{
    TReportFixture f;
    f.Add({Rect(10, 10, 1010, 1010), Rect(100, 100, 900, 900)}, true);
    f.s->partsContoursListMarkerExportDXF[0][1] = true;
    TAreaReport r;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
    EXPECT_EQ(*r.lblApproximateArea, "1.00  m2");
}

TEST(AreaReport, NoScrapGivesFullUtilisation)
{
    TReportFixture f;
    f.Add({Rect(10, 10, 1010, 1490)}, true);
    TAreaReport r;
    EXPECT_EQ(CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r), 100);
}

TEST(AreaReport, NothingPlacedShowsZeroEverywhere)
{
    TReportFixture f;
    f.AddSquareMetre();
    TAreaReport before;
    ASSERT_EQ(CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, before), 68);
    // The layout leaves the sheet: the labels, the alert line and the texts beside the sheet
    // show zero, not the figures of the layout that was there.
    f.Add({Rect(40000, 40000, 40100, 40100)}, true);
    f.s->deletedPatternIndex[0] = 0;
    TAreaReport r;
    EXPECT_EQ(CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r), 0);
    EXPECT_EQ(f.s->AlertLines().line111, "Utilisation: 0 %   ");
    ASSERT_TRUE(r.memUtilisationReport);
    EXPECT_TRUE(r.memUtilisationReport->empty());
    EXPECT_EQ(r.lblApproximateArea, std::optional<std::string>("0.00  m2"));
    EXPECT_EQ(r.lblApproximateItemsWeight, std::optional<std::string>("0.00  kg"));
    EXPECT_EQ(r.lblUtilisation, std::optional<std::string>("0 %   "));
    EXPECT_TRUE(f.s->AproximateItemsAreaPrintStr.empty());
    EXPECT_DOUBLE_EQ(f.s->ItemsAproximateWeight, 0.0);
}

TEST(AreaReport, DegenerateIrregularSheetGivesZeroNotADivisionByZero)
{
    TReportFixture f;
    f.s->irregularSheet = {TTocka{0, 0}, TTocka{100, 0}, TTocka{200, 0}};
    f.Add({Rect(10, 10, 1010, 1010)}, true);
    TAreaReport r;
    EXPECT_EQ(CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r), 0);
    EXPECT_EQ(*r.lblUtilisation, "0 %   ");
}

TEST(AreaReport, ScrapSheetHidesTheScrapFigures)
{
    TReportFixture f;
    f.s->scrapSheetContourNesting.push_back({Rect(0, 0, 100, 100)});
    f.AddSquareMetre();
    TAreaReport r;
    CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r);
    EXPECT_EQ(*r.lblScrapMaterial, "-----");
}

TEST(AreaReport, RightmostNestedX)
{
    TReportFixture f;
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 0.0);
    f.Add({Rect(10, 10, 500, 500)});
    f.Add({Rect(10, 10, 2500, 500)});
    f.Add({Rect(10, 10, 2900, 500)});
    f.s->deletedPatternIndex[2] = 2;
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 2500.0);
    f.s->outOfSheetPatternIndex[1] = true;
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 500.0);
    f.s->outOfSheetPatternIndex[0] = true;
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), -50000.0);
}

// A profile piece's final cut: the bar is used to the far side of its kerf, which starts at
// the piece's end; cut lines of other roles, and a flagged line inside the piece, do not count.
TEST(AreaReport, RightmostNestedXCountsTheFinalCutsKerf)
{
    TReportFixture f;
    const auto line = [](double x) {
        auto c = NewContour();
        c->Add(x, 0.0);
        c->Add(x, 200.0);
        return c;
    };
    const int p = f.Add({Rect(0, 0, 2000, 200), line(0.2), line(2002.0)});
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 2000.0) << "a line of no role";
    f.s->partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][2] = true;
    EXPECT_DOUBLE_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 2004.0) << "a kerf of 4";
    f.s->partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][2] = false;
    f.s->partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][1] = true;
    EXPECT_EQ(RightmostNestedX(*f.s, f.s->partsContoursList), 2000.0) << "a line inside the piece";
}

TEST(AreaReport, NumberFormatIsLocaleFree)
{
    EXPECT_EQ(AreaReportNumber(1234567.891), "1234567.90");
    EXPECT_EQ(AreaReportNumber(123456789.1), "123456790.00");
    EXPECT_EQ(AreaReportNumber(0.005), "0.01");
    EXPECT_EQ(AreaReportNumber(-0.001), "0.00");
    EXPECT_EQ(AreaReportNumber(86.53055), "86.53");
}

TEST(SheetInfoText, TheCaptionsAreDrawnInTheInterfaceLanguage)
{
    TReportFixture f;
    f.s->ratioTableRight = 3000.0;
    f.AddSquareMetre();
    TAreaReport r;
    CalculateAreaWeight(*f.s, "", nullptr, r);
    SetInterfaceTexts({{QStringLiteral("Approximate parts area"), QStringLiteral("Area approssimativa dei pezzi")}});
    TRecordingPainter p;
    DrawSheetInfoText(*f.s, p);
    SetInterfaceTexts({});
    ASSERT_EQ(p.texts.size(), 6u);
    EXPECT_EQ(p.texts[0].text, "Area approssimativa dei pezzi" + std::string(22, ' ')) << "the padding stays";
    EXPECT_EQ(p.texts[1].text, "1.00" + std::string(22, ' '));
    EXPECT_EQ(p.texts[3].text, "Approximate parts weight" + std::string(24, ' ')) << "no entry: the English";
    EXPECT_EQ(f.s->AproximateItemsAreaCaptionPrintStr, "Approximate parts area" + std::string(22, ' '))
        << "the session keeps the program's English";
}

TEST(SheetInfoText, DrawsTheSixTextsBesideTheSheet)
{
    TReportFixture f;
    f.s->ratioTableRight = 3000.0;
    f.AddSquareMetre();
    TAreaReport r;
    TRecordingPainter drawn;
    CalculateAreaWeight(*f.s, "", &drawn, r);
    ASSERT_EQ(drawn.texts.size(), 6u);
    // A 1000 high sheet on a view of 2 scene units a pixel, 14 pixel text: the rows 1.5 lines
    // (42 units) apart from the sheet's upper edge (-1000) down, a row left free between the
    // blocks, so that every row lies beside the sheet whatever the zoom.
    f.s->sheetHeight = 1000.0;
    f.s->textFontSize = 14;
    TZoomController zoom;
    zoom.FViewportWidth = 800;
    zoom.FViewportHeight = 600;
    zoom.FZoomLevel = static_cast<float>(2.0 / (2.0 * 600));
    zoom.FTranslateX = 3000.0f; // the view shows x 2200 to 3800
    f.s->zoomController = &zoom;
    TRecordingPainter p;
    DrawSheetInfoText(*f.s, p);
    ASSERT_EQ(p.texts.size(), 6u);
    const double rows[] = {-958, -916, -874, -790, -748, -706};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p.texts[i].x, 3100.0);
        EXPECT_NEAR(p.texts[i].y, rows[i], 1e-3) << i;
        EXPECT_EQ(p.texts[i].text, drawn.texts[i].text);
    }
    // A view that ends before the longest text would (it showed "Approximate parts weigh"):
    // the texts move left so that they end inside it.
    zoom.FTranslateX = 2700.0f; // x 1900 to 3500
    TRecordingPainter narrow;
    DrawSheetInfoText(*f.s, narrow);
    ASSERT_EQ(narrow.texts.size(), 6u);
    const double end = narrow.texts[0].x + 2.0 * SheetInfoTextPixels(*f.s);
    EXPECT_LT(narrow.texts[0].x, 3100.0);
    EXPECT_LE(end, 3500.0 + 2.0);
    EXPECT_EQ(narrow.texts[5].x, narrow.texts[0].x);
    zoom.FTranslateX = 3000.0f;
    // Without a view yet, 100 units a row.
    f.s->zoomController = nullptr;
    TRecordingPainter viewless;
    DrawSheetInfoText(*f.s, viewless);
    ASSERT_EQ(viewless.texts.size(), 6u);
    EXPECT_EQ(viewless.texts[0].y, -900.0);
    EXPECT_EQ(viewless.texts[5].y, -300.0);
    EXPECT_TRUE(SameColour(p.texts[0].colour, 0.1, 0.9, 0.9));
    EXPECT_TRUE(SameColour(p.texts[3].colour, 0.9, 0.5, 0.1));
    EXPECT_EQ(p.texts[1].text, "1.00" + std::string(22, ' '));
    f.s->CurrFunction = "Print";
    TRecordingPainter print;
    DrawSheetInfoText(*f.s, print);
    EXPECT_TRUE(SameColour(print.texts[4].colour, 0.0, 0.0, 0.1));
}

TEST(SheetInfoText, EmptiedWhenNoPartIsLoaded)
{
    TReportFixture f;
    f.s->AproximateItemsAreaPrintStr = "stale";
    TRecordingPainter p;
    DrawSheetInfoText(*f.s, p);
    EXPECT_TRUE(p.texts.empty());
    EXPECT_TRUE(f.s->AproximateItemsAreaPrintStr.empty());
}

} // namespace

// ---- profile layouts: measured along the bar ----

namespace {

struct TBarPiece {
    double length;        // the file's length (mm)
    double massPerMetre;  // the header's (0: none)
};

struct TBarCase {
    std::string name;
    std::vector<TBarPiece> pieces; // IPE200 pieces, laid from x 10 with 10 mm between them
    double kerf;
    int utilisation;
    std::string weightLabel;
    std::string scrapLabel;
    std::string type = "I"; // "U": UPN200 pieces
    // The full layout's face contours drawn over the piece's outline: no plate area as cut.
    bool facesOverTheOutline = false;
};

class BarFigures : public ::testing::TestWithParam<TBarCase> {};

TEST_P(BarFigures, UtilisationWeightAndScrapOfTheBar)
{
    const auto& c = GetParam();
    TReportFixture f;
    f.s->NESTING_TYPE = "PROFILES";
    f.s->sheetWidth = 12000.0;
    f.s->sheetHeight = 600.0;
    f.s->MaterialThickiness = 10.0;
    f.mirror.edKerfWidth = c.kerf;
    double x = 10.0;
    for (const TBarPiece& piece : c.pieces) {
        const bool u = c.type == "U";
        const double top = u ? 504.0 : 576.0;
        const int p = c.facesOverTheOutline
                          ? f.Add({Rect(x, 10, x + piece.length, top), Rect(x, 10, x + piece.length, top)}, true)
                          : f.Add({Rect(x, 10, x + piece.length, top)}, true);
        auto r = std::make_shared<TProfileLayoutParameters>();
        r->profileType = c.type;
        r->profileCode = u ? "UPN200" : "IPE200";
        r->profileLength = piece.length;
        r->profileHeight = 200.0;
        r->profileWidth = u ? 75.0 : 100.0;
        r->thicknessFlange = u ? 11.5 : 8.5;
        r->thicknessWeb = u ? 8.5 : 5.6;
        r->webRadius = u ? 11.5 : 12.0;
        r->massPerMetre = piece.massPerMetre;
        f.s->profilesLayoutsParameters.resize(static_cast<size_t>(p) + 1);
        f.s->profilesLayoutsParameters[static_cast<size_t>(p)] = r;
        x += piece.length + 10.0;
    }
    TAreaReport r;
    EXPECT_EQ(CalculateAreaWeight(*f.s, "NESTING AREA", nullptr, r), c.utilisation);
    EXPECT_EQ(*r.lblUtilisation, std::to_string(c.utilisation) + " %   ");
    EXPECT_EQ(*r.lblApproximateItemsWeight, c.weightLabel);
    EXPECT_EQ(*r.lblScrapMaterial, c.scrapLabel);
    EXPECT_EQ(f.s->AlertLines().line111, "Utilisation: " + std::to_string(c.utilisation) + " %   ");
    ASSERT_TRUE(r.memUtilisationReport);
    EXPECT_EQ(r.memUtilisationReport->back(), "Utilisation: " + std::to_string(c.utilisation) + " %   ");
    // The whole bar measures the same.
    TAreaReport whole;
    EXPECT_EQ(CalculateAreaWeight(*f.s, "SHEET AREA", nullptr, whole), c.utilisation);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BarFigures,
    ::testing::Values(
        // 4738 / 12000 = 39.5 %; 22.4 kg/m x 4.738 m; the piece ends at 4748: 7.252 m left
        // at 22.4 kg/m.
        TBarCase{"OnePieceByTheHeadersMass", {{4738.0, 22.4}}, 0.0, 39, "106.13  kg", "7.25 m    162.44 kg"},
        // With a 2 mm kerf the piece takes 4740 mm of the bar: 39.5 % rounds to 40; the bar
        // left is measured from the piece's end all the same (no final cut line).
        TBarCase{"KerfTakesItsShare", {{4738.0, 22.4}}, 2.0, 40, "106.13  kg", "7.25 m    162.44 kg"},
        // Without the header's mass the section gives it: 2848.45 mm2 x 7850 kg/m3 = 22.36 kg/m.
        TBarCase{"SectionMassWithoutTheHeaders", {{4738.0, 0.0}}, 0.0, 39, "105.94  kg", "7.25 m    162.15 kg"},
        // The scrap is the bar beyond the last piece (which ends at 10 + 2000 + 10 + 2000 =
        // 4020), not the bar less the pieces' lengths (8.00 m): the gap and the free start
        // are no offcut.
        TBarCase{"TheScrapIsTheBarBeyondTheLastPiece",
                 {{2000.0, 22.4}, {2000.0, 22.4}},
                 0.0,
                 33,
                 "89.60  kg",
                 "7.98 m    178.75 kg"},
        // Pieces of more than the bar: never above 100 % nor a negative scrap.
        TBarCase{"PiecesBeyondTheBar",
                 {{4738.0, 22.4}, {4738.0, 22.4}, {4738.0, 22.4}},
                 0.0,
                 100,
                 "318.39  kg",
                 "0.00 m    0.00 kg"},
        // A channel bar of the full layout: 2450 / 12000 = 20.4 %; 25.3 kg/m x 2.45 m; the
        // last piece ends at 2470, 9.53 m left. The pieces are measured along the bar, not
        // by the plate their outlines enclose (none here).
        TBarCase{"ChannelPiecesOfTheFullLayout",
                 {{1500.0, 25.3}, {950.0, 25.3}},
                 0.0,
                 20,
                 "61.98  kg",
                 "9.53 m    241.11 kg",
                 "U",
                 true},
        TBarCase{"BeamPiecesOfTheFullLayout",
                 {{2000.0, 22.4}, {2000.0, 22.4}},
                 0.0,
                 33,
                 "89.60  kg",
                 "7.98 m    178.75 kg",
                 "I",
                 true},
        // Without the header's mass the channel's section gives it: 3286.26 mm2 x 7850 kg/m3 = 25.80 kg/m.
        TBarCase{"ChannelSectionMassWithoutTheHeaders",
                 {{1800.0, 0.0}},
                 0.0,
                 15,
                 "46.43  kg",
                 "10.19 m    262.87 kg",
                 "U"}),
    [](const auto& info) { return info.param.name; });

TEST(BarUtilisation, StaysWithinTheBar)
{
    EXPECT_DOUBLE_EQ(ProfileBarLeft(12000.0, 6591.07), 5408.93);
    EXPECT_DOUBLE_EQ(ProfileBarLeft(12000.0, 13000.0), 0.0);
    EXPECT_DOUBLE_EQ(ProfileBarLeft(12000.0, -50000.0), 12000.0);
    EXPECT_DOUBLE_EQ(ProfileBarLeft(0.0, 100.0), 0.0);
    EXPECT_DOUBLE_EQ(ProfileBarLeft(12000.0, std::nan("")), 0.0);
    EXPECT_EQ(ProfileBarUtilisation(6000.0, 12000.0).percent, 50);
    EXPECT_DOUBLE_EQ(ProfileBarUtilisation(6000.0, 12000.0).left, 6000.0);
    EXPECT_EQ(ProfileBarUtilisation(13000.0, 12000.0).percent, 100);
    EXPECT_DOUBLE_EQ(ProfileBarUtilisation(13000.0, 12000.0).left, 0.0);
    EXPECT_EQ(ProfileBarUtilisation(-5.0, 12000.0).percent, 0);
    EXPECT_DOUBLE_EQ(ProfileBarUtilisation(-5.0, 12000.0).left, 12000.0);
    EXPECT_EQ(ProfileBarUtilisation(100.0, 0.0).percent, 0);
    EXPECT_EQ(ProfileBarUtilisation(std::nan(""), 12000.0).percent, 0);
}

} // namespace
