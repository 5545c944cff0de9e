#pragma once

#include <string>
#include <string_view>

#include "cli/output_file.h"

namespace plexa::cli {

class StderrMessageSink;

// Writes text whole to path ("-": standard output) through the save's
// temporary file; false, after the message, when it could not.
bool WriteTable(const std::string& path, const std::string& text, StderrMessageSink& messages);

// A table written as its rows come, through the save's temporary file
// ("-": standard output); the file it replaces stays until Commit.
class TableStream {
 public:
  explicit TableStream(const std::string& path) : file_(path) {}

  // False, after the message, when the table cannot be written.
  bool Open(StderrMessageSink& messages);
  // A failed write is remembered, and Commit reports it.
  void Write(std::string_view text);
  // False, after the message, when a write or the commit failed.
  bool Commit(StderrMessageSink& messages);

 private:
  OutputFile file_;
  int writeError_ = 0;
};

}  // namespace plexa::cli
