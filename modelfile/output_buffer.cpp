#include "modelfile/output_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <new>
#include <utility>

#include "modelfile/direct_writes.h"

namespace plexa {

namespace {

constexpr std::align_val_t kAlignment{kDirectWriteAlignment};

}  // namespace

void OutputBuffer::AlignedDelete::operator()(char* bytes) const { ::operator delete[](bytes, kAlignment); }

OutputBuffer::AlignedBytes OutputBuffer::Allocate(std::size_t bytes) {
  return AlignedBytes(static_cast<char*>(::operator new[](bytes, kAlignment)));
}

OutputBuffer::OutputBuffer() : data_(Allocate(4096)), capacity_(4096) {}

// A buffer that cannot hold two aligned stretches would write one at a
// time, which gains nothing.
OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity)
    : file_(file), data_(Allocate(capacity)), capacity_(capacity) {
  if (capacity >= 2 * kDirectWriteAlignment) directFd_ = StartDirectWrites(file);
}

OutputBuffer::~OutputBuffer() {
  if (file_ != nullptr) Flush();
}

OutputBuffer& OutputBuffer::Overflow(std::string_view text) {
  if (Failed()) return *this;
  if (directFd_ >= 0) return OverflowDirectly(text);
  if (file_ == nullptr) {
    Grow(size_ + text.size());
  } else {
    WriteOut();
    if (Failed()) return *this;
    // A piece as large as the buffer gains nothing from a copy.
    if (text.size() >= capacity_) {
      WriteToFile(text);
      return *this;
    }
  }
  std::memcpy(data_.get() + size_, text.data(), text.size());
  size_ += text.size();
  return *this;
}

// Fills the buffer and writes its aligned part, until the text is in.
OutputBuffer& OutputBuffer::OverflowDirectly(std::string_view text) {
  while (!text.empty() && !Failed()) {
    const std::size_t piece = std::min(text.size(), capacity_ - size_);
    std::memcpy(data_.get() + size_, text.data(), piece);
    size_ += piece;
    text.remove_prefix(piece);
    if (size_ == capacity_) WriteOut();
  }
  return *this;
}

OutputBuffer& OutputBuffer::Block(std::string_view text) {
  if (file_ == nullptr || directFd_ >= 0 || text.size() < capacity_ / 4) return Text(text);
  WriteOut();
  if (!Failed()) WriteToFile(text);
  return *this;
}

void OutputBuffer::Grow(std::size_t needed) {
  const std::size_t capacity = std::max({needed, 2 * capacity_, std::size_t{4096}});
  AlignedBytes grown = Allocate(capacity);
  std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

// std::to_chars with a format and a precision produces what printf produces
// with the matching conversion in the C locale ("inf", "nan" and "-nan"
// included).
OutputBuffer& OutputBuffer::Exponent(double value) {
  FormatDouble(value, (std::chars_format::scientific), 6);
  return *this;
}

OutputBuffer& OutputBuffer::General16(double value) {
  // Whole numbers below 10^15 come out as their digits, and they are most
  // of the values of a model (fluxes, unit concentrations and constants).
  if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
    return Int(static_cast<int64_t>(value));
  }
  FormatDouble(value, (std::chars_format::general), 16);
  return *this;
}

OutputBuffer& OutputBuffer::Fixed16(double value) {
  FormatDouble(value, (std::chars_format::fixed), 16);
  return *this;
}

OutputBuffer& OutputBuffer::Fixed1(double value) {
  FormatDouble(value, (std::chars_format::fixed), 1);
  return *this;
}

void OutputBuffer::FormatDouble(double value, std::chars_format format, int precision) {
  // The largest double in fixed form has 309 digits before the point.
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, format, precision);
  Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

bool OutputBuffer::Flush() {
  if (file_ == nullptr) return !Failed();
  if (directFd_ >= 0) {
    WriteAlignedPart();
    StopWritingDirectly();
  }
  WriteOut();
  if (!Failed() && std::fflush(file_) != 0) Fail(errno);
  return !Failed();
}

void OutputBuffer::WriteOut() {
  if (Failed() || size_ == 0) return;
  if (directFd_ >= 0) {
    WriteAlignedPart();
    return;
  }
  WriteToFile({data_.get(), size_});
  size_ = 0;
}

// The unaligned rest moves to the front of the buffer, to go out with what
// follows it.
void OutputBuffer::WriteAlignedPart() {
  const std::size_t aligned = size_ / kDirectWriteAlignment * kDirectWriteAlignment;
  if (Failed() || aligned == 0) return;
  WriteDirectly({data_.get(), aligned});
  if (Failed()) return;
  std::memmove(data_.get(), data_.get() + aligned, size_ - aligned);
  size_ -= aligned;
}

// A file system may refuse a direct write even where it let the descriptor
// switch, and a write may stop short at an unaligned length; either way the
// rest goes through the page cache.
void OutputBuffer::WriteDirectly(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(directFd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EINVAL) {
      Fail(errno);
      return;
    }
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    if (written <= 0 || written % static_cast<ssize_t>(kDirectWriteAlignment) != 0) {
      StopWritingDirectly();
      if (!bytes.empty()) WriteToFile(bytes);
      return;
    }
  }
}

void OutputBuffer::StopWritingDirectly() {
  StopDirectWrites(directFd_);
  directFd_ = -1;
}

void OutputBuffer::WriteToFile(std::string_view bytes) {
  errno = 0;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  if (written != bytes.size()) {
    Fail(errno);
    return;
  }
  unsentToDisk_ += written;
  if (unsentToDisk_ >= kWritebackBytes) StartWriteback();
}

// The pages written so far start their way to the disk while the rest is
// formatted, so that the final flush to the disk waits only for the last
// ones. Only a regular file can do this; anything else ends the attempts.
void OutputBuffer::StartWriteback() {
  unsentToDisk_ = 0;
  if (!writebackPossible_) return;
  if (std::fflush(file_) != 0) {
    Fail(errno);
    return;
  }
  writebackPossible_ = sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
}

// A descriptor shared with others (standard output) must not keep the
// direct mode after a failed save.
void OutputBuffer::Fail(int errorNumber) {
  if (directFd_ >= 0) StopWritingDirectly();
  errorNumber_ = errorNumber;
  cause_ = FileErrorCauseOf(errorNumber);
  if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace plexa
