// The tube and pipe export list: repeated points, the texts, the direction of pipe paths, the
// three sorts, and the list of the builders' tube and pipe layouts (TubeRig.h): every path of
// every part present, the rotary angles continuous, the feeds bounded, a long slot thinned
// without losing its course, pipes and Cartesian tubes left untranslated, and the empty,
// record-less and failing layouts.
#include "tests/toolpaths/TubeRig.h"

#include "simulation/SimulationFrameCore.h"
#include "simulation/TubePipeExportList.h"
#include "simulation/TubePipeExportMapping.h"
#include "simulation/gcode/RotaryTranslator.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/TubeWrapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using namespace simulation;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using toolpaths::TToolpathsArray;
using K = toolpaths::TToolpathOrderSHAPED;

namespace {

TGCodePointInfo AtX(double x, double angle = 0.0, int face = 0)
{
    TGCodePointInfo p;
    p.currTorchX = x;
    p.currTorchY = 3.0;
    p.currTorchZ = 4.0;
    p.currAngle = angle;
    p.faceID = face;
    return p;
}

std::vector<double> Xs(const TGCodePointInfoArray& pts)
{
    std::vector<double> x;
    for (const TGCodePointInfo& p : pts)
        x.push_back(p.currTorchX);
    return x;
}

TEST(RepeatedPoints, WithinTheToleranceOfTheLastKeptPointGo)
{
    TGCodePointInfoArray pts{AtX(0), AtX(0.05), AtX(0.1), AtX(0.2)};
    DropRepeatedGCodePoints(pts, 0.1);
    EXPECT_EQ(Xs(pts), (std::vector<double>{0, 0.2}));

    // The angle counts; a difference that is no number counts as within.
    TGCodePointInfoArray turned{AtX(0, 0), AtX(0, 0.5), AtX(std::nan(""), 0.5), AtX(0.05, 0.55)};
    DropRepeatedGCodePoints(turned, 0.1);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_EQ(turned[1].currAngle, 0.5);

    TGCodePointInfoArray one{AtX(1)}, none;
    DropRepeatedGCodePoints(one, 0.1);
    DropRepeatedGCodePoints(none, 0.1);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_TRUE(none.empty());
}

struct TextCase {
    K kind;
    const char* cut;
    const char* section;
};
class PathTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PathTexts, OfTheKind)
{
    EXPECT_STREQ(CutTypeText(GetParam().kind), GetParam().cut);
    EXPECT_STREQ(SectionText(GetParam().kind), GetParam().section);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PathTexts,
    ::testing::Values(TextCase{K::toInitial_V, "Initial cut", "V"}, TextCase{K::toFinal_V, "Final cut", "V"},
                      TextCase{K::toBO_U, "Closed contour cut", "V"}, TextCase{K::toIK_U, "Closed contour cut", "V"},
                      TextCase{K::toMARKER_U, "Closed contour cut", "V"}, TextCase{K::toInitial_U, "Unknown cut", "Unknown"},
                      TextCase{K::toBO_V, "Unknown cut", "Unknown"}, TextCase{K::toCONTROL_U, "Unknown cut", "Unknown"},
                      TextCase{K::toEmpty, "Unknown cut", "Unknown"}),
    [](const auto& info) { return "Kind" + std::to_string(static_cast<int>(info.param.kind)); });

TPoint3D XY(double x, double y)
{
    TPoint3D p;
    p.X = x;
    p.Y = y;
    return p;
}

struct OrientCase {
    const char* name;
    K kind;
    TPointList3D points;
    bool reversed;
};
class PipeOrientation : public ::testing::TestWithParam<OrientCase> {};

