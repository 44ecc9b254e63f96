#pragma once
// A debug sink for tests: keeps every line written to it (from any thread).
#include "platform/DebugOutput.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class DebugLineSink final : public TDebugSink {
public:
    void Write(std::string_view line) override
    {
        std::lock_guard<std::mutex> g(m_);
        lines_.emplace_back(line);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> g(m_);
        return lines_;
    }
    // The lines that start with prefix, in the order written.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

private:
    mutable std::mutex m_;
    std::vector<std::string> lines_;
};

// While it lives: debug output enabled and written to sink (the previous state restored after).
class ScopedDebugCapture {
public:
    explicit ScopedDebugCapture(TDebugSink& sink) : wasEnabled_(DebugOutputEnabled()), previous_(CurrentDebugSink())
    {
        SetDebugOutputEnabled(true);
        SetDebugSink(&sink);
    }
    ~ScopedDebugCapture()
    {
        SetDebugSink(previous_);
        SetDebugOutputEnabled(wasEnabled_);
    }
    ScopedDebugCapture(const ScopedDebugCapture&) = delete;
    ScopedDebugCapture& operator=(const ScopedDebugCapture&) = delete;

private:
    bool wasEnabled_;
    TDebugSink* previous_;
};
