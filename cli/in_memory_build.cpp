/*
 * Loads a base, changes and extends it, then writes it as text and reads that text back into the
 * same document. A false result with usage filled means a refused request or build; with usage
 * empty, the error has already gone to messages.
 */
#include "cli/in_memory_build.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "app/extend_document.h"
#include "cli/document_files.h"
#include "cli/output_file.h"
#include "cli/stderr_message_sink.h"
#include "extension/random.h"
#include "modelfile/model_document.h"
#include "modelfile/output_buffer.h"

namespace plexa::cli {

bool InMemoryBuild::Build(std::optional<uint32_t> seed, const BaseChange& change, ModelDocument& document,
                          StderrMessageSink& messages, std::string& usage, const std::string& keep) const {
  usage.clear();
  if (!LoadDocument(document, command_.base, messages, command_.baseFormat)) return false;
  if (auto error = ApplyToBase(document.model, command_.mobile, command_.scatters)) {
    usage = *error;
    return false;
  }
  if (change) {
    if (auto error = change(document.model)) {
      usage = *error;
      return false;
    }
  }
  ExtensionSettings settings = command_.settings;
  settings.baseFileName = BaseFileName(command_.base);
  RandomVariates random;
  // The caller's seed wins over the command's. With neither, random stays as it was constructed.
  if (const std::optional<uint32_t> chosen = seed ? seed : command_.seed) random.SeedR250(*chosen);
  if (const Status built = ExtendDocument(document, settings, random); !built.ok()) {
    usage = built.message();
    return false;
  }
  OutputBuffer text;
  document.Write(text);
  // ParseText reads a buffer as a load prepares it: an added line end.
  std::string file(text.Contents());
  // The file is written before the extra line end is added below, so it holds exactly the
  // document's text.
  if (!keep.empty()) {
    const std::optional<std::string> error = WriteOutput(keep, [&](std::FILE* out) -> std::optional<std::string> {
      if (std::fwrite(file.data(), 1, file.size(), out) == file.size()) return std::nullopt;
      return "cannot write " + keep + ": " + std::strerror(errno);
    });
    if (error) {
      messages.ShowError(*error);
      return false;
    }
  }
  file += '\n';
  // The directory is set aside before Reset and put back after parsing, so the document read back
  // keeps it.
  const std::string directory = document.directory;
  document.Reset();
  if (!document.ParseText(file.c_str()).ok()) {
    messages.ShowError("the built model did not read back from its own text");
    return false;
  }
  document.directory = directory;
  return true;
}

}  // namespace plexa::cli
