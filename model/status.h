#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/message_sink.h"

namespace plexa {

// What every load, save, import, export, build and run returns: success, or
// a failure with its cause in a few words that a front end puts after the
// name of what failed ("No such file or directory", "reading stopped at
// line 38"), and the file and line where they are known. The operation has
// shown its own messages through its sink already; the status is what the
// caller decides on, so it cannot be ignored.
class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  static Status Failure(std::string message, std::string file = {}, int32_t line = 0) {
    Status status;
    status.severity_ = Severity::Error;
    status.message_ = std::move(message);
    status.file_ = std::move(file);
    status.line_ = line;
    return status;
  }

  bool ok() const { return severity_ != Severity::Error; }
  explicit operator bool() const { return ok(); }
  Severity severity() const { return severity_; }
  const std::string& message() const { return message_; }
  // Empty, and 0, where not known.
  const std::string& file() const { return file_; }
  int32_t line() const { return line_; }

 private:
  Severity severity_ = Severity::Note;
  std::string message_;
  std::string file_;
  int32_t line_ = 0;
};

}  // namespace plexa
