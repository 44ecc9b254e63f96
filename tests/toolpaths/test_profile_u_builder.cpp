// The U- and L-profile builders and their placement of holes, inner contours, markings and
// control lines, on the band layout of ProfileURig.h: every kind at both parities against the
// placement table, the flange sides and the exchange of flange cuts at odd U positions, the
// web cuts' reversal and direction, the crosswise settings flags, the direction tables with
// values that are no number, the carried-over flange offsets and the Z shift of a first part
// left of the origin.
#include "ProfileURig.h"
#include "ToolpathTestUtil.h"

#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ToolpathFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace toolpaths;
using namespace tpi;
using tpu::TTwoChannels;
using tpu::TURig;
using K = TToolpathOrderSHAPED;

namespace {

constexpr double kEps = 1e-9;

// ------------------------------------------------------------------ placement of holes

struct TPlaceCase {
    const char* name;
    int contour;
    K kind;
    int position;
    bool asL;
};

// The placement table: where a contour point (x, y) of a part with centre (cX, cY) and Z
// shift lies; the L build uses the even column at every position.
TPoint3D PlacedPoint(K kind, bool even, double x, double y, double cX, double cY, double shift)
{
    using tpu::kCh, tpu::kH, tpu::kKerf, tpu::kRe, tpu::kW;
    const double cx0 = cX + 0.5;
    const int face = (static_cast<int>(kind) - static_cast<int>(K::toBO_U)) % 3;
    const bool control = kind >= K::toCONTROL_U;
    TPoint3D p;
    if (face == 1 || control) {
        p.X = cY - y + (even && control && face != 1 ? kRe / 2 : 0.0);
        p.Y = kW / 2 + kCh;
        p.Z = even ? cx0 - kKerf / 2 - x + shift : cx0 - x + shift;
        const double extra = kind == K::toBO_V ? 0.5 : control ? kKerf / 2 + 0.5 : 0.0;
        p.Z += even ? extra : -extra;
        return p;
    }
    const bool plusX = (face == 2) == even; // O on +X at even positions, U at odd ones
    p.X = plusX ? kH / 2 + kCh : -(kH / 2 + kCh);
    p.Y = plusX ? y - kW / 2 + 0.5 : 2 * cY - y - kW / 2 + 0.5;
    p.Z = even ? cx0 - kKerf / 2 - x + shift + 0.5 : cx0 - x + shift - 0.5;
    return p;
}

class UPlacementTable : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(UPlacementTable, EveryPointLiesWhereTheTableSays)
{
    const TPlaceCase& c = GetParam();
    TURig rig(c.asL);
    const int p = rig.AddChannel(40.0);
    ReadBuilderSettings(rig.frame, rig.mirror, rig.values);
    const double cX = 540.0, cY = 191.5, shift = 7.0;
    TToolpathsCollection collection(static_cast<size_t>(c.position) + 1, TToolpaths(cCount + 1));
    if (c.asL)
        AdjustBO_IK_SHAPED_L(rig.frame, rig.s, collection, c.position, p, shift, cCount, -333.0, TTocka{cX, cY});
    else
        AdjustBO_IK_SHAPED_U(rig.frame, rig.s, collection, c.position, p, shift, cCount, -333.0, TTocka{cX, cY});
    const TToolpathsArray& t = collection[static_cast<size_t>(c.position)][static_cast<size_t>(c.contour)];
    ASSERT_EQ(t.toolpathOrderSHAPED, c.kind);
    ASSERT_TRUE(t.toolpathsPoints);
    const TContour& source = *rig.s.partsContoursList[0][static_cast<size_t>(c.contour)];
    ASSERT_EQ(t.toolpathsPoints->size(), static_cast<size_t>(source.Count()));
    const bool even = c.asL || c.position % 2 == 0;
    for (int i = 0; i < source.Count(); ++i) {
        double x = source[i].X, y = source[i].Y;
        if (c.kind >= K::toCONTROL_U && i == 0) { // a control line starts at its box centre
            x = 40.0;
            y = (source[1].Y + source[3].Y) / 2;
        }
        const TPoint3D e = PlacedPoint(c.kind, even, x, y, cX, cY, shift);
        const TPoint3D& g = (*t.toolpathsPoints)[static_cast<size_t>(i)];
        EXPECT_NEAR(g.X, e.X, kEps) << i;
        EXPECT_NEAR(g.Y, e.Y, kEps) << i;
        EXPECT_NEAR(g.Z, e.Z, kEps) << i;
    }
}

#define VLT_BOTH(name, contour, kind)                                                                             \
    TPlaceCase{name "0", contour, kind, 0, false}, TPlaceCase{name "1", contour, kind, 1, false},                 \
        TPlaceCase{"L" name "1", contour, kind, 1, true}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UPlacementTable,
    ::testing::Values(VLT_BOTH("HoleV", cHoleV, K::toBO_V), VLT_BOTH("HoleU", cHoleU, K::toBO_U),
                      VLT_BOTH("HoleO", cHoleO, K::toBO_O), VLT_BOTH("InnerV", cInnerV, K::toIK_V),
                      VLT_BOTH("MarkV", cMarkV, K::toMARKER_V), VLT_BOTH("ControlU", cControl1, K::toCONTROL_U),
                      VLT_BOTH("ControlV", cControl2, K::toCONTROL_V), VLT_BOTH("ControlO", cControl3, K::toCONTROL_O),
                      TPlaceCase{"HoleInUAndV0", cHoleUV, K::toBO_V, 0, false},
                      TPlaceCase{"LHoleO0", cHoleO, K::toBO_O, 0, true}),
    [](const ::testing::TestParamInfo<TPlaceCase>& i) { return std::string(i.param.name); });