TEST_P(PipeOrientation, ByKind)
{
    const OrientCase& c = GetParam();
    TToolpathsArray t;
    t.toolpathOrderSHAPED = c.kind;
    t.toolpathsPoints = c.points;
    OrientPipeExportPath(t);
    TPointList3D want = c.points;
    if (c.reversed)
        std::reverse(want.begin(), want.end());
    ASSERT_EQ(t.toolpathsPoints->size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ((*t.toolpathsPoints)[i].X, want[i].X) << i;
        EXPECT_EQ((*t.toolpathsPoints)[i].Y, want[i].Y) << i;
    }
}

const TPointList3D kUp{XY(0, 0), XY(1, 0.005), XY(1, 5), XY(1, 2)};     // first step over 0.01 rises
const TPointList3D kDown{XY(0, 0), XY(1, -0.005), XY(1, -5), XY(1, 2)}; // ... falls
const TPointList3D kFlat{XY(0, 0), XY(1, 0.01), XY(2, 0.0)};            // no step over 0.01
const TPointList3D kClockwise{XY(0, 0), XY(0, 10), XY(10, 10), XY(10, 0), XY(0, 0)};
const TPointList3D kCounter{XY(0, 0), XY(10, 0), XY(10, 10), XY(0, 10), XY(0, 0)};

INSTANTIATE_TEST_SUITE_P(
    Kinds, PipeOrientation,
    ::testing::Values(OrientCase{"InitialUpwardStays", K::toInitial_V, kUp, false},
                      OrientCase{"InitialDownwardTurns", K::toInitial_V, kDown, true},
                      OrientCase{"InitialFlatStays", K::toInitial_V, kFlat, false},
                      OrientCase{"InitialOnePointStays", K::toInitial_V, {XY(3, 4)}, false},
                      OrientCase{"FinalUpwardTurns", K::toFinal_V, kUp, true},
                      OrientCase{"FinalDownwardStays", K::toFinal_V, kDown, false},
                      OrientCase{"FinalFlatTurns", K::toFinal_V, kFlat, true},
                      OrientCase{"HoleClockwiseStays", K::toBO_U, kClockwise, false},
                      OrientCase{"HoleCounterClockwiseTurns", K::toBO_U, kCounter, true},
                      OrientCase{"InnerCounterClockwiseTurns", K::toIK_U, kCounter, true},
                      OrientCase{"MarkingStays", K::toMARKER_U, kCounter, false},
                      OrientCase{"OtherKindStays", K::toBO_V, kCounter, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipeOrientation, AbsentListStaysAbsent)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = K::toBO_U;
    OrientPipeExportPath(t);
    EXPECT_FALSE(t.toolpathsPoints.has_value());
    EXPECT_TRUE(IsFirstYStepPositive(nullptr));
}

TGCodeToolpathType Closed(double xMiddle, int face, K kind = K::toBO_U)
{
    TGCodeToolpathType t;
    t.toolpathExactType = kind;
    t.toolpathType = CutTypeText(kind);
    t.cutGroupNo = 77;
    t.Points = {AtX(xMiddle - 5, 0, face), AtX(xMiddle + 5, 0, face)};
    return t;
}

TGCodeToolpathType OfKind(K kind, double x = 0.0)
{
    TGCodeToolpathType t;
    t.toolpathExactType = kind;
    t.toolpathType = CutTypeText(kind);
    t.Points = {AtX(x)};
    return t;
}

std::vector<double> Middles(const TGCodeToolpathArray& paths)
{
    std::vector<double> m;
    for (const TGCodeToolpathType& t : paths)
        m.push_back(t.Points.empty() ? -1.0 : (t.Points.front().currTorchX + t.Points.back().currTorchX) / 2.0);
    return m;
}

TEST(RectTubeSort, GroupsClosedContoursOfOneFaceWithinTheRange)
{
    TGCodeToolpathArray paths{Closed(600, 1), OfKind(K::toFinal_V, -1), Closed(250, 1), OfKind(K::toCONTROL_U, -2),
                              Closed(100, 2), OfKind(K::toInitial_V, -3), Closed(0, 1)};
    SortGCodeRectTubeToolpaths(paths, 300);
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths[0].toolpathExactType, K::toInitial_V);
    EXPECT_EQ(Middles(paths), (std::vector<double>{-3, 0, 250, 100, 600, -2, -1}));
    const std::vector<int> groups{0, 1, 1, 2, 3, 0, 0};
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].cutGroupNo, groups[i]) << i;
        EXPECT_EQ(paths[i].cutOrderNo, static_cast<int>(i + 1)) << i;
    }
    EXPECT_EQ(paths[5].toolpathExactType, K::toCONTROL_U);
    EXPECT_EQ(paths[6].toolpathExactType, K::toFinal_V);
}

