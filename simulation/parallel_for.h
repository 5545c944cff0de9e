#pragma once

#include <cstdint>
#include <functional>

namespace plexa::detail {

// The number of hardware threads, looked up once.
int HardwareThreads();

// Runs work(begin, end) over [0, count) split into one contiguous chunk per
// hardware thread, the calling thread taking the first. Below minimumCount
// the whole range runs on the calling thread: starting a thread costs tens
// of microseconds, more than a small model's whole loop.
void ParallelFor(int64_t count, int64_t minimumCount, const std::function<void(int64_t, int64_t)>& work);

}  // namespace plexa::detail