#undef VLT_BOTH

// A hole inside polygons 2 and 3 takes the later face, O; a fourth control line, a hole on no
// face and one the copy lacks get no path.
TEST(ProfileUPlacement, LaterFaceWinsAndContoursWithoutAFaceStayEmpty)
{
    TURig rig;
    const int p = rig.AddChannel(0.0);
    rig.s.partsContoursListCOPY[0][cHoleO] = Poly({{400, 288}, {410, 288}, {410, 298}, {400, 298}, {400, 288}}, 0);
    TToolpathsCollection collection(1, TToolpaths(cCount + 1));
    AdjustBO_IK_SHAPED_U(rig.frame, rig.s, collection, 0, p, 0.0, cCount, 0.0, TTocka{500, 191.5});
    EXPECT_EQ(collection[0][cHoleO].toolpathOrderSHAPED, K::toBO_O); // (400, 288) lies in V and O
    for (const int j : {cControl4, cNoFace, cNotCopied, cOuter, cFaceV, cVInitial}) {
        EXPECT_EQ(collection[0][static_cast<size_t>(j)].toolpathOrderSHAPED, K::toEmpty) << j;
        EXPECT_FALSE(collection[0][static_cast<size_t>(j)].toolpathsPoints) << j;
    }
    EXPECT_DOUBLE_EQ(rig.frame.FCuttingLineLength, 30000.0);
}

// ------------------------------------------------------------------ direction tables

struct TOrientCase {
    const char* name;
    K kind;
    int position;
    bool asL;
    double first, last; // the compared coordinate (Y on the flanges, X on the web)
    bool reversed;
};

class OrientTable : public ::testing::TestWithParam<TOrientCase> {};

