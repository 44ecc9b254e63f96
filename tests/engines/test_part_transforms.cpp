// Centre, move, turn, mirror and shift of a part with holes.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace shapes;

namespace {

class PartTransforms : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = Set({Rect(0, 0, 100, 50)});
        set[0].push_back(Contour(Rect(10, 10, 20, 20)));   // a hole
        TTocka c;
        PartCentre(set, centres, 0, c);
    }
    std::vector<TTocka> All() const
    {
        std::vector<TTocka> pts;
        for (const PContour& c : set[0])
            pts.insert(pts.end(), c->begin(), c->end());
        return pts;
    }
    PartsContoursList set;
    TcenterPartsRotation centres{};
};

TEST_F(PartTransforms, CentreIsTheBoxCentre)
{
    EXPECT_EQ(centres[0], (TTocka{50, 25}));
    TTocka out{};
    PartCentre(set, centres, 0, out);
    EXPECT_EQ(out, (TTocka{50, 25}));
}

TEST_F(PartTransforms, TranslateMovesEveryContourAndRecordsTheCentre)
{
    const auto before = All();
    TranslatePart(set, centres, 0, 50, 25);   // to its own centre
    EXPECT_EQ(All(), before);
    TranslatePart(set, centres, 0, -100, 200);
    EXPECT_EQ(centres[0], (TTocka{-100, 200}));
    EXPECT_EQ((*set[0][0])[0], (TTocka{-150, 175}));
    EXPECT_EQ((*set[0][1])[0], (TTocka{-140, 185}));
    TTocka c;
    PartCentre(set, centres, 0, c);
    EXPECT_EQ(c, (TTocka{-100, 200}));
}

TEST_F(PartTransforms, RotateTurnsClockwiseAboutTheCentre)
{
    set[0].push_back(Contour({{51, 25}}));   // the point (centre.X + 1, centre.Y)
    RotatePart(set, centres, 0, 90, 0);
    EXPECT_NEAR((*set[0][2])[0].X, 50, 1e-12);
    EXPECT_NEAR((*set[0][2])[0].Y, 24, 1e-12);
    EXPECT_EQ(centres[0], (TTocka{50, 25}));   // unchanged
    const auto before = All();
    RotatePart(set, centres, 0, 360, 0);
    const auto after = All();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].X, before[i].X, 1e-9);
        EXPECT_NEAR(after[i].Y, before[i].Y, 1e-9);
    }
}

TEST_F(PartTransforms, RotateWithPivotOffset)
{
    set[0].push_back(Contour({{60, 25}}));
    RotatePart(set, centres, 0, 180, 10);   // pivot (60, 25)
    EXPECT_NEAR((*set[0][2])[0].X, 60, 1e-12);
    EXPECT_NEAR((*set[0][2])[0].Y, 25, 1e-12);
    EXPECT_NEAR((*set[0][0])[0].X, 120, 1e-9);   // (0, 0) -> (120, 50)
    EXPECT_NEAR((*set[0][0])[0].Y, 50, 1e-9);
}

TEST_F(PartTransforms, MirrorOnlyWhenFlaggedAndTwiceRestores)
{
    TMirrorFlags flags{};
    const auto before = All();
    MirrorPartX(set, centres, flags, 0);
    EXPECT_EQ(All(), before);
    flags[0] = true;
    set[0].push_back(Contour({{50, 7}}));   // on the mirror line
    MirrorPartX(set, centres, flags, 0);
    EXPECT_EQ((*set[0][1])[0], (TTocka{90, 10}));
    EXPECT_EQ((*set[0][2])[0], (TTocka{50, 7}));
    EXPECT_EQ(centres[0], (TTocka{50, 25}));
    MirrorPartX(set, centres, flags, 0);
    EXPECT_EQ((*set[0][1])[0], (TTocka{10, 10}));
    MirrorPartX(set, centres, flags, -1);   // no effect, no fault
}

TEST_F(PartTransforms, ShiftMovesPointsAndCentre)
{
    const auto before = All();
    ShiftPart(set, centres, 0, 0, 0);
    EXPECT_EQ(All(), before);
    ShiftPart(set, centres, 0, 3, -4);
    EXPECT_EQ(centres[0], (TTocka{53, 21}));
    EXPECT_EQ((*set[0][1])[2], (TTocka{23, 16}));
}

