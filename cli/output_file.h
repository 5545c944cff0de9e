#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "modelfile/file_io.h"

namespace plexa::cli {

// One output of a run (the table, a picture), written as a model save is:
// the bytes go to a temporary file beside the target, and Commit syncs it
// and renames it over the target, so a run that fails, a full disk or
// Ctrl-C leave the file that was there. "-" is standard output, which the
// user asked to get as it comes; devices and FIFOs are written directly.
class OutputFile {
 public:
  explicit OutputFile(std::string path);

  bool Open();
  std::FILE* File() const { return writer_->File(); }
  bool Commit();

  const std::string& Path() const { return path_; }
  // "cannot write PATH: CAUSE" of the step that failed.
  std::string ErrorMessage() const;

 private:
  std::string path_;
  std::unique_ptr<FileWriter> writer_;
};

// Before a run: nothing when path can be written, else the message.
std::optional<std::string> CheckOutputPath(const std::string& path);

// Writes one whole output at path: write gets the stream and returns its
// own error message, or nothing. The output replaces what was at path only
// when write and the commit both succeed.
std::optional<std::string> WriteOutput(const std::string& path,
                                       const std::function<std::optional<std::string>(std::FILE*)>& write);

}  // namespace plexa::cli
