#pragma once

#include <cstdint>

namespace plexa {

// The number of threads the process can run at once: the CPUs of its
// affinity mask, lowered to the CPU quota of its control group where one is
// set (a quota of 1.5 CPUs gives 2). The machine's count of hardware threads
// is not it: a process pinned to 2 of 15 CPUs that starts 15 threads only
// makes them wait for each other. Never below 1.
int UsableThreads();

// The threads a run over a model of that many steps and metabolites can
// use: its loops are shared out in chunks of thousands of entries, so a
// model of fewer has one chunk per loop, and further threads would only be
// started and stopped (a fit or a scan runs thousands of such models).
// UsableThreads() at most, and never below 1.
int ThreadsForModel(int64_t steps, int64_t metabolites);

// The same rule from its inputs, for the tests: cpusInMask from the
// affinity mask, quota and period from the control group's cpu.max
// ("200000 100000"; a quota of 0 or below is none).
int UsableThreadsFrom(int cpusInMask, long long quota, long long period);

}  // namespace plexa
