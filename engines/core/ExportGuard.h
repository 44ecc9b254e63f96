#pragma once
// The boundary of an engine library's exported functions: nothing thrown inside an engine
// crosses into the caller's worker thread.
#include "platform/DebugOutput.h"

#include <exception>
#include <string>

// Runs f. An exception is written to the debug output as "<library> <name> EXCEPTION: …",
// then onFailure runs (an engine with a cooperative session cancels it there, so the other
// workers leave its barrier). True when f returned normally.
template <typename F, typename OnFailure>
bool GuardedExport(const char* library, const char* name, F&& f, OnFailure&& onFailure)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        DebugOutput(std::string(library) + " " + name + " EXCEPTION: " + e.what());
    } catch (...) {
        DebugOutput(std::string(library) + " " + name + " EXCEPTION: unknown failure");
    }
    try {
        onFailure();
    } catch (...) {
        DebugOutput(std::string(library) + " " + name + " EXCEPTION: the failure clean-up failed too");
    }
    return false;
}

template <typename F>
bool GuardedExport(const char* library, const char* name, F&& f)
{
    return GuardedExport(library, name, static_cast<F&&>(f), [] {});
}