TEST(RectTubeSort, ToleranceEdgesAndPathsWithoutPoints)
{
    // A negative tolerance counts as 0: equal middles still group.
    TGCodeToolpathArray paths{Closed(10, 1), Closed(10, 1), Closed(10.5, 1)};
    SortGCodeRectTubeToolpaths(paths, -5);
    EXPECT_EQ(paths[0].cutGroupNo, 1);
    EXPECT_EQ(paths[1].cutGroupNo, 1);
    EXPECT_EQ(paths[2].cutGroupNo, 2);

    // A closed contour without points is one of the others; they keep their order.
    TGCodeToolpathType empty = Closed(0, 1, K::toIK_U);
    empty.Points.clear();
    TGCodeToolpathArray mixed{OfKind(K::toMARKER_V, 7), empty, Closed(50, 1), OfKind(K::toEmpty, 8)};
    SortGCodeRectTubeToolpaths(mixed, 300);
    EXPECT_EQ(Middles(mixed), (std::vector<double>{50, 7, -1, 8}));
    EXPECT_EQ(mixed[2].cutGroupNo, 0);

    TGCodeToolpathArray none;
    SortGCodeRectTubeToolpaths(none, 300);
    TGCodeArray list{{Closed(5, 1)}};
    SortGCodeRectTubePartToolpaths(list, -1, 300);
    SortGCodeRectTubePartToolpaths(list, 1, 300);
    EXPECT_EQ(list[0][0].cutGroupNo, 77); // untouched
    SortGCodeRectTubePartToolpaths(list, 0, 300);
    EXPECT_EQ(list[0][0].cutGroupNo, 1);
}

TEST(SortByX, GroupsThenLargestXEqualOnesKeepTheirOrder)
{
    const auto make = [](const char* type, double x, int tag) {
        TGCodeToolpathType t;
        t.toolpathType = type;
        t.cutOrderNo = tag;
        if (x >= 0)
            t.Points = {AtX(x - 50), AtX(x)};
        return t;
    };
    for (const bool descending : {false, true}) {
        TGCodeToolpathArray paths{make("final CUT", 5, 1),       make("Closed contour cut", 300, 2),
                                  make("Closed contour cut", 100, 3), make("INITIAL cut", 900, 4),
                                  make("Unknown cut", 100, 5),      make("Closed contour cut", -1, 6)};
        SortGCodeToolpathsByX(paths, descending);
        std::vector<int> tags;
        for (const TGCodeToolpathType& t : paths)
            tags.push_back(t.cutOrderNo);
        // The path without points counts as X 0; 3 and 5 are equal and keep their order.
        EXPECT_EQ(tags, descending ? (std::vector<int>{4, 2, 3, 5, 6, 1}) : (std::vector<int>{4, 6, 3, 5, 2, 1}));
    }
}

