/*
 * Checks the memory limit and the figure of available virtual memory. The limit rule is tried on
 * fixed numbers, then the measured use of this process, then the whole guard with a reporter that
 * records its warning. The limit and the source of the available figure outlive a test, so a test
 * that changes one puts it back. The arithmetic and the parsing of /proc text run on made-up
 * values, apart from the live system.
 */
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
// Restores the default limit at the end of the scope, also when a failed ASSERT leaves the test
// early. Setting 0 selects the default.
struct LimitRestorer {
    ~LimitRestorer() { SetMemoryLimitBytes(0); }
};
} // namespace

TEST(MemoryGuard, LimitBoundary)
{
    EXPECT_FALSE(MemoryOverLimit(838860800ull, DefaultMemoryLimitBytes)) << "exactly 800 MiB passes";
    EXPECT_TRUE(MemoryOverLimit(838860801ull, DefaultMemoryLimitBytes));
    EXPECT_FALSE(MemoryOverLimit(0, DefaultMemoryLimitBytes));
    // The low 32 bits of this value are all zero, so a figure cut to 32 bits would read as 0 and
    // pass.
    EXPECT_TRUE(MemoryOverLimit(5ull << 32, DefaultMemoryLimitBytes)) << "beyond 4 GiB does not wrap";
}

TEST(MemoryGuard, MeasureFollowsAllocations)
{
    const uint64_t before = GetMemoryInUse();
    // Filling the block writes to its pages, so they count as memory in use. The checks allow 4
    // MiB of slack for other changes in the process.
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
    // Asserted because the next line indexes the first message.
    ASSERT_EQ(reporter.Count(), 1u);
    const auto m = reporter.Messages()[0];
    EXPECT_EQ(m.kind, TMsgKind::Warning);
    EXPECT_EQ(m.caption, "Out of memory!");
    EXPECT_EQ(m.text, "Program is out of allowed memory, please try to reduce points density in program settings!");
    EXPECT_EQ(m.buttons, TMsgButtons::Ok);
    EXPECT_FALSE(MemoryGuardPasses(nullptr)) << "no reporter: still stops";
}

// ------------------------------------------------------------ available virtual memory

struct VirtualMemoryCase {
    const char* name;
    TVirtualMemoryStatus status;
    int64_t expected;
};

class AvailableVirtualMemoryCases : public ::testing::TestWithParam<VirtualMemoryCase> {};

TEST_P(AvailableVirtualMemoryCases, FromTheStatus)
{
    EXPECT_EQ(AvailableVirtualMemory(GetParam().status), GetParam().expected);
}

// With a limit the last two figures play no part: 1000 - 300 = 700, and a size of 1300 gives 0
// instead of wrapping. Without one the size is ignored and the last two are added: 3000 + 500 =
// 3500. Results too large for int64_t stop at INT64_MAX.
INSTANTIATE_TEST_SUITE_P(
    Status, AvailableVirtualMemoryCases,
    ::testing::Values(
        VirtualMemoryCase{"LimitLessVirtualSize", {true, 1000, 300, 1u << 30, 1u << 30}, 700},
        VirtualMemoryCase{"BeyondTheLimitIsZero", {true, 1000, 1300, 5, 5}, 0},
        VirtualMemoryCase{"NoLimitIsAvailablePlusSwap", {false, 0, 1ull << 40, 3000, 500}, 3500},
        VirtualMemoryCase{"SaturatesAtInt64", {false, 0, 0, UINT64_MAX, UINT64_MAX}, INT64_MAX},
        VirtualMemoryCase{"HugeLimitSaturates", {true, UINT64_MAX, 0, 0, 0}, INT64_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AvailableVirtualMemory, ProcFieldsInBytes)
{
    const char* meminfo = "MemTotal:       16303120 kB\nMemAvailable:    8000000 kB\nSwapFree:  12 kB\n"
                          "MemAvailableX: 7 kB\n";
    EXPECT_EQ(ProcKiloBytesField(meminfo, "MemAvailable"), 8000000ull * 1024);
    EXPECT_EQ(ProcKiloBytesField(meminfo, "SwapFree"), 12ull * 1024);
    // A missing field, a value that is no number, an overflow and a null text all give 0, so a
    // caller cannot tell them from a real 0.
    EXPECT_EQ(ProcKiloBytesField(meminfo, "VmSize"), 0u);
    EXPECT_EQ(ProcKiloBytesField("VmSize: abc kB\n", "VmSize"), 0u);
    EXPECT_EQ(ProcKiloBytesField("VmSize: 99999999999999999999999 kB", "VmSize"), 0u) << "overflow reads as 0";
    EXPECT_EQ(ProcKiloBytesField(nullptr, "VmSize"), 0u);
}

int64_t FakeAvailable() { return 4242; }

TEST(AvailableVirtualMemory, ProcessFigureAndInjectedSource)
{
    const TVirtualMemoryStatus s = ReadVirtualMemoryStatus();
    EXPECT_GT(s.virtualSize, 0u);
    EXPECT_GE(GetAvailableVirtualMemory(), 0); // 0 under an address-space limit already reached
    SetAvailableVirtualMemorySource(FakeAvailable);
    EXPECT_EQ(GetAvailableVirtualMemory(), 4242);
    // A null source brings the real figure back; without this the fake would stay in place for
    // later tests.
    SetAvailableVirtualMemorySource(nullptr);
    EXPECT_NE(GetAvailableVirtualMemory(), 4242);
}
