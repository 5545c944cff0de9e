/*
 * Loads and saves documents by path, turning a failed Status into an error on messages and a plain
 * bool, so a caller only has to choose its exit code.
 */
#include "cli/document_files.h"

#include "cli/standard_streams.h"
#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format) {
  // FileFormatOf runs even when format is set, as value_or's argument is evaluated first; the set
  // format still wins.
  const Status loaded = LoadInFormat(document, InputPath(path), format.value_or(FileFormatOf(path)));
  if (loaded.ok()) return true;
  messages.ShowError("cannot load " + ShownInputName(path) + ": " + loaded.message());
  return false;
}

bool SaveDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format) {
  const Status saved = SaveToPathOrStandardOutput(document, path, format.value_or(FileFormatOf(path)));
  if (saved.ok()) return true;
  messages.ShowError("cannot save " + ShownOutputName(path) + ": " + saved.message());
  return false;
}

// The document is deliberately left on the heap with no owner, so the reference outlives the
// caller and no destructor runs at exit. Each call allocates another one.
ModelDocument& DocumentKeptUntilExit(const ModelContext& context) { return *new ModelDocument(context); }

}  // namespace plexa::cli
