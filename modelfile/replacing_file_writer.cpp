#include "modelfile/replacing_file_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "modelfile/pending_temporary_file.h"

namespace plexa {
namespace {

constexpr std::string_view kTemporarySuffix = ".plexa-save-XXXXXX";
// The longest file name most file systems accept.
constexpr std::size_t kMaxNameLength = 255;

// The mode a newly created file gets: what the process's umask allows of
// read and write for everyone.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// ".NAME.plexa-save-XXXXXX" beside target, so that a file left by a killed
// save shows what it is. A long NAME is shortened: the temporary name must
// be valid wherever the target's name is.
std::string TemporaryPattern(const std::string& target) {
  const std::string directory = DirectoryPart(target);
  std::string name = target.substr(directory.size());
  name.resize(std::min(name.size(), kMaxNameLength - 1 - kTemporarySuffix.size()));
  return directory + "." + name + std::string(kTemporarySuffix);
}

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(SaveTarget target) : target_(std::move(target)) {}

ReplacingFileWriter::~ReplacingFileWriter() { Release(); }

bool ReplacingFileWriter::Open() {
  if (target_.errorNumber != 0) return Fail(target_.errorNumber);
  std::string pattern = TemporaryPattern(target_.path);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  temporary_ = pattern;
  NotePendingTemporaryFile(temporary_.c_str());
  // Keep the mode of the file being replaced, or give a new file the usual one.
  struct stat existing {};
  const mode_t mode = ::stat(target_.path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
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
  if (::rename(temporary_.c_str(), target_.path.c_str()) != 0) return Fail(errno);
  ForgetPendingTemporaryFile();
  temporary_.clear();
  return true;
}

void ReplacingFileWriter::Release() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetPendingTemporaryFile();
    temporary_.clear();
  }
}

}  // namespace plexa
