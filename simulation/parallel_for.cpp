#include "simulation/parallel_for.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace plexa::detail {

int HardwareThreads() {
  // The C library reads the count from /sys on every call, which costs more
  // than a small model's whole right-hand side.
  static const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return threads;
}

void ParallelFor(int64_t count, int64_t minimumCount, const std::function<void(int64_t, int64_t)>& work) {
  if (count < minimumCount) {
    work(0, count);
    return;
  }
  const int64_t threads = HardwareThreads();
  if (threads == 1) {
    work(0, count);
    return;
  }
  const int64_t chunk = (count + threads - 1) / threads;
  std::vector<std::jthread> helpers;
  for (int64_t begin = chunk; begin < count; begin += chunk) {
    helpers.emplace_back([&work, begin, end = std::min(count, begin + chunk)] { work(begin, end); });
  }
  work(0, std::min(count, chunk));
}

}  // namespace plexa::detail
