#pragma once

namespace plexa {

// The number of threads the process can run at once: the CPUs of its
// affinity mask, lowered to the CPU quota of its control group where one is
// set (a quota of 1.5 CPUs gives 2). The machine's count of hardware threads
// is not it: a process pinned to 2 of 15 CPUs that starts 15 threads only
// makes them wait for each other. Never below 1.
int UsableThreads();

// The same rule from its inputs, for the tests: cpusInMask from the
// affinity mask, quota and period from the control group's cpu.max
// ("200000 100000"; a quota of 0 or below is none).
int UsableThreadsFrom(int cpusInMask, long long quota, long long period);

}  // namespace plexa
