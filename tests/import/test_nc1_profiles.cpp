// NC1 profile parts: the band layout of I, U, M and RU profiles and its layout records, the
// piece-mark dialog, values that must not carry over from one file to the next, a refused
// file among others, the duplicate contour warning and the torch conversion of end cuts.
#include "Nc1TestSupport.h"
#include "import/ImportDialogs.h"
#include "import/ImportStore.h"
#include "import/NC1TorchConverter.h"
#include "import/Nc1File.h"
#include "import/Nc1Reader.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace vltp;
using namespace nc1test;

namespace {

// ---------------------------------------------------------------------------------------
// The band layout's geometry.

struct TBandCase {
    const char* name;
    const char* code;
    double kerf;      // cut path layer on when above 0
    bool initialCut;
    double V, S;      // frame
    double sepFrom, sepTo;
    std::vector<double> separatorsY;
    double controlX;
    std::vector<double> controlY;
    // The face outlines drawn: the file's face v and the plain faces it leaves unoutlined.
    size_t faceOutlines;
};
class Nc1BandLayout : public ::testing::TestWithParam<TBandCase> {};

TEST_P(Nc1BandLayout, FrameSeparatorsAndControlPoints)
{
    const auto& c = GetParam();
    TLoad l;
    l.env.cuttingLayer = c.kerf > 0.0;
    l.env.kerfWidth = c.kerf;
    l.env.initialCut = c.initialCut;
    // 6000 x 300 x 150, flange 10; one face-v outline (5 AK lines): the section's other faces
    // are cut straight.
    ASSERT_TRUE(l.Run({Profile(c.code, 6000, 300, 150, 10, Rect('v', 0, 6000, 300))}));
    const TPartContours& part = l.Part(0);
    const TContour& frame = *part[0];
    ASSERT_EQ(frame.Count(), 5);
    EXPECT_NEAR(frame[2].X, c.V, 1e-9);
    EXPECT_NEAR(frame[2].Y, c.S, 1e-9);
    EXPECT_TRUE(l.Role(TRole::Strips, 0, 0) && l.Role(TRole::LayoutFrame, 0, 0));
    std::vector<int> separators;
    for (int k : l.With(TRole::Strips, 0))
        if (k > 0)
            separators.push_back(k);
    ASSERT_EQ(separators.size(), c.separatorsY.size());
    for (size_t i = 0; i < separators.size(); ++i) {
        const TContour& s = *part[static_cast<size_t>(separators[i])];
        ASSERT_EQ(s.Count(), 2);
        EXPECT_NEAR(s[0].X, c.sepFrom, 1e-9);
        EXPECT_NEAR(s[1].X, c.sepTo, 1e-9);
        EXPECT_NEAR(s[0].Y, c.separatorsY[i], 1e-9);
    }
    const std::vector<int> controls = l.With(TRole::BOControlPoints, 0);
    ASSERT_EQ(controls.size(), c.controlY.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(l.Role(TRole::BOHoles, 0, controls[i]));
        const TTocka m = Centre(*part[static_cast<size_t>(controls[i])]);
        EXPECT_NEAR(m.X, c.controlX, 0.01);
        EXPECT_NEAR(m.Y, c.controlY[i], 0.01);
    }
    EXPECT_EQ(l.With(TRole::MainAK, 0).size(), c.faceOutlines);
    EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
    ASSERT_EQ(l.layouts.size(), 1u);
    EXPECT_NEAR(l.layouts[0]->profileFullLayoutHeight, c.S, 1e-9);
    EXPECT_EQ(l.layouts[0]->profileCode, "Px1*2");
    EXPECT_EQ(l.layouts[0]->profilePieceMarkCode, "M1");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, Nc1BandLayout,
    ::testing::Values(
        // Q = Rr = 150, P = Pv = 280: S = 860; origins (0, Q/2 - W/2), (0, W - TF), (0, Q + P + Rr/2 + W/2).
        TBandCase{"IBeam", "I", 0.0, false, 6000, 860, 0, 6000, {150, 430, 580}, 0, {0, 140, 580}, 3},
        // Kerf 2 with the initial cut: frame 6000 + 1 + 0 + 0.2, gap 0.2, X offset 1.2.
        TBandCase{"IBeamKerfInitialCut", "I", 2.0, true, 6001.2, 860, 0.2, 6001.0, {150, 430, 580}, 1.2, {0, 140, 580}, 3},
        // Kerf 2 without it: 1 - 1 + 0 + 0: no offset and no gap.
        TBandCase{"IBeamKerfNoInitialCut", "I", 2.0, false, 6000, 860, 0, 6000, {150, 430, 580}, 0, {0, 140, 580}, 3},
        // U: origins (0, P + Rr + Q/2 - W/2), (0, Q + P + TF), (0, Rr/2 + W/2).
        TBandCase{"Channel", "U", 0.0, false, 6000, 860, 0, 6000, {150, 430, 580}, 0, {430, 440, 150}, 3},
        // M: (0, 0), (0, Q + P/2 - H/2), (0, Q + P + Rr) and (0, Q + P + Rr + Pv/2 + H/2); its
        // back wall h, with nothing on it, gets no outline.
        TBandCase{"HollowSection", "M", 0.0, false, 6000, 860, 0, 6000, {150, 430, 580}, 0, {0, 140, 580, 870}, 3},
        // RU on the formulas of M, whatever a file before it set.
        TBandCase{"RoundSection", "ru", 0.0, false, 6000, 860, 0, 6000, {150, 430, 580}, 0, {0, 140, 580, 870}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A channel with its face outlines (UPE160: H 160, W 70, TF 9.5, so Q = Rr = 70 and P = 141)
// in the band layout: face o in band 1 from 0 to Rr, face v from Rr to Rr + P (its outline
// reaching TF beyond both edges), face u in band 3 from Rr + P to Rr + P + Q, each face's
// hole and inner contours in its own band, and the control points on the edges they mark:
// the lower edge of u, the top of v's outline, the upper edge of o.
TEST(Nc1BandLayoutChannel, FaceOAtTheBottomFaceUAboveTheWebEachWithItsOpenings)
{
    TLoad l;
    ASSERT_TRUE(l.Run({ReadNc1FixtureLines("u_channel_holes_inner_contours_both_windings.nc1")}));
    const double W = 70, TF = 9.5, P = 160 - 2 * TF, Rr = W, Q = W;
    const TPartContours& part = l.Part(0);
    const std::vector<int> outlines = l.With(TRole::MainAK, 0); // in the order u, v, o
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_TRUE(l.Role(TRole::AKV, 0, outlines[1]));
    struct TBand {
        double y0, y1;
    };
    const TBand bands[3] = {{Rr + P, Rr + P + Q}, {Rr - TF, Rr + P + TF}, {0.0, Rr}};
    auto extent = [](const TContour& c) {
        TBand b{1e300, -1e300};
        for (const TTocka& q : c)
            b = {std::min(b.y0, q.Y), std::max(b.y1, q.Y)};
        return b;
    };
    for (int f = 0; f < 3; ++f) {
        const TBand e = extent(*part[static_cast<size_t>(outlines[static_cast<size_t>(f)])]);
        EXPECT_NEAR(e.y0, bands[f].y0, 1e-9) << f;
        EXPECT_NEAR(e.y1, bands[f].y1, 1e-9) << f;
    }
    // Holes by their X: the web's at 150, face o's at 200, face u's at 250; the inner contours
    // of each flange in that flange's band.
    int openings[3] = {0, 0, 0};
    for (int k = 1; k < static_cast<int>(part.size()); ++k) {
        const bool hole = l.Role(TRole::BOHoles, 0, k) && !l.Role(TRole::BOControlPoints, 0, k);
        if (!hole && !l.Role(TRole::IK, 0, k))
            continue;
        const TBand e = extent(*part[static_cast<size_t>(k)]);
        int face = -1;
        for (int f = 0; f < 3; ++f)
            if (e.y0 > bands[f].y0 + TF * (f == 1) && e.y1 < bands[f].y1 - TF * (f == 1))
                face = f;
        ASSERT_GE(face, 0) << k << ": " << e.y0 << " .. " << e.y1;
        ++openings[face];
        if (hole) {
            const double x = Centre(*part[static_cast<size_t>(k)]).X;
            EXPECT_NEAR(x, face == 0 ? 250 : face == 1 ? 150 : 200, 0.01) << k;
        }
    }
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(openings[f], 3) << f; // a hole and two inner contours on every face
    const std::vector<int> controls = l.With(TRole::BOControlPoints, 0);
    ASSERT_EQ(controls.size(), 3u);
    const double controlY[3] = {Rr + P, Q + P + TF, Rr / 2 + W / 2};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(Centre(*part[static_cast<size_t>(controls[i])]).Y, controlY[i], 0.01) << i;
}

TEST(Nc1BandLayoutQuantity, EveryPieceIsAPartWithItsOwnRecordAndQuantityOffGivesOne)
{
    auto file = Profile("I", 1000, 200, 100, 8.5, Rect('v', 0, 1000, 200));
    file[6] = "3";
    for (bool enabled : {true, false}) {
        TLoad l;
        l.env.enablePartQuantity = enabled;
        ASSERT_TRUE(l.Run({file, Profile("M", 500, 100, 50, 4, Rect('v', 0, 500, 100))}));
        const size_t n = enabled ? 4 : 2;
        ASSERT_EQ(l.store->parts.size(), n);
        ASSERT_EQ(l.layouts.size(), n);
        for (size_t p = 0; p + 1 < n; ++p) {
            EXPECT_EQ(l.Part(static_cast<int>(p)).size(), l.Part(0).size());
            EXPECT_EQ(l.layouts[p]->profileType, "I");
            EXPECT_NE(l.layouts[p], l.layouts[0 + (p == 0 ? 1 : 0)]) << "each piece has a record of its own";
        }
        EXPECT_EQ(l.layouts[n - 1]->profileType, "M");
        EXPECT_EQ(l.store->profileTypes[n - 1], "M");
    }
}

TEST(Nc1BandLayoutFullLayout, EveryProfileCodeIsLaidOutInBandsWhenTheFullLayoutIsAskedFor)
{
    TLoad l;
    l.env.fullLayout = true;
    ASSERT_TRUE(l.Run({Profile("I", 500, 100, 50, 5, Rect('v', 0, 500, 100)),
                       Profile("M", 500, 100, 50, 5, Rect('v', 0, 500, 100)),
                       Profile("RU", 500, 60, 60, 4, Rect('v', 0, 500, 180))}));
    ASSERT_EQ(l.store->parts.size(), 3u);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(l.Role(TRole::LayoutFrame, p, 0)) << p;
}

// ---------------------------------------------------------------------------------------
// No carry-over between files.

TEST(Nc1CarryOver, AFileGivesTheSamePartAfterAnotherFileAsAlone)
{
    const auto ru = Profile("RU", 400, 60.3, 60.3, 4, Rect('v', 0, 400, 189.4), "P9");
    const auto plate = Profile("B", 300, 10, 40, 10, Rect('v', 0, 300, 40), "PL");
    const auto beam = Profile("I", 6000, 300, 150, 10, Rect('v', 0, 6000, 300), "B1");
    for (double unit : {1.0, 25.4}) {
        SCOPED_TRACE(unit);
        TLoad alone, after;
        alone.env.unit = after.env.unit = unit;
        ASSERT_TRUE(alone.Run({ru}));
        ASSERT_TRUE(after.Run({beam, plate, ru}));
        ASSERT_EQ(after.store->parts.size(), 3u);
        const TPartContours& a = alone.Part(0);
        const TPartContours& b = after.Part(2);
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(a[k]->Points(), b[k]->Points()) << k;
        const auto& ra = *alone.layouts[0];
        const auto& rb = *after.layouts[2];
        EXPECT_DOUBLE_EQ(ra.profileFullLayoutHeight, rb.profileFullLayoutHeight);
        EXPECT_DOUBLE_EQ(rb.profileFullLayoutHeight, (60.3 + 52.3 + 60.3 + 52.3) * unit);
        EXPECT_DOUBLE_EQ(rb.profileWidth, 60.3 * unit);
        EXPECT_EQ(rb.profilePieceMarkCode, "P9");
        EXPECT_EQ(after.layouts[0]->profileFullLayoutHeight, 860.0 * unit);
        // The plate between them has its own record, of a flat plate.
        ASSERT_TRUE(after.layouts[1]);
        EXPECT_EQ(after.layouts[1]->profileType, "B");
        EXPECT_TRUE(after.layouts[1]->tubeType.empty());
    }
}

// ---------------------------------------------------------------------------------------
// A refused file among others.

TEST(Nc1Refusal, AFileThatFailsInTheMiddleLeavesTheOthersLoadedAndIsNamed)
{
    TLoad l;
    auto bad = Profile("I", 500, 100, 50, 5, Rect('v', 0, 500, 100));
    bad[12] = "thick";
    auto badTorch = Profile("U", 500, 100, 50, 5, Rect('v', 0, 500, 100));
    badTorch[9] = ""; // the converter stops at the empty line before it has five numbers
    l.env.torchConversion = true;
    ASSERT_TRUE(l.Run({Profile("I", 500, 100, 50, 5, Rect('v', 0, 500, 100)), bad,
                       Profile("M", 600, 100, 50, 4, Rect('v', 0, 600, 100)), badTorch}));
    ASSERT_EQ(l.store->parts.size(), 2u);
    EXPECT_EQ(l.store->profileTypes[0], "I");
    EXPECT_EQ(l.store->profileTypes[1], "M");
    EXPECT_TRUE(l.store->profileTypes[2].empty());
    ASSERT_EQ(l.layouts.size(), 2u);
    EXPECT_EQ(l.layouts[1]->profileType, "M");
    ASSERT_EQ(l.store->diagnostics.size(), 2u);
    EXPECT_EQ(l.store->diagnostics[0].file, 2);
    EXPECT_EQ(l.store->diagnostics[0].line, 13);
    EXPECT_EQ(l.store->diagnostics[1].file, 4);
    EXPECT_NE(l.store->diagnostics[1].text.find("Could not read the profile type and thickness values"),
              std::string::npos) << l.store->diagnostics[1].text;
}

// ---------------------------------------------------------------------------------------
// The piece-mark dialog and the "inverse parts" box.

class TScriptedDialogs final : public TImportDialogs {
public:
    std::deque<std::pair<TPieceMarkAnswer, std::string>> answers;
    std::vector<std::string> shown;
    bool ChooseDxfUnit(const std::string&, TUnitChoice&) override { return false; }
    bool EditTubePipeParameters(TTubePipeParameters&) override { return false; }
    TPieceMarkAnswer RenamePieceMark(std::string& code) override
    {
        shown.push_back(code);
        if (answers.empty())
            return TPieceMarkAnswer::Cancel;
        auto [answer, text] = answers.front();
        answers.pop_front();
        if (answer == TPieceMarkAnswer::Ok)
            code = text;
        return answer;
    }
};

TEST(Nc1PieceMark, OkRenamesCancelKeepsAndCancelAllEndsTheDialogsOfTheCall)
{
    const auto file = [](const std::string& mark) { return Profile("M", 500, 100, 50, 4, Rect('v', 0, 500, 100), mark); };
    TLoad l;
    TScriptedDialogs dialogs;
    l.env.dialogs = &dialogs;
    dialogs.answers = {{TPieceMarkAnswer::Ok, "  new-1 "}, {TPieceMarkAnswer::Ok, "   "},
                       {TPieceMarkAnswer::Cancel, ""}, {TPieceMarkAnswer::CancelAll, ""}};
    ASSERT_TRUE(l.Run({file("a1"), file("a2"), file("a3"), file("a4"), file("a5")}));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
    const char* expected[] = {"NEW-1", "A2", "A3", "A4", "A5"};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(l.layouts[static_cast<size_t>(p)]->profilePieceMarkCode, expected[p]);
    // The next call asks again.
    dialogs.shown.clear();
    l.layouts.clear();
    l.store->FreeLoadedPartsContours();
    ASSERT_TRUE(l.Run({file("b1")}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(Nc1InverseParts, ProfileCodesClearTheInversePartsBoxAndAPlateLeavesIt)
{
    for (const auto& [code, cleared] : std::vector<std::pair<std::string, bool>>{{"I", true}, {"M", true}, {"B", false}}) {
        TLoad l;
        TSettingsMirror mirror;
        mirror.chbxInverseItem = true;
        l.env.settings = &mirror;
        ASSERT_TRUE(l.Run({Profile(code, 500, 100, 60, 5, Rect('v', 0, 500, 100))}));
        EXPECT_EQ(mirror.chbxInverseItem, !cleared) << code;
    }
}

// ---------------------------------------------------------------------------------------
// Duplicate contours.

struct TDuplicateCase {
    const char* name;
    std::vector<std::string> lines;
    bool duplicate;
};
class Nc1Duplicates : public ::testing::TestWithParam<TDuplicateCase> {};

TEST_P(Nc1Duplicates, AreFoundByTheTextOfTheirBlocks)
{
    EXPECT_EQ(DetectDuplicateContours(GetParam().lines), GetParam().duplicate);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Nc1Duplicates,
    ::testing::Values(
        TDuplicateCase{"SpacingTabsAndCase", {"ST", "AK", "v 0.00 0.00", "v 1.00\t0.00", "BO", "v 1 1 1", "ak", "  V 0.00  0.00",
                                              "", "v 1.00 0.00", "EN"}, true},
        TDuplicateCase{"AkAndIkDiffer", {"AK", "v 0 0", "v 1 0", "IK", "v 0 0", "v 1 0", "EN"}, false},
        TDuplicateCase{"KaDoesNotEndABlock", {"AK", "v 0 0", "KA", "v 1 0", "AK", "v 0 0", "EN"}, false},
        TDuplicateCase{"BoEndsABlock", {"AK", "v 0 0", "BO", "v 1 0", "AK", "v 0 0", "EN"}, true},
        TDuplicateCase{"Empty", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nc1DuplicateWarning, IsShownOncePerFileAndTheFileStillLoads)
{
    auto blocks = Rect('v', 0, 300, 100);
    const auto twice = Rect('v', 0, 300, 100);
    blocks.insert(blocks.end(), twice.begin(), twice.end());
    blocks.insert(blocks.end(), twice.begin(), twice.end());
    TLoad l;
    ASSERT_TRUE(l.Run({Profile("B", 300, 10, 100, 10, blocks), Profile("B", 300, 10, 100, 10, Rect('v', 0, 300, 100))}));
    EXPECT_EQ(l.store->parts.size(), 2u);
    size_t warnings = 0;
    for (const auto& m : l.reporter.Messages())
        if (m.text == kNc1DuplicateContoursText && m.kind == TMsgKind::Warning && m.caption.empty())
            ++warnings;
    EXPECT_EQ(warnings, 1u);
}

// ---------------------------------------------------------------------------------------
// Torch conversion.

struct TAkLineCase {
    const char* name;
    const char* line;
    bool parses;
    double x, y;
    bool hasAngle, hasExtra;
};
class Nc1TorchAkLine : public ::testing::TestWithParam<TAkLineCase> {};

TEST_P(Nc1TorchAkLine, Grammar)
{
    const auto& c = GetParam();
    TAKLine ak;
    ASSERT_EQ(TNC1TorchConverter::ParseAKLine(c.line, ak), c.parses);
    if (!c.parses)
        return;
    EXPECT_DOUBLE_EQ(ak.X, c.x);
    EXPECT_DOUBLE_EQ(ak.Y, c.y);
    EXPECT_EQ(ak.HasAngle, c.hasAngle);
    EXPECT_EQ(ak.HasExtra, c.hasExtra);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Nc1TorchAkLine,
    ::testing::Values(TAkLineCase{"Plain", "  v   10.50u  -3.00  0.00", true, 10.5, -3.0, false, false},
                      TAkLineCase{"UpperCase", "O 1U 2 3", true, 1, 2, false, false},
                      TAkLineCase{"AngleAndExtra", "o 5.00u 0.00 0.00 -45.00 10.00", true, 5, 0, true, true},
                      TAkLineCase{"NoUSuffix", "v 10.00 0.00 0.00", false, 0, 0, false, false},
                      TAkLineCase{"TrailingText", "v 10.00u 0.00 0.00 x", false, 0, 0, false, false},
                      TAkLineCase{"TwoNumbers", "v 10.00u 0.00", false, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// An I profile of length 1000 whose web (face v) is cut on the diagonal from (20, 200) to
// (0, 0) at the left end; both flanges end straight at X = flangeX.
std::vector<std::string> DiagonalWeb(double flangeX, double H = 200, double W = 100)
{
    auto n = [](double v) { return TNC1TorchConverter::FormatNumber(v); };
    std::vector<std::string> blocks = {"AK", "v 0.00u 0.00 0.00", "v 1000.00u 0.00 0.00", "v 1000.00u " + n(H) + " 0.00",
                                       "v 20.00u " + n(H) + " 0.00", "v 0.00u 0.00 0.00"};
    for (char f : {'o', 'u'}) {
        const auto r = Rect(f, flangeX, 1000, W);
        blocks.insert(blocks.end(), r.begin(), r.end());
    }
    return Profile("I", 1000, H, W, 10, blocks);
}

TEST(Nc1Torch, FlangesOfAStraightCutMoveToTheNearerEndOfTheWebDiagonal)
{
    const auto out = TNC1TorchConverter::SplitLines(ConvertNC1ForTorch(JoinLines(DiagonalWeb(10))));
    // Both ends of the diagonal are 10 from the flanges' edge: the first (X 20) is taken.
    EXPECT_NE(std::find(out.begin(), out.end(), "  o    20.00u     0.00   0.00"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "  u    20.00u   100.00   0.00"), out.end());
    EXPECT_EQ(std::find(out.begin(), out.end(), "  o    10.00u     0.00   0.00"), out.end());
    // The web keeps its points; only the format changes.
    EXPECT_NE(std::find(out.begin(), out.end(), "  v    20.00u   200.00   0.00"), out.end());
    EXPECT_EQ(out.size(), DiagonalWeb(10).size());
}

TEST(Nc1Torch, AMoveBeyondTheSectionsMaximumShiftIsNotApplied)
{
    // H 20, W 10, TF 10, TW 6: maximum shift max(25, 20 + 10 + 20 + 12) = 62; the flange at
    // X 100 would have to move by 80 to the web's end at X 20.
    const auto out = TNC1TorchConverter::SplitLines(ConvertNC1ForTorch(JoinLines(DiagonalWeb(100, 20, 10))));
    EXPECT_NE(std::find(out.begin(), out.end(), "  o   100.00u     0.00   0.00"), out.end());
}

TEST(Nc1Torch, AValueKeyMovesEveryPointAtThatXAndAPointKeyOnlyItsPoint)
{
    const std::vector<std::string> lines = {"AK", "o 10.00u 0.00 0.00", "o 10.00u 50.00 0.00", "o 30.00u 50.00 0.00"};
    TProfileInfo info;
    const auto byValue = TNC1TorchConverter::RewriteAKBlocks(lines, {{"o|*|10.00", 12.0}}, info);
    EXPECT_EQ(byValue[1], "  o    12.00u     0.00   0.00");
    EXPECT_EQ(byValue[2], "  o    12.00u    50.00   0.00");
    const auto byPoint = TNC1TorchConverter::RewriteAKBlocks(lines, {{"o|10.00|50.00", 12.0}}, info);
    EXPECT_EQ(byPoint[1], "  o    10.00u     0.00   0.00");
    EXPECT_EQ(byPoint[2], "  o    12.00u    50.00   0.00");
    EXPECT_EQ(byPoint[3], "  o    30.00u    50.00   0.00");
}

TEST(Nc1Torch, TheWebBevelMovesByTheWebThicknessTimesTheTangent)
{
    // A web edge at X 1000 bevelled 45 degrees: with TW 6 it moves 6 towards the piece.
    TProfileInfo info;
    info.WebThickness = 6.0;
    const std::vector<std::string> lines = {"AK", "v 0.00u 0.00 0.00", "v 1000.00u 0.00 0.00 45.00",
                                            "v 1000.00u 200.00 0.00 45.00", "v 0.00u 200.00 0.00"};
    const auto out = TNC1TorchConverter::RewriteAKBlocks(lines, {}, info);
    EXPECT_EQ(out[2], "  v   994.00u     0.00   0.00  45.00");
    EXPECT_EQ(out[3], "  v   994.00u   200.00   0.00  45.00");
    EXPECT_EQ(out[1], "  v     0.00u     0.00   0.00");
}

TEST(Nc1Torch, AVeryLongBlockIsReformattedWithoutBevelOffsets)
{
    TProfileInfo info;
    info.WebThickness = 6.0;
    std::vector<std::string> lines = {"AK"};
    for (int i = 0; i < 5000; ++i)
        lines.push_back("v " + std::to_string(i % 2 == 0 ? 0 : 1000) + ".00u " + std::to_string(i) + ".00 0.00 45.00");
    const auto out = TNC1TorchConverter::RewriteAKBlocks(lines, {}, info);
    ASSERT_EQ(out.size(), lines.size());
    EXPECT_EQ(out[2], "  v  1000.00u     1.00   0.00  45.00");
}

TEST(Nc1Torch, ProfileInfoReadsACommaAndTheFailuresAreNamed)
{
    const auto info = TNC1TorchConverter::ReadProfileInfo({"ST", "x", "U", "300,5", "200", "100", "10", "6", "AK"});
    EXPECT_TRUE(info.Found);
    EXPECT_EQ(info.ProfileType, "U");
    EXPECT_DOUBLE_EQ(info.Length, 300.5);
    EXPECT_DOUBLE_EQ(info.WebThickness, 6.0);
    EXPECT_FALSE(TNC1TorchConverter::ReadProfileInfo({"ST", "I", "300", "", "100", "10", "6"}).Found);
    TNC1TorchConverter converter;
    try {
        converter.ConvertText("  \r\n ");
        ADD_FAILURE();
    } catch (const ENc1TorchConversion& e) {
        EXPECT_STREQ(e.what(), "The NC1 source text is empty.");
    }
    EXPECT_THROW(converter.ConvertText("ST\nB\n1\n2\n"), ENc1TorchConversion);
    // Everything but AK point lines passes unchanged; the result ends with CR LF.
    EXPECT_EQ(converter.ConvertText("ST\nI\n1\n2\n3\n4\n5\nBO\nv 10.00u 5.00 1.00\nEN"),
              "ST\r\nI\r\n1\r\n2\r\n3\r\n4\r\n5\r\nBO\r\nv 10.00u 5.00 1.00\r\nEN\r\n");
}

TEST(Nc1Torch, TheReaderConvertsOnlyTheExactCodesIAndU)
{
    // 16 AK lines of the converter's file plus a face h outline: more than 17, so the faces
    // are drawn and the flange outline shows where its end went.
    auto withH = [](const std::string& code) {
        auto f = DiagonalWeb(10);
        f[8] = code;
        f.pop_back();
        const auto h = Rect('h', 0, 1000, 180);
        f.insert(f.end(), h.begin(), h.end());
        f.push_back("EN");
        return f;
    };
    for (const auto& [code, converted] : std::vector<std::pair<std::string, bool>>{{"I", true}, {"i", false}}) {
        TLoad l;
        l.env.torchConversion = true;
        ASSERT_TRUE(l.Run({withH(code)}));
        const std::vector<int> outer = l.With(TRole::MainAK, 0);
        ASSERT_GE(outer.size(), 3u) << code;
        double minX = 1e300;
        for (const auto& q : *l.Part(0)[static_cast<size_t>(outer[0])]) // face u
            minX = std::min(minX, q.X);
        EXPECT_DOUBLE_EQ(minX, converted ? 20.0 : 10.0) << code;
    }
}


// ---------------------------------------------------------------------------------------
// Faces a file leaves without an outline are cut straight: their holes are laid out on them,
// in the band of their face, as a fully outlined file's are.

struct TPlainFaceCase {
    const char* name;
    const char* code;
    double L, H, W, TF;
    std::vector<std::string> blocks;
    std::vector<TTocka> holes; // the holes' centres in the layout, in the file's order
    const char* leftOut = "";  // the reason a hole is named as left out, for every hole
};
class Nc1PlainFaces : public ::testing::TestWithParam<TPlainFaceCase> {};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(Nc1PlainFaces, LayTheHolesOutOnTheirFaces)
{
    const auto& c = GetParam();
    TLoad l;
    ASSERT_TRUE(l.Run({Profile(c.code, c.L, c.H, c.W, c.TF, c.blocks)})) << l.store->diagnostics[0].text;
    std::vector<TTocka> holes;
    for (int k : l.With(TRole::BOHoles, 0))
        if (!l.Role(TRole::BOControlPoints, 0, k))
            holes.push_back(Centre(*l.Part(0)[static_cast<size_t>(k)]));
    ASSERT_EQ(holes.size(), c.holes.size());
    for (size_t i = 0; i < holes.size(); ++i) {
        EXPECT_NEAR(holes[i].X, c.holes[i].X, 0.05) << i << ": " << holes[i].X << ", " << holes[i].Y;
        EXPECT_NEAR(holes[i].Y, c.holes[i].Y, 0.05) << i << ": " << holes[i].X << ", " << holes[i].Y;
    }
    if (*c.leftOut == '\0') {
        EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
        return;
    }
    ASSERT_FALSE(l.store->diagnostics.empty());
    for (const auto& d : l.store->diagnostics)
        EXPECT_EQ(d.text, std::string("a hole is left out of the piece: ") + c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, Nc1PlainFaces,
    ::testing::Values(
        // RHS 100 x 50 x 4: Q = Rr = 50, P = Pv = 92. Web v from Y Q - TF = 46; wall u from 0;
        // wall o reflected into band 3 (142 to 192): y 25 at 192 - 25; wall h across band 4
        // (192 to 284) as v across band 2, from 188.
        TPlainFaceCase{"HollowSectionWebOutlined", "M", 600, 100, 50, 4,
                       Join(Rect('v', 0, 600, 100), {"BO", "v 300.00 50.00 16.00"}), {{300, 96}}},
        TPlainFaceCase{"HollowSectionNoOutline", "M", 600, 100, 50, 4,
                       {"BO", "u 200.00 25.00 10.00", "BO", "v 300.00 50.00 16.00", "BO", "o 400.00 25.00 10.00",
                        "BO", "h 500.00 50.00 10.00"},
                       {{200, 25}, {300, 96}, {400, 167}, {500, 238}}},
        // A round section's face is its circumference (pi x 60.3 = 189.4), developed from Y 0
        // in a layout 225.2 high.
        TPlainFaceCase{"RoundSectionNoOutline", "RU", 400, 60.3, 60.3, 4,
                       {"BO", "v 100.00 90.00 12.00", "v 300.00 150.00 12.00"}, {{100, 90}, {300, 150}}},
        TPlainFaceCase{"RoundSectionOutlined", "RU", 400, 60.3, 60.3, 4,
                       Join(Rect('v', 0, 400, 189.4), {"BO", "v 100.00 90.00 12.00"}), {{100, 90}}},
        TPlainFaceCase{"RoundSectionTallerThanItsLayout", "RU", 400, 60.3, 60.3, 4,
                       Join(Rect('v', 0, 400, 300), {"BO", "v 100.00 90.00 12.00"}), {},
                       "face v is 300 mm round, more than the layout's height of 225.2 mm"},
        // UPE160 outlined on its web alone: the holes lie where the same channel without any
        // outline, or outlined on all three faces, has them (web v from Rr - TF = 60.5,
        // reflected about its middle; face o in band 1).
        TPlainFaceCase{"ChannelWebOutlined", "U", 800, 160, 70, 9.5,
                       Join(Rect('v', 0, 800, 160), {"BO", "v 400.00 50.00 26.00", "BO", "o 300.00 20.00 18.00"}),
                       {{400, 170.5}, {300, 50}}},
        TPlainFaceCase{"ChannelNoOutline", "U", 800, 160, 70, 9.5,
                       {"BO", "v 400.00 50.00 26.00", "BO", "o 300.00 20.00 18.00"}, {{400, 170.5}, {300, 50}}},
        // One BO block may list the holes of several faces: each lies on the face its line names.
        TPlainFaceCase{"ChannelOneHoleBlock", "U", 800, 160, 70, 9.5,
                       {"BO", "v 400.00 50.00 26.00", "o 300.00 20.00 18.00"}, {{400, 170.5}, {300, 50}}},
        TPlainFaceCase{"HollowSectionOneHoleBlock", "M", 600, 100, 50, 4,
                       {"BO", "h 500.00 50.00 10.00", "u 200.00 25.00 10.00", "v 300.00 50.00 16.00",
                        "o 400.00 25.00 10.00"},
                       {{200, 25}, {300, 96}, {400, 167}, {500, 238}}},
        TPlainFaceCase{"ChannelOutlined", "U", 800, 160, 70, 9.5,
                       Join(Join(Join(Rect('v', 0, 800, 160), Rect('o', 0, 800, 70)), Rect('u', 0, 800, 70)),
                            {"BO", "v 400.00 50.00 26.00", "BO", "o 300.00 20.00 18.00"}),
                       {{400, 170.5}, {300, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
