#include "modelfile/output_buffer.h"

#include <cerrno>
#include <charconv>

namespace plexa {

OutputBuffer::OutputBuffer() = default;

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity) : file_(file), capacity_(capacity) {
  buffer_.reserve(capacity_);
}

OutputBuffer::~OutputBuffer() {
  if (file_ != nullptr) Flush();
}

OutputBuffer& OutputBuffer::Text(std::string_view text) {
  if (Failed()) return *this;
  buffer_.append(text);
  if (file_ != nullptr && buffer_.size() >= capacity_) WriteOut();
  return *this;
}

OutputBuffer& OutputBuffer::Char(char c) { return Text(std::string_view(&c, 1)); }

OutputBuffer& OutputBuffer::Int(int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

OutputBuffer& OutputBuffer::Unsigned(uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// std::to_chars with a format and a precision produces what printf produces
// with the matching conversion in the C locale ("inf", "nan" and "-nan"
// included).
OutputBuffer& OutputBuffer::Exponent(double value) {
  FormatDouble(value, (std::chars_format::scientific), 6);
  return *this;
}

OutputBuffer& OutputBuffer::General16(double value) {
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
  if (Failed() || buffer_.empty()) return;
  errno = 0;
  const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  if (written != buffer_.size()) Fail(errno);
  buffer_.clear();
}

void OutputBuffer::Fail(int errorNumber) {
  errorNumber_ = errorNumber;
  cause_ = FileErrorCauseOf(errorNumber);
  if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
}

}  // namespace plexa