TEST_P(OrientTable, ReversesWhenTheTableSays)
{
    const TOrientCase& c = GetParam();
    const bool web = c.kind == K::toInitial_V || c.kind == K::toFinal_V;
    TPointList3D l(3);
    (web ? l[0].X : l[0].Y) = c.first;
    (web ? l[2].X : l[2].Y) = c.last;
    l[1].Z = 1.0;
    l[2].Z = 2.0;
    TSettingsDialogValues values;
    if (c.asL)
        OrientCutDirection_L(&l, c.position, c.kind, values);
    else
        OrientCutDirection_U(&l, c.position, c.kind, values);
    EXPECT_EQ(l.front().Z, c.reversed ? 2.0 : 0.0);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Rules, OrientTable,
    ::testing::Values(
        TOrientCase{"InitialUEvenUp", K::toInitial_U, 0, false, 0, 1, true},
        TOrientCase{"InitialUEvenNaN", K::toInitial_U, 0, false, 0, NaN, true},
        TOrientCase{"InitialUOddDown", K::toInitial_U, 1, false, 1, 0, true},
        TOrientCase{"InitialUOddNaN", K::toInitial_U, 1, false, 0, NaN, false},
        TOrientCase{"InitialVEvenRight", K::toInitial_V, 0, false, 0, 1, true},
        TOrientCase{"InitialVOddNaN", K::toInitial_V, 1, false, NaN, 1, true},
        TOrientCase{"InitialVOddLeft", K::toInitial_V, 1, false, 1, 0, false},
        TOrientCase{"InitialOEvenDown", K::toInitial_O, 0, false, 1, 0, true},
        TOrientCase{"InitialOEvenNaN", K::toInitial_O, 0, false, 1, NaN, false},
        TOrientCase{"InitialOOddNaN", K::toInitial_O, 1, false, 1, NaN, true},
        TOrientCase{"FinalUEvenDown", K::toFinal_U, 0, false, 1, 0, true},
        TOrientCase{"FinalUOddUp", K::toFinal_U, 1, false, 0, 1, true},
        TOrientCase{"FinalVEvenLeft", K::toFinal_V, 0, false, 1, 0, true},
        TOrientCase{"FinalVOddNaN", K::toFinal_V, 1, false, 1, NaN, false},
        TOrientCase{"FinalOEvenNaN", K::toFinal_O, 0, false, NaN, 0, true},
        TOrientCase{"FinalOOddDown", K::toFinal_O, 1, false, 1, 0, true},
        TOrientCase{"LInitialUEvenUp", K::toInitial_U, 2, true, 0, 1, true},
        TOrientCase{"LInitialUOddNever", K::toInitial_U, 1, true, 0, NaN, false},
        TOrientCase{"LInitialVOddNever", K::toInitial_V, 1, true, 0, 1, false},
        TOrientCase{"LFinalUOddNever", K::toFinal_U, 1, true, 1, 0, false},
        TOrientCase{"LInitialOOddDown", K::toInitial_O, 1, true, 1, 0, true},
        TOrientCase{"LFinalVOddLeft", K::toFinal_V, 1, true, 1, 0, true},
        TOrientCase{"LFinalOOddNaN", K::toFinal_O, 1, true, NaN, 0, true},
        TOrientCase{"HoleLeftAlone", K::toBO_V, 0, false, 0, 1, false}),
    [](const ::testing::TestParamInfo<TOrientCase>& i) { return std::string(i.param.name); });

// The U group's flags act crosswise: O_U turns the U flange, U_U the O flange, V_U the web.
TEST(ProfileUOrient, SettingsFlagsActCrosswise)
{
    const struct {
        bool TSettingsDialogValues::*flag;
        K turned, kept;
    } cases[] = {{&TSettingsDialogValues::FChangeCutDirection_O_U, K::toInitial_U, K::toInitial_O},
                 {&TSettingsDialogValues::FChangeCutDirection_U_U, K::toFinal_O, K::toFinal_U},
                 {&TSettingsDialogValues::FChangeCutDirection_V_U, K::toFinal_V, K::toInitial_O}};
    for (const auto& c : cases)
        for (const bool asL : {false, true})
            for (const int position : {0, 1}) {
                TSettingsDialogValues plain, flipped;
                flipped.*c.flag = true;
                for (const K kind : {c.turned, c.kept}) {
                    TPointList3D a{tpt::P(0, 0, 0), tpt::P(1, 1, 1)}, b = a;
                    const auto orient = asL ? OrientCutDirection_L : OrientCutDirection_U;
                    orient(&a, position, kind, plain);
                    orient(&b, position, kind, flipped);
                    EXPECT_EQ(a.front().Z != b.front().Z, kind == c.turned)
                        << static_cast<int>(kind) << " " << position << " " << asL;
                }
            }
}