TEST(SortByCutOrderNo, ExchangeSortUpToTheLastIndex)
{
    const auto make = [](int no, int tag) {
        TGCodeToolpathType t;
        t.cutOrderNo = no;
        t.cutGroupNo = tag;
        return t;
    };
    TGCodeToolpathArray paths{make(1, 1), make(1, 2), make(0, 3), make(-1, 4)};
    SortGCodeToolpathsByCutOrderNo(paths, 2); // the last path stays where it is
    std::vector<int> tags;
    for (const TGCodeToolpathType& t : paths)
        tags.push_back(t.cutGroupNo);
    // The exchange moves 3 to the front past 1, which then lies behind 2.
    EXPECT_EQ(tags, (std::vector<int>{3, 2, 1, 4}));

    SortGCodeToolpathsByCutOrderNo(paths, 99);
    EXPECT_EQ(paths[0].cutOrderNo, -1);
    EXPECT_EQ(paths[3].cutOrderNo, 1);
    TGCodeToolpathArray none;
    SortGCodeToolpathsByCutOrderNo(none, 3);
    SortGCodeToolpathsByCutOrderNo(paths, -1);
}

// ---- the list of the builders' layouts

constexpr int kFeedRate = 2000, kMaxFeed = 4000; // TubeRig's settings

// A drawn 400 x 40 slot along the stock in the middle of the tube's wide (top) face, at
// layout x 500 .. 900 of the part, added as an inner contour.
void AddSlot(tube::TRig& rig, int p, double dx)
{
    const double yc = rig.Perimeter() / 2.0;
    auto drawn = tprig::Poly({{500, yc - 20}, {900, yc - 20}, {900, yc + 20}, {500, yc + 20}, {500, yc - 20}}, dx);
    auto kerf = tube::KerfOf(drawn);
    rig.s.partsContoursList[static_cast<size_t>(p)].push_back(kerf);
    rig.s.partsContoursListCOPY[static_cast<size_t>(p)].push_back(DeepCopyParts({{kerf}})[0][0]);
    rig.s.partsIKContoursListExportDXF[static_cast<size_t>(p)][tube::cCount] = true;
}

// Two kept parts with a deleted one between, the first with the slot; built, then handed to
// a frame core as the simulation window's frame holds it.
struct TListRig {
    tube::TRig rig;
    TSimulationFrameCore core;

    explicit TListRig(bool pipe, bool inner = false) : rig(pipe)
    {
        rig.values.FTubeContourMode = inner ? 1 : 0;
        const int p0 = rig.AddPart(0.0);
        rig.AddPart(1100.0, false);
        rig.AddPart(2200.0);
        if (!pipe)
            AddSlot(rig, p0, 0.0);
        rig.Build();
        static_cast<toolpaths::TToolpathFrame&>(core) = rig.frame;
        core.session = &rig.s;
    }

    // Kind counts of the export collection's paths with points, per position, and the
    // number of paths with a list that the export list keeps: with points, or of a known kind.
    struct TKinds {
        std::map<K, int> withPoints;
        size_t withList = 0;
    };
    std::vector<TKinds> ExportKinds() const
    {
        std::vector<TKinds> kinds;
        for (const auto& part : core.FToolpathsCollection_Pipe_Tube) {
            kinds.emplace_back();
            for (const TToolpathsArray& t : part)
                if (t.toolpathsPoints) {
                    if (!t.toolpathsPoints->empty() || CutTypeText(t.toolpathOrderSHAPED) != std::string("Unknown cut"))
                        ++kinds.back().withList;
                    if (!t.toolpathsPoints->empty())
                        ++kinds.back().withPoints[t.toolpathOrderSHAPED];
                }
        }
        return kinds;
    }
};

