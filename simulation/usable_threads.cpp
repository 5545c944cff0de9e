#include "simulation/usable_threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>

namespace plexa {
namespace {

int CpusInAffinityMask() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) != 0) return 1;
  return CPU_COUNT(&mask);
}

// The quota and period of cgroup v2's cpu.max, or of v1's two files; a
// quota of -1 when none is set or none can be read.
void CpuQuota(long long& quota, long long& period) {
  quota = -1;
  period = 100000;
  if (std::FILE* file = std::fopen("/sys/fs/cgroup/cpu.max", "r")) {
    long long q = -1, p = 0;
    // "max 100000" does not scan as a number: no quota.
    if (std::fscanf(file, "%lld %lld", &q, &p) == 2) {
      quota = q;
      period = p;
    }
    std::fclose(file);
    return;
  }
  std::FILE* quotaFile = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "r");
  std::FILE* periodFile = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_period_us", "r");
  long long q = -1, p = 0;
  if (quotaFile && periodFile && std::fscanf(quotaFile, "%lld", &q) == 1 && std::fscanf(periodFile, "%lld", &p) == 1) {
    quota = q;
    period = p;
  }
  if (quotaFile) std::fclose(quotaFile);
  if (periodFile) std::fclose(periodFile);
}

}  // namespace

int UsableThreadsFrom(int cpusInMask, long long quota, long long period) {
  int threads = std::max(1, cpusInMask);
  if (quota > 0 && period > 0) {
    const long long quotaThreads = (quota + period - 1) / period;
    threads = static_cast<int>(std::min<long long>(threads, quotaThreads));
  }
  return std::max(1, threads);
}

int UsableThreads() {
  long long quota = -1, period = 0;
  CpuQuota(quota, period);
  return UsableThreadsFrom(CpusInAffinityMask(), quota, period);
}

int ThreadsForModel(int64_t steps, int64_t metabolites) {
  // The smallest chunk of the loops (the rates'); a larger one only gives
  // fewer chunks.
  constexpr int64_t kSmallestChunk = 1 << 12;
  const int64_t chunks = (std::max(steps, metabolites) + kSmallestChunk - 1) / kSmallestChunk;
  return static_cast<int>(std::clamp<int64_t>(chunks, 1, UsableThreads()));
}

}  // namespace plexa
