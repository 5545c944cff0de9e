#include "simulation/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "simulation/usable_threads.h"

namespace plexa {
namespace {

TEST(ThreadPoolTest, RunsEveryChunkOnceOnAnyNumberOfThreads) {
  for (const int threads : {1, 2, 5}) {
    ThreadPool pool(threads);
    EXPECT_EQ(pool.ThreadCount(), threads);
    // Many loops in a row: a thread that missed a loop's start or ran one
    // twice shows in the counts.
    for (int loop = 0; loop < 200; ++loop) {
      std::vector<std::atomic<int>> runs(37);
      std::atomic<int> badThread{0};
      pool.ForEachChunk(37, [&](int64_t chunk, int thread) {
        ++runs[chunk];
        if (thread < 0 || thread >= threads) ++badThread;
      });
      for (const auto& count : runs) ASSERT_EQ(count.load(), 1) << threads << " threads, loop " << loop;
      ASSERT_EQ(badThread.load(), 0);
    }
  }
}

TEST(ThreadPoolTest, RangesCoverTheCountInFixedChunks) {
  ThreadPool pool(3);
  std::vector<int> seen(1000, 0);
  pool.ForEachRange(1000, 64, [&](int64_t begin, int64_t end, int) {
    EXPECT_EQ(begin % 64, 0);
    EXPECT_TRUE(end - begin == 64 || end == 1000);
    for (int64_t i = begin; i < end; ++i) ++seen[i];
  });
  EXPECT_EQ(seen, std::vector<int>(1000, 1));
}

// A task that runs out of memory in another thread ends the loop with that
// exception in the caller, and the pool serves the next loop.
TEST(ThreadPoolTest, ExceptionOfATaskReachesTheCaller) {
  ThreadPool pool(2);
  EXPECT_THROW(pool.ForEachChunk(64,
                                 [](int64_t chunk, int) {
                                   if (chunk == 40) throw std::bad_alloc();
                                 }),
               std::bad_alloc);
  std::atomic<int> runs{0};
  pool.ForEachChunk(64, [&](int64_t, int) { ++runs; });
  EXPECT_EQ(runs.load(), 64);
}

TEST(UsableThreadsTest, AffinityMaskLoweredByTheQuota) {
  struct Case {
    int mask;
    long long quota;
    long long period;
    int expected;
  };
  for (const Case c : {Case{15, -1, 100000, 15}, Case{2, -1, 100000, 2}, Case{15, 200000, 100000, 2},
                       Case{15, 150000, 100000, 2}, Case{15, 50000, 100000, 1}, Case{2, 800000, 100000, 2},
                       Case{0, -1, 0, 1}}) {
    EXPECT_EQ(UsableThreadsFrom(c.mask, c.quota, c.period), c.expected)
        << c.mask << " CPUs, quota " << c.quota << "/" << c.period;
  }
  EXPECT_GE(UsableThreads(), 1);
}

// A model with one chunk per loop gets one thread; a larger one a thread
// per chunk, up to what the process can use.
TEST(UsableThreadsTest, SmallModelsRunOnOneThread) {
  EXPECT_EQ(ThreadsForModel(0, 0), 1);
  EXPECT_EQ(ThreadsForModel(3000, 2047), 1);
  EXPECT_EQ(ThreadsForModel(4097, 10), std::min(2, UsableThreads()));
  EXPECT_EQ(ThreadsForModel(1 << 24, 1 << 23), UsableThreads());
}

}  // namespace
}  // namespace plexa