// Every path of every part in the list, in cutting order; those with points in the builder's
// collection with points.
void ExpectEveryPathPresent(const TSimulationFrameCore& core, const std::vector<TListRig::TKinds>& kinds)
{
    ASSERT_EQ(core.gCodeExportArray.size(), kinds.size());
    for (size_t p = 0; p < kinds.size(); ++p) {
        const TGCodeToolpathArray& paths = core.gCodeExportArray[p];
        EXPECT_EQ(paths.size(), kinds[p].withList) << "part " << p;
        std::map<K, int> got;
        for (const TGCodeToolpathType& t : paths) {
            if (!t.Points.empty())
                ++got[t.toolpathExactType];
            EXPECT_EQ(t.toolpathType, CutTypeText(t.toolpathExactType));
            EXPECT_EQ(t.currSection, SectionText(t.toolpathExactType));
        }
        EXPECT_EQ(got, kinds[p].withPoints) << "part " << p;
        EXPECT_GE(kinds[p].withPoints.size(), 4u); // both end cuts, holes, the inner contour
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front().toolpathExactType, K::toInitial_V);
        EXPECT_EQ(paths.back().toolpathExactType, K::toFinal_V);
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(paths[i].cutOrderNo, static_cast<int>(i + 1));
    }
}

// The distance from q to the polyline through the points (torch X, Y, Z).
double DistanceToPolyline(const TGCodePointInfo& q, const TGCodePointInfoArray& line)
{
    double best = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const TGCodePointInfo& a = line[i];
        const TGCodePointInfo& b = line[i + 1];
        const double dx = b.currTorchX - a.currTorchX, dy = b.currTorchY - a.currTorchY, dz = b.currTorchZ - a.currTorchZ;
        const double len2 = dx * dx + dy * dy + dz * dz;
        double t = len2 > 0 ? ((q.currTorchX - a.currTorchX) * dx + (q.currTorchY - a.currTorchY) * dy
                               + (q.currTorchZ - a.currTorchZ) * dz)
                                  / len2
                            : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.currTorchX + t * dx - q.currTorchX, a.currTorchY + t * dy - q.currTorchY,
                                         a.currTorchZ + t * dz - q.currTorchZ));
    }
    return best;
}

TEST(RectTubeExportList, EveryPathPresentAnglesContinuousFeedsBounded)
{
    TListRig r(false);
    const auto kinds = r.ExportKinds();
    const TExportListResult res = r.core.CreateGCodeExportList_Pipe_RectTube();
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_TRUE(r.core.gCodeSaveMode);
    EXPECT_FALSE(r.core.btnStartSimulationEnabled);
    EXPECT_FALSE(r.core.timerMoveTorchActive);
    EXPECT_FALSE(r.core.busyCursor);
    ExpectEveryPathPresent(r.core, kinds);

    double lowestX = 1e300;
    for (const TGCodeToolpathArray& part : r.core.gCodeExportArray)
        for (const TGCodeToolpathType& t : part) {
            const bool final = t.toolpathType == "Final cut";
            for (size_t i = 0; i < t.Points.size(); ++i) {
                const TGCodePointInfo& q = t.Points[i];
                lowestX = std::min(lowestX, q.currTorchX);
                EXPECT_GE(q.feedRate, kFeedRate);
                EXPECT_LE(q.feedRate, kMaxFeed);
                if (i == 0)
                    continue;
                const double prev = t.Points[i - 1].currAngle, a = q.currAngle;
                if (!final) {
                    EXPECT_GE(a, prev - 0.001) << t.toolpathType << " point " << i;
                } else if (a > prev + 0.001) {
                    // Only the lift of a value at most 0.001 by a turn makes a final cut rise.
                    EXPECT_LE(a, 360.001) << "point " << i;
                    EXPECT_LE(a - 360.0, prev + 0.001) << "point " << i;
                }
            }
        }
    EXPECT_EQ(lowestX, 0.0);
}

// The slot's path of the list, or null.
const TGCodeToolpathType* TopFaceSlot(const TGCodeToolpathArray& paths)
{
    for (const TGCodeToolpathType& t : paths)
        if (t.toolpathExactType == K::toIK_U && !t.Points.empty() && t.Points.front().faceID == toolpaths::rtfTop)
            return &t;
    return nullptr;
}

