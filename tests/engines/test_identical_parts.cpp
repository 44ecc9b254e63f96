// Identical-part grouping: the congruence test against moved, turned and mirrored copies,
// the quantity records, the groups and partners, and the order list.
#include "EngineTestShapes.h"

#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>

using namespace shapes;

namespace {

// An outline without symmetry, so that only the true correspondence matches.
std::vector<TTocka> Irregular()
{
    // Seven points, running counterclockwise, with a reflex corner at (60, 70). Other tests depend
    // on the point order: index 3, for example, is (110, 90).
    return {{0, 0}, {120, 0}, {150, 40}, {110, 90}, {60, 70}, {20, 110}, {-10, 50}};
}

// Mirrors across the Y axis first, then turns about the origin by deg degrees counterclockwise,
// then shifts. The shift comes last, so dx and dy are not turned along with the points.
std::vector<TTocka> Transform(std::vector<TTocka> pts, double deg, bool mirror, double dx, double dy)
{
    const double a = deg * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    for (TTocka& p : pts) {
        // Held in a local because both new coordinates need the old X. The new point is complete
        // before it replaces p, so p.Y is still the old value in both formulas.
        const double x = mirror ? -p.X : p.X;
        p = TTocka{x * c - p.Y * s + dx, x * s + p.Y * c + dy};
    }
    return pts;
}

std::vector<TTocka> Shifted(std::vector<TTocka> pts, int by)
{
    // Keeps the outline and its direction but starts it elsewhere: by = 3 makes (110, 90) the
    // first point. by must lie between 0 and the number of points.
    std::rotate(pts.begin(), pts.begin() + by, pts.end());
    return pts;
}

std::vector<TTocka> Reversed(std::vector<TTocka> pts)
{
    // The start point changes along with the direction: the reversed outline begins at (-10, 50),
    // the former last point.
    std::reverse(pts.begin(), pts.end());
    return pts;
}

std::vector<TTocka> Scaled(std::vector<TTocka> pts, double f)
{
    // Scales about the origin, so a side of 100 becomes 100.0075 at a factor of 1.000075, and the
    // area of 10000 grows to about 10001.5.
    for (TTocka& p : pts)
        p = TTocka{p.X * f, p.Y * f};
    return pts;
}

struct CongruenceCase {
    const char* name;
    // Called when the test runs, so each test builds its own points. Plain functions such as
    // Irregular and capture-free lambdas both fit.
    std::function<std::vector<TTocka>()> left;
    std::function<std::vector<TTocka>()> right;
    bool congruent;
};

class Congruence : public ::testing::TestWithParam<CongruenceCase> {};

TEST_P(Congruence, AnswersTheSameBothWays)
{
    const CongruenceCase& c = GetParam();
    const PContour L = Contour(c.left()), R = Contour(c.right());
    EXPECT_EQ(ContoursCongruent(L.get(), R.get()), c.congruent);
    // The swapped call catches an answer that depends on which contour is walked or measured
    // first.
    EXPECT_EQ(ContoursCongruent(R.get(), L.get()), c.congruent) << "symmetry";
}

std::vector<TTocka> OnePointMoved()
{
    std::vector<TTocka> p = Irregular();
    // Moves (110, 90) to (110.2, 90). The two edges meeting there change by about 0.13 and 0.19,
    // and the area by 0.5 * 0.2 * (70 - 40) = 3.0.
    p[3].X += 0.2;
    return p;
}

// The name of each case becomes part of the test name, so it must be unique here and use letters,
// digits and underscores, hence 0_2 for 0.2.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Congruence,
    ::testing::Values(
        CongruenceCase{"Itself", Irregular, Irregular, true},
        CongruenceCase{"Moved", Irregular, [] { return Transform(Irregular(), 0, false, 1500, -700); }, true},
        CongruenceCase{"Turned90", Irregular, [] { return Transform(Irregular(), 90, false, 10, 10); }, true},
        CongruenceCase{"Turned37", Irregular, [] { return Transform(Irregular(), 37, false, -40, 300); }, true},
        CongruenceCase{"Mirrored", Irregular, [] { return Transform(Irregular(), 0, true, 500, 0); }, true},
        CongruenceCase{"MirroredAndTurned", Irregular, [] { return Transform(Irregular(), 123, true, 5, 5); }, true},
        CongruenceCase{"StartOffsetShifted", Irregular, [] { return Shifted(Irregular(), 3); }, true},
        CongruenceCase{"ReversedDirection", Irregular, [] { return Reversed(Irregular()); }, true},
        CongruenceCase{"ReversedShiftedTurned", Irregular,
                       [] { return Transform(Shifted(Reversed(Irregular()), 5), 250, false, 1, 2); }, true},
        CongruenceCase{"OnePointMovedBy0_2", Irregular, OnePointMoved, false},
        CongruenceCase{"DifferentPointCounts", Irregular,
                       [] {
                           std::vector<TTocka> p = Irregular();
                           // Splits the edge from (0, 0) to (120, 0), giving eight points against
                           // seven while the drawn outline stays the same.
                           p.insert(p.begin() + 1, TTocka{60, 0});   // a point on an edge: same area
                           return p;
                       },
                       false},
        // Edges within 0.0075 of each other, but areas 1.5 apart (tolerance 1.0 below 100000).
        CongruenceCase{"AreaBeyondTolerance", [] { return Rect(0, 0, 100, 100); },
                       [] { return Scaled(Rect(0, 0, 100, 100), 1.0000750); }, false},
        CongruenceCase{"AreaWithinTolerance", [] { return Rect(0, 0, 100, 100); },
                       [] { return Scaled(Rect(0, 0, 100, 100), 1.0000400); }, true},
        // Equal edge lengths, one diagonal longer: a square against a rhombus.
        CongruenceCase{"DiagonalLonger", [] { return Rect(0, 0, 100, 100); },
                       [] {
                           // At 89.9 degrees the sides stay 100 and the area drops by merely about
                           // 0.015, well inside the tolerance. The diagonals become about 141.54
                           // and 141.30 instead of 141.42, and that has to decide.
                           const double a = 89.9 * std::numbers::pi / 180.0;
                           return std::vector<TTocka>{{0, 0}, {100, 0}, {100 + 100 * std::cos(a), 100 * std::sin(a)},
                                                      {100 * std::cos(a), 100 * std::sin(a)}};
                       },
                       false},
        CongruenceCase{"OnePointEach", [] { return std::vector<TTocka>{{1, 1}}; },
                       [] { return std::vector<TTocka>{{1, 1}}; }, false}),
    [](const ::testing::TestParamInfo<CongruenceCase>& i) { return std::string(i.param.name); });

