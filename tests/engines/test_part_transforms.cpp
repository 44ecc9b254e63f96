// Centre, move, turn, mirror and shift of a part with holes.
#include "EngineTestShapes.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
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

TEST_F(PartTransforms, ShiftKeepsTheMovedBoxAndForgetsTheAreas)
{
    for (const PContour& c : set[0]) {
        BoundingRectOfContour(*c);
        PolygonArea(*c);
        AreaAboutFirstPoint(*c);
    }
    ShiftPart(set, centres, 0, -7.25, 1e6 - 30);   // the hole's box stays inside the scan, the outline's not
    const auto scanned = [](const TContour& c) { return BoundingRectOfPoints(c.data(), c.Count()); };
    TRectPoints kept;
    double area = 0.0;
    EXPECT_FALSE(set[0][0]->KeptBox(kept)) << "the top passed 1e6";
    ASSERT_TRUE(set[0][1]->KeptBox(kept));
    const TRectPoints hole = scanned(*set[0][1]);
    EXPECT_EQ(kept.BottomLeft, hole.BottomLeft);
    EXPECT_EQ(kept.BottomRight, hole.BottomRight);
    EXPECT_EQ(kept.TopRight, hole.TopRight);
    EXPECT_EQ(kept.TopLeft, hole.TopLeft);
    for (const PContour& c : set[0]) {
        EXPECT_FALSE(c->KeptArea(TContour::AreaMeasure, area));
        EXPECT_FALSE(c->KeptArea(TContour::AreaAboutFirstMeasure, area));
    }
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

// --- one shift repeated --------------------------------------------------------------------

// ShiftPartRepeatedly against as many ShiftPart calls on a second copy of the same set: the
// same bits in every point and recorded centre, the same measures kept by every contour.
// Part 1 of each set moves; part 0 stays. Each coordinate takes its additions one by one
// (after seven steps of 0.1 a coordinate is not the one that adds 0.7), and the kept box
// goes once a bound reaches the box scan's start values (1e6).
struct TRepeatedShiftCase {
    const char* name;
    PartsContoursList (*set)();   // a fresh set with the measures its contours keep
    double dx, dy;
    friend void PrintTo(const TRepeatedShiftCase& c, std::ostream* os) { *os << c.name; }
};

std::string RepeatedShiftName(const ::testing::TestParamInfo<TRepeatedShiftCase>& info) { return info.param.name; }

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool SameBits(const TTocka& a, const TTocka& b) { return SameBits(a.X, b.X) && SameBits(a.Y, b.Y); }

void ExpectSameContour(const TContour& expected, const TContour& actual)
{
    const std::vector<TTocka>& e = expected.Points();
    const std::vector<TTocka>& a = actual.Points();
    ASSERT_EQ(a.size(), e.size());
    for (size_t i = 0; i < e.size(); ++i)
        EXPECT_TRUE(SameBits(a[i], e[i])) << "point " << i << ": " << a[i].X << ", " << a[i].Y << " instead of "
                                          << e[i].X << ", " << e[i].Y;
    TRectPoints eb, ab;
    const bool eKept = expected.KeptBox(eb);
    ASSERT_EQ(actual.KeptBox(ab), eKept) << "kept box";
    if (eKept) {
        EXPECT_TRUE(SameBits(ab.BottomLeft, eb.BottomLeft) && SameBits(ab.BottomRight, eb.BottomRight) &&
                    SameBits(ab.TopRight, eb.TopRight) && SameBits(ab.TopLeft, eb.TopLeft))
            << "kept box " << ab.BottomLeft.X << ", " << ab.BottomLeft.Y << " .. " << ab.TopRight.X << ", "
            << ab.TopRight.Y;
    }
    for (const TContour::TMeasure m : {TContour::AreaMeasure, TContour::AreaAboutFirstMeasure}) {
        double ea = 0.0, aa = 0.0;
        const bool eAreaKept = expected.KeptArea(m, ea);
        ASSERT_EQ(actual.KeptArea(m, aa), eAreaKept) << "kept area " << static_cast<int>(m);
        if (eAreaKept) {
            EXPECT_TRUE(SameBits(aa, ea)) << "kept area " << static_cast<int>(m);
        }
    }
}

class RepeatedShift : public ::testing::TestWithParam<TRepeatedShiftCase> {};

TEST_P(RepeatedShift, EqualsAsManySingleShifts)
{
    const TRepeatedShiftCase& c = GetParam();
    for (const int count : {0, 1, 7, 301}) {
        SCOPED_TRACE("count " + std::to_string(count));
        PartsContoursList expected = c.set(), actual = c.set();
        TcenterPartsRotation expectedCentres{}, actualCentres{};
        TTocka centre;
        for (int p = 0; p < 2; ++p) {
            PartCentre(expected, expectedCentres, p, centre);
            PartCentre(actual, actualCentres, p, centre);
        }
        for (int k = 0; k < count; ++k)
            ShiftPart(expected, expectedCentres, 1, c.dx, c.dy);
        ShiftPartRepeatedly(actual, actualCentres, 1, c.dx, c.dy, count);
        for (size_t p = 0; p < expected.size(); ++p) {
            EXPECT_TRUE(SameBits(actualCentres[p], expectedCentres[p]))
                << "centre of part " << p << ": " << actualCentres[p].X << ", " << actualCentres[p].Y;
            ASSERT_EQ(actual[p].size(), expected[p].size());
            for (size_t k = 0; k < expected[p].size(); ++k) {
                SCOPED_TRACE("part " + std::to_string(p) + " contour " + std::to_string(k));
                ASSERT_EQ(actual[p][k] == nullptr, expected[p][k] == nullptr);
                if (expected[p][k])
                    ExpectSameContour(*expected[p][k], *actual[p][k]);
            }
        }
    }
}

const TRepeatedShiftCase kRepeatedShifts[] = {
    // An outline of 37 points about the origin (blocks of points and a few over) with two
    // holes, box and both areas kept on the outline, the box on one hole only.
    {"HolesAboutTheOriginByTenths",
     [] {
         PartsContoursList s = Set({Rect(0, 0, 10, 10), Circle(0.05, -0.15, 0.4, 37)});
         s[1].push_back(Contour(Rect(-0.1, -0.2, 0.1, 0.0)));
         s[1].push_back(Contour(Circle(-0.1, 0.1, 0.05, 9)));
         BoundingRectOfContour(*s[1][0]);
         PolygonArea(*s[1][0]);
         AreaAboutFirstPoint(*s[1][0]);
         BoundingRectOfContour(*s[1][2]);
         return s;
     },
     0.1, 1.0},
    // Negative coordinates, an absent contour slot, an empty contour and a hole of exactly
    // two blocks, every box kept.
    {"AbsentAndEmptyContoursByMinus50",
     [] {
         PartsContoursList s = Set({Rect(0, 0, 10, 10), Rect(-120, -80, -20, -5)});
         s[1].push_back(nullptr);
         s[1].push_back(NewContour());
         s[1].push_back(Contour(Circle(-70, -40, 12.5, 16)));
         for (const PContour& k : s[1])
             if (k)
                 BoundingRectOfContour(*k);
         return s;
     },
     -50.0, 0.0},
    // The box's right side passes 1e6 on the second step: kept after one step, gone after more.
    {"BoxPassesTheScanStartBy6",
     [] {
         PartsContoursList s = Set({Rect(0, 0, 10, 10), Circle(999965, -3, 25, 11)});
         BoundingRectOfContour(*s[1][0]);
         PolygonArea(*s[1][0]);
         return s;
     },
     6.0, -6.0},
    // The box's bottom reaches -1e6 on step 300 of 301.
    {"BoxReachesTheScanStartBy1",
     [] {
         PartsContoursList s = Set({Rect(0, 0, 10, 10), Rect(-40, -999700, 40, -999650)});
         BoundingRectOfContour(*s[1][0]);
         return s;
     },
     0.0, -1.0},
};

INSTANTIATE_TEST_SUITE_P(Steps, RepeatedShift, ::testing::ValuesIn(kRepeatedShifts), RepeatedShiftName);

} // namespace
