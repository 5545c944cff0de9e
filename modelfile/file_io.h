#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "modelfile/file_error.h"
#include "modelfile/text_buffer.h"

namespace plexa {

enum class ReadOutcome { Read, NotOpened, Failed };

// Reads the file at path to its end (TextBuffer::ReadFrom). On NotOpened and
// Failed, errorNumber is the errno of the failing call; on Failed, cause
// says why and the text is empty.
ReadOutcome ReadWholeFile(const std::string& path, TextBuffer& text, FileErrorCause& cause, int& errorNumber);

// Writes one file: Open, write to File(), Commit. Whenever a step fails, the
// writer remembers the first cause and errno and releases what it holds;
// a writer destroyed before Commit discards what was written where it can.
class FileWriter {
 public:
  virtual ~FileWriter() = default;

  // False (with Cause) when the file cannot be opened.
  virtual bool Open() = 0;
  std::FILE* File() const { return file_; }
  // Completes the file; false (with Cause) when any step fails.
  virtual bool Commit() = 0;

  FileErrorCause Cause() const { return cause_; }
  int ErrorNumber() const { return errorNumber_; }

 protected:
  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Remembers the failure and releases everything; returns false.
  bool Fail(int errorNumber);
  virtual void Release() = 0;

  std::FILE* file_ = nullptr;

 private:
  FileErrorCause cause_ = FileErrorCause::none;
  int errorNumber_ = 0;
};

// The writer for a save to path, as ResolveSaveTarget (save_target.h)
// decides: a ReplacingFileWriter for files, a DirectFileWriter for devices,
// FIFOs and sockets.
std::unique_ptr<FileWriter> MakeFileWriter(const std::string& path);

// Whether a save to path can begin, without writing anything: 0, or the
// errno that opening it would fail with. For files a temporary file is
// created beside the target and removed again; devices and FIFOs are only
// checked for write permission, as opening a FIFO waits for its reader.
int CheckSaveTarget(const std::string& path);

}  // namespace plexa
