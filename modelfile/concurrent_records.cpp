#include "modelfile/concurrent_records.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>

#include "model/run_concurrently.h"
#include "modelfile/output_buffer.h"

namespace plexa {
namespace {

// A block of steps is about a megabyte of text: large enough that handing
// it over costs nothing, small enough that the blocks in flight stay small.
constexpr int64_t kRecordsPerBlock = 4096;
// Formatted blocks waiting to be written, at most.
constexpr int64_t kSlots = 4;

// Block b is formatted into slot b % kSlots, which is free once block
// b - kSlots has been written. The writing thread also formats whenever the
// next block to write is not ready yet.
class OrderedBlocks {
 public:
  OrderedBlocks(OutputBuffer& out, int64_t count, const RecordRangeWriter& writeRange)
      : out_(out),
        count_(count),
        blockCount_((count + kRecordsPerBlock - 1) / kRecordsPerBlock),
        writeRange_(writeRange) {}

  // Either thread stops the other when it fails: each could otherwise
  // wait forever for a block or a slot. The writing thread also stops the
  // other when it is done.
  void Run() {
    RunConcurrently(
        [this] {
          StoppingOnFailure([this] { WriteBlocks(); });
          Stop();
        },
        [this] { StoppingOnFailure([this] { FormatBlocks(); }); });
  }

 private:
  // With the lock held: the next block that may be formatted, or -1.
  int64_t ClaimBlock() {
    if (stop_ || nextToClaim_ >= blockCount_ || nextToClaim_ >= nextToWrite_ + kSlots) return -1;
    return nextToClaim_++;
  }

  // Formats block b without the lock and marks it ready.
  void Format(int64_t block, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    OutputBuffer& slot = slots_[block % kSlots];
    const int64_t first = block * kRecordsPerBlock;
    writeRange_(slot, first, std::min(first + kRecordsPerBlock, count_));
    lock.lock();
    ready_[block % kSlots] = true;
    changed_.notify_all();
  }

  void FormatBlocks() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const int64_t block = ClaimBlock();
      if (block >= 0) {
        Format(block, lock);
      } else if (nextToClaim_ >= blockCount_) {
        return;
      } else {
        changed_.wait(lock);
      }
    }
  }

  void WriteBlocks() {
    std::unique_lock lock(mutex_);
    while (!stop_ && nextToWrite_ < blockCount_) {
      const int64_t slot = nextToWrite_ % kSlots;
      if (ready_[slot]) {
        lock.unlock();
        out_.Block(slots_[slot].Contents());
        slots_[slot].Clear();
        lock.lock();
        ready_[slot] = false;
        ++nextToWrite_;
        if (out_.Failed()) stop_ = true;
        changed_.notify_all();
      } else if (const int64_t block = ClaimBlock(); block >= 0) {
        Format(block, lock);
      } else {
        changed_.wait(lock);
      }
    }
  }

  template <typename Work>
  void StoppingOnFailure(Work work) {
    try {
      work();
    } catch (...) {
      Stop();
      throw;
    }
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

  OutputBuffer& out_;
  const int64_t count_;
  const int64_t blockCount_;
  const RecordRangeWriter& writeRange_;
  std::array<OutputBuffer, kSlots> slots_;
  std::array<bool, kSlots> ready_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t nextToClaim_ = 0;
  int64_t nextToWrite_ = 0;
  bool stop_ = false;
};

}  // namespace

void WriteRecordsConcurrently(OutputBuffer& out, int64_t count, const RecordRangeWriter& writeRange) {
  if (count < 2 * kRecordsPerBlock) {
    writeRange(out, 0, count);
    return;
  }
  OrderedBlocks(out, count, writeRange).Run();
}

}  // namespace plexa
