#pragma once

// The writing side of the model file. Every line ends with a single LF (no
// CR is added); text values go out verbatim; numbers are formatted exactly
// like the printf patterns of the format, whatever the process locale:
//
//   Int       "%d"      signed decimal
//   Unsigned  "%u"      unsigned decimal
//   Exponent  "%le"     1.234568e+03: 7 significant digits, which is the
//                       stored precision of the values written this way
//   General16 "%.16lg"  up to 16 significant digits, trailing zeros dropped
//   Fixed16   "%.16lf"  16 digits after the point
//   Fixed1    "%.1lf"   1 digit after the point
//
//   out.Text("Volume=").Exponent(volume).Text("\n");
//
// Output collects in a large buffer. Given a file, the buffer goes to it
// whenever it fills and on Flush; without one everything stays in memory
// for Contents(). The first failing write is remembered (Failed, Cause,
// ErrorNumber) and everything after it is dropped.
//
// A model file is hundreds of millions of short pieces, so appending a piece
// that fits is inline: one comparison and one copy.
//
// A buffer at the start of a regular file writes its full aligned stretches
// directly to the device (direct_writes.h) and the rest, at Flush, through
// the page cache.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "modelfile/file_error.h"

namespace plexa {

class OutputBuffer {
 public:
  // Collects everything in memory.
  OutputBuffer();
  // Writes to file, which stays owned by the caller.
  explicit OutputBuffer(std::FILE* file, std::size_t capacity = 1 << 20);
  // Flushes what is left; a failure then goes unreported, so callers that
  // care call Flush first.
  ~OutputBuffer();

  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  OutputBuffer& Text(std::string_view text) {
    if (text.size() > capacity_ - size_) return Overflow(text);
    // An empty view may have no data at all, which memcpy must not be given.
    if (text.empty()) return *this;
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  // Appends a large piece formatted elsewhere. With a file written through
  // the page cache, what is buffered goes out first and then the piece
  // itself, instead of being copied into the buffer on its way.
  OutputBuffer& Block(std::string_view text);
  OutputBuffer& Char(char c) { return Text(std::string_view(&c, 1)); }
  OutputBuffer& Int(int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  OutputBuffer& Unsigned(uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  OutputBuffer& Exponent(double value);
  OutputBuffer& General16(double value);
  OutputBuffer& Fixed16(double value);
  OutputBuffer& Fixed1(double value);

  // Hands the buffered bytes to the file and flushes the file; returns
  // !Failed().
  bool Flush();

  bool Failed() const { return cause_ != FileErrorCause::none; }
  FileErrorCause Cause() const { return cause_; }
  // The errno of the failing write; 0 when the library gave none.
  int ErrorNumber() const { return errorNumber_; }

  // What has been written, for a buffer without a file.
  std::string_view Contents() const { return {data_.get(), size_}; }
  // Forgets the contents of a buffer without a file and keeps its memory.
  void Clear() { size_ = 0; }

 private:
  // Text that does not fit: to the file, or into a larger buffer.
  OutputBuffer& Overflow(std::string_view text);
  OutputBuffer& OverflowDirectly(std::string_view text);
  void Grow(std::size_t needed);
  void FormatDouble(double value, std::chars_format format, int precision);
  void WriteOut();
  void WriteToFile(std::string_view bytes);
  void StartWriteback();
  void Fail(int errorNumber);

  static constexpr std::size_t kWritebackBytes = std::size_t{32} << 20;

  struct AlignedDelete {
    void operator()(char* bytes) const;
  };
  using AlignedBytes = std::unique_ptr<char[], AlignedDelete>;
  static AlignedBytes Allocate(std::size_t bytes);

  void WriteAlignedPart();
  void WriteDirectly(std::string_view bytes);
  void StopWritingDirectly();

  std::FILE* file_ = nullptr;
  // The descriptor of file_ while it takes direct writes, else -1.
  int directFd_ = -1;
  // Never null; not initialised: only the first size_ bytes are ever read.
  // Aligned for direct writes.
  AlignedBytes data_;
  std::size_t size_ = 0;
  // 0 once a write failed, so that every later piece takes the slow path
  // and is dropped there.
  std::size_t capacity_ = 0;
  FileErrorCause cause_ = FileErrorCause::none;
  int errorNumber_ = 0;
  // Written to the file since the last start of a writeback.
  std::size_t unsentToDisk_ = 0;
  bool writebackPossible_ = true;
};

}  // namespace plexa
