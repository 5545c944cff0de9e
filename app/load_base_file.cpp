/*
 * Loads the document and, only after a failure, opens the file read-only as a probe, so that errno
 * can tell why it cannot be opened.
 */
#include "app/load_base_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "modelfile/model_document.h"

namespace plexa {

bool LoadBaseFile(ModelDocument& document, const std::string& path, std::string& openFailure) {
  openFailure.clear();
  if (document.Load(path)) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    openFailure = std::strerror(errno);
  } else {
    ::close(fd);
  }
  return false;
}

}  // namespace plexa