TEST_F(PartTransforms, MissingPartsAreIgnored)
{
    set.push_back(TPartContours{nullptr});
    centres[1] = {7, 7};
    TTocka c{1, 1};
    PartCentre(set, centres, 1, c);
    TranslatePart(set, centres, 1, 0, 0);
    ShiftPart(set, centres, 5, 1, 1);
    RotatePart(set, centres, -2, 10, 0);
    EXPECT_EQ(c, (TTocka{1, 1}));
    EXPECT_EQ(centres[1], (TTocka{7, 7}));
}

TEST(PartCentre, PartBeyondTheSearchRangeUsesTheStartValue)
{
    PartsContoursList set = Set({Rect(60000, 0, 60010, 10)});
    TcenterPartsRotation centres{};
    TTocka c;
    PartCentre(set, centres, 0, c);
    // minX stays at the search start 50000; maxX is 60010.
    EXPECT_DOUBLE_EQ(c.X, 50000 + (60010 - 50000) / 2.0);
    EXPECT_DOUBLE_EQ(c.Y, 5);
}


// --- the kerf contours go with their part --------------------------------------------------

// An L and a kerf outline around it whose box is not centred on the L's: the L grown by 1
// with a tab reaching 20 beyond its right side at the bottom. Each pair routine must move,
// turn or mirror the outline exactly as the part, whatever its own centre: the outline keeps
// every distance to the part's vertices (and so still encloses the part).
struct TPairMoveCase {
    const char* name;
    void (*move)(PartsContoursList& parts, TcenterPartsRotation& pc, PartsContoursList& kerf,
                 TcenterPartsRotation& kc, const TMirrorFlags& flags);
};

std::string PairMoveName(const ::testing::TestParamInfo<TPairMoveCase>& info) { return info.param.name; }

class PartPairMoves : public ::testing::TestWithParam<TPairMoveCase> {};

TEST_P(PartPairMoves, CarryTheKerfOutlineWithThePart)
{
    PartsContoursList parts = Set({LShape()});
    PartsContoursList kerf = Set({{{-1, -1}, {221, -1}, {221, 3}, {201, 3}, {201, 101}, {101, 101}, {101, 201},
                                   {-1, 201}}});
    TcenterPartsRotation pc{}, kc{};
    TTocka c;
    PartCentre(parts, pc, 0, c);
    PartCentre(kerf, kc, 0, c);
    ASSERT_NE(pc[0], kc[0]) << "the outline's box must be off the part's centre";
    TMirrorFlags flags{};
    flags[0] = true;
    const std::vector<TTocka> part0 = parts[0][0]->Points(), kerf0 = kerf[0][0]->Points();

    GetParam().move(parts, pc, kerf, kc, flags);

    const std::vector<TTocka>& part1 = parts[0][0]->Points();
    const std::vector<TTocka>& kerf1 = kerf[0][0]->Points();
    ASSERT_EQ(kerf1.size(), kerf0.size());
    ASSERT_NE(part1, part0) << "the part did not move";
    for (size_t k = 0; k < kerf0.size(); ++k)
        for (size_t p = 0; p < part0.size(); ++p)
            EXPECT_NEAR(std::hypot(kerf1[k].X - part1[p].X, kerf1[k].Y - part1[p].Y),
                        std::hypot(kerf0[k].X - part0[p].X, kerf0[k].Y - part0[p].Y), 1e-9)
                << "kerf point " << k << " to part vertex " << p;
}

const TPairMoveCase kPairMoves[] = {
    {"TranslateToAPoint",
     [](PartsContoursList& p, TcenterPartsRotation& pc, PartsContoursList& k, TcenterPartsRotation& kc,
        const TMirrorFlags&) { TranslatePartPair(p, pc, k, kc, 0, 700, -300); }},
    {"QuarterTurn",
     [](PartsContoursList& p, TcenterPartsRotation& pc, PartsContoursList& k, TcenterPartsRotation&,
        const TMirrorFlags&) { RotatePartPair(p, pc, k, 0, 90, 0); }},
    {"TurnBy30AboutAnOffsetPivot",
     [](PartsContoursList& p, TcenterPartsRotation& pc, PartsContoursList& k, TcenterPartsRotation&,
        const TMirrorFlags&) { RotatePartPair(p, pc, k, 0, 30, 15); }},
    {"MirrorThenTranslate",
     [](PartsContoursList& p, TcenterPartsRotation& pc, PartsContoursList& k, TcenterPartsRotation& kc,
        const TMirrorFlags& f) {
         MirrorPartPairX(p, pc, k, kc, f, 0);
         TranslatePartPair(p, pc, k, kc, 0, -50, 40);
     }},
};

INSTANTIATE_TEST_SUITE_P(KerfOutlineOffCentre, PartPairMoves, ::testing::ValuesIn(kPairMoves), PairMoveName);

} // namespace
