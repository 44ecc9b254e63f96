/*
 * Checks the heap in use against a settable limit, and separately works out how much virtual
 * memory is still free. The guard runs from GetMemoryInUse through MemoryOverLimit to
 * MemoryGuardPasses, whose false result tells the caller to stop. The other path gathers system
 * figures into a TVirtualMemoryStatus and hands them to AvailableVirtualMemory, which is pure
 * arithmetic and can be tried with made-up figures. The limit and the optional replacement source
 * are process-wide atomics.
 */
#include "platform/MemoryGuard.h"

#include "platform/MessageReporter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

#include "platform/SanitizerBuild.h"

#if VLT_SANITIZED
// Provided by the sanitizer runtime (declared here: its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
std::atomic<uint64_t> g_limit{DefaultMemoryLimitBytes};
}

uint64_t GetMemoryInUse()
{
#if VLT_SANITIZED
    // Sanitizer builds replace malloc; their allocator keeps the count.
    return static_cast<uint64_t>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<uint64_t>(mi.uordblks) + static_cast<uint64_t>(mi.hblkhd);
#else
    return 0;
#endif
}

void SetMemoryLimitBytes(uint64_t limit) { g_limit.store(limit == 0 ? DefaultMemoryLimitBytes : limit); }
uint64_t MemoryLimitBytes() { return g_limit.load(); }

bool MemoryOverLimit(uint64_t bytesInUse, uint64_t limitBytes)
{
    // The quotients keep their fractions, so one byte over already counts: 838860801 against the
    // default 838860800 gives about 800.000001 > 800. Integer division would let almost a further
    // MiB through.
    return static_cast<double>(bytesInUse) / 1048576.0 > static_cast<double>(limitBytes) / 1048576.0;
}

bool MemoryGuardPasses(TMessageReporter* reporter)
{
    if (!MemoryOverLimit(GetMemoryInUse(), MemoryLimitBytes()))
        return true;
    if (reporter != nullptr)
        reporter->Show(TMsgKind::Warning, OutOfMemoryCaption, OutOfMemoryText, TMsgButtons::Ok);
    return false;
}

int64_t AvailableVirtualMemory(const TVirtualMemoryStatus& status)
{
    constexpr uint64_t maxI64 = static_cast<uint64_t>(INT64_MAX);
    uint64_t free = 0;
    if (status.addressSpaceLimited) {
        // The comparison keeps the unsigned subtraction from wrapping: limit 100 and size 150 give
        // 0, not a huge number.
        free = status.addressSpaceLimit > status.virtualSize ? status.addressSpaceLimit - status.virtualSize : 0;
    } else {
        free = status.memAvailable;
        // The inner min stops maxI64 - free from wrapping when free is already larger; swap above
        // 0 then saturates the sum, and with no swap the return line does the clamping.
        free = status.swapFree > maxI64 - std::min(free, maxI64) ? maxI64 : free + status.swapFree;
    }
    return static_cast<int64_t>(std::min(free, maxI64));
}

// Walks the text in place, line by line: "VmSize:  2048 kB" with key "VmSize" gives 2048 * 1024 =
// 2097152. The unit is taken to be kB without being read.
uint64_t ProcKiloBytesField(const char* text, const char* key)
{
    if (text == nullptr || key == nullptr)
        return 0;
    const size_t keyLen = std::strlen(key);
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const size_t len = end ? static_cast<size_t>(end - line) : std::strlen(line);
        // The colon test refuses a longer field name that merely starts with key, and len > keyLen
        // keeps that look inside the line.
        if (len > keyLen && std::strncmp(line, key, keyLen) == 0 && line[keyLen] == ':') {
            const char* p = line + keyLen + 1;
            const char* stop = line + len;
            while (p < stop && (*p == ' ' || *p == '\t'))
                ++p;
            uint64_t v = 0;
            bool digits = false;
            while (p < stop && *p >= '0' && *p <= '9') {
                const uint64_t d = static_cast<uint64_t>(*p - '0');
                if (v > (UINT64_MAX - d) / 10 / 1024)
                    return 0;
                v = v * 10 + d;
                digits = true;
                ++p;
            }
            return digits ? v * 1024 : 0;
        }
        if (!end)
            break;
        line = end + 1;
    }
    return 0;
}

namespace {

// Reads until fread returns nothing, because files under /proc report no useful size. A file that
// cannot be opened gives empty text, which ProcKiloBytesField turns into 0.
std::string ReadProcText(const char* path)
{
    std::string text;
    if (FILE* f = std::fopen(path, "re")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20))
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

std::atomic<int64_t (*)()> g_availableSource{nullptr};

} // namespace

TVirtualMemoryStatus ReadVirtualMemoryStatus()
{
    TVirtualMemoryStatus s;
    struct rlimit lim {};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        s.addressSpaceLimited = true;
        s.addressSpaceLimit = static_cast<uint64_t>(lim.rlim_cur);
    }
    const std::string status = ReadProcText("/proc/self/status");
    s.virtualSize = ProcKiloBytesField(status.c_str(), "VmSize");
    const std::string meminfo = ReadProcText("/proc/meminfo");
    s.memAvailable = ProcKiloBytesField(meminfo.c_str(), "MemAvailable");
    s.swapFree = ProcKiloBytesField(meminfo.c_str(), "SwapFree");
    return s;
}

int64_t GetAvailableVirtualMemory()
{
    // Loaded once into a local, so the null test and the call use the same pointer.
    if (int64_t (*source)() = g_availableSource.load())
        return source();
    return AvailableVirtualMemory(ReadVirtualMemoryStatus());
}

void SetAvailableVirtualMemorySource(int64_t (*source)()) { g_availableSource.store(source); }
