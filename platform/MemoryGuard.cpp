#include "platform/MemoryGuard.h"

#include "platform/MessageReporter.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VLT_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VLT_SANITIZER_HEAP 1
#endif
#endif
#ifdef VLT_SANITIZER_HEAP
// Provided by the sanitizer runtime (declared here: its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
std::atomic<uint64_t> g_limit{DefaultMemoryLimitBytes};
}

uint64_t GetMemoryInUse()
{
#if defined(VLT_SANITIZER_HEAP)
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
