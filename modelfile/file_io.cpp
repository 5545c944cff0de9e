/*
 * Reads a whole file into a text buffer, and chooses how a save is carried out from the kind of
 * target the path resolves to. Failures travel as an errno with the cause derived from it.
 */
#include "modelfile/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "modelfile/direct_file_writer.h"
#include "modelfile/replacing_file_writer.h"
#include "modelfile/save_target.h"

namespace plexa {

ReadOutcome ReadWholeFile(const std::string& path, TextBuffer& text, FileErrorCause& cause, int& errorNumber) {
  errorNumber = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // cause stays untouched here; only errorNumber describes a failed open.
  if (fd < 0) {
    errorNumber = errno;
    return ReadOutcome::NotOpened;
  }
  errorNumber = text.ReadFrom(fd);
  ::close(fd);
  if (errorNumber == 0) return ReadOutcome::Read;
  cause = FileErrorCauseOf(errorNumber);
  return ReadOutcome::Failed;
}

bool FileWriter::Fail(int errorNumber) {
  if (cause_ == FileErrorCause::none) {
    errorNumber_ = errorNumber;
    cause_ = FileErrorCauseOf(errorNumber);
    // An error number of 0 maps to none, which would look like no failure and let a later one
    // overwrite it.
    if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
  }
  // Runs on repeated failures too, so an override must cope with having nothing left to release.
  Release();
  return false;
}

std::unique_ptr<FileWriter> MakeFileWriter(const std::string& path) {
  const SaveTarget target = ResolveSaveTarget(path);
  if (target.kind == SaveTarget::Kind::Replace) return std::make_unique<ReplacingFileWriter>(target);
  return std::make_unique<DirectFileWriter>(target);
}

int CheckSaveTarget(const std::string& path) {
  const SaveTarget target = ResolveSaveTarget(path);
  switch (target.kind) {
    case SaveTarget::Kind::Replace: {
      ReplacingFileWriter writer(target);
      // The writer goes out of scope without Commit, which discards its temporary file.
      return writer.Open() ? 0 : writer.ErrorNumber();
    }
    case SaveTarget::Kind::Direct:
      return ::access(target.path.c_str(), W_OK) == 0 ? 0 : errno;
    case SaveTarget::Kind::Socket:
      return 0;
  }
  return 0;
}

}  // namespace plexa
