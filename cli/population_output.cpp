#include "cli/population_output.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/output_file.h"
#include "cli/stderr_message_sink.h"

namespace plexa::cli {

bool WriteTable(const std::string& path, const std::string& text, StderrMessageSink& messages) {
  const auto write = [&](std::FILE* out) -> std::optional<std::string> {
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) return std::nullopt;
    return fmt::format("cannot write {}: {}", path, std::strerror(errno));
  };
  const std::optional<std::string> error = path == "-" ? write(stdout) : WriteOutput(path, write);
  if (!error) return true;
  messages.ShowError(*error);
  return false;
}

}  // namespace plexa::cli
