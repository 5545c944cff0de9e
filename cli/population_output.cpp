/*
 * Writes tables either in one piece or row by row, and shows one message when that fails. Both
 * ways flush the stream themselves, because a full disk may only show when buffered bytes are
 * written out.
 */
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
  // Standard output needs no open or commit here; the flush inside write is its last step.
  const std::optional<std::string> error = path == "-" ? write(stdout) : WriteOutput(path, write);
  if (!error) return true;
  messages.ShowError(*error);
  return false;
}

}  // namespace plexa::cli

namespace plexa::cli {

bool TableStream::Open(StderrMessageSink& messages) {
  if (file_.Open()) return true;
  messages.ShowError(file_.ErrorMessage());
  return false;
}

void TableStream::Write(std::string_view text) {
  // After the first failure later rows are dropped, so the message names the original cause.
  if (writeError_ != 0) return;
  // Zero means no error in writeError_, so EIO stands in when errno was not set.
  if (std::fwrite(text.data(), 1, text.size(), file_.File()) != text.size()) writeError_ = errno != 0 ? errno : EIO;
}

bool TableStream::Commit(StderrMessageSink& messages) {
  if (writeError_ == 0 && std::fflush(file_.File()) != 0) writeError_ = errno != 0 ? errno : EIO;
  if (writeError_ != 0) {
    messages.ShowError(fmt::format("cannot write {}: {}", file_.Path(), std::strerror(writeError_)));
    return false;
  }
  if (file_.Commit()) return true;
  messages.ShowError(file_.ErrorMessage());
  return false;
}

}  // namespace plexa::cli