// ------------------------------------------------------------------ the builders

struct TCutCase {
    const char* name;
    int contour;
    int position;
    bool asL;
    K kind; // after the exchange of odd U positions
};

class UCutTable : public ::testing::TestWithParam<TCutCase> {};

// The ends of each cut on its face plane, Z = cX0 - x over both parts, and the direction
// already as the table wants it.
TEST_P(UCutTable, EndsLieOnTheFaceAndRunTheKindsWay)
{
    const TCutCase& c = GetParam();
    TTwoChannels rig(c.asL);
    const TToolpathBuildContext ctx = rig.BuildU();
    EXPECT_FALSE(ctx.refuseExport);
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    const TToolpathsArray& t = rig.Slot(c.position, c.contour);
    ASSERT_EQ(t.toolpathOrderSHAPED, c.kind);
    ASSERT_TRUE(t.toolpathsPoints);
    const int part = c.position == 0 ? 0 : 2;
    const TContour& src = *rig.s.partsContoursList[static_cast<size_t>(part)][static_cast<size_t>(c.contour)];
    const bool even = c.asL || c.position == 0;
    const double cX0 = 500.0, oU = -50.0, oO = -333.0;
    const double rotY = rig.s.centerPartsRotation[static_cast<size_t>(part)].Y;
    const auto expected = [&](const TTocka& q) {
        TPoint3D e;
        e.Z = cX0 - q.X;
        if (c.contour == cVInitial || c.contour == cVFinal) {
            e.X = rotY - q.Y;
            e.Y = tpu::kW / 2 + tpu::kCh;
        } else if (c.contour == cOInitial || c.contour == cOFinal) {
            e.X = even ? tpu::kH / 2 + tpu::kCh : -(tpu::kH / 2 + tpu::kCh);
            e.Y = even ? q.Y + oO : -(q.Y + oO);
        } else {
            e.X = even ? -(tpu::kH / 2 + tpu::kCh) : tpu::kH / 2 + tpu::kCh;
            e.Y = even ? -(q.Y + oU) : q.Y + oU;
        }
        return e;
    };
    const TPoint3D a = expected(src[0]), b = expected(src[src.Count() - 1]);
    const TPoint3D& F = t.toolpathsPoints->front();
    const TPoint3D& La = t.toolpathsPoints->back();
    const bool forward = std::abs(F.Y - a.Y) < kEps && std::abs(F.Z - a.Z) < kEps && std::abs(F.X - a.X) < kEps;
    const TPoint3D& ea = forward ? a : b;
    const TPoint3D& eb = forward ? b : a;
    EXPECT_NEAR(F.X, ea.X, kEps);
    EXPECT_NEAR(F.Y, ea.Y, kEps);
    EXPECT_NEAR(F.Z, ea.Z, kEps);
    EXPECT_NEAR(La.X, eb.X, kEps);
    EXPECT_NEAR(La.Y, eb.Y, kEps);
    EXPECT_NEAR(La.Z, eb.Z, kEps);
    TPointList3D again = *t.toolpathsPoints;
    (c.asL ? OrientCutDirection_L : OrientCutDirection_U)(&again, c.position, c.kind, rig.values);
    EXPECT_EQ(again.front().Y, F.Y);
    EXPECT_EQ(again.front().X, F.X);
    EXPECT_TRUE(t.denserToolpathsPoints);
    EXPECT_TRUE(t.finalToolpathsPoints && !t.finalToolpathsPoints->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, UCutTable,
    ::testing::Values(TCutCase{"VInitial0", cVInitial, 0, false, K::toInitial_V},
                      TCutCase{"VInitial1", cVInitial, 1, false, K::toInitial_V},
                      TCutCase{"VFinal1", cVFinal, 1, false, K::toFinal_V},
                      TCutCase{"OInitial0", cOInitial, 0, false, K::toInitial_O},
                      TCutCase{"OInitial1", cOInitial, 1, false, K::toFinal_O},
                      TCutCase{"OFinal1", cOFinal, 1, false, K::toInitial_O},
                      TCutCase{"UInitial0", cUInitial, 0, false, K::toInitial_U},
                      TCutCase{"UInitial1", cUInitial, 1, false, K::toFinal_U},
                      TCutCase{"UFinal1", cUFinal, 1, false, K::toInitial_U},
                      TCutCase{"LOInitial1", cOInitial, 1, true, K::toInitial_O},
                      TCutCase{"LOFinal1", cOFinal, 1, true, K::toFinal_O},
                      TCutCase{"LUInitial1", cUInitial, 1, true, K::toInitial_U},
                      TCutCase{"LUFinal0", cUFinal, 0, true, K::toFinal_U},
                      TCutCase{"LVFinal1", cVFinal, 1, true, K::toFinal_V}),
    [](const ::testing::TestParamInfo<TCutCase>& i) { return std::string(i.param.name); });

// The U web cuts: reversed at once at even positions only, then toInitial_V runs towards
// smaller X and toFinal_V towards larger X at both. The L build's odd toInitial_V keeps the
// direction of its creation (the contour reversed).
TEST(ProfileUBuilder, WebCutsRunAsTheirKindAndTheOddLInitialCutKeepsItsCreation)
{
    for (const bool asL : {false, true}) {
        TTwoChannels rig(asL);
        rig.s.partsContoursList[0][cVFinal] = Poly({{999.5, 100}, {999.5, 283}}, 0); // wound the other way
        rig.BuildU();
        for (const int position : {0, 1}) {
            const TPointList3D& in = *rig.Slot(position, cVInitial).toolpathsPoints;
            const TPointList3D& fin = *rig.Slot(position, cVFinal).toolpathsPoints;
            EXPECT_GT(fin.back().X, fin.front().X) << asL << position;
            if (asL && position == 1) {
                // The contour runs from y 100 to 283: reversed, it starts at 283, X = rotY - 283.
                const double rotY = rig.s.centerPartsRotation[2].Y;
                EXPECT_NEAR(in.front().X, rotY - 283.0, kEps);
            } else {
                EXPECT_LT(in.back().X, in.front().X) << asL << position;
            }
        }
    }
    // The odd L toInitial_V drawn the other way keeps that way too (no rule turns it).
    TTwoChannels rig(true);
    rig.s.partsContoursList[2][cVInitial] = Poly({{2100.5, 283}, {2100.5, 100}}, 0);
    rig.BuildU();
    EXPECT_NEAR(rig.Slot(1, cVInitial).toolpathsPoints->front().X, rig.s.centerPartsRotation[2].Y - 100.0, kEps);
}

// A part without an initial cut on a flange takes the previous part's offset; the first
// part's is 0.
TEST(ProfileUBuilder, FlangeOffsetsCarryOverFromThePreviousPart)
{
    TTwoChannels rig;
    rig.s.oLT[2][cOInitial] = false; // position 1: no O initial cut
    rig.s.uLT[0][cUInitial] = false; // position 0: no U initial cut
    rig.BuildU();
    // Position 1's O final cut (the exchanged toInitial_O) at Y = -(y + oO of part 0).
    const TPointList3D& o = *rig.Slot(1, cOFinal).toolpathsPoints;
    for (const TPoint3D& q : o)
        EXPECT_TRUE(std::abs(q.Y + (383 - 333)) < kEps || std::abs(q.Y + (283 - 333)) < kEps) << q.Y;
    // Position 0's U final cut at Y = -(y + 0).
    const TPointList3D& u = *rig.Slot(0, cUFinal).toolpathsPoints;
    for (const TPoint3D& q : u)
        EXPECT_TRUE(std::abs(q.Y + 100) < kEps || std::abs(q.Y) < kEps) << q.Y;
}

// A first part left of the origin (negative centre X): its shift is 2 |cX|; Z of the marking
// follows the even web row.
TEST(ProfileUBuilder, FirstPartWithNegativeCentreXShiftsByTwiceItsCentre)
{
    TURig rig;
    rig.AddChannel(-1200.0); // cX = -700
    rig.BuildU();
    const TContour& src = *rig.s.partsContoursList[0][cMarkV];
    const TPointList3D& m = *rig.Slot(0, cMarkV).toolpathsPoints;
    for (int i = 0; i < src.Count(); ++i)
        EXPECT_NEAR(m[static_cast<size_t>(i)].Z, -700.0 + 0.5 - tpu::kKerf / 2 - src[i].X + 1400.0, kEps);
}

// A part with fewer than two face outlines keeps its position, gets no path and is named in
// one warning; the export is refused.
TEST(ProfileUBuilder, PartWithoutWebOutlineKeepsItsPositionAndRefusesTheExport)
{
    for (const bool asL : {false, true}) {
        TTwoChannels rig(asL);
        rig.s.partsMainAKContoursListExportDXF[0][cFaceV] = false;
        rig.s.partsMainAKContoursListExportDXF[0][cFaceO] = false;
        const TToolpathBuildContext ctx = rig.BuildU();
        EXPECT_TRUE(ctx.refuseExport);
        ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
        for (const TToolpathsArray& t : rig.frame.FToolpathsCollection[0])
            EXPECT_EQ(t.toolpathOrderSHAPED, K::toEmpty);
        ASSERT_EQ(rig.reporter.Count(), 1u);
        EXPECT_EQ(rig.reporter.Messages()[0].text,
                  std::string("The ") + (asL ? "L" : "U") +
                      "-profile tool paths leave out part(s) 1 \"piece0.nc1\": fewer than two face outlines. "
                      "The G-code export is refused.");
    }
}

// The entry runs the L builder for "U" when the shown record is converted to L, else the U
// builder: position 1's O initial cut lies on +X only in the L build.
TEST(ProfileUBuilder, EntryDispatchesByConvertedToLProfile)
{
    for (const bool asL : {false, true}) {
        TTwoChannels rig(asL);
        const TToolpathBuilders builders = DefaultToolpathBuilders();
        TToolpathEntryServices services{rig.reporter, rig.view, builders, [] { return int64_t{1} << 40; }};
        ASSERT_EQ(CallToolpathCreation(rig.frame, rig.s, rig.mirror, rig.values, services), TToolpathBuildOutcome::Built);
        EXPECT_TRUE(rig.frame.canSaveGcode);
        const TPointList3D& o = *rig.Slot(1, cOInitial).toolpathsPoints;
        EXPECT_NEAR(o.front().X, asL ? tpu::kH / 2 + tpu::kCh : -(tpu::kH / 2 + tpu::kCh), kEps);
    }
}

// The coarser stages: the walked stage of a long cut has its ends and the 1.0 zone points
// only; the web cuts get no web-edge treatment (every point keeps A = 0 in the simulation).
TEST(ProfileUBuilder, StagesAreCoarserAndWebCutsKeepTheirAngle)
{
    TTwoChannels rig(false, false);
    rig.frame.chkLinesSegmentation = true;
    rig.BuildU();
    const TToolpathsArray& v = rig.Slot(0, cVInitial);
    for (const TPoint3D& q : *v.visualToolpathsPoints)
        EXPECT_EQ(q.A, 0.0);
    // The visual stage of the web cut (183 long): 5.0 steps outside the zones, 1.0 inside.
    ASSERT_GT(v.visualToolpathsPoints->size(), v.finalToolpathsPoints->size());
    for (size_t i = 1; i < v.visualToolpathsPoints->size(); ++i) {
        const double d = std::abs((*v.visualToolpathsPoints)[i].X - (*v.visualToolpathsPoints)[i - 1].X);
        EXPECT_LE(d, 5.0 + 1e-9);
    }
    EXPECT_TRUE(rig.Slot(0, cHoleV).visualToolpathsPoints);
    EXPECT_FALSE(rig.Slot(0, cNoFace).visualToolpathsPoints);
}

} // namespace
