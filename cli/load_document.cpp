#include "cli/load_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages) {
  if (document.Load(path)) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    messages.ShowError("cannot open " + path + ": " + std::strerror(errno));
  } else {
    ::close(fd);
  }
  return false;
}

}  // namespace plexa::cli
