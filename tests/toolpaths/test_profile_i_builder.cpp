// The I-profile builder and its placement of holes, inner contours, markings and control
// lines, on a hand-made band layout (ProfileIRig.h): every kind at positions 0 and 1
// against the placement tables, the Z frame over kept parts, the exchange of flange cuts,
// the direction rules, and the contours that get no path.
#include "ProfileIRig.h"

#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ToolpathFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace toolpaths;
using namespace tpi;
using K = TToolpathOrderSHAPED;

namespace {

constexpr double kEps = 1e-9;

// ------------------------------------------------------------------ placement of holes

struct TPlaceCase {
    const char* name;
    int contour;
    K kind;
    int position;
};

// The tables of the placement: where a contour point (x, y) of a part with web centre
// (ax, ay), Z shift dZ and O offset oO lies.
TPoint3D PlacedPoint(K kind, int position, double x, double y, double ax, double ay, double dZ, double oO)
{
    const double zx = ax - x + dZ;
    const bool even = position % 2 == 0;
    const int v = static_cast<int>(kind) - static_cast<int>(K::toBO_U);
    const int face = v % 3;
    TPoint3D p;
    p.Z = zx;
    if (face == 1) {
        // The web's outline is drawn H high from the lower flange's outside: its middle ay is
        // the web's middle, on either side of the turn.
        p.X = ay - y;
        p.Y = kTw / 2 + kCh;
    } else if (face == 0) {
        p.X = even ? kH / 2 + kCh : -kH / 2 - kCh;
        p.Y = even ? y - kW / 2 + 0.5 : 2 * ay - y - kW / 2 + 0.5;
    } else {
        p.X = even ? -kH / 2 - kCh : kH / 2 + kCh;
        p.Y = even ? 2 * ay - y - kW / 2 + 0.5 : y + oO + 0.5;
    }
    return p;
}

class PlacementTable : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(PlacementTable, EveryPointLiesWhereTheTableSays)
{
    const TPlaceCase& c = GetParam();
    TRig rig;
    const int p = rig.AddPart(40.0);
    const double ax = 540.0, ay = 191.5, dZ = 7.0, oO = -333.0;
    TToolpathsCollection collection(static_cast<size_t>(c.position) + 1, TToolpaths(cCount + 1));
    AdjustBO_IK_SHAPED_I(rig.frame, rig.s, collection, c.position, p, dZ, cCount, oO, TTocka{ax, ay});
    const TToolpathsArray& t = collection[static_cast<size_t>(c.position)][static_cast<size_t>(c.contour)];
    ASSERT_EQ(t.toolpathOrderSHAPED, c.kind);
    ASSERT_TRUE(t.toolpathsPoints);
    const TContour& source = *rig.s.partsContoursList[0][static_cast<size_t>(c.contour)];
    ASSERT_EQ(t.toolpathsPoints->size(), static_cast<size_t>(source.Count()));
    const bool control = c.kind >= K::toCONTROL_U;
    for (int i = 0; i < source.Count(); ++i) {
        double x = source[i].X, y = source[i].Y;
        if (control && i == 0) { // the first point of a control line is its box centre
            x = 40.0 + 0.0;
            y = (source[1].Y + source[3].Y) / 2;
        }
        const TPoint3D e = PlacedPoint(c.kind, c.position, x, y, ax, ay, dZ, oO);
        const TPoint3D& g = (*t.toolpathsPoints)[static_cast<size_t>(i)];
        EXPECT_NEAR(g.X, e.X, kEps) << i;
        EXPECT_NEAR(g.Y, e.Y, kEps) << i;
        EXPECT_NEAR(g.Z, e.Z, kEps) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlacementTable,
    ::testing::Values(TPlaceCase{"HoleV0", cHoleV, K::toBO_V, 0}, TPlaceCase{"HoleV1", cHoleV, K::toBO_V, 1},
                      TPlaceCase{"HoleU0", cHoleU, K::toBO_U, 0}, TPlaceCase{"HoleU1", cHoleU, K::toBO_U, 1},
                      TPlaceCase{"HoleO0", cHoleO, K::toBO_O, 0}, TPlaceCase{"HoleO1", cHoleO, K::toBO_O, 1},
                      TPlaceCase{"InnerV0", cInnerV, K::toIK_V, 0}, TPlaceCase{"InnerV1", cInnerV, K::toIK_V, 1},
                      TPlaceCase{"MarkV0", cMarkV, K::toMARKER_V, 0}, TPlaceCase{"MarkV1", cMarkV, K::toMARKER_V, 1},
                      TPlaceCase{"HoleInUAndV0", cHoleUV, K::toBO_V, 0},
                      TPlaceCase{"ControlU0", cControl1, K::toCONTROL_U, 0},
                      TPlaceCase{"ControlU1", cControl1, K::toCONTROL_U, 1},
                      TPlaceCase{"ControlV0", cControl2, K::toCONTROL_V, 0},
                      TPlaceCase{"ControlV1", cControl2, K::toCONTROL_V, 1},
                      TPlaceCase{"ControlO0", cControl3, K::toCONTROL_O, 0},
                      TPlaceCase{"ControlO1", cControl3, K::toCONTROL_O, 1}),
    [](const ::testing::TestParamInfo<TPlaceCase>& i) { return std::string(i.param.name); });

// The fourth control line, a hole on no face and a hole the copy lacks get no path; the
// placement writes no other slot.
TEST(ProfileIPlacement, ContoursWithoutAFaceOrBeyondThreeControlLinesStayEmpty)
{
    TRig rig;
    const int p = rig.AddPart(0.0);
    TToolpathsCollection collection(1, TToolpaths(cCount + 1));
    AdjustBO_IK_SHAPED_I(rig.frame, rig.s, collection, 0, p, 0.0, cCount, 0.0, TTocka{500, 191.5});
    for (const int j : std::initializer_list<int>{cControl4, cNoFace, cNotCopied, cOuter, cFaceU, cFaceV, cFaceO, cVInitial, cUFinal,
                        static_cast<int>(cCount)}) {
        EXPECT_EQ(collection[0][static_cast<size_t>(j)].toolpathOrderSHAPED, K::toEmpty) << j;
        EXPECT_FALSE(collection[0][static_cast<size_t>(j)].toolpathsPoints) << j;
    }
    EXPECT_DOUBLE_EQ(rig.frame.FCuttingLineLength, 30000.0);
}

// A control line without points is a path without points (no first point to move); a part
// whose copy holds a contour without points gives it no test point.
TEST(ProfileIPlacement, EmptyControlLineAndEmptyCopiedContourAreNoFault)
{
    TRig rig;
    const int p = rig.AddPart(0.0);
    rig.s.partsContoursList[0][cControl1] = NewContour();
    rig.s.partsContoursListCOPY[0][cHoleV] = NewContour();
    TToolpathsCollection collection(1, TToolpaths(cCount + 1));
    AdjustBO_IK_SHAPED_I(rig.frame, rig.s, collection, 0, p, 0.0, cCount, 0.0, TTocka{500, 191.5});
    EXPECT_EQ(collection[0][cControl1].toolpathOrderSHAPED, K::toCONTROL_U);
    ASSERT_TRUE(collection[0][cControl1].toolpathsPoints);
    EXPECT_TRUE(collection[0][cControl1].toolpathsPoints->empty());
    EXPECT_EQ(collection[0][cControl2].toolpathOrderSHAPED, K::toCONTROL_V);
    EXPECT_EQ(collection[0][cHoleV].toolpathOrderSHAPED, K::toEmpty);
}

// A role table's precedence: hole and control line is a control line; hole and inner contour
// an inner contour; hole and marking nothing.
TEST(ProfileIPlacement, RolePrecedence)
{
    TRig rig;
    const int p = rig.AddPart(0.0);
    rig.s.partsIKContoursListExportDXF[0][cHoleU] = true;
    rig.s.partsContoursListMarkerExportDXF[0][cHoleO] = true;
    TToolpathsCollection collection(1, TToolpaths(cCount + 1));
    AdjustBO_IK_SHAPED_I(rig.frame, rig.s, collection, 0, p, 0.0, cCount, 0.0, TTocka{500, 191.5});
    EXPECT_EQ(collection[0][cControl1].toolpathOrderSHAPED, K::toCONTROL_U);
    EXPECT_EQ(collection[0][cHoleU].toolpathOrderSHAPED, K::toIK_U);
    EXPECT_EQ(collection[0][cHoleO].toolpathOrderSHAPED, K::toEmpty);
}

// ------------------------------------------------------------------ the builder

// Two kept parts with a deleted one between: positions 0 (part 0) and 1 (part 2).
struct TTwoParts : TRig {
    explicit TTwoParts(bool exportMode = true)
    {
        AddPart(0.0);
        AddPart(1050.0, false);
        AddPart(2100.0);
        frame.gCodeSaveMode = exportMode;
    }
};

struct TCutCase {
    const char* name;
    int contour;
    int position;
    K kind; // after the odd position's exchange
};

class CutTable : public ::testing::TestWithParam<TCutCase> {};

// The ends of each cut against the table, Z = cX0 - x in both parts, and the direction rule.
TEST_P(CutTable, EndsLieWhereTheTableSaysAndRunTheKindsWay)
{
    const TCutCase& c = GetParam();
    TTwoParts rig;
    const TToolpathBuildContext ctx = rig.Build();
    EXPECT_FALSE(ctx.refuseExport);
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    const TToolpathsArray& t = rig.Slot(c.position, c.contour);
    ASSERT_EQ(t.toolpathOrderSHAPED, c.kind);
    ASSERT_TRUE(t.toolpathsPoints);
    ASSERT_GE(t.toolpathsPoints->size(), 2u);
    const int part = c.position == 0 ? 0 : 2;
    const TContour& src = *rig.s.partsContoursList[static_cast<size_t>(part)][static_cast<size_t>(c.contour)];
    const double cX0 = 500.0, cY = 191.5, oU = -50.0, oO = -333.0;
    const bool even = c.position == 0;
    const auto expected = [&](const TTocka& q) {
        TPoint3D e;
        e.Z = cX0 - q.X;
        if (c.contour == cVInitial || c.contour == cVFinal) {
            e.X = cY - q.Y;
            e.Y = kTw / 2 + kCh;
        } else if (c.contour == cUInitial || c.contour == cUFinal) {
            e.X = even ? kH / 2 + kCh : -kH / 2 - kCh;
            e.Y = even ? q.Y + oU : -q.Y - oU;
        } else {
            e.X = even ? -kH / 2 - kCh : kH / 2 + kCh;
            e.Y = even ? -q.Y - oO : q.Y + oO;
        }
        return e;
    };
    const TPoint3D a = expected(src[0]), b = expected(src[src.Count() - 1]);
    const TPoint3D& F = t.toolpathsPoints->front();
    const TPoint3D& La = t.toolpathsPoints->back();
    const bool forward = std::abs(F.X - a.X) < kEps && std::abs(F.Y - a.Y) < kEps && std::abs(F.Z - a.Z) < kEps;
    const TPoint3D& ea = forward ? a : b;
    const TPoint3D& eb = forward ? b : a;
    EXPECT_NEAR(F.X, ea.X, kEps);
    EXPECT_NEAR(F.Y, ea.Y, kEps);
    EXPECT_NEAR(F.Z, ea.Z, kEps);
    EXPECT_NEAR(La.X, eb.X, kEps);
    EXPECT_NEAR(La.Y, eb.Y, kEps);
    EXPECT_NEAR(La.Z, eb.Z, kEps);
    // Already oriented: orienting again changes nothing.
    TPointList3D again = *t.toolpathsPoints;
    OrientCutDirection(&again, c.position, c.kind);
    EXPECT_NEAR(again.front().X, F.X, kEps);
    EXPECT_NEAR(again.front().Y, F.Y, kEps);
    // The zones: V cuts a mask on X, flange cuts one on Y; both have a final stage.
    EXPECT_TRUE(t.denserToolpathsPoints);
    EXPECT_TRUE(t.finalToolpathsPoints && !t.finalToolpathsPoints->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutTable,
    ::testing::Values(TCutCase{"VInitial0", cVInitial, 0, K::toInitial_V}, TCutCase{"VInitial1", cVInitial, 1, K::toInitial_V},
                      TCutCase{"VFinal0", cVFinal, 0, K::toFinal_V}, TCutCase{"VFinal1", cVFinal, 1, K::toFinal_V},
                      TCutCase{"UInitial0", cUInitial, 0, K::toInitial_U}, TCutCase{"UInitial1", cUInitial, 1, K::toFinal_U},
                      TCutCase{"UFinal0", cUFinal, 0, K::toFinal_U}, TCutCase{"UFinal1", cUFinal, 1, K::toInitial_U},
                      TCutCase{"OInitial0", cOInitial, 0, K::toInitial_O}, TCutCase{"OInitial1", cOInitial, 1, K::toFinal_O},
                      TCutCase{"OFinal0", cOFinal, 0, K::toFinal_O}, TCutCase{"OFinal1", cOFinal, 1, K::toInitial_O}),
    [](const ::testing::TestParamInfo<TCutCase>& i) { return std::string(i.param.name); });

// The marking (no lead) of both kept parts: every point at Z = cX0 - x.
TEST(ProfileIBuilder, ZRunsFromTheFirstPartsCentreOverKeptParts)
{
    TTwoParts rig;
    rig.Build();
    for (const int position : {0, 1}) {
        const int part = position == 0 ? 0 : 2;
        const TContour& src = *rig.s.partsContoursList[static_cast<size_t>(part)][cMarkV];
        const TToolpathsArray& t = rig.Slot(position, cMarkV);
        ASSERT_EQ(t.toolpathOrderSHAPED, K::toMARKER_V);
        ASSERT_EQ(t.toolpathsPoints->size(), static_cast<size_t>(src.Count()));
        for (int i = 0; i < src.Count(); ++i)
            EXPECT_NEAR((*t.toolpathsPoints)[static_cast<size_t>(i)].Z, 500.0 - src[i].X, kEps) << position << " " << i;
    }
}

TEST(ProfileIBuilder, ContourInBothVTablesEndsAsTheFinalCut)
{
    TTwoParts rig;
    rig.s.vRT[0][cVInitial] = true;
    rig.Build();
    EXPECT_EQ(rig.Slot(0, cVInitial).toolpathOrderSHAPED, K::toFinal_V);
}

// The settings' V reversal turns both V cuts against the parity rule; U and O keep theirs.
TEST(ProfileIBuilder, ChangeCutDirectionVReversesBothWebCuts)
{
    TTwoParts plain, flipped;
    flipped.values.FChangeCutDirection_V_I = true;
    plain.Build();
    flipped.Build();
    for (const int position : {0, 1})
        for (const int j : {cVInitial, cVFinal, cUInitial, cOFinal}) {
            const TPointList3D& a = *plain.Slot(position, j).toolpathsPoints;
            const TPointList3D& b = *flipped.Slot(position, j).toolpathsPoints;
            ASSERT_EQ(a.size(), b.size());
            const bool v = j == cVInitial || j == cVFinal;
            EXPECT_NEAR(b.front().X, v ? a.back().X : a.front().X, kEps) << position << " " << j;
            EXPECT_NEAR(b.front().Y, v ? a.back().Y : a.front().Y, kEps) << position << " " << j;
        }
}

// Only one flange cut of a kind at an odd position: it still changes to the other kind.
TEST(ProfileIBuilder, OddPositionExchangesALoneInitialCut)
{
    TTwoParts rig;
    rig.s.uRT[2][cUFinal] = false;
    rig.Build();
    EXPECT_EQ(rig.Slot(1, cUInitial).toolpathOrderSHAPED, K::toFinal_U);
    EXPECT_EQ(rig.Slot(1, cUFinal).toolpathOrderSHAPED, K::toEmpty);
}

// A part with fewer than two face outlines keeps its position, gets no path and is named in
// one warning; the export is refused. The part after it keeps its parity.
TEST(ProfileIBuilder, PartWithoutWebOutlineKeepsItsPositionAndRefusesTheExport)
{
    TTwoParts rig;
    rig.s.partsMainAKContoursListExportDXF[0][cFaceV] = false;
    rig.s.partsMainAKContoursListExportDXF[0][cFaceO] = false;
    const TToolpathBuildContext ctx = rig.Build();
    EXPECT_TRUE(ctx.refuseExport);
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    for (const TToolpathsArray& t : rig.frame.FToolpathsCollection[0])
        EXPECT_EQ(t.toolpathOrderSHAPED, K::toEmpty);
    EXPECT_EQ(rig.Slot(1, cUInitial).toolpathOrderSHAPED, K::toFinal_U); // still odd
    ASSERT_EQ(rig.reporter.Count(), 1u);
    EXPECT_EQ(rig.reporter.Messages()[0].text,
              "The I-profile tool paths leave out part(s) 1 \"piece0.nc1\": fewer than two face outlines. "
              "The G-code export is refused.");
}

// The parts list names its entries "N. file - Part": such a part is named once, not "N \"N. ...\"".
TEST(ProfileIBuilder, RefusalNamesANumberedListEntryOnce)
{
    TTwoParts rig;
    rig.s.cbxPartsList[0] = "1. ib_b12_holes_no_ak.nc1 - Part";
    rig.s.partsMainAKContoursListExportDXF[0][cFaceV] = false;
    rig.s.partsMainAKContoursListExportDXF[0][cFaceO] = false;
    rig.Build();
    ASSERT_EQ(rig.reporter.Count(), 1u);
    EXPECT_EQ(rig.reporter.Messages()[0].text,
              "The I-profile tool paths leave out part(s) \"1. ib_b12_holes_no_ak.nc1 - Part\": fewer than two "
              "face outlines. The G-code export is refused.");
}

TEST(ProfileIBuilder, LayoutOfAnotherTypeGivesNoPaths)
{
    TTwoParts rig;
    rig.s.NESTING_TYPE = "sheets";
    rig.Build();
    EXPECT_TRUE(rig.frame.FToolpathsCollection.empty());
    rig.s.NESTING_TYPE = "profiles";
    rig.Build();
    EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
}

// Cuts, holes and inner contours of one point and of none are no fault (no second point is
// read by the direction rule or the leads).
TEST(ProfileIBuilder, CutsOfOnePointOrNoneAreLeftAlone)
{
    for (const bool exportMode : {false, true}) {
        TTwoParts rig(exportMode);
        rig.s.partsContoursList[0][cVInitial] = Poly({{0.5, 150}}, 0);
        rig.s.partsContoursList[0][cUInitial] = NewContour();
        rig.s.partsContoursList[2][cOFinal] = nullptr;
        rig.s.partsContoursList[2][cHoleV] = Poly({{2195, 145}}, 0);
        rig.s.partsContoursList[2][cInnerV] = NewContour();
        rig.Build();
        EXPECT_EQ(rig.Slot(1, cHoleV).toolpathOrderSHAPED, K::toBO_V);
        EXPECT_EQ(rig.Slot(1, cHoleV).toolpathsPoints->size(), 1u);
        EXPECT_EQ(rig.Slot(1, cInnerV).toolpathOrderSHAPED, K::toIK_V);
        EXPECT_TRUE(rig.Slot(1, cInnerV).toolpathsPoints->empty());
        EXPECT_EQ(rig.Slot(0, cVInitial).toolpathsPoints->size(), 1u);
        EXPECT_TRUE(rig.Slot(0, cUInitial).toolpathsPoints->empty());
        EXPECT_EQ(rig.Slot(1, cOFinal).toolpathOrderSHAPED, K::toInitial_O);
    }
}

// The walked stage: a copy of the final one in an export and in the simulation without
// "Lines segmentation"; with it the simulation keeps the densified points.
TEST(ProfileIBuilder, LinesSegmentationKeepsTheDenseStageInTheSimulationOnly)
{
    for (const bool exportMode : {false, true}) {
        TTwoParts rig(exportMode);
        rig.frame.chkLinesSegmentation = true;
        rig.Build();
        const TToolpathsArray& t = rig.Slot(0, cUInitial);
        ASSERT_TRUE(t.visualToolpathsPoints && t.finalToolpathsPoints);
        if (exportMode)
            EXPECT_EQ(t.visualToolpathsPoints->size(), t.finalToolpathsPoints->size());
        else
            EXPECT_GT(t.visualToolpathsPoints->size(), t.finalToolpathsPoints->size());
    }
}

// The entry runs the builder for "I" and lets the export write.
TEST(ProfileIBuilder, EntryDispatchesToTheBuilder)
{
    TTwoParts rig;
    const TToolpathBuilders builders = DefaultToolpathBuilders();
    TToolpathEntryServices services{rig.reporter, rig.view, builders, [] { return int64_t{1} << 40; }};
    EXPECT_EQ(CallToolpathCreation(rig.frame, rig.s, rig.mirror, rig.values, services), TToolpathBuildOutcome::Built);
    EXPECT_TRUE(rig.frame.canSaveGcode);
    EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    EXPECT_GT(rig.view.busy, 0);
}

// The builder hands its placed web inner contours to the arc lead: wide ones (longest edge
// along Z, alpha 0) and tall ones (along X, alpha 90), in both windings, at both positions get
// their lead points in front, in the web plane and inside the contour.
TEST(ProfileIBuilder, WebInnerContoursGetArcLeadsInsideThemAtBothPositions)
{
    const auto inside = [](const TPointList3D& ring, size_t from, const TPoint3D& q) {
        bool in = false;
        for (size_t i = from, j = ring.size() - 1; i < ring.size(); j = i++) {
            const TPoint3D &a = ring[i], &b = ring[j];
            if ((a.Z > q.Z) != (b.Z > q.Z) && q.X < a.X + (b.X - a.X) * (q.Z - a.Z) / (b.Z - a.Z))
                in = !in;
        }
        return in;
    };
    for (const bool tall : {false, true})
        for (const bool reversed : {false, true}) {
            TTwoParts rig;
            for (const int part : {0, 2}) {
                const double dx = part == 0 ? 0.0 : 2100.0;
                PContour c = tall ? Poly({{600, 110}, {660, 110}, {660, 270}, {600, 270}, {600, 110}}, dx)
                                  : Poly({{600, 120}, {760, 120}, {760, 180}, {600, 180}, {600, 120}}, dx);
                if (reversed) {
                    auto r = NewContour();
                    for (int i = c->Count() - 1; i >= 0; --i)
                        r->Add((*c)[i].X, (*c)[i].Y);
                    c = r;
                }
                rig.s.partsContoursList[static_cast<size_t>(part)][cInnerV] = c;
                rig.s.partsContoursListCOPY[static_cast<size_t>(part)][cInnerV] = c;
            }
            rig.Build();
            for (const int position : {0, 1}) {
                const TToolpathsArray& t = rig.Slot(position, cInnerV);
                ASSERT_EQ(t.toolpathOrderSHAPED, K::toIK_V);
                const TPointList3D& path = *t.toolpathsPoints;
                ASSERT_GE(path.size(), 5u);
                // The arc, or the centre pierce where neither the arc nor its mirror stays
                // inside (a tall contour that starts with its long side at a corner).
                const size_t lead = path.size() - 5;
                EXPECT_TRUE(lead == 24 || (lead == 1 && tall && reversed)) << tall << reversed << position << " " << lead;
                for (size_t i = 0; i < lead; ++i) {
                    EXPECT_NEAR(path[i].Y, kTw / 2 + kCh, kEps);
                    EXPECT_TRUE(inside(path, lead, path[i])) << tall << reversed << position << " " << i;
                }
            }
        }
}

// ------------------------------------------------------------------ shared helpers

TEST(ShapedProfileHelpers, CentreXAndMidY)
{
    TRig rig;
    rig.AddPart(100.0);
    double cx = -1;
    EXPECT_TRUE(TryGetShapedProfileCenterX(rig.s, 0, cx));
    EXPECT_DOUBLE_EQ(cx, 600.0);
    EXPECT_FALSE(TryGetShapedProfileCenterX(rig.s, 1, cx));
    EXPECT_EQ(cx, 0.0);
    EXPECT_FALSE(TryGetShapedProfileCenterX(rig.s, -1, cx));
    const TPointList3D l{{1, -4, 0}, {2, 10, 0}, {3, 2, 0}};
    EXPECT_DOUBLE_EQ(MidYOfPoints(&l), 3.0);
    EXPECT_DOUBLE_EQ(MidYOfPoints(nullptr), 0.0);
}

} // namespace
