#pragma once
// The memory guard of point generation and file loading: when the process heap in use
// exceeds the limit (800 MiB), the running operation stops after one fixed message.
//
// "Memory in use" is the heap's count of bytes allocated and in use (glibc mallinfo2:
// arena bytes in use plus mmapped blocks), not reserved address space.
#include <cstdint>

class TMessageReporter;

inline constexpr uint64_t DefaultMemoryLimitBytes = 800ull * 1048576ull;

inline constexpr const char* OutOfMemoryText =
    "Program is out of allowed memory, please try to reduce points density in program settings!";
inline constexpr const char* OutOfMemoryCaption = "Out of memory!";

// Bytes of heap currently allocated by the process. 64 bits wide, so a heap beyond 4 GiB
// does not wrap below the limit. Cheap enough to run after every generated point.
uint64_t GetMemoryInUse();

// The limit the guard compares with (bytes). Tests lower it; 0 restores the default.
// Thread-safe.
void SetMemoryLimitBytes(uint64_t limit);
uint64_t MemoryLimitBytes();

// True when bytesInUse, in MiB, is greater than the limit in MiB (exactly the limit passes).
bool MemoryOverLimit(uint64_t bytesInUse, uint64_t limitBytes);

// The guard: true when generation may go on. Over the limit it shows the warning
// "Program is out of allowed memory, ..." with the caption "Out of memory!" through
// reporter (when not null) and returns false.
bool MemoryGuardPasses(TMessageReporter* reporter);

// The figures the free address space of the process is made from (bytes).
struct TVirtualMemoryStatus {
    bool addressSpaceLimited = false; // RLIMIT_AS is set (not unlimited)
    uint64_t addressSpaceLimit = 0;   // RLIMIT_AS
    uint64_t virtualSize = 0;         // VmSize of /proc/self/status
    uint64_t memAvailable = 0;        // MemAvailable of /proc/meminfo
    uint64_t swapFree = 0;            // SwapFree of /proc/meminfo
};

// The available virtual memory of a status: RLIMIT_AS - VmSize when the limit is set (0 when
// the process is already beyond it), else MemAvailable + SwapFree (on 64 bits the free address
// space itself means nothing). Saturates at the largest int64_t.
int64_t AvailableVirtualMemory(const TVirtualMemoryStatus& status);

// The value in kB of the line "key: N kB" of a /proc text (/proc/self/status, /proc/meminfo),
// in bytes; 0 when the key is missing or not a number.
uint64_t ProcKiloBytesField(const char* text, const char* key);

// The status of this process now (the limit from getrlimit, the rest from /proc).
TVirtualMemoryStatus ReadVirtualMemoryStatus();

// The process's available virtual memory in bytes: AvailableVirtualMemory of the status now,
// or what a test installed with SetAvailableVirtualMemorySource.
int64_t GetAvailableVirtualMemory();
// Installs the source GetAvailableVirtualMemory reports (null restores the system's). For
// tests and tools; GUI thread only.
void SetAvailableVirtualMemorySource(int64_t (*source)());
