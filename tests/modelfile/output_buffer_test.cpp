/*
 * Checks OutputBuffer against text built without it: snprintf output for numbers, literals for
 * integers, and a string grown in step with the writes for files. A buffer constructed without a
 * file is judged by Contents(), one constructed over a FILE by what the file or pipe delivers. In
 * those round trips the buffer is flushed and destroyed before the stream is rewound or closed,
 * and Flush() is called explicitly because its result tells whether the writes succeeded.
 */
#include "modelfile/output_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

namespace plexa {
namespace {

// The longest text here is the largest double under %.16lf: 309 digits, a point and 16 decimals,
// 326 characters. snprintf would silently cut anything beyond 511.
std::string Printf(const char* pattern, double value) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

TEST(OutputBufferTest, NumbersMatchPrintf) {
  // %.16lg turns to exponent form at 1e16, so 1e15 and 1e16 lie on either side of the switch. At
  // one decimal, 0.25 is an exact tie and rounds to the even 0.2, while 0.05 is stored slightly
  // high and gives 0.1.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.5,
                           0.1,
                           1.0 / 3.0,
                           123456.789,
                           1234567.0,
                           1e-5,
                           1e15,
                           999999999999999.0,
                           -123456789012345.0,
                           999999999999999.5,
                           1e16,
                           1e17,
                           9.999999949999999e22,
                           5e-324,
                           std::numeric_limits<double>::max(),
                           0.05,
                           0.25,
                           2.5,
                           -0.95,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()};
  for (const double value : values) {
    OutputBuffer out;
    out.Exponent(value).Char('|').General16(value).Char('|').Fixed16(value).Char('|').Fixed1(value);
    EXPECT_EQ(out.Contents(), Printf("%le", value) + "|" + Printf("%.16lg", value) + "|" +
                                  Printf("%.16lf", value) + "|" + Printf("%.1lf", value));
  }
}

TEST(OutputBufferTest, IntegersAndText) {
  OutputBuffer out;
  out.Text("Points=").Int(-2147483648LL).Char('\n').Text("Lines=").Unsigned(4294967295u).Text("\n");
  EXPECT_EQ(out.Contents(), "Points=-2147483648\nLines=4294967295\n");
}

TEST(OutputBufferTest, WritesThroughASmallBufferToAFile) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    // A line is 19 bytes, 6 for the key, 12 for the number and the newline, so even one line
    // overruns the 16-byte buffer.
    OutputBuffer out(file, 16);
    for (int i = 0; i < 100; ++i) {
      out.Text("Value=").Exponent(i * 0.5).Text("\n");
      expected += Printf("Value=%le\n", i * 0.5);
    }
    EXPECT_TRUE(out.Flush());
  }
  std::rewind(file);
  std::string written;
  char chunk[256];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) written.append(chunk, n);
  std::fclose(file);
  EXPECT_EQ(written, expected);
}

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string written;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) written.append(chunk, n);
  return written;
}

// A regular file takes the aligned stretches directly and the rest through
// the page cache; the bytes must come out whole and in order around every
// boundary, also when the file did not start at an aligned position.
TEST(OutputBufferTest, AlignedAndUnalignedStretchesReachAFileInOrder) {
  const std::string piece = "Subs0=12345\n";
  for (const bool unalignedStart : {false, true}) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                                    std::size_t{3 * 4096 + 5}, std::size_t{(1 << 20) + 3}, std::size_t{5 << 20}}) {
      std::FILE* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      std::string expected = unalignedStart ? "Version=1\n" : "";
      // These 10 bytes may still sit in the stream's own buffer when OutputBuffer takes over, yet
      // they must come first in the file.
      std::fputs(expected.c_str(), file);
      {
        OutputBuffer out(file, 64 * 1024);
        std::string text;
        while (text.size() < bytes) text += piece;
        text.resize(bytes);
        // Pieces of every size: short ones, and one longer than the buffer.
        const std::size_t half = text.size() / 2;
        // The first half goes in 12-byte pieces with the last one clipped: for 4097 bytes, half is
        // 2048, made of 170 pieces and 8 bytes. The rest follows in one call.
        for (std::size_t at = 0; at < half; at += piece.size()) out.Text(text.substr(at, std::min(piece.size(), half - at)));
        out.Text(text.substr(half));
        expected += text;
        EXPECT_TRUE(out.Flush());
      }
      EXPECT_EQ(ReadBack(file), expected) << bytes << " bytes, unaligned start " << unalignedStart;
      std::fclose(file);
    }
  }
}

// Past some tens of megabytes the buffer asks the kernel to start writing
// to the disk; a pipe cannot, and the output must go on as if nothing
// happened.
TEST(OutputBufferTest, LargeOutputArrivesWholeInAFileAndThroughAPipe) {
  const std::string line = "Param0=0.5\n";
  const int lines = 5'000'000;
  const std::size_t expectedBytes = line.size() * lines;
  auto writeAll = [&](std::FILE* file) {
    OutputBuffer out(file);
    for (int i = 0; i < lines; ++i) out.Text(line);
    return out.Flush();
  };

  std::FILE* regular = std::tmpfile();
  ASSERT_NE(regular, nullptr);
  EXPECT_TRUE(writeAll(regular));
  EXPECT_EQ(std::ftell(regular), static_cast<long>(expectedBytes));
  std::fclose(regular);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::size_t received = 0;
  bool allLines = true;
  // The reader needs its own thread because a pipe holds far less than these 55,000,000 bytes; a
  // writer with nobody reading would block forever.
  std::thread reader([&] {
    std::FILE* in = ::fdopen(ends[0], "rb");
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
      // received still holds the count before this chunk, so the index stays right even when a
      // chunk ends in the middle of a line.
      for (std::size_t i = 0; i < n; ++i) allLines = allLines && chunk[i] == line[(received + i) % line.size()];
      received += n;
    }
    std::fclose(in);
  });
  std::FILE* pipeEnd = ::fdopen(ends[1], "wb");
  EXPECT_TRUE(writeAll(pipeEnd));
  // Closing the write end gives the reader its end of file; joining first would wait forever.
  // After the join, received and allLines can be read without a lock.
  std::fclose(pipeEnd);
  reader.join();
  EXPECT_EQ(received, expectedBytes);
  EXPECT_TRUE(allLines);
}

TEST(OutputBufferTest, AFailingWriteIsReportedWithItsCause) {
  std::FILE* file = std::fopen("/dev/full", "wb");
  if (file == nullptr) GTEST_SKIP() << "no /dev/full";
  OutputBuffer out(file, 8);
  // These 25 bytes exceed the 8-byte buffer, so a write can already fail inside Text; Flush must
  // still report it.
  out.Text("Title=a long enough line\n");
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Cause(), FileErrorCause::diskFull);
  std::fclose(file);
}

}  // namespace
}  // namespace plexa
