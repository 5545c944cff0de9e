#include "modelfile/output_buffer.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <utility>

namespace plexa {

OutputBuffer::OutputBuffer() : data_(new char[4096]), capacity_(4096) {}

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity)
    : file_(file), data_(new char[capacity]), capacity_(capacity) {}

OutputBuffer::~OutputBuffer() {
  if (file_ != nullptr) Flush();
}

OutputBuffer& OutputBuffer::Overflow(std::string_view text) {
  if (Failed()) return *this;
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

OutputBuffer& OutputBuffer::Block(std::string_view text) {
  if (file_ == nullptr || text.size() < capacity_ / 4) return Text(text);
  WriteOut();
  if (!Failed()) WriteToFile(text);
  return *this;
}

void OutputBuffer::Grow(std::size_t needed) {
  const std::size_t capacity = std::max({needed, 2 * capacity_, std::size_t{4096}});
  std::unique_ptr<char[]> grown(new char[capacity]);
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
  WriteOut();
  if (!Failed() && std::fflush(file_) != 0) Fail(errno);
  return !Failed();
}

void OutputBuffer::WriteOut() {
  if (Failed() || size_ == 0) return;
  WriteToFile({data_.get(), size_});
  size_ = 0;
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

void OutputBuffer::Fail(int errorNumber) {
  errorNumber_ = errorNumber;
  cause_ = FileErrorCauseOf(errorNumber);
  if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace plexa
