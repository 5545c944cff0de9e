#include "modelfile/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plexa {
namespace {

// The mode a newly created file gets: what the process's umask allows of
// read and write for everyone.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, std::string& bytes, FileErrorCause& cause, int& errorNumber) {
  errorNumber = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorNumber = errno;
    return ReadOutcome::NotOpened;
  }
  struct stat status {};
  ReadOutcome outcome = ReadOutcome::Read;
  if (::fstat(fd, &status) != 0) {
    errorNumber = errno;
    cause = FileErrorCauseOf(errorNumber);
    outcome = ReadOutcome::Failed;
  } else {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        errorNumber = got == 0 ? 0 : errno;
        cause = got == 0 ? FileErrorCause::endOfFile : FileErrorCauseOf(errorNumber);
        outcome = ReadOutcome::Failed;
        break;
      }
      done += static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
  if (outcome != ReadOutcome::Read) bytes.clear();
  return outcome;
}

ReplacingFileWriter::ReplacingFileWriter(std::string target) : target_(std::move(target)) {}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

bool ReplacingFileWriter::Open() {
  const std::size_t slash = target_.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string pattern = directory + ".plexa-save-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Fail(errno);
  temporary_ = pattern;
  // Keep the mode of the file being replaced, or give a new file the usual one.
  struct stat existing {};
  const mode_t mode = ::stat(target_.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  return true;
}

bool ReplacingFileWriter::Commit() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) return Fail(errno);
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) return Fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  return true;
}

bool ReplacingFileWriter::Fail(int errorNumber) {
  errorNumber_ = errorNumber;
  cause_ = FileErrorCauseOf(errorNumber);
  if (cause_ == FileErrorCause::none) cause_ = FileErrorCause::generic;
  Discard();
  return false;
}

void ReplacingFileWriter::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace plexa
