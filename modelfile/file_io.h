#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "modelfile/file_error.h"

namespace plexa {

enum class ReadOutcome { Read, NotOpened, Failed };

// The bytes of a file followed by a LF and a NUL, which the record readers
// rely on: text[size] is '\n', text[size + 1] is '\0'.
struct FileText {
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
};

// Reads the whole file into one buffer sized once from the open file, so
// the terminator needs no second copy of a file of hundreds of megabytes,
// and left uninitialised, as the read fills it. On NotOpened and Failed,
// errorNumber is the errno of the failing call (0 for a file that ended
// early); on Failed, cause says why and bytes is empty.
ReadOutcome ReadWholeFile(const std::string& path, FileText& bytes, FileErrorCause& cause, int& errorNumber);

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
