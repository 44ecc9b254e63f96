// The hole cutting order: the profile variant's Z groups, faces and cut groups, the tube
// variant's bands, and the reset both run first.
#include "WalkFixtures.h"

#include <gtest/gtest.h>

using namespace walkfixtures;
using simulation::THoleInfo;

namespace {

struct TProfileHole {
    K kind;
    double z;
};

struct TProfileCase {
    const char* name;
    std::vector<TProfileHole> holes;
    std::vector<double> orderZ;  // FirstPointZ of FSortedHoles_All in order
    std::vector<int> groups;     // GroupNo of those entries
};

// A hole path whose first visual point has Z z.
TToolpathsArray HoleAt(K kind, double z)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    TPoint3D p;
    p.Z = z;
    p.X = 1.0;
    t.toolpathsPoints = TPointList3D{p, p};
    t.visualToolpathsPoints = TPointList3D{p, p};
    return t;
}

class ProfileHoleOrder : public ::testing::TestWithParam<TProfileCase> {};

TEST_P(ProfileHoleOrder, GroupsByZThenFaceAlternating)
{
    const TProfileCase& c = GetParam();
    TSimulationFrameCore f;
    TToolpaths part;
    for (const TProfileHole& h : c.holes)
        part.push_back(HoleAt(h.kind, h.z));
    f.FToolpathsCollection.push_back(part);
    f.FCurPartIndex = 0;
    f.ResetAndHolesOrder_I_U_Profiles(300);
    ASSERT_EQ(f.FSortedHoles_All.size(), c.orderZ.size());
    for (size_t i = 0; i < c.orderZ.size(); ++i) {
        const THoleInfo& h = f.FSortedHoles_All[i];
        EXPECT_EQ(h.FirstPointZ, c.orderZ[i]) << i;
        EXPECT_EQ(h.GroupNo, c.groups[i]) << i;
        EXPECT_EQ(f.FToolpathsCollection[0][static_cast<size_t>(h.SubItemIndex)].cutGroupNo, c.groups[i]) << i;
        EXPECT_FALSE(h.finishedCut);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileHoleOrder,
    ::testing::Values(
        TProfileCase{"V1000_U900_V650", {{K::toBO_V, 1000}, {K::toBO_U, 900}, {K::toBO_V, 650}}, {900, 1000, 650}, {1, 2, 3}},
        TProfileCase{"FourOnOneFace", {{K::toBO_V, 400}, {K::toBO_V, 1000}, {K::toBO_V, 600}, {K::toBO_V, 800}},
                     {1000, 800, 600, 400}, {1, 1, 2, 2}},
        // The second Z group cuts O before V before U.
        TProfileCase{"SecondGroupReversesFaces",
                     {{K::toBO_U, 1000}, {K::toIK_O, 990}, {K::toMARKER_U, 500}, {K::toBO_O, 480}, {K::toBO_V, 470}},
                     {1000, 990, 480, 470, 500}, {1, 2, 3, 4, 5}},
        // Equal Z values keep their path order.
        TProfileCase{"EqualZKeepsPathOrder", {{K::toBO_V, 700}, {K::toIK_V, 700}}, {700, 700}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileHoleOrderEdges, HoleWithoutVisualPointsIsLeftOutAndKeepsGroupZero)
{
    TSimulationFrameCore f;
    TToolpaths part{HoleAt(K::toBO_V, 100), HoleAt(K::toBO_V, 50)};
    part[1].visualToolpathsPoints = TPointList3D{};
    part[1].cutGroupNo = 7;
    f.FToolpathsCollection.push_back(part);
    f.ResetAndHolesOrder_I_U_Profiles(300);
    ASSERT_EQ(f.FSortedHoles_All.size(), 1u);
    EXPECT_EQ(f.FSortedHoles_All[0].SubItemIndex, 0);
    EXPECT_EQ(f.FToolpathsCollection[0][1].cutGroupNo, 0);
}

TEST(ProfileHoleOrderEdges, PartOutsideTheCollectionOnlyResets)
{
    for (const int index : {-1, 1}) {
        TSimulationFrameCore f;
        TToolpaths part{HoleAt(K::toBO_V, 100)};
        part[0].cutGroupNo = 4;
        f.FToolpathsCollection.push_back(part);
        f.FCurPartIndex = index;
        f.FToolPathCurrPoint = 17;
        f.gcodeSubIndex = 3;
        f.FFinalWebCutFinished = true;
        f.FSortedHoles_All.push_back(THoleInfo{});
        f.ResetAndHolesOrder_I_U_Profiles(300);
        EXPECT_EQ(f.FToolPathCurrPoint, -1);
        EXPECT_EQ(f.gcodeSubIndex, 0);
        EXPECT_FALSE(f.FFinalWebCutFinished);
        EXPECT_TRUE(f.FSortedHoles_All.empty());
        EXPECT_EQ(f.FToolpathsCollection[0][0].cutGroupNo, 4);
    }
}

TEST(ProfileHoleOrderEdges, EmptyCollectionChangesNothing)
{
    TSimulationFrameCore f;
    f.FToolPathCurrPoint = 9;
    f.ResetAndHolesOrder_I_U_Profiles(300);
    f.ResetAndHolesOrder_RectTube(300);
    EXPECT_EQ(f.FToolPathCurrPoint, 9);
}

// ---- tubes

struct TTubeHole {
    double centreZ;
    int faceID;
};

struct TTubeCase {
    const char* name;
    bool initialWebCut; // at Z = 0, so keys are |centre Z|
    double range;
    std::vector<TTubeHole> holes;
    std::vector<double> orderZ;
};

TToolpathsArray TubeHole(double cz, int faceID)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = K::toBO_U;
    TPoint3D a, b;
    a.Z = cz - 2;
    b.Z = cz + 2;
    a.pointFaceID = b.pointFaceID = faceID;
    t.toolpathsPoints = TPointList3D{a, b};
    return t;
}

class TubeHoleOrder : public ::testing::TestWithParam<TTubeCase> {};

TEST_P(TubeHoleOrder, BandsThenFacesThenKeys)
{
    const TTubeCase& c = GetParam();
    TSimulationFrameCore f;
    TToolpaths part;
    if (c.initialWebCut) {
        TToolpathsArray w;
        w.toolpathOrderSHAPED = K::toInitial_V;
        TPoint3D p;
        w.toolpathsPoints = TPointList3D{p, p};
        part.push_back(w);
    }
    for (const TTubeHole& h : c.holes)
        part.push_back(TubeHole(h.centreZ, h.faceID));
    f.FToolpathsCollection.push_back(part);
    f.ResetAndHolesOrder_RectTube(c.range);
    ASSERT_EQ(f.FSortedHoles_All.size(), c.orderZ.size());
    for (size_t i = 0; i < c.orderZ.size(); ++i) {
        EXPECT_DOUBLE_EQ(f.FSortedHoles_All[i].FirstPointZ, c.orderZ[i]) << i;
        EXPECT_EQ(f.FSortedHoles_All[i].GroupNo, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TubeHoleOrder,
    ::testing::Values(
        TTubeCase{"Keys50_80_120_310", true, 300, {{310, 1}, {120, 2}, {80, 1}, {50, 1}}, {50, 80, 120, 310}},
        // Within the first band face 1 first (its first hole is nearest), then face 2.
        TTubeCase{"FaceByFaceInBand", true, 300, {{10, 1}, {20, 2}, {30, 1}}, {10, 30, 20}},
        // Range 0 (a negative one acts so): a cluster holds only one band value and face.
        TTubeCase{"NegativeRangeActsAsZero", true, -5, {{10, 1}, {20, 2}, {30, 1}}, {10, 20, 30}},
        // Measured from the initial web cut: -100 has key 100.
        TTubeCase{"KeysFromInitialWebCut", true, 300, {{-100, 1}, {50, 1}}, {50, -100}},
        // Without an initial web cut the keys are the centres, the bands start at the smallest.
        TTubeCase{"NoInitialWebCut", false, 300, {{-100, 1}, {50, 1}, {150, 2}, {250, 1}}, {-100, 50, 150, 250}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
