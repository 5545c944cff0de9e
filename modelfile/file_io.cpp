#include "modelfile/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "modelfile/direct_file_writer.h"
#include "modelfile/replacing_file_writer.h"
#include "modelfile/save_target.h"

namespace plexa {
namespace {

// The first step for a stream of unknown size; the buffer doubles from it.
constexpr std::size_t kFirstStreamStep = 64 * 1024;

// A regular file's size plus one byte, so that the read that sees the end
// needs no second buffer; a first step for anything else.
std::size_t FirstCapacity(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return kFirstStreamStep;
  return static_cast<std::size_t>(status.st_size) + 1;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, std::string& bytes, FileErrorCause& cause, int& errorNumber) {
  errorNumber = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorNumber = errno;
    return ReadOutcome::NotOpened;
  }
  bytes.resize(FirstCapacity(fd));
  std::size_t done = 0;
  ReadOutcome outcome = ReadOutcome::Read;
  for (;;) {
    if (done == bytes.size()) bytes.resize(std::max(2 * bytes.size(), kFirstStreamStep));
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0) {
      errorNumber = errno;
      cause = FileErrorCauseOf(errorNumber);
      outcome = ReadOutcome::Failed;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(outcome == ReadOutcome::Read ? done : 0);
  return outcome;
}

bool FileWriter::Fail(int errorNumber) {
  if (cause_ == FileErrorCause::none) {
    errorNumber_ = errorNumber;
    cause_ = FileErrorCauseOf(errorNumber);
    if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
  }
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
