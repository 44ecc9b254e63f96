// Deep copies of one part's contours.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

using namespace shapes;

namespace {

TEST(PartContourCopies, CopyMoveReplaceRestoresThePointsAsNewLists)
{
    PartsContoursList set = Set({Square100(), Triangle()});
    set[1].push_back(nullptr);                       // a missing list keeps its position
    set[1].push_back(Contour(Rect(10, 10, 20, 20)));
    TcenterPartsRotation centres{};
    Centres(set, centres);

    // The holder starts with a contour of its own, so the size check below also shows that a copy
    // replaces the old content and does not append to it.
    TPartContours holder{Contour({{1, 1}})};
    CopyPartContourSet(set, 1, holder);
    ASSERT_EQ(holder.size(), 3u);
    EXPECT_EQ(holder[1], nullptr);
    EXPECT_NE(holder[0].get(), set[1][0].get());
    EXPECT_EQ(holder[0]->Points(), Triangle());

    // Moving the part must not reach the holder; with shared lists both would move and the next
    // check would fail.
    ShiftPart(set, centres, 1, 500, 500);
    EXPECT_NE(holder[0]->Points(), set[1][0]->Points());
    const TContour* before = set[1][0].get();
    ReplacePartContours(set, 1, holder);
    ASSERT_EQ(set[1].size(), 3u);
    EXPECT_EQ(set[1][0]->Points(), Triangle());
    EXPECT_EQ(set[1][1], nullptr);
    EXPECT_EQ(set[1][2]->Points(), Rect(10, 10, 20, 20));
    EXPECT_NE(set[1][0].get(), before);
    EXPECT_NE(set[1][0].get(), holder[0].get());   // the holder keeps its own copy
    EXPECT_EQ(holder[0]->Points(), Triangle());
}

TEST(PartContourCopies, EmptyHolderLeavesThePartWithoutContours)
{
    PartsContoursList set = Set({Square100()});
    ReplacePartContours(set, 0, TPartContours{});
    // The part keeps its place in the set, so the indices of other parts stay valid.
    EXPECT_TRUE(set[0].empty());
}

TEST(PartContourCopies, IndexPastTheSetFreesTheHolderAndChangesNothing)
{
    PartsContoursList set = Set({Square100()});
    TPartContours holder{Contour(Triangle())};
    // A weak pointer does not keep the contour alive, so it expires only when the holder has
    // really let go of it.
    std::weak_ptr<TContour> watch = holder[0];
    CopyPartContourSet(set, 5, holder);
    EXPECT_TRUE(holder.empty());
    EXPECT_TRUE(watch.expired());
    ReplacePartContours(set, 5, TPartContours{Contour(Triangle())});
    ReplacePartContours(set, -1, TPartContours{Contour(Triangle())});
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0][0]->Points(), Square100());
}

TEST(PartContourCopies, ReplacingWithItsOwnContoursIsSafe)
{
    PartsContoursList set = Set({Square100()});
    // The holder passed in is the very part being replaced, so this checks that the old lists are
    // not given up before their points are copied.
    ReplacePartContours(set, 0, set[0]);
    ASSERT_EQ(set[0].size(), 1u);
    EXPECT_EQ(set[0][0]->Points(), Square100());
}

TEST(PartContourCopies, FreeEmptiesTheHolder)
{
    // The null entry checks that freeing accepts a missing list.
    TPartContours holder{Contour(Triangle()), nullptr};
    FreePartContourLists(holder);
    EXPECT_TRUE(holder.empty());
}

TEST(CopyPartsContours, DeepCopyOfAWholeSet)
{
    PartsContoursList source = Set({Square100(), Triangle()});
    source[1].push_back(nullptr);
    // The destination starts with a part of its own, which must be gone afterwards: two parts are
    // expected, not three.
    PartsContoursList dest = Set({LShape()});
    CopyPartsContours(source, dest);
    ASSERT_EQ(dest.size(), 2u);
    EXPECT_EQ(dest[1].size(), 2u);
    EXPECT_EQ(dest[1][1], nullptr);
    EXPECT_EQ(dest[0][0]->Points(), Square100());
    EXPECT_NE(dest[0][0].get(), source[0][0].get());
}

} // namespace
