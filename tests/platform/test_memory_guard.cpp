#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct LimitRestorer {
    ~LimitRestorer() { SetMemoryLimitBytes(0); }
};
} // namespace

TEST(MemoryGuard, LimitBoundary)
{
    EXPECT_FALSE(MemoryOverLimit(838860800ull, DefaultMemoryLimitBytes)) << "exactly 800 MiB passes";
    EXPECT_TRUE(MemoryOverLimit(838860801ull, DefaultMemoryLimitBytes));
    EXPECT_FALSE(MemoryOverLimit(0, DefaultMemoryLimitBytes));
    EXPECT_TRUE(MemoryOverLimit(5ull << 32, DefaultMemoryLimitBytes)) << "beyond 4 GiB does not wrap";
}

TEST(MemoryGuard, MeasureFollowsAllocations)
{
    const uint64_t before = GetMemoryInUse();
    auto block = std::make_unique<std::vector<char>>(64u << 20, 'x');
    const uint64_t during = GetMemoryInUse();
    EXPECT_GE(during, before + (60u << 20));
    block.reset();
    EXPECT_LT(GetMemoryInUse(), during - (60u << 20));
}

TEST(MemoryGuard, PassesUnderDefaultLimitSilently)
{
    LimitRestorer restore;
    SetMemoryLimitBytes(0);
    EXPECT_EQ(MemoryLimitBytes(), DefaultMemoryLimitBytes);
    TRecordingReporter reporter;
    EXPECT_TRUE(MemoryGuardPasses(&reporter));
    EXPECT_EQ(reporter.Count(), 0u);
}

TEST(MemoryGuard, LoweredLimitTripsWithMessage)
{
    LimitRestorer restore;
    SetMemoryLimitBytes(1);
    TRecordingReporter reporter;
    EXPECT_FALSE(MemoryGuardPasses(&reporter));
    ASSERT_EQ(reporter.Count(), 1u);
    const auto m = reporter.Messages()[0];
    EXPECT_EQ(m.kind, TMsgKind::Warning);
    EXPECT_EQ(m.caption, "Out of memory!");
    EXPECT_EQ(m.text, "Program is out of allowed memory, please try to reduce points density in program settings!");
    EXPECT_EQ(m.buttons, TMsgButtons::Ok);
    EXPECT_FALSE(MemoryGuardPasses(nullptr)) << "no reporter: still stops";
}