TEST(RectTubeExportList, LongSlotIsThinnedAlongItsWholeCourse)
{
    TListRig r(false);
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    const TGCodeToolpathType* slot = TopFaceSlot(r.core.gCodeExportArray[0]);
    ASSERT_NE(slot, nullptr);
    EXPECT_LE(slot->Points.size(), 455u);
    for (const TGCodePointInfo& q : slot->Points)
        EXPECT_NEAR(q.currAngle, 0.0, 1e-9); // the whole slot lies on the top face

    // The same paths before the thinning: the builder's points densified, mapped and
    // translated as the list does it.
    TListRig fresh(false);
    TGCodeArray original(fresh.core.FToolpathsCollection_Pipe_Tube.size());
    for (size_t p = 0; p < original.size(); ++p)
        for (const TToolpathsArray& t : fresh.core.FToolpathsCollection_Pipe_Tube[p])
            if (t.toolpathsPoints) {
                original[p].emplace_back();
                original[p].back().toolpathType = CutTypeText(t.toolpathOrderSHAPED);
                original[p].back().toolpathExactType = t.toolpathOrderSHAPED;
                const auto dense = toolpaths::DensifyPoints(&*t.toolpathsPoints, TubeExportDensifyStep);
                simulation3d::SimulationRectTubePointsToGCode(fresh.core, &*dense, tube::kH, tube::kW, tube::kR,
                                                             tube::kCh, static_cast<int>(p),
                                                             static_cast<int>(original[p].size()) - 1, original, false);
            }
    TRotaryTranslator translator;
    translator.SetRotaryTranslatorParameters(kFeedRate, kMaxFeed, tube::kR, tube::kT, tube::kCh);
    translator.TranslateRotaryToolpaths(original);
    const TGCodeToolpathType* before = TopFaceSlot(original[0]);
    ASSERT_NE(before, nullptr);
    ASSERT_GT(before->Points.size(), 1500u); // about 870 mm of outline at 0.5 mm
    double worst = 0.0;
    for (const TGCodePointInfo& q : before->Points)
        worst = std::max(worst, DistanceToPolyline(q, slot->Points));
    EXPECT_LE(worst, 0.5);
    // The contour's tail is there: the thinned path ends where the dense one ends.
    EXPECT_NEAR(slot->Points.back().currTorchX, before->Points.back().currTorchX, 1e-6);
    EXPECT_NEAR(slot->Points.back().currTorchY, before->Points.back().currTorchY, 1e-6);
}

TEST(RectTubeExportList, CartesianThinsWithoutTranslating)
{
    TListRig r(false);
    r.core.GCODE_CARTESIAN_3D_TEST = true;
    const auto kinds = r.ExportKinds();
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    ExpectEveryPathPresent(r.core, kinds);
    size_t longest = 0;
    for (const TGCodeToolpathArray& part : r.core.gCodeExportArray)
        for (const TGCodeToolpathType& t : part) {
            if (t.toolpathType == "Closed contour cut")
                longest = std::max(longest, t.Points.size());
            for (const TGCodePointInfo& q : t.Points) {
                EXPECT_EQ(q.currAngle, 0.0);
                EXPECT_EQ(q.feedRate, kFeedRate); // the settings' feed, not 0
            }
        }
    EXPECT_GT(longest, 400u);
    EXPECT_LE(longest, 455u);
}

// A path of no known kind without points cuts nothing and is left out; the other paths stay.
TEST(RectTubeExportList, PointlessPathsOfNoKnownKindAreLeftOut)
{
    TListRig r(false);
    TToolpathsArray pointless;
    pointless.toolpathsPoints.emplace();
    r.core.FToolpathsCollection_Pipe_Tube[0].push_back(pointless);
    const auto kinds = r.ExportKinds();
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    ExpectEveryPathPresent(r.core, kinds);
    for (const TGCodeToolpathArray& part : r.core.gCodeExportArray)
        for (const TGCodeToolpathType& t : part)
            EXPECT_FALSE(t.Points.empty() && t.toolpathType == "Unknown cut");
}