// The suite name can be shared with the parameterised tests, since those run under
// Pairs/Congruence and the two fixtures do not mix.
TEST(Congruence, MissingContoursAndParts)
{
    const PContour L = Contour(Irregular());
    EXPECT_FALSE(ContoursCongruent(nullptr, L.get()));
    EXPECT_FALSE(ContoursCongruent(L.get(), nullptr));

    PartsContoursList set = Set({Irregular(), Transform(Irregular(), 37, true, 0, 0), Irregular()});
    set[2].push_back(Contour(Rect(10, 10, 20, 20)));   // a hole more
    // Becomes part 3, which exists but is empty. It is not congruent even with itself, and index 4
    // is then the first one past the end.
    set.push_back(TPartContours{});
    EXPECT_TRUE(PartsCongruent(set, 0, 1));
    EXPECT_FALSE(PartsCongruent(set, 0, 2)) << "different contour counts";
    EXPECT_FALSE(PartsCongruent(set, 3, 3)) << "no contours";
    EXPECT_FALSE(PartsCongruent(set, 0, 4));
    EXPECT_FALSE(PartsCongruent(set, -1, 0));
}

struct Grouping : ::testing::Test {
    // Records a test leaves untouched count as not filled and admit any part as a copy, whereas a
    // count of 0 admits none.
    std::unique_ptr<TQuantityPatternIndex> q = std::make_unique<TQuantityPatternIndex>();
    // Both are indexed by part, with -1 for none: partners holds the other part of a pair, groups
    // the group number.
    std::vector<int32_t> partners, groups;
    std::vector<TArrayPairTemplate> templates;

    // Every part lists every other part of the list as its copy.
    void ListAsCopies(const std::vector<int>& parts)
    {
        for (int a : parts) {
            // The count must be set to 0 before it is used as the write position, because an
            // untouched record is not an empty one. For {0, 2, 3}, record 0 ends up with 2, 3 and
            // a count of 2.
            TQuantityItems& r = (*q)[static_cast<size_t>(a)];
            r.itemDuplicatesCount = 0;
            for (int b : parts)
                if (b != a)
                    r.itemsDuplicates[static_cast<size_t>(r.itemDuplicatesCount++)] = b;
        }
    }
};

TEST_F(Grouping, ListedDuplicates)
{
    (*q)[0].itemDuplicatesCount = 2;
    (*q)[0].itemsDuplicates[0] = 4;
    (*q)[0].itemsDuplicates[1] = 7;
    (*q)[0].itemsDuplicates[2] = 9;   // beyond the count
    // With a count of 2, slots 0 and 1 are searched: 7 is found in slot 1, while the 9 in slot 2
    // is ignored.
    EXPECT_TRUE(IsListedDuplicate(*q, 0, 7));
    EXPECT_FALSE(IsListedDuplicate(*q, 0, 9));
    (*q)[1].itemDuplicatesCount = 0;
    EXPECT_FALSE(IsListedDuplicate(*q, 1, 2));
    EXPECT_TRUE(IsListedDuplicate(*q, 2, 1234)) << "records not filled: every part";
    EXPECT_FALSE(IsListedDuplicate(*q, -1, 0));
    EXPECT_FALSE(IsListedDuplicate(*q, MAX_PARTS, 0));
}

