#pragma once
// The processor clock the engines read (MHz), measured once at start-up.
#include <cstdint>

// MHz from a cycle-counter difference over 500 ms: the lower 32 bits of the difference
// divided by 500000, rounded.
int CpuSpeedFromTicks(uint64_t ticksOver500ms);

// Reads the processor's cycle counter before and after a 500 ms sleep (at the highest
// thread priority the process may take, restored afterwards) and returns the clock in MHz.
// Without a cycle counter the result is 0. Blocks the calling thread for about 510 ms.
int MeasureCpuSpeed();
