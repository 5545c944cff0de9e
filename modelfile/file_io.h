#pragma once

#include <cstdio>
#include <string>

#include "modelfile/file_error.h"

namespace plexa {

enum class ReadOutcome { Read, NotOpened, Failed };

// Reads the whole file into bytes with one read (the size taken from the
// open file). On NotOpened and Failed, errorNumber is the errno of the
// failing call (0 for a file that ended early); on Failed, cause says why.
ReadOutcome ReadWholeFile(const std::string& path, std::string& bytes, FileErrorCause& cause, int& errorNumber);

// Writes a file that appears under its name only when complete: the bytes go
// to a temporary file in the target's directory, which Commit flushes,
// closes and renames over the target. Until then, and whenever anything
// fails, the file that was there stays untouched; the temporary file is
// removed.
class ReplacingFileWriter {
 public:
  explicit ReplacingFileWriter(std::string target);
  ~ReplacingFileWriter();

  ReplacingFileWriter(const ReplacingFileWriter&) = delete;
  ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

  // Creates the temporary file; false (with Cause) when it cannot.
  bool Open();
  std::FILE* File() const { return file_; }

  // Closes the temporary file and renames it over the target; false (with
  // Cause) when any step fails.
  bool Commit();

  FileErrorCause Cause() const { return cause_; }
  // The errno of the step that failed.
  int ErrorNumber() const { return errorNumber_; }

 private:
  bool Fail(int errorNumber);
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  FileErrorCause cause_ = FileErrorCause::none;
  int errorNumber_ = 0;
};

}  // namespace plexa
