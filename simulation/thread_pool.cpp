/*
 * Shares the chunks of one loop between the caller and the workers. Run publishes the loop's
 * fields, then raises the generation; the threads draw chunks from a common counter, and each
 * worker counts itself out in workersBusy_. Run waits for that count to reach 0, so the next loop
 * cannot overwrite fields a worker still reads.
 */
#include "simulation/thread_pool.h"

#include <algorithm>

namespace plexa {
namespace {

// How often a thread polls before it sleeps: a solver step hands out loops
// a few microseconds apart, and waking a sleeping thread costs about as
// much as a short loop itself.
constexpr int kPolls = 20000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

ThreadPool::ThreadPool(int threadCount) {
  workers_.reserve(static_cast<std::size_t>(std::max(0, threadCount - 1)));
  try {
    for (int thread = 1; thread < threadCount; ++thread) workers_.emplace_back([this, thread] { WorkerLoop(thread); });
  } catch (...) {
    // The destructor does not run when the constructor throws, and destroying a joinable
    // std::thread would terminate the program.
    Stop();
    throw;
  }
}

ThreadPool::~ThreadPool() { Stop(); }

void ThreadPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

void ThreadPool::Run(int64_t chunkCount, Invoke invoke, void* context) {
  if (chunkCount <= 0) return;
  if (chunkCount == 1 || workers_.empty()) {
    for (int64_t chunk = 0; chunk < chunkCount; ++chunk) invoke(context, chunk, 0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    chunkCount_ = chunkCount;
    invoke_ = invoke;
    context_ = context;
    failure_ = nullptr;
    nextChunk_.store(0, std::memory_order_relaxed);
    workersBusy_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  TakeChunks(0);
  for (int poll = 0; poll < kPolls && workersBusy_.load(std::memory_order_acquire) > 0; ++poll) Pause();
  if (workersBusy_.load(std::memory_order_acquire) > 0) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return workersBusy_.load(std::memory_order_acquire) == 0; });
  }
  if (failure_) std::rethrow_exception(failure_);
}

void ThreadPool::TakeChunks(int thread) {
  for (;;) {
    // The atomic add alone makes each draw unique. The counter overshoots: 10 chunks and 4 threads
    // leave it at 14.
    const int64_t chunk = nextChunk_.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunkCount_) return;
    try {
      invoke_(context_, chunk, thread);
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
}

void ThreadPool::WorkerLoop(int thread) {
  // Matches the initial generation, so a worker that starts late still joins the first loop.
  uint64_t seen = 0;
  for (;;) {
    for (int poll = 0; poll < kPolls && generation_.load(std::memory_order_acquire) == seen; ++poll) Pause();
    if (generation_.load(std::memory_order_acquire) == seen) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_.load(std::memory_order_acquire) != seen; });
      if (stopping_) return;
    }
    // The loop's fields were written before the generation moved on.
    seen = generation_.load(std::memory_order_acquire);
    TakeChunks(thread);
    if (workersBusy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Taking the lock keeps the notification from falling between the caller's check of
      // workersBusy_ and its sleep, where it would be lost.
      std::lock_guard lock(mutex_);
      finished_.notify_one();
    }
  }
}

}  // namespace plexa