TEST_F(Grouping, ThreeIdenticalPartsOneGroupAndAnOddMember)
{
    // 0, 2, 3 identical (2 turned, 3 mirrored); 1 different; 4 and 5 identical too but
    // deleted and nested; 6 identical but listed with a count of 0.
    const PartsContoursList set =
        Set({Irregular(), Rect(0, 0, 50, 50), Transform(Irregular(), 90, false, 0, 0),
             Transform(Irregular(), 0, true, 0, 0), Irregular(), Irregular(), Irregular()});
    ListAsCopies({0, 2, 3, 4, 5});
    (*q)[6].itemDuplicatesCount = 0;
    // -1 means not deleted; the entry 4 set below takes part 4 out although the records list it.
    std::vector<int32_t> deleted(7, -1);
    deleted[4] = 4;
    GroupIdenticalParts(set, {5}, deleted, *q, partners, groups, templates);
    // Part 1 has an unfilled record, so the lists do not hold it back. It stays at -1 because no
    // other part matches its shape: a part alone forms no group.
    EXPECT_EQ(groups, (std::vector<int32_t>{0, -1, 0, 0, -1, -1, -1}));
    // The first two members, 0 and 2, point at each other. Part 3 is the third member and keeps
    // its group without a partner.
    EXPECT_EQ(partners, (std::vector<int32_t>{2, -1, 0, -1, -1, -1, -1}));
    ASSERT_EQ(templates.size(), 7u);
    EXPECT_EQ(templates[3].bestScore, DBL_MAX);
    EXPECT_EQ(templates[3].angle, 0.0);
    EXPECT_FALSE(templates[3].valid);
}

TEST_F(Grouping, UnfilledRecordsGroupEveryCongruentFreePartAfter)
{
    // Part 2 is 20 x 10, which is the 10 x 20 of parts 0 and 4 turned by 90 degrees.
    const PartsContoursList set = Set({Rect(0, 0, 10, 20), Irregular(), Rect(100, 0, 120, 10),
                                       Transform(Irregular(), 37, false, 0, 0), Rect(5, 5, 15, 25)});
    GroupIdenticalParts(set, {}, std::vector<int32_t>(5, -1), *q, partners, groups, templates);
    // Groups are numbered in the order of their first members: part 0 opens group 0, part 1 opens
    // group 1.
    EXPECT_EQ(groups, (std::vector<int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(partners, (std::vector<int32_t>{2, 3, 0, 1, -1}));
}

TEST_F(Grouping, AMissingDeletedEntryExcludesThePart)
{
    const PartsContoursList set = Set({Irregular(), Irregular(), Irregular()});
    // The deleted table has two entries for three parts, so part 2 has none and is left out, while
    // 0 and 1 still group.
    GroupIdenticalParts(set, {}, std::vector<int32_t>(2, -1), *q, partners, groups, templates);
    EXPECT_EQ(groups, (std::vector<int32_t>{0, 0, -1}));
}

struct OrderCase {
    const char* name;
    // Indexed by part number, whereas order and expected list part numbers in sequence.
    std::vector<int32_t> groups;
    TDynIntArray order;
    TDynIntArray expected;
};

class Ordering : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Ordering, MovesLaterMembersUpBehindTheFirst)
{
    // A copy, since the parameter is const and the order is rearranged in place.
    TDynIntArray order = GetParam().order;
    OrderGroupsTogether(GetParam().groups, order);
    EXPECT_EQ(order, GetParam().expected);
}

// In TwoGroupsInterleaved, 2 moves up behind 0 and 3 behind 1, which leaves the ungrouped 4 last.
// In EntryOutsideTheTable, 9 and -3 have no table entry and count as ungrouped, so 0 moves up
// behind 1 and past -3.
INSTANTIATE_TEST_SUITE_P(
    Lists, Ordering,
    ::testing::Values(
        // Parts 2 and 3 in one group.
        OrderCase{"PartExample", {-1, -1, 0, 0, -1, -1, -1, -1}, {5, 2, 7, 3}, {5, 2, 3, 7}},
        OrderCase{"TwoGroupsInterleaved", {0, 1, 0, 1, -1}, {0, 1, 4, 2, 3}, {0, 2, 1, 3, 4}},
        OrderCase{"NoGroupTable", {}, {3, 1, 2}, {3, 1, 2}},
        OrderCase{"OneEntry", {0}, {0}, {0}},
        OrderCase{"EntryOutsideTheTable", {0, 0}, {9, 1, -3, 0}, {9, 1, 0, -3}}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

} // namespace
