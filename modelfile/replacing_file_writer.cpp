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

// The replacement keeps the owner, the group and the mode of the file it
// replaces where the system lets the saver give them: the owner only for
// root, the group for any group the saver belongs to. What cannot be kept
// stays the saver's own. The mode comes last, as a change of owner clears
// the set-user-ID and set-group-ID bits.
void KeepOwnership(int fd, const struct stat& existing) {
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // Not root: the group alone, when the saver belongs to it.
    const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    static_cast<void>(groupKept);
  }
  ::fchmod(fd, existing.st_mode & 07777);
}

// Makes the rename itself durable: until the folder reaches the disk, a
// crash may bring back the old name's file, or no file at all. File
// systems that cannot sync a folder (EINVAL) keep their renames anyway.
int SyncFolderOf(const std::string& path) {
  const std::string directory = DirectoryPart(path);
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(SaveTarget target) : target_(std::move(target)) {}

ReplacingFileWriter::~ReplacingFileWriter() { Release(); }

bool ReplacingFileWriter::Open() {
  if (target_.errorNumber != 0) return Fail(target_.errorNumber);
  struct stat existing {};
  const bool replaces = ::stat(target_.path.c_str(), &existing) == 0;
  // A file can never be renamed over a folder; finding out at the end would
  // cost the whole save, or a whole simulation run.
  if (replaces && S_ISDIR(existing.st_mode)) return Fail(EISDIR);
  // The rename needs only the folder's permission, but a file its owner
  // made read-only is one the saver may not change: refuse it as opening
  // it for writing would.
  if (replaces && ::faccessat(AT_FDCWD, target_.path.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
  std::string pattern = TemporaryPattern(target_.path);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  temporary_ = pattern;
  pendingSlot_ = NotePendingTemporaryFile(temporary_.c_str());
  if (replaces) {
    KeepOwnership(fd, existing);
  } else {
    ::fchmod(fd, NewFileMode());
  }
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
  ForgetPendingTemporaryFile(pendingSlot_);
  pendingSlot_ = -1;
  temporary_.clear();
  if (const int error = SyncFolderOf(target_.path)) return Fail(error);
  return true;
}

void ReplacingFileWriter::Release() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetPendingTemporaryFile(pendingSlot_);
    pendingSlot_ = -1;
    temporary_.clear();
  }
}

}  // namespace plexa
