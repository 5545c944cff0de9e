/*
 * Turns O_DIRECT on or off in a descriptor's status flags, with every check made before the
 * change.
 */
#include "modelfile/direct_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plexa {

int StartDirectWrites(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) return -1;
  // Flushing comes before the position is read, since buffered bytes still move it: 4096 is
  // accepted, 5000 is not.
  if (std::fflush(file) != 0) return -1;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0 || position % static_cast<off_t>(kDirectWriteAlignment) != 0) return -1;
  if (::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) return -1;
  return fd;
}

void StopDirectWrites(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_DIRECT);
}

}  // namespace plexa
