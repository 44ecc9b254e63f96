#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

class TStderrSink final : public TDebugSink {
public:
    void Write(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

bool enabledFromEnvironment()
{
    const char* v = std::getenv("VELTROP_DEBUG");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

std::atomic<bool>& enabledFlag()
{
    static std::atomic<bool> flag{enabledFromEnvironment()};
    return flag;
}

TDebugSink* g_sink = nullptr; // guarded by sinkMutex()

} // namespace

TDebugSink& StderrDebugSink()
{
    static TStderrSink sink;
    return sink;
}

void DebugOutput(std::string_view line)
{
    if (!enabledFlag().load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(sinkMutex());
    (g_sink ? *g_sink : StderrDebugSink()).Write(line);
}

void SetDebugOutputEnabled(bool enabled) { enabledFlag().store(enabled); }
bool DebugOutputEnabled() { return enabledFlag().load(); }

void SetDebugSink(TDebugSink* sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    g_sink = sink;
}

TDebugSink* CurrentDebugSink()
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    return g_sink;
}
