#pragma once
// One switchable debug stream, standing in for the system debugger output.
// Every deliverable carries its own copy of this module; a library whose caller wants
// its lines elsewhere installs the caller's sink through SetDebugSink.
#include <string>
#include <string_view>

class TDebugSink {
public:
    virtual ~TDebugSink() = default;
    virtual void Write(std::string_view line) = 0;
};

// Writes one line to the current sink when debug output is enabled. Thread-safe.
void DebugOutput(std::string_view line);

// Enabled by default when the environment variable VELTROP_DEBUG is set to a value
// other than "0"; tests and the program may switch it explicitly.
void SetDebugOutputEnabled(bool enabled);
bool DebugOutputEnabled();

// Replaces the sink of this module (nullptr restores the stderr sink). The sink is not
// owned and must outlive its use.
void SetDebugSink(TDebugSink* sink);
TDebugSink* CurrentDebugSink();

// Sink that writes each line to stderr.
TDebugSink& StderrDebugSink();