// One frame maps one section: a layout of a tube and a pipe is refused, and no list is left.
TEST(TubeExportList, ALayoutMixingTubesAndPipesIsRefused)
{
    for (const bool pipe : {false, true}) {
        TListRig r(pipe);
        r.core.FProfilesLayoutsParameters[2].tubeType = pipe ? "Rect.Tube" : "Pipe";
        const TExportListResult res = r.core.CreateGCodeExportList_Pipe_RectTube();
        EXPECT_FALSE(res.ok);
        EXPECT_NE(res.error.find("mixes rectangular tubes and pipes"), std::string::npos) << res.error;
        EXPECT_TRUE(r.core.gCodeExportArray.empty());
        EXPECT_FALSE(r.core.canSaveGcode);
    }
}

class PipeExportList : public ::testing::TestWithParam<bool> {};

TEST_P(PipeExportList, NeverTranslatedNorThinned)
{
    const bool inner = GetParam();
    TListRig r(true, inner);
    const auto kinds = r.ExportKinds();
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    ExpectEveryPathPresent(r.core, kinds);
    const double radius = inner ? r.core.FPipeInnerRadius : r.core.FPipeOuterRadius;
    size_t longest = 0;
    for (size_t p = 0; p < r.core.gCodeExportArray.size(); ++p)
        for (const TGCodeToolpathType& t : r.core.gCodeExportArray[p]) {
            longest = std::max(longest, t.Points.size());
            for (const TGCodePointInfo& q : t.Points) {
                // The pipe mapping's torch height and feeds; no shift to X 0.
                EXPECT_DOUBLE_EQ(q.currTorchZ, radius + tube::kT + tube::kCh);
                EXPECT_GE(q.feedRate, kFeedRate);
                EXPECT_LE(q.feedRate, kMaxFeed);
            }
        }
    EXPECT_GT(longest, 455u); // the end cuts around the pipe: pi D at 0.5 mm, not thinned
    // The end cuts' angles start at 0 from their own first point, as the pipe mapping gives them.
    for (const TGCodeToolpathArray& part : r.core.gCodeExportArray)
        for (const TGCodeToolpathType& t : part)
            if (t.toolpathExactType == K::toInitial_V || t.toolpathExactType == K::toFinal_V) {
                EXPECT_EQ(t.Points.front().currAngle, 0.0);
            }
}

