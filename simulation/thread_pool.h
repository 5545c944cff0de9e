#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace plexa {

// A fixed set of threads, started once per run, that share out the chunks
// of one loop at a time: the rates, the derivatives, the preconditioner's
// blocks and the vector operations. The caller's thread takes chunks too.
//
// Which thread runs a chunk is not fixed, so a result must depend on the
// chunks alone: each chunk writes only its own part of the output, and a
// sum is formed per chunk and the chunks' sums added in their order by the
// caller (ForEachRange with a fixed chunk size does that). Then a run gives
// the same bits for any number of threads.
class ThreadPool {
 public:
  // Starts threadCount - 1 threads. Throws std::system_error when one
  // cannot be started (the threads already started are ended first).
  explicit ThreadPool(int threadCount);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int ThreadCount() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(chunk, thread) for every chunk in [0, chunkCount) and returns
  // when all are done; thread is 0 for the caller and 1 .. ThreadCount()-1
  // for the others, for scratch space of one thread. The first exception a
  // task throws is thrown here, after every chunk has ended.
  template <typename Task>
  void ForEachChunk(int64_t chunkCount, Task&& task) {
    auto invoke = [](void* context, int64_t chunk, int thread) { (*static_cast<Task*>(context))(chunk, thread); };
    Run(chunkCount, invoke, &task);
  }

  // Calls work(begin, end, thread) for [0, count) in chunks of chunkSize.
  template <typename Work>
  void ForEachRange(int64_t count, int64_t chunkSize, Work&& work) {
    const int64_t chunks = (count + chunkSize - 1) / chunkSize;
    ForEachChunk(chunks, [&](int64_t chunk, int thread) {
      const int64_t begin = chunk * chunkSize;
      work(begin, std::min(count, begin + chunkSize), thread);
    });
  }

 private:
  using Invoke = void (*)(void*, int64_t, int);

  void Run(int64_t chunkCount, Invoke invoke, void* context);
  // Ends and joins the threads.
  void Stop();
  void TakeChunks(int thread);
  void WorkerLoop(int thread);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  // Raised by one for every loop handed out; a worker runs a loop when it
  // sees a generation it has not run.
  std::atomic<uint64_t> generation_{0};
  std::atomic<int64_t> nextChunk_{0};
  std::atomic<int> workersBusy_{0};
  int64_t chunkCount_ = 0;
  Invoke invoke_ = nullptr;
  void* context_ = nullptr;
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace plexa
