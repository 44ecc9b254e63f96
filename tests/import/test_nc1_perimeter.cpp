// NC1 full perimeter layouts of I beams and channels (band chain, frame, face rectangles,
// cut lines from this piece's own face outlines, snapping onto slanted ends), plates (frame,
// round plate, holes) and bent plates read as rectangular tubes and pipes through the tube
// and pipe dialog (shown values, edited quantity, cancelling, the edge-radius check).
#include "Nc1TestSupport.h"
#include "import/ImportDialogs.h"
#include "import/Nc1Bends.h"
#include "import/Nc1Perimeter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace vltp;
using namespace nc1test;

namespace {

constexpr double kPi = std::numbers::pi;

std::string N(double v) { return TNC1TorchConverter::FormatNumber(v); }

// An AK outline through the given points (closed by repeating the first).
std::vector<std::string> Outline(char face, const std::vector<TTocka>& pts)
{
    std::vector<std::string> out{"AK"};
    for (const auto& p : pts)
        out.push_back(std::string(1, face) + " " + N(p.X) + "u " + N(p.Y) + " 0.00");
    out.push_back(std::string(1, face) + " " + N(pts.front().X) + "u " + N(pts.front().Y) + " 0.00");
    return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> blocks)
{
    std::vector<std::string> out;
    for (const auto& b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// ---------------------------------------------------------------------------------------
// The band chain.

struct TChainCase {
    const char* name;
    TNc1Profile profile;
    TNc1PerimeterInputs in;
    std::vector<double> bands; // from the bottom
    double webRadius;
};
class PerimeterChain : public ::testing::TestWithParam<TChainCase> {};

TEST_P(PerimeterChain, UnrollsTheFacesInOrderToTheFullPerimeter)
{
    const auto& c = GetParam();
    const TNc1PerimeterLayout g = PerimeterLayoutOf(c.profile, c.in);
    ASSERT_EQ(g.edges.size(), c.bands.size());
    double y = 0.0;
    for (size_t k = 0; k < c.bands.size(); ++k) {
        y += c.bands[k];
        EXPECT_NEAR(g.edges[k], y, 1e-9) << "edge " << k;
    }
    EXPECT_NEAR(g.perimeter, y, 1e-9);
    EXPECT_DOUBLE_EQ(g.webRadius, c.webRadius);
}

TNc1PerimeterInputs Inputs(double H, double W, double TF, double TW, double R, double r, double minWeb = 0.0,
                           double bulge = 0.0)
{
    TNc1PerimeterInputs in;
    in.L = 1000;
    in.H = H;
    in.W = W;
    in.TF = TF;
    in.TW = TW;
    in.R = R;
    in.r = r;
    in.minWebRadius = minWeb;
    in.bulgeArcLength = bulge;
    return in;
}

const double kQa2 = 2.0 * 2.0 * kPi / 4.0; // quarter arc of r = 2

INSTANTIATE_TEST_SUITE_P(
    Profiles, PerimeterChain,
    ::testing::Values(
        // Sharp corners: Q', TF, fw, P', fw, TF, Rr', TF, fw, Pv', fw, TF; 4W + 2H - 2TW = 1186.
        TChainCase{"IBeamSharpCorners", TNc1Profile::I, Inputs(300, 150, 10, 7, 0, 0),
                   {150, 0, 10, 0, 71.5, 0, 280, 0, 71.5, 0, 10, 0, 150, 0, 10, 0, 71.5, 0, 280, 0, 71.5, 0, 10, 0},
                   0},
        // IPE200 with r 2: qa = pi, wa = 6 pi, ft 4.5, Q' = Rr' = 96, P' = Pv' = 159, fw 33.2.
        TChainCase{"IBeamRounded", TNc1Profile::I, Inputs(200, 100, 8.5, 5.6, 12, 2),
                   {96, kQa2, 4.5, kQa2, 33.2, 6 * kPi, 159, 6 * kPi, 33.2, kQa2, 4.5, kQa2,
                    96, kQa2, 4.5, kQa2, 33.2, 6 * kPi, 159, 6 * kPi, 33.2, kQa2, 4.5, kQa2},
                   12},
        // A minimum web radius of 18 above R 15 lays the beam out with R' 18.
        TChainCase{"IBeamMinimumWebRadius", TNc1Profile::I, Inputs(200, 100, 10, 6, 15, 0, 18),
                   {100, 0, 10, 0, 29, 9 * kPi, 144, 9 * kPi, 29, 0, 10, 0, 100, 0, 10, 0, 29, 9 * kPi, 144, 9 * kPi, 29, 0,
                    10, 0},
                   18},
        // ... and changes nothing for R 20.
        TChainCase{"IBeamWebRadiusAboveTheMinimum", TNc1Profile::I, Inputs(200, 100, 10, 6, 20, 0, 18),
                   {100, 0, 10, 0, 27, 10 * kPi, 140, 10 * kPi, 27, 0, 10, 0, 100, 0, 10, 0, 27, 10 * kPi, 140, 10 * kPi, 27,
                    0, 10, 0},
                   20},
        // A bulge arc length of 12 is every web-radius band, whatever R is.
        TChainCase{"IBeamBulgeArcLength", TNc1Profile::I, Inputs(200, 100, 10, 6, 15, 0, 0, 12),
                   {100, 0, 10, 0, 32, 12, 150, 12, 32, 0, 10, 0, 100, 0, 10, 0, 32, 12, 150, 12, 32, 0, 10, 0}, 15},
        // Channel 200 x 80 x 11, web 6, R 11: Rr', P' = H, Q', ft, fw, wa, Pv' = H - 2 ft - 2R, ...
        TChainCase{"Channel", TNc1Profile::U, Inputs(200, 80, 11, 6, 11, 0),
                   {80, 0, 200, 0, 80, 0, 11, 0, 63, 5.5 * kPi, 156, 5.5 * kPi, 63, 0, 11, 0}, 11},
        // A channel ignores the bulge arc length and the minimum web radius.
        TChainCase{"ChannelIgnoresBulgeAndMinimum", TNc1Profile::U, Inputs(200, 80, 11, 6, 11, 0, 30, 12),
                   {80, 0, 200, 0, 80, 0, 11, 0, 63, 5.5 * kPi, 156, 5.5 * kPi, 63, 0, 11, 0}, 11}),
    [](const auto& info) { return std::string(info.param.name); });

struct TFrameCase {
    const char* name;
    double L, kerf;
    bool plasma;
    double A, B;
    double V, rw;
};
class PerimeterFrame : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(PerimeterFrame, LengthAndFaceRectangleLength)
{
    const auto& c = GetParam();
    TNc1PerimeterInputs in = Inputs(200, 100, 10, 6, 10, 0);
    in.L = c.L;
    in.kerf = c.kerf;
    in.halfKerf = c.kerf / 2;
    in.plasma = c.plasma;
    in.A = c.A;
    in.B = c.B;
    const auto g = PerimeterLayoutOf(TNc1Profile::I, in);
    EXPECT_NEAR(g.V, c.V, 1e-9);
    EXPECT_NEAR(g.rw, c.rw, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PerimeterFrame,
    ::testing::Values(TFrameCase{"Saw2000", 2000, 0, false, 0, 0, 2000, 500},
                      TFrameCase{"Saw2800", 2800, 0, false, 0, 0, 2800, 700},
                      TFrameCase{"Saw3200", 3200, 0, false, 0, 0, 3200, 500},
                      // A + B + L + half kerf.
                      TFrameCase{"SawKerf", 1000, 2, false, 0.2, 0, 1001.2, 1001.2 / 4},
                      // 2 (kerf + B - A) + L.
                      TFrameCase{"PlasmaKerf", 1000, 2, true, 0.2, 0, 1003.6, 1003.6 / 4},
                      TFrameCase{"PlasmaKerfNoInitialCut", 1000, 2, true, 0, -1, 1002, 1002 / 4.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The full layout of a load.

// I beam 1000 x 200 x 100, flange 10, web 6, R 12: faces u, v and o outlined (18 AK lines).
std::vector<std::string> FullBeam(const std::string& code = "I")
{
    auto f = Profile(code, 1000, 200, 100, 10,
                     Join({Rect('u', 0, 1000, 100), Rect('v', 0, 1000, 200), Rect('o', 0, 1000, 100)}));
    return f;
}

struct TCutCase {
    const char* name;
    int tool;
    bool cuttingLayer, initialCut, finalCut;
    size_t initialLines, finalLines;
};
class PerimeterCutLines : public ::testing::TestWithParam<TCutCase> {};

TEST_P(PerimeterCutLines, FollowTheToolAndTheSwitches)
{
    const auto& c = GetParam();
    TLoad l;
    l.env.fullLayout = true;
    l.env.cutLayerTool = c.tool;
    l.env.cuttingLayer = c.cuttingLayer;
    l.env.kerfWidth = 2.0;
    l.env.initialCut = c.initialCut;
    l.env.finalCut = c.finalCut;
    ASSERT_TRUE(l.Run({FullBeam()}));
    EXPECT_TRUE(l.store->diagnostics.empty());
    const auto initial = l.With(TRole::InitialCutLines, 0), final = l.With(TRole::FinalCutLines, 0);
    ASSERT_EQ(initial.size(), c.initialLines);
    ASSERT_EQ(final.size(), c.finalLines);
    // The outlines start at X 0 and are moved by the kerf: every face rectangle spans
    // kerf .. L + kerf after the alignment.
    const double kerf = c.cuttingLayer ? 2.0 : 0.0, half = kerf / 2, B = c.initialCut ? 0.0 : -half;
    for (int k : initial) {
        const TContour& line = *l.Part(0)[static_cast<size_t>(k)];
        ASSERT_EQ(line.Count(), 2);
        EXPECT_NEAR(line[0].X, kerf - half + B, 1e-9);
        EXPECT_NEAR(line[1].X, line[0].X, 1e-9);
    }
    for (int k : final)
        EXPECT_NEAR((*l.Part(0)[static_cast<size_t>(k)])[0].X, 1000 + kerf + half, 1e-9);
    if (c.tool == 0 && c.initialLines == 1) {
        // The saw cuts the web only: y5 - t .. y6 + t (no trim here).
        const auto g = PerimeterLayoutOf(TNc1Profile::I, Inputs(200, 100, 10, 6, 12, 0));
        const TContour& line = *l.Part(0)[static_cast<size_t>(initial[0])];
        EXPECT_NEAR(line[0].Y, g.Y(5), 1e-9);
        EXPECT_NEAR(line[1].Y, g.Y(6), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PerimeterCutLines,
    ::testing::Values(TCutCase{"SawInitialCutsTheWebOnly", 0, true, true, true, 1, 0},
                      TCutCase{"PlasmaInitialAndFinal", 1, true, true, true, 3, 3},
                      TCutCase{"PlasmaFinalOnly", 1, true, false, true, 0, 3},
                      TCutCase{"NoCutPathLayer", 1, false, true, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PerimeterLayout, FrameBandLinesFaceRectanglesControlPointsAndRecordOfAnIBeam)
{
    for (bool shaped : {false, true}) {
        SCOPED_TRACE(shaped);
        TLoad l;
        l.env.fullLayout = true;
        l.env.shapedContours = shaped;
        l.env.minWebRadius = 15; // above R 12: R' 15
        ASSERT_TRUE(l.Run({FullBeam()}));
        const auto g = PerimeterLayoutOf(TNc1Profile::I, Inputs(200, 100, 10, 6, 12, 0, 15));
        const TContour& frame = *l.Part(0)[0];
        EXPECT_NEAR(frame[2].X, 1000, 1e-9);
        EXPECT_NEAR(frame[2].Y, shaped ? g.Y(12) : g.perimeter, 1e-9);
        // Frame and band lines at e0 .. y22 (shaped: .. y12).
        const auto strips = l.With(TRole::Strips, 0);
        ASSERT_EQ(strips.size(), shaped ? 14u : 24u);
        for (size_t s = 1; s < strips.size(); ++s) {
            const TContour& line = *l.Part(0)[static_cast<size_t>(strips[s])];
            EXPECT_NEAR(line[0].Y, g.Y(static_cast<int>(s) - 1), 1e-9);
            EXPECT_NEAR(line[1].X, 1000, 1e-9);
        }
        const auto rects = l.With(TRole::UVOHRectangles, 0);
        ASSERT_EQ(rects.size(), shaped ? 5u : 8u);
        for (int k : rects)
            EXPECT_NEAR((*l.Part(0)[static_cast<size_t>(k)])[1].X, 250, 1e-9);
        EXPECT_EQ(l.With(TRole::MainAK, 0).size(), 3u);
        EXPECT_EQ(l.With(TRole::BOControlPoints, 0).size(), 3u);
        EXPECT_FALSE(l.With(TRole::Markers, 0).empty());
        EXPECT_TRUE(l.store->shaped[0]);
        ASSERT_EQ(l.layouts.size(), 1u);
        EXPECT_NEAR(l.layouts[0]->profileFullLayoutHeight, g.perimeter, 1e-9);
        EXPECT_DOUBLE_EQ(l.layouts[0]->webRadius, 15);
    }
}

TEST(PerimeterLayout, ChannelWebCutLineHasNoTrimAndMAndRuKeepTheBandLayout)
{
    TLoad l;
    l.env.fullLayout = true;
    l.env.cuttingLayer = true;
    l.env.cutLayerTool = 0;
    l.env.initialCut = true;
    l.env.trimLineDegrees = 30;
    auto channel = Profile("U", 1000, 200, 80, 11,
                           Join({Rect('u', 0, 1000, 80), Rect('v', 0, 1000, 200), Rect('o', 0, 1000, 80)}));
    channel[13] = "6.00";
    channel[14] = "11.00";
    ASSERT_TRUE(l.Run({channel, Profile("M", 500, 100, 50, 5, Rect('v', 0, 500, 100))}));
    const auto g = PerimeterLayoutOf(TNc1Profile::U, Inputs(200, 80, 11, 6, 11, 0));
    const auto initial = l.With(TRole::InitialCutLines, 0);
    ASSERT_EQ(initial.size(), 1u);
    const TContour& web = *l.Part(0)[static_cast<size_t>(initial[0])];
    EXPECT_NEAR(web[0].Y, g.Y(1), 1e-9);
    EXPECT_NEAR(web[1].Y, g.Y(2), 1e-9);
    EXPECT_NEAR(l.layouts[0]->profileFullLayoutHeight, g.perimeter, 1e-9);
    // The M section: frame, three separators, four control points.
    EXPECT_EQ(l.With(TRole::Strips, 1).size(), 4u);
    EXPECT_EQ(l.With(TRole::BOControlPoints, 1).size(), 4u);
    EXPECT_NEAR(l.layouts[1]->profileFullLayoutHeight, 50 + 90 + 50 + 90, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Cut lines come only from this piece's own face outlines.

// The full layout for the plasma torch: cut path layer with kerf 2, initial and final cuts.
void PlasmaFullLayout(TNc1Environment& env)
{
    env.fullLayout = true;
    env.cuttingLayer = true;
    env.kerfWidth = 2.0;
    env.cutLayerTool = 1;
    env.initialCut = true;
    env.finalCut = true;
}

TEST(PerimeterCutLineSources, FacesWithoutOutlinesAreCutStraightAtThePiecesOwnEnds)
{
    TLoad l;
    PlasmaFullLayout(l.env);
    // A full beam of 1000 first; the second file (800 long) outlines only face v, the third
    // faces u and v with 20 AK lines but not face o: their other faces are cut straight, at
    // their own ends, never at an earlier file's.
    const std::vector<TTocka> nine{{0, 0}, {250, 0}, {500, 0}, {750, 0}, {1000, 0}, {1000, 50}, {1000, 100}, {0, 100}};
    const auto noO = Profile("I", 1000, 200, 100, 10,
                             Join({Outline('u', nine), Outline('v', {{0, 0}, {250, 0}, {500, 0}, {750, 0}, {1000, 0},
                                                                     {1000, 200}, {500, 200}, {0, 200}})}));
    ASSERT_TRUE(l.Run({FullBeam(), Profile("I", 800, 200, 100, 10, Rect('v', 0, 800, 200)), noO}));
    ASSERT_EQ(l.store->parts.size(), 3u);
    EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
    const auto g = PerimeterLayoutOf(TNc1Profile::I, Inputs(200, 100, 10, 6, 12, 0));
    const double lengths[3] = {1000, 800, 1000};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(l.With(TRole::InitialCutLines, p).size(), 3u);
        ASSERT_EQ(l.With(TRole::FinalCutLines, p).size(), 3u);
        bool inO = false;
        for (int k : l.With(TRole::FinalCutLines, p)) {
            const TContour& line = *l.Part(p)[static_cast<size_t>(k)];
            EXPECT_GE(line[0].X, lengths[p]);
            EXPECT_LE(line[0].X, lengths[p] + 2.0 * l.env.kerfWidth);
            inO = inO || line[0].Y > g.Y(11);
        }
        EXPECT_TRUE(inO) << "face o's final cut";
    }
}

// A beam or channel file without any AK block is a plain straight-cut piece: it is laid out
// as the file that outlines its faces as rectangles of the header's length (web as high as
// the section, flanges as wide) - the same face outlines, face rectangles, cut lines and
// holes - in the full layout for the torch and in the face layout, metric and in inches.
struct TPlainCase {
    const char* name;
    const char* code;
    bool fullLayout;
    double unit;
};
void PrintTo(const TPlainCase& c, std::ostream* os) { *os << c.name; }
class PlainPiece : public ::testing::TestWithParam<TPlainCase> {};

TEST_P(PlainPiece, WithoutAkBlocksIsLaidOutAsItsRectangularFaceOutlines)
{
    const TPlainCase& c = GetParam();
    const double W = std::string(c.code) == "U" ? 80 : 100;
    const std::vector<std::string> holes{"BO", "v 150.00s 60.00 18.00 0.00", "v 900.00s 140.00 22.00 0.00",
                                         "BO", "o 600.00s 50.00 22.00 0.00"};
    const auto file = [&](bool outlined) {
        std::vector<std::string> blocks;
        if (outlined)
            blocks = Join({Rect('u', 0, 1000, W), Rect('v', 0, 1000, 200), Rect('o', 0, 1000, W)});
        blocks.insert(blocks.end(), holes.begin(), holes.end());
        return Profile(c.code, 1000, 200, W, 10, blocks);
    };
    std::vector<TLoad> loads(2);
    for (int k = 0; k < 2; ++k) {
        TLoad& l = loads[static_cast<size_t>(k)];
        PlasmaFullLayout(l.env);
        l.env.fullLayout = c.fullLayout;
        l.env.unit = c.unit;
        ASSERT_TRUE(l.Run({file(k == 1)}));
        EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics.front().text;
    }
    const TLoad &plain = loads[0], &outlined = loads[1];
    ASSERT_EQ(plain.With(TRole::MainAK, 0).size(), 3u);
    for (const TRole role : {TRole::MainAK, TRole::BOHoles, TRole::UVOHRectangles, TRole::InitialCutLines,
                             TRole::FinalCutLines, TRole::Strips}) {
        SCOPED_TRACE(static_cast<int>(role));
        const std::vector<int> a = plain.With(role, 0), b = outlined.With(role, 0);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const TContour& ca = *plain.Part(0)[static_cast<size_t>(a[i])];
            const TContour& cb = *outlined.Part(0)[static_cast<size_t>(b[i])];
            ASSERT_EQ(ca.Count(), cb.Count()) << i;
            for (int j = 0; j < ca.Count(); ++j) {
                EXPECT_NEAR(ca[j].X, cb[j].X, 1e-9) << i << " " << j;
                EXPECT_NEAR(ca[j].Y, cb[j].Y, 1e-9) << i << " " << j;
            }
        }
    }
    if (c.fullLayout) {
        EXPECT_EQ(plain.With(TRole::InitialCutLines, 0).size(), 3u);
        EXPECT_EQ(plain.With(TRole::FinalCutLines, 0).size(), 3u);
    }
    // The web outline spans the header's length (moved by the kerf) and the section's height.
    const TContour& web = *plain.Part(0)[static_cast<size_t>(plain.With(TRole::MainAK, 0)[1])];
    double x0 = 1e300, x1 = -1e300;
    for (const TTocka& p : web) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
    }
    EXPECT_NEAR(x1 - x0, 1000 * c.unit, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    NoAkBlocks, PlainPiece,
    ::testing::Values(TPlainCase{"IBeamFullLayout", "I", true, 1.0}, TPlainCase{"ChannelFullLayout", "U", true, 1.0},
                      TPlainCase{"IBeamFaceLayout", "I", false, 1.0}, TPlainCase{"ChannelFaceLayout", "U", false, 1.0},
                      TPlainCase{"IBeamInInches", "I", true, 25.4}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Snapping.

struct TSnapCase {
    const char* name;
    std::vector<TTocka> outline;
    TTocka p0, p1;
    TTocka q0, q1; // expected points
};
class CutLineSnap : public ::testing::TestWithParam<TSnapCase> {};

TEST_P(CutLineSnap, MovesOntoTheSlantedEdgeKeepingTheGap)
{
    const auto& c = GetParam();
    auto store = std::make_unique<TImportStore>();
    store->parts.resize(1);
    auto& part = store->parts[0];
    part.push_back(std::make_shared<TContour>(TockePatternsLayouts{{0, 0}, {2000, 0}, {2000, 500}, {0, 500}, {0, 0}}));
    TockePatternsLayouts o = c.outline;
    o.push_back(o.front());
    part.push_back(std::make_shared<TContour>(o));
    store->RoleRows(TRole::MainAK, 1)[0][1] = true;
    part.push_back(std::make_shared<TContour>(TockePatternsLayouts{c.p0, c.p1}));
    SnapCutLineToOutline(*store, 0, 2, c.p0, c.p1, 1.0);
    const TContour& cut = *part[2];
    EXPECT_NEAR(cut[0].X, c.q0.X, 1e-9);
    EXPECT_NEAR(cut[0].Y, c.q0.Y, 1e-9);
    EXPECT_NEAR(cut[1].X, c.q1.X, 1e-9);
    EXPECT_NEAR(cut[1].Y, c.q1.Y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, CutLineSnap,
    ::testing::Values(
        // Left end cut on the slant (50, 0) to (80, 100): both points move right onto it, 1 short.
        TSnapCase{"SlantedLeftEnd", {{50, 0}, {1000, 0}, {1000, 100}, {80, 100}}, {40, 0.1}, {40, 99.9},
                  {50.03 - 1, 0.1}, {79.97 - 1, 99.9}},
        // Right end from (1000, 0) to (970, 100): a final line moves left onto it, 1 beyond.
        TSnapCase{"SlantedRightEnd", {{50, 0}, {1000, 0}, {970, 100}, {50, 100}}, {1010, 0.1}, {1010, 99.9},
                  {999.97 + 1, 0.1}, {970.03 + 1, 99.9}},
        // A notch at the top of the left end: the picked edge is the straight end below it.
        TSnapCase{"NotchedCornerStraightEnd", {{50, 0}, {1000, 0}, {1000, 100}, {90, 100}, {90, 80}, {50, 80}},
                  {40, 0.1}, {40, 99.9}, {40, 0.1}, {40, 99.9}},
        // An outline starting at X 0.1 or less is never used.
        TSnapCase{"OutlineAtXZero", {{0.1, 0}, {1000, 0}, {1000, 100}, {30, 100}}, {-5, 0.1}, {-5, 99.9},
                  {-5, 0.1}, {-5, 99.9}},
        // An outline that does not cover the line's Y range gives no pick.
        TSnapCase{"OutlineBelowTheLine", {{50, 0}, {1000, 0}, {1000, 60}, {80, 60}}, {40, 0.1}, {40, 99.9},
                  {40, 0.1}, {40, 99.9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutLineSnapLoad, ThePlasmaInitialLineOfAShapedBeamFollowsTheSlantedFlangeEnd)
{
    TLoad l;
    l.env.fullLayout = true;
    l.env.shapedContours = true;
    l.env.cuttingLayer = true;
    l.env.kerfWidth = 2.0;
    l.env.cutLayerTool = 1;
    l.env.initialCut = true;
    // Face u's left end runs from (10, 0) to (30, 100); r = 0 puts face u at Y 0 .. 100.
    auto file = Profile("I", 1000, 200, 100, 10,
                        Join({Outline('u', {{10, 0}, {1000, 0}, {1000, 100}, {30, 100}}), Rect('v', 0, 1000, 200),
                              Rect('o', 0, 1000, 100)}));
    ASSERT_TRUE(l.Run({file}));
    const auto initial = l.With(TRole::InitialCutLines, 0);
    ASSERT_EQ(initial.size(), 3u);
    const TContour& u = *l.Part(0)[static_cast<size_t>(initial[0])];
    // The outline moved by the kerf (2): the slant (12, 0) .. (32, 100); gap half kerf 1.
    EXPECT_NEAR(u[0].X, 12.02 - 1, 1e-9);
    EXPECT_NEAR(u[0].Y, 0.1, 1e-9);
    EXPECT_NEAR(u[1].X, 31.98 - 1, 1e-9);
    EXPECT_NEAR(u[1].Y, 99.9, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Plates.

TEST(SimplePlate, AFrameOfLengthByHeightWithTheHolesOfFaceVAndThePieceMark)
{
    TLoad l;
    l.env.cuttingLayer = true;
    l.env.kerfWidth = 2.0;
    l.env.initialCut = true; // X shift of the holes: half kerf + A = 1.2
    // 4 AK lines (at most 5) and width 0: no outline, a frame of 1000 x 300.
    const std::vector<std::string> blocks = {"AK",          "v 0.00u 0.00 0.00",  "v 1000.00u 0.00 0.00",
                                             "v 1000.00u 300.00 0.00", "v 0.00u 300.00 0.00", "BO", "v 100.00 150.00 20.00", "v 900.00 50.00 10.00"};
    ASSERT_TRUE(l.Run({Profile("B", 1000, 300, 0, 10, blocks, "PL-1")}));
    const TPartContours& part = l.Part(0);
    ASSERT_GE(part.size(), 3u);
    EXPECT_EQ(part[0]->Points(), (std::vector<TTocka>{{0, 0}, {1000, 0}, {1000, 300}, {0, 300}, {0, 0}}));
    EXPECT_TRUE(l.Role(TRole::LayoutFrame, 0, 0));
    EXPECT_FALSE(l.Role(TRole::Strips, 0, 0));
    const auto holes = l.With(TRole::BOHoles, 0);
    ASSERT_EQ(holes.size(), 2u);
    const TTocka h1 = Centre(*part[static_cast<size_t>(holes[0])]), h2 = Centre(*part[static_cast<size_t>(holes[1])]);
    EXPECT_NEAR(h1.X, 101.2, 0.01);
    EXPECT_NEAR(h1.Y, 150, 0.01);
    EXPECT_NEAR(h2.X, 901.2, 0.01);
    EXPECT_NEAR(h2.Y, 50, 0.01);
    const auto markers = l.With(TRole::Markers, 0);
    ASSERT_EQ(markers.size(), 4u); // "PL-1"
    for (int k : markers)
        for (const auto& p : *part[static_cast<size_t>(k)])
            EXPECT_TRUE(p.X > 0 && p.X < 1000 && p.Y > 0 && p.Y < 300);
    EXPECT_TRUE(l.layouts.empty() || !l.layouts[0]) << "a simple plate has no layout record";
    EXPECT_EQ(l.store->profileTypes[0], "B");
}

struct TRoundCase {
    const char* name;
    std::string firstLine;
    double cx, cy, radius;
};
class RoundPlate : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(RoundPlate, IsOneCircleWithItsHoles)
{
    const auto& c = GetParam();
    TLoad l;
    // Three AK v lines: a round plate. The length 300 comes from the second line.
    const std::vector<std::string> blocks = {"AK", c.firstLine, "v 300.00u 150.00 0.00", "v 150.00u 0.00 0.00",
                                             "BO", "v 100.00 150.00 40.00"};
    // (The hole lies inside both circles: one that crossed the outline would be refused.)
    ASSERT_TRUE(l.Run({Profile("B", 300, 300, 0, 10, blocks, "R1")}));
    const TPartContours& part = l.Part(0);
    const TContour& circle = *part[0];
    EXPECT_GT(circle.Count(), 100);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const auto& p : circle)
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X), minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    EXPECT_NEAR((minX + maxX) / 2, c.cx, 0.01);
    EXPECT_NEAR((minY + maxY) / 2, c.cy, 0.01);
    for (const auto& p : circle)
        EXPECT_NEAR(std::hypot(p.X - c.cx, p.Y - c.cy), c.radius, 1e-6);
    EXPECT_FALSE(l.Role(TRole::LayoutFrame, 0, 0));
    const auto holes = l.With(TRole::BOHoles, 0);
    ASSERT_EQ(holes.size(), 1u);
    const TTocka h = Centre(*part[static_cast<size_t>(holes[0])]);
    EXPECT_NEAR(h.X, 100, 0.01);
    EXPECT_NEAR(h.Y, 150, 0.01);
    // The piece mark is centred on the circle: it moves left with it.
    double sum = 0;
    int n = 0;
    for (int k : l.With(TRole::Markers, 0))
        for (const auto& p : *part[static_cast<size_t>(k)])
            sum += p.X, ++n;
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sum / n, c.cx, 25.0);
}

INSTANTIATE_TEST_SUITE_P(
    Circles, RoundPlate,
    ::testing::Values(
        // A point with a radius: the circle about (L/2, L/2).
        TRoundCase{"PointWithRadius", "v 150.00u 0.00 150.00", 150, 150, 150},
        // At (0, 0) the radius moves the centre left by itself (and the text with it).
        TRoundCase{"OriginWithRadius", "v 0.00u 0.00 100.00", 50, 150, 100}),
    [](const auto& info) { return std::string(info.param.name); });

struct TNoPlateCase {
    const char* name;
    double H, W;
    std::vector<std::string> blocks;
    const char* cause;
};
class PlateWithoutAPart : public ::testing::TestWithParam<TNoPlateCase> {};

TEST_P(PlateWithoutAPart, IsRefusedWithADiagnostic)
{
    const auto& c = GetParam();
    TLoad l;
    EXPECT_FALSE(l.Run({Profile("B", 1000, c.H, c.W, 10, c.blocks)}));
    EXPECT_TRUE(l.store->parts.empty());
    ASSERT_FALSE(l.store->diagnostics.empty());
    EXPECT_NE(l.store->diagnostics[0].text.find(c.cause), std::string::npos) << l.store->diagnostics[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Plates, PlateWithoutAPart,
    ::testing::Values(
        // Width 60 and at most 5 AK lines: no part at all.
        TNoPlateCase{"WideWithoutOutline", 300, 60, {"BO", "v 100.00 150.00 20.00"}, "without an outline"},
        // A frame of no height would be a part without area.
        TNoPlateCase{"FrameWithoutHeight", 0, 0, {"BO", "v 100.00 150.00 20.00"}, "height above 0"},
        // A round plate whose radius is 0 gives no circle.
        TNoPlateCase{"RoundPlateWithoutRadius", 300, 0,
                     {"AK", "v 150.00u 0.00 0.00", "v 300.00u 150.00 0.00", "v 150.00u 0.00 0.00"}, "no circle"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Bends.

struct TBendCase {
    const char* name;
    std::vector<double> positions;
    double radius, thickness;
    bool valid;
    double sideA, sideB, inner;
};
class PlateBends : public ::testing::TestWithParam<TBendCase> {};

// Shortest exact text of a number ("100.004").
std::string Exact(double v)
{
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::vector<std::string> KaBlock(const std::vector<double>& positions, double radius)
{
    std::vector<std::string> out{"KA"};
    for (double y : positions)
        out.push_back("v 0.00u " + Exact(y) + " 1000.00 " + Exact(y) + " 90.00 " + Exact(radius));
    return out;
}

TEST_P(PlateBends, FourBendsGiveTheTubeSides)
{
    const auto& c = GetParam();
    TPlateBendSummary s;
    ReadPlateBends(KaBlock(c.positions, c.radius), s, c.thickness, 0.33, 10);
    ASSERT_EQ(s.Valid, c.valid);
    if (!c.valid)
        return;
    EXPECT_DOUBLE_EQ(s.SideA, c.sideA);
    EXPECT_DOUBLE_EQ(s.SideB, c.sideB);
    EXPECT_DOUBLE_EQ(s.InnerRadius, c.inner);
    EXPECT_DOUBLE_EQ(s.BendRadius, c.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Bends, PlateBends,
    ::testing::Values(
        // Flats 100, 200, 100; neutral radius 3 + 0.66, arc 5.749: 110 and 210.
        TBendCase{"FourPositions", {0, 100, 300, 400}, 5, 2, true, 210, 110, 3},
        TBendCase{"UnsortedPositions", {300, 0, 400, 100}, 5, 2, true, 210, 110, 3},
        // 100.004 and 100.009 are one position: only four distinct ones remain.
        TBendCase{"NearPositionsCountOnce", {0, 100.004, 100.009, 300, 400}, 5, 2, true, 210, 110, 3},
        TBendCase{"ThreePositionsGiveNothing", {0, 100, 300}, 5, 2, false, 0, 0, 0},
        TBendCase{"RadiusBelowTheThickness", {0, 100, 300, 400}, 1, 2, true, 200, 100, 0},
        TBendCase{"NoThickness", {0, 100, 300, 400}, 5, 0, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipeBend, OneBendGivesTheDiameterAndUnreadableFieldsAreIgnored)
{
    TPlateBendSummary s;
    ReadPipeBend({"KA", "v 0.00u 100.00 1000.00 100.00 360.00 50.00", "v 0.00u 100.00 1000.00 100.00 360.00 5x"}, s, 4, 1);
    ASSERT_TRUE(s.Valid);
    EXPECT_DOUBLE_EQ(s.SideA, 100);
    EXPECT_DOUBLE_EQ(s.BendRadius, 50);
    EXPECT_DOUBLE_EQ(s.InnerRadius, 46);
    ReadPipeBend({"KA", "v 0.00u 100.00 1000.00 100.00"}, s, 4, 1);
    EXPECT_FALSE(s.Valid);
}

// ---------------------------------------------------------------------------------------
// Bent plates through the tube and pipe dialog.

class TTubeDialogs final : public TImportDialogs {
public:
    // Each answer edits the values and says whether the user pressed Ok; none left: closed.
    std::deque<std::function<bool(TTubePipeParameters&)>> answers;
    std::vector<TTubePipeParameters> shown;
    bool ChooseDxfUnit(const std::string&, TUnitChoice&) override { return false; }
    TPieceMarkAnswer RenamePieceMark(std::string&) override { return TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(TTubePipeParameters& v) override
    {
        shown.push_back(v);
        if (answers.empty())
            return false;
        auto a = answers.front();
        answers.pop_front();
        return a(v);
    }
};

// A plate 1000 long and `width` wide, thickness (TW) t, with the given KA block.
std::vector<std::string> BentPlate(const std::vector<std::string>& ka, double t, const std::string& quantity = "1",
                                   double width = 400)
{
    auto f = Profile("B", 1000, 10, width, t, Join({Rect('v', 0, 1000, width), ka}), "T1");
    f[6] = quantity;
    f[13] = N(t);
    return f;
}

struct TTubeLoad : TLoad {
    TTubeDialogs dialogs;
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TTubeLoad()
    {
        env.dialogs = &dialogs;
        env.session = session.get();
        env.enablePartQuantity = true;
    }
};

bool Ok(TTubePipeParameters&) { return true; }

TEST(BentPlate, FourBendsAreARectangularTubeWhoseDialogQuantityIsUsed)
{
    TTubeLoad l;
    // A wall of 0 is asked again: the torch heights are measured from the wall.
    l.dialogs.answers = {[](TTubePipeParameters& v) {
                             v.quantity = "3";
                             v.tubeThickness = "0";
                             return true;
                         },
                         [](TTubePipeParameters& v) {
                             v.tubeThickness = "2.5";
                             return true;
                         }};
    ASSERT_TRUE(l.Run({BentPlate(KaBlock({0, 100, 300, 400}, 5), 2, "1")}));
    ASSERT_EQ(l.dialogs.shown.size(), 2u);
    EXPECT_EQ(l.reporter.Texts(), std::vector<std::string>{kNc1TubeThicknessText});
    const TTubePipeParameters& v = l.dialogs.shown[0];
    EXPECT_EQ(v.tubeType, "Rect.Tube");
    EXPECT_EQ(v.fileName, "f1.nc1");
    EXPECT_EQ(v.profileType, "B");
    EXPECT_EQ(v.quantity, "1");
    EXPECT_EQ(v.codeName, "Px1*2");
    EXPECT_EQ(v.length, "1000");
    EXPECT_EQ(v.fullLength, "1000");
    EXPECT_EQ(v.height, "110");
    EXPECT_EQ(v.width, "210");
    EXPECT_EQ(v.tubeThickness, "2"); // the plate's thickness
    EXPECT_EQ(v.edgeRadius, "7");    // bend radius + thickness
    EXPECT_EQ(v.diameter, "0");
    // The edited quantity is the number of pieces.
    ASSERT_EQ(l.store->parts.size(), 3u);
    ASSERT_EQ(l.layouts.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const auto& r = *l.layouts[static_cast<size_t>(p)];
        EXPECT_EQ(r.tubeType, "Rect.Tube");
        EXPECT_DOUBLE_EQ(r.profileHeight, 110);
        EXPECT_DOUBLE_EQ(r.profileWidth, 210);
        EXPECT_DOUBLE_EQ(r.edgeRadius, 7);
        EXPECT_DOUBLE_EQ(r.pipeTubeThickness, 2.5);
        EXPECT_DOUBLE_EQ(r.profileFullLength, 1000);
        EXPECT_TRUE(l.store->shaped[static_cast<size_t>(p)]);
    }
    EXPECT_TRUE(l.session->rectTubeNesting);
    EXPECT_FALSE(l.session->pipeNesting);
    // The outline split at mid length into the initial and the final cut contour.
    const auto initial = l.With(TRole::InitialCutLines, 0), final = l.With(TRole::FinalCutLines, 0);
    ASSERT_EQ(initial.size(), 1u);
    ASSERT_EQ(final.size(), 1u);
    // The bend lines after the outline are no outline points.
    EXPECT_EQ(l.Part(0)[0]->Points(), (std::vector<TTocka>{{0, 0}, {1000, 0}, {1000, 400}, {0, 400}, {0, 0}}));
    EXPECT_EQ(l.Part(0)[static_cast<size_t>(initial[0])]->Points(), (std::vector<TTocka>{{0, 0}, {0, 400}}));
    EXPECT_EQ(l.Part(0)[static_cast<size_t>(final[0])]->Points(), (std::vector<TTocka>{{1000, 0}, {1000, 400}}));
}

TEST(BentPlate, OneBendIsAPipeWithItsDiameter)
{
    TTubeLoad l;
    l.dialogs.answers = {Ok};
    // 339.29 mm is the development of an outer diameter of 108.
    ASSERT_TRUE(l.Run({BentPlate({"KA", "v 0.00u 200.00 1000.00 200.00 360.00 50.00"}, 4, "1", 339.29)}));
    ASSERT_EQ(l.dialogs.shown.size(), 1u);
    EXPECT_TRUE(l.reporter.Texts().empty()) << ::testing::PrintToString(l.reporter.Texts());
    EXPECT_EQ(l.dialogs.shown[0].tubeType, "Pipe");
    EXPECT_EQ(l.dialogs.shown[0].diameter, "108");
    ASSERT_EQ(l.store->parts.size(), 1u);
    EXPECT_EQ(l.layouts[0]->tubeType, "Pipe");
    EXPECT_DOUBLE_EQ(l.layouts[0]->pipeDiameter, 108);
    EXPECT_TRUE(l.session->pipeNesting);
    EXPECT_FALSE(l.session->rectTubeNesting);
}

TEST(BentPlate, CancellingTheDialogLoadsNothingOfThatFileAndSaysSo)
{
    TTubeLoad l;
    // First file: closed without Ok. Second: Ok.
    l.dialogs.answers = {[](TTubePipeParameters&) { return false; }, Ok};
    ASSERT_TRUE(l.Run({BentPlate(KaBlock({0, 100, 300, 400}, 5), 2, "2"),
                       BentPlate({"KA", "v 0.00u 200.00 1000.00 200.00 360.00 50.00"}, 4, "1", 339.29)}));
    ASSERT_EQ(l.store->parts.size(), 1u);
    EXPECT_EQ(l.layouts[0]->tubeType, "Pipe");
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    EXPECT_EQ(l.store->diagnostics[0].file, 1);
    EXPECT_EQ(l.store->diagnostics[0].text, kNc1TubeDialogCancelledText);
    EXPECT_FALSE(l.session->rectTubeNesting) << "a cancelled tube does not switch the window";
    EXPECT_TRUE(l.session->pipeNesting);
    // Without any dialog the bent plate counts as cancelled too.
    TLoad headless;
    EXPECT_FALSE(headless.Run({BentPlate(KaBlock({0, 100, 300, 400}, 5), 2)}));
    EXPECT_TRUE(headless.store->parts.empty());
}

TEST(BentPlate, AnEdgeRadiusBelowTheThicknessIsCorrectedAndAskedAgain)
{
    TTubeLoad l;
    l.dialogs.answers = {[](TTubePipeParameters& v) {
                             v.tubeThickness = "5";
                             v.edgeRadius = "3";
                             return true;
                         },
                         [](TTubePipeParameters& v) {
                             v.length = "twelve";
                             return true;
                         },
                         [](TTubePipeParameters& v) {
                             v.length = "990.5";
                             return true;
                         }};
    ASSERT_TRUE(l.Run({BentPlate(KaBlock({0, 100, 300, 400}, 5), 2)}));
    ASSERT_EQ(l.dialogs.shown.size(), 3u);
    EXPECT_EQ(l.dialogs.shown[1].edgeRadius, "5");
    std::vector<std::string> warnings;
    for (const auto& m : l.reporter.Messages())
        warnings.push_back(m.text);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], kNc1EdgeRadiusText);
    EXPECT_NE(warnings[1].find("Length"), std::string::npos);
    EXPECT_DOUBLE_EQ(l.layouts[0]->edgeRadius, 5);
    EXPECT_DOUBLE_EQ(l.layouts[0]->pipeTubeThickness, 5);
    EXPECT_DOUBLE_EQ(l.layouts[0]->profileLength, 990.5);
}

// A plate of 376 mm rolled with a bend radius of 9 (4 thick) would be wound on a pipe of
// 26 mm, four and a half turns: the dialog is shown again with the diameter of the
// development, and a dialog closed then refuses the file.
TEST(BentPlate, APipeDiameterThatDoesNotMatchTheDevelopmentIsAskedAgain)
{
    const auto plate = BentPlate({"KA", "v 0.00u 188.00 1000.00 188.00 360.00 9.00"}, 4, "1", 376);
    TTubeLoad l;
    l.dialogs.answers = {Ok, Ok};
    ASSERT_TRUE(l.Run({plate}));
    ASSERT_EQ(l.dialogs.shown.size(), 2u);
    EXPECT_EQ(l.dialogs.shown[0].diameter, "26");
    EXPECT_EQ(l.dialogs.shown[1].diameter, "119.68");
    EXPECT_EQ(l.reporter.Texts(), std::vector<std::string>{Nc1PipeDevelopmentText(376, 26)});
    EXPECT_NE(l.reporter.Texts()[0].find("376 mm wide"), std::string::npos);
    EXPECT_DOUBLE_EQ(l.layouts[0]->pipeDiameter, 119.68);

    TTubeLoad closed;
    closed.dialogs.answers = {Ok};
    EXPECT_FALSE(closed.Run({plate}));
    EXPECT_TRUE(closed.store->parts.empty());
    ASSERT_FALSE(closed.store->diagnostics.empty());
    EXPECT_EQ(closed.store->diagnostics.back().text, kNc1TubeDialogCancelledText);
}

TEST(BentPlate, TwoBendsAreNoTubeTypeAndStayAFlatPlate)
{
    TTubeLoad l;
    ASSERT_TRUE(l.Run({BentPlate(KaBlock({100, 300}, 5), 2)}));
    EXPECT_TRUE(l.dialogs.shown.empty());
    ASSERT_EQ(l.reporter.Messages().size(), 1u);
    EXPECT_EQ(l.reporter.Messages()[0].text, kNc1TubeTypeUnknownText);
    ASSERT_EQ(l.store->parts.size(), 1u);
    EXPECT_TRUE(l.layouts[0]->tubeType.empty());
    EXPECT_FALSE(l.session->rectTubeNesting || l.session->pipeNesting);
    EXPECT_TRUE(l.With(TRole::InitialCutLines, 0).empty());
}

TEST(BentPlate, InnerContourModeOffersTheThicknessAndTheInnerRadius)
{
    TTubeLoad l;
    l.env.tubeContourMode = 1;
    l.dialogs.answers = {Ok};
    ASSERT_TRUE(l.Run({BentPlate(KaBlock({0, 100, 300, 400}, 5), 2)}));
    ASSERT_EQ(l.dialogs.shown.size(), 1u);
    EXPECT_EQ(l.dialogs.shown[0].tubeThickness, "2");
    EXPECT_EQ(l.dialogs.shown[0].edgeRadius, "3");
    EXPECT_DOUBLE_EQ(l.layouts[0]->pipeTubeThickness, 2);
}

// ---------------------------------------------------------------------------------------
// The fixtures with the full layout and the plasma torch (kerf 2, initial and final cuts).

struct TFixtureCase {
    const char* file;
    int parts;
    double frameLength, frameHeight; // contour 0's box from (0, 0)
    size_t initialLines, finalLines, holes;
    bool record;
    const char* tubeType;
    double recordHeight; // profileHeight of the record
};
class Nc1PerimeterFixtures : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(Nc1PerimeterFixtures, GiveTheirLayouts)
{
    const auto& c = GetParam();
    TTubeLoad l;
    PlasmaFullLayout(l.env);
    l.dialogs.answers = {Ok};
    ASSERT_TRUE(l.Run({ReadNc1FixtureLines(c.file)}));
    EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
    ASSERT_EQ(static_cast<int>(l.store->parts.size()), c.parts);
    for (int p = 0; p < c.parts; ++p) {
        const TContour& outer = *l.Part(p)[0];
        double maxX = -1e300, maxY = -1e300;
        for (const auto& q : outer)
            maxX = std::max(maxX, q.X), maxY = std::max(maxY, q.Y);
        EXPECT_NEAR(maxX, c.frameLength, 1e-3); // a circle's grid point may fall short of its top
        EXPECT_NEAR(maxY, c.frameHeight, 1e-3);
        EXPECT_EQ(l.With(TRole::InitialCutLines, p).size(), c.initialLines);
        EXPECT_EQ(l.With(TRole::FinalCutLines, p).size(), c.finalLines);
        const auto holes = l.With(TRole::BOHoles, p), controls = l.With(TRole::BOControlPoints, p);
        EXPECT_EQ(holes.size() - controls.size(), c.holes);
        const bool hasRecord = static_cast<size_t>(p) < l.layouts.size() && l.layouts[static_cast<size_t>(p)];
        ASSERT_EQ(hasRecord, c.record);
        if (hasRecord) {
            EXPECT_EQ(l.layouts[static_cast<size_t>(p)]->tubeType, c.tubeType);
            EXPECT_NEAR(l.layouts[static_cast<size_t>(p)]->profileHeight, c.recordHeight, 1e-9);
        }
    }
}

double Perimeter(TNc1Profile p, double H, double W, double TF, double TW, double R)
{
    return PerimeterLayoutOf(p, Inputs(H, W, TF, TW, R, 0)).perimeter;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Nc1PerimeterFixtures,
    ::testing::Values(
        // Frame 2 (kerf + B - A) + L = 1003.6 long, the full perimeter high.
        TFixtureCase{"i_beam_full_perimeter.nc1", 1, 1003.6, Perimeter(TNc1Profile::I, 200, 100, 8.5, 5.6, 12), 3, 3, 1,
                     true, "", 200},
        TFixtureCase{"u_channel_full_perimeter.nc1", 1, 803.6, Perimeter(TNc1Profile::U, 160, 70, 9.5, 5.5, 12), 3, 3, 1,
                     true, "", 160},
        TFixtureCase{"plate_frame_holes.nc1", 1, 1000, 300, 0, 0, 2, false, "", 0},
        TFixtureCase{"plate_round_holes.nc1", 1, 300, 300, 0, 0, 2, false, "", 0},
        // Two pieces; the dialog's height is the tube's shorter side.
        TFixtureCase{"plate_bent_rect_tube.nc1", 2, 1000, 400, 1, 1, 0, true, "Rect.Tube", 110},
        TFixtureCase{"plate_bent_pipe.nc1", 1, 1000, 339.3, 1, 1, 0, true, "Pipe", 0}),
    [](const auto& info) { return FixtureTestName(info.param.file); });

} // namespace