INSTANTIATE_TEST_SUITE_P(Contours, PipeExportList, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Inner") : std::string("Outer"); });

// A hole drawn at layout (x, y) of a pipe part is exported at torch X = x and at the rotary
// angle y / r, the angle the end cuts give the same y: the drill and the end cuts agree
// around the pipe. The d 20 hole at (200, 150) of each kept part, and the initial cut.
TEST(PipeExportList, AHoleIsWrittenAtItsPlaceAlongAndItsAngleAroundThePipe)
{
    TListRig r(true);
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    const double radius = r.core.FPipeOuterRadius;
    const double degrees = 150.0 / radius * 180.0 / std::numbers::pi;
    ASSERT_EQ(r.core.gCodeExportArray.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        const double dx = p == 0 ? 0.0 : 2200.0;
        const TGCodeToolpathType* hole = nullptr;
        const TGCodeToolpathType* initial = nullptr;
        for (const TGCodeToolpathType& t : r.core.gCodeExportArray[p]) {
            if (t.toolpathExactType == K::toInitial_V)
                initial = &t;
            if (t.toolpathExactType == K::toBO_U && !t.Points.empty()
                && std::abs(t.Points.back().currTorchX - (dx + 200.0)) < 12.0
                && std::abs(t.Points.back().currTorchY - 150.0) < 12.0)
                hole = &t;
        }
        ASSERT_NE(hole, nullptr) << "part " << p;
        ASSERT_NE(initial, nullptr) << "part " << p;
        double loX = 1e300, hiX = -1e300, loA = 1e300, hiA = -1e300;
        for (const TGCodePointInfo& q : hole->Points) {
            loX = std::min(loX, q.currTorchX), hiX = std::max(hiX, q.currTorchX);
            loA = std::min(loA, q.currAngle), hiA = std::max(hiA, q.currAngle);
        }
        EXPECT_NEAR((loX + hiX) / 2.0, dx + 200.0, 0.05) << "part " << p;
        EXPECT_NEAR((loA + hiA) / 2.0, degrees, 0.05) << "part " << p;
        EXPECT_NEAR(hiA - loA, 18.0 / radius * 180.0 / std::numbers::pi, 0.1) << "the kerf circle's width around";
        // The initial cut reaches layout y 150 at the same angle.
        const TGCodePointInfo* at = nullptr;
        for (const TGCodePointInfo& q : initial->Points)
            if (at == nullptr || std::abs(q.currTorchY - 150.0) < std::abs(at->currTorchY - 150.0))
                at = &q;
        ASSERT_NE(at, nullptr);
        ASSERT_NEAR(at->currTorchY, 150.0, 0.5);
        EXPECT_NEAR(at->currAngle, at->currTorchY / radius * 180.0 / std::numbers::pi, 1e-6) << "part " << p;
    }
}

TEST(TubeExportList, CollectionKeepsTheDensifiedPoints)
{
    TListRig r(true);
    ASSERT_TRUE(r.core.CreateGCodeExportList_Pipe_RectTube().ok);
    for (const auto& part : r.core.FToolpathsCollection_Pipe_Tube)
        for (const TToolpathsArray& t : part) {
            EXPECT_FALSE(t.tempToolpathPoints2D.has_value());
            if (!t.toolpathsPoints)
                continue;
            for (size_t i = 1; i < t.toolpathsPoints->size(); ++i)
                EXPECT_LE(toolpaths::PointDistance3D((*t.toolpathsPoints)[i - 1], (*t.toolpathsPoints)[i]), 0.5 + 1e-9);
        }
}

TEST(TubeExportList, EmptyCollectionGivesAnEmptyList)
{
    TSimulationFrameCore core; // no session, no records: none is read
    core.gCodeExportArray.resize(3);
    const TExportListResult res = core.CreateGCodeExportList_Pipe_RectTube();
    EXPECT_TRUE(res.ok);
    EXPECT_TRUE(core.gCodeExportArray.empty());
    EXPECT_TRUE(core.gCodeSaveMode);
    EXPECT_FALSE(core.busyCursor);
}

TEST(TubeExportList, FailuresAreReportedAndLeaveNoList)
{
    {
        // A part the session has no record for.
        TListRig r(false);
        r.core.session = nullptr;
        r.core.canSaveGcode = true;
        const TExportListResult res = r.core.CreateGCodeExportList_Pipe_RectTube();
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.error, "The tube and pipe export list has no profile record for part 1 of 2");
        EXPECT_TRUE(r.core.gCodeExportArray.empty());
        EXPECT_FALSE(r.core.canSaveGcode);
        EXPECT_FALSE(r.core.busyCursor);
    }
    {
        // A segment too long to densify at 0.5 mm.
        TListRig r(true);
        r.core.canSaveGcode = true;
        TToolpathsArray& t = r.core.FToolpathsCollection_Pipe_Tube[1][tube::cInitial];
        ASSERT_TRUE(t.toolpathsPoints.has_value());
        t.toolpathsPoints->back().Z = 1e9;
        TExportListResult res;
        EXPECT_NO_THROW(res = r.core.CreateGCodeExportList_Pipe_RectTube());
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.error.rfind("The tube and pipe export list could not be built: ", 0), 0u) << res.error;
        EXPECT_TRUE(r.core.gCodeExportArray.empty());
        EXPECT_FALSE(r.core.canSaveGcode);
    }
}

} // namespace
