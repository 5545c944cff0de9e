/*
 * Opens a stream on a device, FIFO, socket or duplicated descriptor, and flushes and closes it on
 * Commit. OpenDescriptor picks the way in and Open wraps the result in file_. Commit and Release
 * both clear file_ after closing, so the destructor closes nothing twice. Errors travel in errno
 * until Fail takes them.
 */
#include "modelfile/direct_file_writer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plexa {
namespace {

// A socket file cannot be opened, only connected to.
int ConnectToSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its NUL: where sun_path has 108 bytes, 107 characters still fit.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

DirectFileWriter::DirectFileWriter(SaveTarget target) : target_(std::move(target)) {}

DirectFileWriter::DirectFileWriter(int fd) : descriptor_(fd) {}

DirectFileWriter::~DirectFileWriter() { Release(); }

int DirectFileWriter::OpenDescriptor() const {
  if (descriptor_ >= 0) return ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (target_.kind == SaveTarget::Kind::Socket) return ConnectToSocket(target_.path);
  // Without O_CREAT or O_TRUNC, the target must already exist.
  return ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool DirectFileWriter::Open() {
  const int fd = OpenDescriptor();
  if (fd < 0) return Fail(errno);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  return true;
}

// No fsync: devices, pipes and sockets have nothing to sync, and some
// refuse the call.
bool DirectFileWriter::Commit() {
  if (file_ == nullptr) return false;
  const bool flushed = std::fflush(file_) == 0;
  // Saved before fclose can overwrite errno; fclose runs even after a failed flush, to free the
  // stream.
  const int flushError = errno;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (!flushed) return Fail(flushError);
  if (closed != 0) return Fail(errno);
  return true;
}

void DirectFileWriter::Release() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace plexa
