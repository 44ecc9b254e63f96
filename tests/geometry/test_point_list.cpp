/*
 * Checks the helpers that copy, reverse and look up contour points. Contours are held through
 * shared pointers, so tests change a point through one holder and read it through another to tell
 * sharing from a deep copy. Absent and empty inputs are treated as separate cases, and each test
 * builds its own data.
 */
#include "geometry/PointList.h"

#include <gtest/gtest.h>

namespace {
TContour MakeContour(std::initializer_list<TTocka> pts)
{
    TContour c;
    for (const auto& p : pts)
        c.Add(p);
    return c;
}
} // namespace

TEST(PointList, CopyPointListAbsentSourceLeavesDestination)
{
    TContour dest = MakeContour({{1, 2}, {3, 4}});
    CopyPointList(dest, nullptr);
    ASSERT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[1], (TTocka{3, 4}));
    TContour empty;
    // A null source means no change, but an existing empty one is copied and empties the
    // destination.
    CopyPointList(dest, &empty);
    EXPECT_EQ(dest.Count(), 0);
}

TEST(PointList, CopyPointListIsDeep)
{
    auto src = std::make_shared<TContour>(MakeContour({{1, 1}, {2, 2}}));
    auto dst = NewContour();
    CopyPointList(dst, src);
    (*src)[0].X = 99;
    EXPECT_EQ((*dst)[0].X, 1);
    PartsContoursList set{{src}};
    PartsContoursList shared = set;
    (*set[0][0])[1].Y = 7;
    EXPECT_EQ((*shared[0][0])[1].Y, 7) << "assigning a set shares its contours";
    PartsContoursList deep = DeepCopyParts(set);
    (*set[0][0])[1].Y = 8;
    EXPECT_EQ((*deep[0][0])[1].Y, 7);
}

TEST(PointList, CopyArrayToListAppends)
{
    TContour c = MakeContour({{0, 0}, {1, 0}, {1, 1}});
    CopyArrayToList(c, {{5, 5}, {6, 6}});
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c[3], (TTocka{5, 5}));
    EXPECT_EQ(c[4], (TTocka{6, 6}));
    TockePatternsLayouts a{{9, 9}};
    // In this direction the copy replaces: the old point (9, 9) is gone.
    CopyListToArray(a, TContour{});
    EXPECT_TRUE(a.empty());
}

TEST(PointList, ReverseArrayKeepsMiddle)
{
    TockePatternsLayouts a{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    ReversePointArray(a);
    EXPECT_EQ(a[2], (TTocka{2, 0}));
    EXPECT_EQ(a[0], (TTocka{4, 0}));
    TockePatternsLayouts one{{7, 7}};
    ReversePointArray(one);
    EXPECT_EQ(one[0], (TTocka{7, 7}));
    TockePatternsLayouts none;
    ReversePointArray(none);
    EXPECT_TRUE(none.empty());
    const TockePatternsLayouts src{{1, 1}, {2, 2}};
    auto rev = ReversedPointArrayCopy(src);
    EXPECT_EQ(rev[0], (TTocka{2, 2}));
    EXPECT_EQ(src[0], (TTocka{1, 1}));
}

TEST(PointList, ReversePointListKeepsSlots)
{
    TContour c = MakeContour({{0, 0}, {1, 0}, {2, 0}});
    // The reference stays bound to the first slot, so it shows that reversing exchanges values and
    // does not reallocate the storage.
    VLTTocka& slot0 = c[0];
    ReversePointList(c);
    EXPECT_EQ(slot0, (TTocka{2, 0}));
    EXPECT_EQ(&slot0, &c[0]);
}

TEST(PointList, AbsentEntriesAreValid)
{
    // Covers a part without contours, a null contour, and part indices outside the set.
    PartsContoursList set(2);
    set[1].push_back(nullptr);
    EXPECT_EQ(ContourAt(set, 0, 0), nullptr);
    EXPECT_EQ(ContourAt(set, 1, 0), nullptr);
    EXPECT_EQ(ContourAt(set, 5, 0), nullptr);
    EXPECT_EQ(ContourAt(set, -1, 0), nullptr);
}
