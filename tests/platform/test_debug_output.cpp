/*
 * Checks that a debug line reaches the installed sink only while output is enabled, here one of
 * two lines.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct TCollectingSink : TDebugSink {
    std::vector<std::string> lines;
    void Write(std::string_view line) override { lines.emplace_back(line); }
};
} // namespace

TEST(DebugOutput, SwitchableAndRedirectable)
{
    TCollectingSink sink;
    SetDebugSink(&sink);
    SetDebugOutputEnabled(false);
    DebugOutput("hidden");
    SetDebugOutputEnabled(true);
    DebugOutput("VLT4 COOP reset");
    // Detached before the ASSERT, which may return early, because the sink dies with this
    // function.
    SetDebugSink(nullptr);
    SetDebugOutputEnabled(false);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "VLT4 COOP reset");
    EXPECT_EQ(CurrentDebugSink(), nullptr);
}
