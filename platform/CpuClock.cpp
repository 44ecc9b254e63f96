#include "platform/CpuClock.h"

#include <chrono>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define VLT_HAVE_TSC 1
#endif

int CpuSpeedFromTicks(uint64_t ticksOver500ms)
{
    const auto low = static_cast<uint32_t>(ticksOver500ms);
    return static_cast<int>(std::lround(static_cast<double>(low) / 500000.0));
}

int MeasureCpuSpeed()
{
#ifdef VLT_HAVE_TSC
    // Raise the thread as far as an ordinary user may (real-time classes need privileges;
    // a refused request leaves the priority as it was) and restore it afterwards.
    int policy = 0;
    sched_param saved{};
    const bool havePolicy = pthread_getschedparam(pthread_self(), &policy, &saved) == 0;
    sched_param top{};
    top.sched_priority = sched_get_priority_max(SCHED_FIFO);
    const bool raised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &top) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const uint64_t t0 = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t t1 = __rdtsc();
    if (raised && havePolicy)
        pthread_setschedparam(pthread_self(), policy, &saved);
    return CpuSpeedFromTicks(t1 - t0);
#else
    return 0;
#endif
}
