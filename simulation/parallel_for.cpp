#include "simulation/parallel_for.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace plexa::detail {

void ParallelFor(int64_t count, int64_t minimumCount, const std::function<void(int64_t, int64_t)>& work) {
  const int64_t threads = std::max<int64_t>(1, std::thread::hardware_concurrency());
  if (count < minimumCount || threads == 1) {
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
