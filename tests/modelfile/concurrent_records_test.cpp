/*
 * Compares what WriteRecordsConcurrently produces with the output of one plain loop, in memory and
 * through a file, and checks how a full device and a throwing callback end the call. The callback
 * gets a buffer and a half-open range of record numbers, so WriteNumbered serves both the
 * concurrent call and the sequential reference.
 */
#include "modelfile/concurrent_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "modelfile/output_buffer.h"

namespace plexa {
namespace {

// Records of different lengths, so that a block handed over out of order or
// twice shows in the bytes.
void WriteNumbered(OutputBuffer& out, int64_t first, int64_t end) {
  for (int64_t i = first; i < end; ++i) out.Text("Record=").Int(i).Text(i % 3 == 0 ? " long\n" : "\n");
}

std::string Sequential(int64_t count) {
  OutputBuffer out;
  WriteNumbered(out, 0, count);
  return std::string(out.Contents());
}

TEST(ConcurrentRecordsTest, BytesAreThoseOfOneLoop) {
  // 8191 to 8193 step across a power of two, and neither 40000 nor 100003 is a multiple of 8192,
  // so an uneven tail is covered too.
  for (const int64_t count : {0, 1, 8191, 8192, 8193, 40000, 100003}) {
    OutputBuffer out;
    WriteRecordsConcurrently(out, count, WriteNumbered);
    EXPECT_EQ(out.Contents(), Sequential(count)) << count << " records";
  }
}

// A file-backed buffer writes the formatted blocks past its own buffer, so
// the text buffered before them must still come first.
TEST(ConcurrentRecordsTest, BlocksReachAFileInOrderAfterWhatWasBuffered) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The inner scope ends the buffer's life before the file is rewound and read back.
    OutputBuffer out(file, 4096);
    out.Text("[header]\n");
    WriteRecordsConcurrently(out, 40000, WriteNumbered);
    out.Text("[footer]\n");
    ASSERT_TRUE(out.Flush());
  }
  std::rewind(file);
  std::string written;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) written.append(chunk, n);
  std::fclose(file);
  EXPECT_EQ(written, "[header]\n" + Sequential(40000) + "[footer]\n");
}

TEST(ConcurrentRecordsTest, AFailedWriteStopsTheFormatting) {
  // Writes to /dev/full fail with ENOSPC, which gives the diskFull cause expected below.
  std::FILE* file = std::fopen("/dev/full", "wb");
  if (file == nullptr) GTEST_SKIP() << "no /dev/full";
  OutputBuffer out(file, 4096);
  // Atomic because the callback may run on more than one thread.
  std::atomic<int64_t> formatted = 0;
  WriteRecordsConcurrently(out, 10'000'000, [&formatted](OutputBuffer& block, int64_t first, int64_t end) {
    WriteNumbered(block, first, end);
    formatted += end - first;
  });
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Cause(), FileErrorCause::diskFull);
  // A tenth of the records is the limit, which leaves room for blocks already being formatted when
  // the write fails.
  EXPECT_LT(formatted, 1'000'000);
  std::fclose(file);
}

TEST(ConcurrentRecordsTest, AnExceptionFromEitherThreadReachesTheCaller) {
  // The first record, one further on and the very last, so the exception arises in different
  // ranges.
  for (const int64_t failing : {0, 5000, 99999}) {
    OutputBuffer out;
    auto writeOrThrow = [failing](OutputBuffer& block, int64_t first, int64_t end) {
      if (failing >= first && failing < end) throw std::runtime_error("record " + std::to_string(failing));
      WriteNumbered(block, first, end);
    };
    EXPECT_THROW(WriteRecordsConcurrently(out, 100000, writeOrThrow), std::runtime_error) << failing;
  }
}

}  // namespace
}  // namespace plexa
