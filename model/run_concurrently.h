#pragma once

#include <cstdint>
#include <functional>

namespace plexa {

// Runs first on this thread and second on another at the same time and
// returns when both are done. An exception from either reaches the caller
// (first's when both throw). Without a second thread to be had, they run
// one after the other.
void RunConcurrently(const std::function<void()>& first, const std::function<void()>& second);

// Calls work(first, end) for the lower and the upper half of 0 to count-1,
// concurrently.
void SplitInHalves(int64_t count, const std::function<void(int64_t first, int64_t end)>& work);

}  // namespace plexa
