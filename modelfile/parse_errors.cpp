/*
 * Shows a warning that names the failed line and returns the number unchanged, for callers to pass
 * on.
 */
#include "modelfile/parse_errors.h"

#include <fmt/format.h>

#include "model/message_sink.h"

namespace plexa {

ReadResult ErrorInLine(ReadResult line, MessageSink& messages) {
  messages.Show(Severity::Warning, fmt::format("Error in line {}", line));
  return line;
}

}  // namespace plexa
